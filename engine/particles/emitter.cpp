#include "engine/particles/emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
// Emission counts compare with a little slack, so 125/s at 60 fps gives 125 after one second.
constexpr double kCountSlack = 1e-4;
constexpr float kTimeSlack = 1e-4f;
// The most particles one emitter keeps (the game's use 500); a larger pool could not be held.
constexpr int kMaxParticles = 100000;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F varied(Color4F base, Color4F var) {
    return {clamp01(base.r + var.r * randomSigned()), clamp01(base.g + var.g * randomSigned()),
            clamp01(base.b + var.b * randomSigned()), clamp01(base.a + var.a * randomSigned())};
}

}  // namespace

// Positions are in the emitter's own space (relative) or in world space (free), so that free
// particles stay put when the emitter moves.
struct ParticleEmitter::Particle {
    Vec2 pos, origin, velocity;
    float radialAccel, tangentialAccel;
    Color4F colour, colourStart, colourEnd;
    float size, sizeStart, sizeEnd;
    float spin, spinStart, spinEnd;
    float life, timeLeft;
};

Ref<ParticleEmitter> ParticleEmitter::create(const ParticleSettings& settings) {
    return std::make_shared<ParticleEmitter>(settings);
}

ParticleEmitter::ParticleEmitter(const ParticleSettings& settings) : settings_(settings) {
    Size win = Stage::shared().winSize();
    setPosition(win.width / 2, win.height / 2);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::setTexture(const std::string& picture) { texture_ = TextureCache::shared().get(picture); }

std::string ParticleEmitter::pictureName() const { return texture_ ? texture_->name() : std::string(); }

int ParticleEmitter::particleCount() const { return int(particles_.size()); }

bool ParticleEmitter::isSpent() const { return !active_ && particles_.empty(); }

size_t ParticleEmitter::storageBytes() const {
    return particles_.capacity() * sizeof(Particle) + vertices_.capacity() * sizeof(Vertex);
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleEmitter::update(float dt) {
    if (dt < 0) dt = 0;
    const ParticleSettings& s = settings_;

    // Age what is there first; particles born this step start whole.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeLeft -= dt;
        // Times compare with the stage's tolerance, so a 1 s life ends on the 60th frame.
        if (p.timeLeft <= kTimeSlack) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 offset = p.pos - p.origin;
        float len = offset.length();
        Vec2 radial = len > 0 ? offset / len : Vec2{};
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + s.gravity;
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        float f = 1.0f - p.timeLeft / p.life;
        p.colour = {p.colourStart.r + (p.colourEnd.r - p.colourStart.r) * f,
                    p.colourStart.g + (p.colourEnd.g - p.colourStart.g) * f,
                    p.colourStart.b + (p.colourEnd.b - p.colourStart.b) * f,
                    p.colourStart.a + (p.colourEnd.a - p.colourStart.a) * f};
        p.size = p.sizeStart + (p.sizeEnd - p.sizeStart) * f;
        p.spin = p.spinStart + (p.spinEnd - p.spinStart) * f;
        ++i;
    }

    if (active_) {
        float emitTime = dt;
        if (s.duration >= 0) emitTime = std::min(dt, std::max(0.0f, s.duration - elapsed_));
        elapsed_ += dt;
        if (s.duration >= 0 && elapsed_ >= s.duration - kTimeSlack) active_ = false;

        if (s.totalParticles > kMaxParticles) {
            log("particles: a pool of %d particles is more than an emitter can hold, %d kept", s.totalParticles,
                kMaxParticles);
            settings_.totalParticles = kMaxParticles;
        }
        int room = s.totalParticles - int(particles_.size());
        if (room > 0 && s.emissionRate > 0) {
            // A full pool does not bank emissions for later.
            emitCounter_ += emitTime * s.emissionRate;
            int due = int(std::floor(double(emitCounter_) + kCountSlack));
            int n = std::min(due, room);
            emitCounter_ = std::max(0.0f, emitCounter_ - float(due));
            if (n > 0) {
                Affine toWorld = nodeToWorld();
                for (int k = 0; k < n; ++k) {
                    Particle p{};
                    p.life = std::max(0.0f, s.life + s.lifeVar * randomSigned());
                    Vec2 at{s.posVar.x * randomSigned(), s.posVar.y * randomSigned()};
                    if (s.positions == ParticlePositions::Free) {
                        p.pos = toWorld.apply(at);
                        p.origin = toWorld.apply({0, 0});
                    } else {
                        p.pos = at;
                        p.origin = {0, 0};
                    }
                    float angle = (s.angle + s.angleVar * randomSigned()) * kPi / 180;
                    float speed = s.speed + s.speedVar * randomSigned();
                    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
                    p.radialAccel = s.radialAccel + s.radialAccelVar * randomSigned();
                    p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * randomSigned();
                    p.colourStart = varied(s.startColor, s.startColorVar);
                    p.colourEnd = varied(s.endColor, s.endColorVar);
                    p.colour = p.colourStart;
                    p.sizeStart = std::max(0.0f, s.startSize + s.startSizeVar * randomSigned());
                    p.sizeEnd = s.endSize < 0 ? p.sizeStart : std::max(0.0f, s.endSize + s.endSizeVar * randomSigned());
                    p.size = p.sizeStart;
                    p.spinStart = s.startSpin + s.startSpinVar * randomSigned();
                    p.spinEnd = s.endSpin + s.endSpinVar * randomSigned();
                    p.spin = p.spinStart;
                    p.timeLeft = p.life;
                    // A particle with no life is spent the moment it is born.
                    if (p.life > 0) particles_.push_back(p);
                }
            }
        }
    }

    if (isSpent() && (particles_.capacity() > 0 || vertices_.capacity() > 0)) {
        std::vector<Particle>().swap(particles_);
        std::vector<Vertex>().swap(vertices_);
    }
    if (isSpent() && removeWhenSpent_) removeFromParent();
}

void ParticleEmitter::draw(Renderer& renderer, const Affine& transform) {
    if (particles_.empty()) return;
    // Free particles live in world space: bring them back through this node's own transform.
    Affine toTarget = transform;
    if (settings_.positions == ParticlePositions::Free) toTarget = transform * nodeToWorld().inverse();

    vertices_.resize(particles_.size() * 4);
    float opacity = float(opacity_) / 255.0f;
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // Within a shared page when the picture is packed in one.
    const bool inPage = texture_ && texture_->page();
    Vertex* v = vertices_.data();
    for (const Particle& p : particles_) {
        Vec2 c = toTarget.apply(p.pos);
        float half = p.size / 2;
        // Spin is clockwise, like node rotation; size follows the emitter's own scale.
        float rad = -p.spin * kPi / 180;
        float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Half-extent vectors of the quad in target space.
        Vec2 ex{transform.a * cs + transform.c * sn, transform.b * cs + transform.d * sn};
        Vec2 ey{transform.a * -sn + transform.c * cs, transform.b * -sn + transform.d * cs};
        float a = clamp01(p.colour.a) * opacity;
        float r = clamp01(p.colour.r) * a, g = clamp01(p.colour.g) * a, b = clamp01(p.colour.b) * a;
        Vec2 corners[4] = {c - ex - ey, c + ex - ey, c - ex + ey, c + ex + ey};
        for (int k = 0; k < 4; ++k) v[k] = {corners[k].x, corners[k].y, uv[k][0], uv[k][1], r, g, b, a};
        if (inPage) texture_->mapToPage(v);
        v += 4;
    }
    renderer.drawQuads(texture_ ? texture_->drawTexture() : nullptr, settings_.blend, vertices_.data(), particles_.size());
}

}  // namespace eng
