/*
 * Plays music and effects through SDL_mixer and ties the mixer's reusable channels to effect ids.
 * createSDLAudio hands out the object once open has succeeded, and the destructor undoes what open
 * set up. An effect goes through load, which caches chunks by file name, to a free channel whose
 * slot in channels_ then records the id and gain. stopEffect and isEffectPlaying find that slot
 * again through channelOf. Volumes are stored as given and turned into mixer units by mixVolume
 * when they are applied.
 */
#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace eng {

namespace {

constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 256;

// Turns a volume of 0 to 1 into the mixer's scale of 0 to 128: 0.5 gives 64, and 1.7 is clamped
// and gives 128.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SDLAudio : public Audio {
public:
    ~SDLAudio() override {
        // A failed open has already undone its own steps, so nothing is left to release.
        if (!opened_) return;
        // Playback is halted and the sounds are freed while the device is still open; the shutdown
        // calls then run in the reverse order of open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            why = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The table is sized by the count the mixer reports, so an index into channels_ is also a
        // mixer channel number.
        channels_.assign(size_t(Mix_AllocateChannels(kStartChannels)), Channel{});
        opened_ = true;
        return true;
    }

    const char* backendName() const override { return "sdl-mixer"; }

    void playMusic(const std::string& file, bool loop) override {
        // The old track is halted and freed before the new one is looked up, so a missing file
        // leaves silence and a null music_.
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        std::string path = Files::assetPath(file);
        music_ = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!music_) {
            reportMissing(file, path.empty() ? "not a plain file name" : Mix_GetError());
            return;
        }
        Mix_VolumeMusic(mixVolume(musicVolume_));
        // For music, 1 means one play in total; for effects the count is of extra repeats, so
        // there 0 plays once. In both, -1 loops without end.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) log("Audio: music %s cannot play: %s", file.c_str(), Mix_GetError());
    }

    void stopMusic() override { Mix_HaltMusic(); }

    void setMusicVolume(float v) override {
        musicVolume_ = v;
        Mix_VolumeMusic(mixVolume(v));
    }
    float musicVolume() const override { return musicVolume_; }

    uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        Mix_Chunk* chunk = load(file);
        if (!chunk) return 0;
        if (pitch != 1.0f && !pitchReported_) {
            pitchReported_ = true;
            log("Audio: pitch is not supported by the mixer; effects play at their own pitch");
        }
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // The channel count doubles from 16 through 32, 64 and 128 to 256. With 256 channels busy,
        // the new sound is refused and 0 is returned.
        if (ch < 0 && int(channels_.size()) < kMaxChannels) {
            // Every channel is busy: make room rather than drop the sound.
            channels_.resize(size_t(Mix_AllocateChannels(std::min(kMaxChannels, int(channels_.size()) * 2))));
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (ch < 0 || size_t(ch) >= channels_.size()) {
            log("Audio: %s cannot play: %s", file.c_str(), Mix_GetError());
            return 0;
        }
        uint32_t id = nextId_++;
        // Overwriting the slot makes the id of the effect that used this channel before unknown to
        // channelOf. The gain is kept so that setEffectsVolume can rescale this effect later.
        channels_[size_t(ch)] = {id, std::clamp(gain, 0.0f, 1.0f)};
        Mix_Volume(ch, mixVolume(effectsVolume_ * channels_[size_t(ch)].gain));
        // Panning only lowers the far side: 0.5 gives left 128 and right 255, while -1 gives left
        // 255 and right 0.
        float p = std::clamp(pan, -1.0f, 1.0f);
        uint8_t left = uint8_t(std::lround(255 * (p > 0 ? 1 - p : 1)));
        uint8_t right = uint8_t(std::lround(255 * (p < 0 ? 1 + p : 1)));
        // Full volume on both sides also clears a pan left on this channel by an earlier effect.
        Mix_SetPanning(ch, left, right);
        return id;
    }

    void stopEffect(uint32_t id) override {
        int ch = channelOf(id);
        if (ch >= 0) {
            Mix_HaltChannel(ch);
            channels_[size_t(ch)].id = 0;
        }
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        for (Channel& c : channels_) c.id = 0;
    }

    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        // Idle channels are set too, which has no lasting effect because playEffect sets the
        // volume again when it starts a sound.
        for (size_t ch = 0; ch < channels_.size(); ++ch) Mix_Volume(int(ch), mixVolume(v * channels_[ch].gain));
    }
    float effectsVolume() const override { return effectsVolume_; }

    // A paused effect still counts as playing, because Mix_Playing does not look at the pause
    // state.
    bool isEffectPlaying(uint32_t id) const override { return channelOf(id) >= 0; }

    void pauseAll() override {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
    void resumeAll() override {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }

private:
    struct Channel {
        uint32_t id = 0;  // the effect this channel plays last
        float gain = 1;
    };

    // A channel that finished may have been taken by a later effect; the id tells them apart.
    int channelOf(uint32_t id) const {
        // Slots that are unused or stopped hold id 0, so searching for 0 would match one of them.
        if (id == 0) return -1;
        for (size_t ch = 0; ch < channels_.size(); ++ch)
            if (channels_[ch].id == id) return Mix_Playing(int(ch)) ? int(ch) : -1;
        return -1;
    }

    // Chunks stay cached until the destructor, because a channel plays straight from the chunk's
    // memory.
    Mix_Chunk* load(const std::string& file) {
        auto it = chunks_.find(file);
        if (it != chunks_.end()) return it->second;
        std::string path = Files::assetPath(file);
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
        if (!chunk) reportMissing(file, path.empty() ? "not a plain file name" : Mix_GetError());
        // Missing sounds are remembered too, so they are looked for (and logged) once.
        chunks_[file] = chunk;
        return chunk;
    }

    void reportMissing(const std::string& file, const std::string& why) {
        // Music that fails to load is not cached and is tried again on the next request; this set
        // keeps the repeat from being logged.
        if (reported_.insert(file).second) log("Audio: cannot load sound %s: %s", file.c_str(), why.c_str());
    }

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    std::vector<Channel> channels_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    // Counting starts at 1 because 0 is the answer for an effect that did not start.
    uint32_t nextId_ = 1;
    bool pitchReported_ = false;
    bool opened_ = false;
};

}  // namespace

std::unique_ptr<Audio> createSDLAudio() {
    auto a = std::make_unique<SDLAudio>();
    std::string why;
    if (!a->open(why)) {
        log("Audio: no sound device (%s)", why.c_str());
        return nullptr;
    }
    return a;
}

}  // namespace eng
