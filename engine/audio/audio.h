#pragma once
// A music channel and sound effects. Effect ids are never reused; 0 means none; stopping an
// unknown or finished id does nothing. A missing sound logs once and plays nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Audio {
public:
    virtual ~Audio() = default;
    virtual const char* backendName() const = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual float musicVolume() const = 0;
    virtual uint32_t playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    virtual void stopEffect(uint32_t id) = 0;
    virtual void stopAllEffects() = 0;
    // Applies to effects already playing and to later ones.
    virtual void setEffectsVolume(float v) = 0;
    virtual float effectsVolume() const = 0;
    virtual bool isEffectPlaying(uint32_t id) const = 0;
    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

Audio& audio();
void setAudio(std::unique_ptr<Audio> backend);

// Plays nothing, keeps every call for tests ("playEffect TapItem.mp3 loop=0 -> 3").
class RecordingAudio : public Audio {
public:
    const char* backendName() const override { return "recording"; }
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    float musicVolume() const override { return musicVolume_; }
    uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(uint32_t id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;
    float effectsVolume() const override { return effectsVolume_; }
    bool isEffectPlaying(uint32_t id) const override;

    struct Effect {
        uint32_t id;
        std::string file;
        bool loop;
    };
    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<Effect>& playing() const { return playing_; }
    const std::string& music() const { return music_; }
    void clearCalls() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
    std::vector<Effect> playing_;
    std::string music_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    uint32_t nextId_ = 1;
};

}  // namespace eng
