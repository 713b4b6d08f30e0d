/*
 * Shared helpers for the scenes: sprite creation, sound effects, numbered file names, design-area
 * measures and particle effects. The measures are read from the stage on each call, so they follow
 * the current design size. Both particle effects start from the same flower settings, change them
 * in place on the new emitter and hang it on the given parent at z-order 1000; setParticle chooses
 * between them.
 */
#include "app/helpers.h"

#include <cstdio>
#include <vector>

#include "app/game_state.h"
#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/particles/emitter.h"
#include "engine/scene/stage.h"

// With a null parent the sprite is still made, placed and scaled; attaching it is then up to the
// caller.
eng::Ref<eng::Sprite> createSprite(eng::Node* parent, const std::string& picture, eng::Vec2 position,
                                   unsigned int zOrder, float scaleX, float scaleY) {
    auto sprite = eng::Sprite::create(picture);
    if (parent) parent->addChild(sprite, static_cast<int>(zOrder));
    sprite->setPosition(position);
    sprite->setScale(scaleX, scaleY);
    return sprite;
}

void playSound(const std::string& file) {
    eng::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// Stops the effect it started last before playing the next, so these sounds replace one another.
// playSound leaves SFX alone, so tap sounds do not cut them off.
void playSFX(const std::string& file) {
    eng::audio().stopEffect(SFX);
    SFX = eng::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void TapItem() { playSound("TapItem.mp3"); }

void TapButton() { playSound("TapButton.mp3"); }

// A change that is still waiting counts as well as a running transition; checking only the latter
// would let a second change in before the first begins.
bool canChangeScene() {
    auto& stage = eng::Stage::shared();
    return !stage.isTransitioning() && !stage.hasPendingChange();
}

// The format must take exactly one int. Results longer than 95 characters are cut to fit the
// buffer.
std::string numbered(const char* format, int number) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

// Both ends are included: 2 to 4 gives three names. A from above to gives an empty list.
std::vector<std::string> numberedRange(const char* format, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(numbered(format, i));
    return out;
}

// Keeps the order of the lists and of their entries; duplicates stay.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> out;
    for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
    return out;
}

float designWidth() { return eng::Stage::shared().winSize().width; }

float designHeight() { return eng::Stage::shared().winSize().height; }

// A square area counts as portrait.
bool isLandscape() {
    auto size = eng::Stage::shared().winSize();
    return size.width > size.height;
}

eng::Vec2 screenCenter() { return {designWidth() / 2, designHeight() / 2}; }

// Returns the toolbar shift, or 0 with the layer untouched when the tall layout is off. On a 768
// by 1024 area the layer's top edge drops from 1024 to 512 + 512 × 0.8 = 921.6; a shift of 130
// inside the layer then measures 104 on screen.
float squeezeForTallScreen(eng::Node* layer) {
    if (!isIphone5) return 0;
    // The layer scales about the screen centre, so the shifted toolbar lands near the top edge.
    if (isLandscape())
        layer->setScaleX(0.8f);
    else
        layer->setScaleY(0.8f);
    return 130;
}

namespace {

// U in [0, 1): kept in double, since a float rounds the largest draws up to 1.
double unitRandom() { return eng::random32() / 4294967296.0; }


}  // namespace

// Common starting point for both effects. It is returned by value, so each emitter's later changes
// stay its own.
eng::ParticleSettings flowerSettings() {
    eng::ParticleSettings s;
    s.totalParticles = 500;
    s.duration = -1;
    s.gravity = {0, 0};
    s.speed = 80;
    s.speedVar = 10;
    s.radialAccel = -60;
    s.radialAccelVar = 0;
    s.tangentialAccel = 15;
    s.tangentialAccelVar = 0;
    s.angle = 90;
    s.angleVar = 360;
    s.posVar = {0, 0};
    s.life = 4;
    s.lifeVar = 1;
    s.startSize = 30;
    s.startSizeVar = 10;
    s.endSize = -1;
    s.startColor = {0.5f, 0.5f, 0.5f, 1.0f};
    s.startColorVar = {0.5f, 0.5f, 0.5f, 0.5f};
    s.endColor = {0, 0, 0, 1};
    s.endColorVar = {0, 0, 0, 0};
    s.startSpin = s.startSpinVar = s.endSpin = s.endSpinVar = 0;
    // Fixed from the base life: 500 particles over 4 s. Later life changes leave it alone.
    s.emissionRate = s.totalParticles / s.life;
    s.blend = eng::BlendFunc::additive();
    s.positions = eng::ParticlePositions::Free;
    return s;
}

eng::Ref<eng::ParticleEmitter> createFlowerEmitter() { return eng::ParticleEmitter::create(flowerSettings()); }

namespace {

void sparkleBurst(eng::Node* parent, eng::Vec2 point) {
    char sound[32];
    // The remainder is 0 to 4, so the sound number runs from 1 to 5.
    std::snprintf(sound, sizeof sound, "Sparkle_%u.mp3", 1 + eng::random32() % 5);
    playSound(sound);

    auto emitter = createFlowerEmitter();
    emitter->setName("sparkleBurst");
    emitter->setTexture("star1.png");
    emitter->setPosition(point);
    auto& s = emitter->settings();
    s.posVar = {50, 50};
    s.angleVar = 0;
    s.gravity = {0, 0};
    s.speed = 0;
    s.radialAccel = 0;
    s.startSpinVar = 180;
    s.duration = 1.0f;
    // The emission rate stays at 500 / 4 = 125 per second despite the shorter life, so this
    // one-second burst starts about 125 particles.
    s.life = 1.0f;
    // Every tap on a button makes one; spent, it goes.
    emitter->setRemoveWhenSpent(true);
    parent->addChild(emitter, 1000);
}

void celebration(eng::Node* parent) {
    playSound("ViewDone.mp3");

    const double W = designWidth(), H = designHeight(), cx = W / 2;
    // 5 to 10 rounds, each adding a left and a right point, so the path has 10 to 20 points.
    const int rounds = 5 + static_cast<int>(eng::random32() % 6);
    std::vector<eng::Vec2> path;
    path.reserve(rounds * 2);
    for (int i = 0; i < rounds; ++i) {
        // Points stay 50 units inside the edges, and each pair crosses from the left half to the
        // right. At 768 by 1024, lx runs from 50 to 384, rx from 384 to 718 and both heights from
        // 50 to 974.
        double lx = 50 + unitRandom() * (cx - 50);
        double ly = 50 + unitRandom() * (H - 100);
        double rx = cx + unitRandom() * (cx - 50);
        double ry = 50 + unitRandom() * (H - 100);
        path.push_back({float(lx), float(ly)});
        path.push_back({float(rx), float(ry)});
    }

    auto emitter = createFlowerEmitter();
    emitter->setName("celebration");
    // The ring exchange rains petals; every other level gets stars.
    emitter->setTexture(whichLevel == 8 ? "petal.png" : "star1.png");
    // Starting on the first path point avoids a jump when the spline begins. It must be read here,
    // before the path is moved into the action.
    emitter->setPosition(path.front());
    auto& s = emitter->settings();
    s.angleVar = 360;
    s.radialAccel = 1.0f;
    s.startSpinVar = 180;
    s.endSpinVar = 180;
    s.duration = 4.0f;
    s.life = 1.0f;
    emitter->setRemoveWhenSpent(true);
    parent->addChild(emitter, 1000);
    // The flight takes 4 s, the same as the emitter's duration, so particles are emitted along the
    // whole path.
    emitter->runAction(eng::cardinalSplineTo(4.0f, std::move(path), 0.0f));
}

}  // namespace

// The point matters only for the small burst; a celebration picks its own path. A null parent
// means no effect and no sound.
void setParticle(eng::Node* parent, eng::Vec2 point, bool celebrate) {
    if (!parent) return;
    if (celebrate)
        celebration(parent);
    else
        sparkleBurst(parent, point);
}
