/*
 * Gives the program one shared Audio object and a default backend that makes no sound but logs
 * commands as text. Callers go through audio(), and setAudio() swaps the object behind it. The
 * recorder also keeps volumes, the current music and looping effects for later queries.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace eng {
namespace {
std::unique_ptr<Audio>& backend() {
    // Created on first use and not deleted, so it stays usable while other static objects are
    // destroyed.
    static auto* b = new std::unique_ptr<Audio>(std::make_unique<RecordingAudio>());
    return *b;
}
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
}  // namespace

Audio& audio() { return *backend(); }

// Null installs a fresh recorder. The old backend is destroyed, so references from audio() must
// not be kept across this call.
void setAudio(std::unique_ptr<Audio> b) { backend() = b ? std::move(b) : std::make_unique<RecordingAudio>(); }

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    music_ = file;
    calls_.push_back("playMusic " + file + " loop=" + (loop ? "1" : "0"));
}

void RecordingAudio::stopMusic() {
    music_.clear();
    calls_.push_back("stopMusic");
}

void RecordingAudio::setMusicVolume(float v) {
    musicVolume_ = v;
    calls_.push_back("setMusicVolume " + number(v));
}

uint32_t RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // One-shots use up an id too.
    const uint32_t id = nextId_++;
    calls_.push_back("playEffect " + file + " loop=" + (loop ? "1" : "0") + " -> " + std::to_string(id));
    // Looping effects keep playing until stopped; one-shots are over at once here.
    if (loop) playing_.push_back({id, file, loop});
    return id;
}

void RecordingAudio::stopEffect(uint32_t id) {
    calls_.push_back("stopEffect " + std::to_string(id));
    // An unknown or finished id is logged but removes nothing.
    std::erase_if(playing_, [id](const Effect& e) { return e.id == id; });
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back("stopAllEffects");
    playing_.clear();
}

void RecordingAudio::setEffectsVolume(float v) {
    effectsVolume_ = v;
    calls_.push_back("setEffectsVolume " + number(v));
}

bool RecordingAudio::isEffectPlaying(uint32_t id) const {
    return std::any_of(playing_.begin(), playing_.end(), [id](const Effect& e) { return e.id == id; });
}

}  // namespace eng
