#pragma once
// Gravity-mode particle emitter. Each particle: life = life + lifeVar·r, colour, size and spin
// interpolate from start to end over its life; velocity from angle and speed; each step adds
// (radial unit · radial + perpendicular unit · tangential + gravity) · dt to the velocity, then
// velocity · dt to the position, radial measured from where the particle was emitted. r is
// uniform in [−1, 1). One draw call per emitter. Storage grows with the live particles; a pool
// too large to hold is clamped (logged). A spent emitter stays a node but frees its particle
// storage; one told to go when spent takes itself out of its parent instead. A new emitter stands
// at the window centre until it is placed.
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace eng {

enum class ParticlePositions { Free, Relative };

struct ParticleSettings {
    int totalParticles = 500;
    float duration = -1;  // seconds; −1 endless
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 posVar;
    float life = 1, lifeVar = 0;
    float startSize = 10, startSizeVar = 0;
    float endSize = -1;  // −1: each particle ends at its own start size
    float endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
    float emissionRate = 0;  // particles per second
    BlendFunc blend = BlendFunc::additive();
    ParticlePositions positions = ParticlePositions::Free;
};

class ParticleEmitter : public Node {
public:
    static Ref<ParticleEmitter> create(const ParticleSettings& settings);
    explicit ParticleEmitter(const ParticleSettings& settings);
    ~ParticleEmitter() override;

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    void setTexture(const std::string& picture);
    const Ref<Texture>& texture() const { return texture_; }

    int particleCount() const;
    // Still emitting (its duration has not run out).
    bool isActive() const { return active_; }
    // No live particles and no more to come.
    bool isSpent() const;
    // Bytes held for particle storage (0 once spent).
    size_t storageBytes() const;
    // Spent, it leaves its parent: a burst a tap makes must not stay as a node for good.
    void setRemoveWhenSpent(bool remove) { removeWhenSpent_ = remove; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& transform) override;
    void onEnter() override;
    std::string className() const override { return "ParticleEmitter"; }
    std::string pictureName() const override;

    struct Particle;

private:
    ParticleSettings settings_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    float elapsed_ = 0, emitCounter_ = 0;
    bool active_ = true;
    bool removeWhenSpent_ = false;
};

}  // namespace eng
