// The sound backends: the recording one that the logic tests read, and SDL2_mixer on SDL's
// dummy device (CTest sets SDL_AUDIODRIVER=dummy), which plays real files without a sound card.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/audio/audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "tests/support/traces.h"

namespace {

using namespace eng;

// Runs the same id rules against a backend.
void checkIds(Audio& a, const std::string& sound) {
    uint32_t first = a.playEffect(sound, true, 1, 0, 1);
    uint32_t second = a.playEffect(sound, true, 1, 0, 1);
    uint32_t third = a.playEffect(sound, true, 1, 0, 1);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    EXPECT_TRUE(a.isEffectPlaying(second));

    a.stopEffect(second);
    EXPECT_FALSE(a.isEffectPlaying(second));
    EXPECT_TRUE(a.isEffectPlaying(first));
    EXPECT_TRUE(a.isEffectPlaying(third));
    // Unknown, stopped and "none" ids are harmless.
    a.stopEffect(second);
    a.stopEffect(0);
    a.stopEffect(987654);
    EXPECT_TRUE(a.isEffectPlaying(first));

    // A stopped id is never handed out again, even though its channel is free.
    std::set<uint32_t> seen{first, second, third};
    for (int i = 0; i < 5; ++i) {
        uint32_t id = a.playEffect(sound, false, 1, 0, 1);
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " reused";
    }

    a.stopAllEffects();
    for (uint32_t id : seen) EXPECT_FALSE(a.isEffectPlaying(id)) << id;
    EXPECT_FALSE(a.isEffectPlaying(0));
}

TEST(RecordingAudio, IdsStopByIdAndStopAll) {
    RecordingAudio a;
    checkIds(a, "TapItem.mp3");
    EXPECT_TRUE(a.playing().empty());
}

TEST(RecordingAudio, KeepsEveryCallInOrder) {
    RecordingAudio a;
    a.playMusic("music 3.mp3", true);
    uint32_t id = a.playEffect("TapButton.mp3", false, 1, 0, 1);
    a.setEffectsVolume(0.25f);
    a.stopEffect(id);
    EXPECT_EQ(a.music(), "music 3.mp3");
    EXPECT_FLOAT_EQ(a.effectsVolume(), 0.25f);
    ASSERT_GE(a.calls().size(), 4u);
    EXPECT_NE(a.calls()[0].find("music 3.mp3"), std::string::npos);
    EXPECT_NE(a.calls()[1].find("TapButton.mp3"), std::string::npos);
    EXPECT_NE(a.calls().back().find(std::to_string(id)), std::string::npos);
}

// One second of a quiet tone, 16-bit mono PCM.
void writeWav(const std::string& path) {
    const int rate = 22050, n = rate;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + n * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(n * 2);
    for (int i = 0; i < n; ++i) u16(uint16_t(int16_t(2000 * std::sin(i * 0.05))));
}

class MixerAudio : public ::testing::Test {
protected:
    std::string saved;
    // Per process: CTest runs test cases in parallel processes.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mandapora-audio-test-" + std::to_string(getpid()));
    void SetUp() override {
        saved = Files::assetDir();
        std::filesystem::create_directories(dir);
        writeWav((dir / "tone.wav").string());
        Files::setAssetDir(dir.string());
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        Files::setAssetDir(saved);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TEST_F(MixerAudio, IdsStopByIdAndStopAll) {
    auto a = createSDLAudio();
    ASSERT_NE(a, nullptr) << "SDL's dummy audio driver should always open";
    checkIds(*a, "tone.wav");
}

TEST_F(MixerAudio, MissingSoundLogsOnceAndPlaysNothing) {
    auto a = createSDLAudio();
    ASSERT_NE(a, nullptr);
    clearLogHistory();
    setLogEcho(false);
    uint32_t one = a->playEffect("Nothing.mp3", false, 1, 0, 1);
    uint32_t two = a->playEffect("Nothing.mp3", false, 1, 0, 1);
    a->playMusic("NoMusic.mp3", true);
    a->playMusic("NoMusic.mp3", true);
    setLogEcho(true);
    EXPECT_EQ(one, 0u);
    EXPECT_EQ(two, 0u);
    EXPECT_EQ(traces::logCount("Nothing.mp3"), 1);
    EXPECT_EQ(traces::logCount("NoMusic.mp3"), 1);
    // Sounds that exist still play afterwards.
    EXPECT_NE(a->playEffect("tone.wav", true, 1, 0, 1), 0u);
}

TEST_F(MixerAudio, EffectsVolumeAppliesToPlayingAndLaterEffects) {
    auto a = createSDLAudio();
    ASSERT_NE(a, nullptr);
    uint32_t id = a->playEffect("tone.wav", true, 1, -0.5f, 0.5f);
    // The game's "silent" value, the smallest normal float, must really silence.
    a->setEffectsVolume(1.17549435e-38f);
    a->setMusicVolume(1.17549435e-38f);
    EXPECT_FLOAT_EQ(a->effectsVolume(), 1.17549435e-38f);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);  // the average over every channel
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    a->playEffect("tone.wav", true, 1, 0, 1);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
    EXPECT_TRUE(a->isEffectPlaying(id));
    a->setEffectsVolume(1);
    EXPECT_GT(Mix_Volume(-1, -1), 0);
}

// The generated game sounds are MP3: the mixer must decode them, effects and music alike.
TEST(MixerMp3, GameSoundsDecodeAndPlay) {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string saved = Files::assetDir();
    Files::setAssetDir(MP_ASSET_DIR);
    ASSERT_TRUE(Files::exists(Files::assetPath("TapItem.mp3"))) << "generated assets missing in " << MP_ASSET_DIR;
    auto a = createSDLAudio();
    ASSERT_NE(a, nullptr);
    clearLogHistory();
    uint32_t id = a->playEffect("TapItem.mp3", true, 1, 0, 1);
    a->playMusic("music 3.mp3", true);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(a->isEffectPlaying(id));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    for (const std::string& l : logHistory()) EXPECT_EQ(l.find("cannot"), std::string::npos) << l;
    a.reset();
    Files::setAssetDir(saved);
}

}  // namespace
