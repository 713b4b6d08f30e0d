/*
 * Plays sound through C functions that the page provides. A file name is resolved to an asset path
 * and checked here, then path and name both cross over as C strings, with flags as 0 or 1. Effects
 * are known to the page by ids handed out on this side, so stopping or querying one needs no table
 * here. Volumes are stored as well as forwarded, so the getters answer without asking the page.
 */
#include "engine/audio/web/web_audio.h"

#include <cstdint>
#include <set>
#include <string>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/packs.h"

extern "C" {
int mp_audio_init();
void mp_audio_play_music(const char* path, const char* name, int loop);
void mp_audio_stop_music();
void mp_audio_set_music_volume(float v);
void mp_audio_set_effects_volume(float v);
int mp_audio_play_effect(uint32_t id, const char* path, const char* name, int loop, float pitch, float pan, float gain);
void mp_audio_stop_effect(uint32_t id);
void mp_audio_stop_all_effects();
int mp_audio_effect_playing(uint32_t id);
void mp_audio_set_hidden(int hidden);
}

namespace eng {

namespace {

class WebAudio : public Audio {
public:
    const char* backendName() const override { return "web-audio"; }

    void playMusic(const std::string& file, bool loop) override {
        std::string path;
        // Music still coming in its pack starts as it lands (audio_library.js waits for it).
        if (Packs::shared().coming(file)) {
            // found() is skipped on purpose: the file is not there yet, so it would log the sound
            // as missing and the music would be stopped.
            path = Files::assetPath(file);
        } else if (!found(file, path)) {
            mp_audio_stop_music();
            return;
        }
        mp_audio_play_music(path.c_str(), file.c_str(), loop ? 1 : 0);
    }
    void stopMusic() override { mp_audio_stop_music(); }
    void setMusicVolume(float v) override {
        musicVolume_ = v;
        mp_audio_set_music_volume(v);
    }
    float musicVolume() const override { return musicVolume_; }

    uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        // Taken before the file is checked, so a missing sound still returns an id of its own,
        // which the page was never given.
        const uint32_t id = nextId_++;
        std::string path;
        if (found(file, path)) mp_audio_play_effect(id, path.c_str(), file.c_str(), loop ? 1 : 0, pitch, pan, gain);
        return id;
    }
    void stopEffect(uint32_t id) override { mp_audio_stop_effect(id); }
    void stopAllEffects() override { mp_audio_stop_all_effects(); }
    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        mp_audio_set_effects_volume(v);
    }
    float effectsVolume() const override { return effectsVolume_; }
    bool isEffectPlaying(uint32_t id) const override { return mp_audio_effect_playing(id) != 0; }

private:
    // A missing sound logs once and plays nothing.
    bool found(const std::string& file, std::string& path) {
        path = Files::assetPath(file);
        if (!path.empty() && Files::exists(path)) return true;
        // insert() reports true only for a name not yet in the set, so repeated requests do not
        // flood the log.
        if (reported_.insert(file).second)
            log("Audio: cannot load sound %s: %s", file.c_str(), path.empty() ? "not a valid file name" : "missing");
        return false;
    }

    float musicVolume_ = 1, effectsVolume_ = 1;
    uint32_t nextId_ = 1;
    std::set<std::string> reported_;
};

}  // namespace

std::unique_ptr<Audio> createWebAudio() {
    if (!mp_audio_init()) return nullptr;
    return std::make_unique<WebAudio>();
}

void setWebAudioHidden(bool hidden) { mp_audio_set_hidden(hidden ? 1 : 0); }

}  // namespace eng
