#pragma once
// The helpers every scene uses to place sprites, play sounds and fire particle effects.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace eng {
class ParticleEmitter;
struct ParticleSettings;
}

// Creates a sprite from the picture, adds it to parent at zOrder, then sets position and scale.
eng::Ref<eng::Sprite> createSprite(eng::Node* parent, const std::string& picture, eng::Vec2 position,
                                   unsigned int zOrder, float scaleX, float scaleY);
// Starts the effect once; effects started this way overlap freely.
void playSound(const std::string& file);
// Stops the effect playSFX started last, then starts this one.
void playSFX(const std::string& file);
void TapItem();
void TapButton();
// celebrate false: a sparkle burst at point; true: a screen-wide celebration trail.
void setParticle(eng::Node* parent, eng::Vec2 point, bool celebrate);
// The flower-style emitter (500 particles, gravity mode) with the base settings both effects and
// the title trail start from; no texture, not placed, not added.
// The flower-style settings both particle effects start from, and an emitter made with them.
eng::ParticleSettings flowerSettings();
eng::Ref<eng::ParticleEmitter> createFlowerEmitter();

// Whether the stage would take a scene change now (no fade running, none pending). Building a
// scene has effects of its own (advert requests, state resets), so a route whose change would be
// ignored builds nothing: a double press changes scene, and builds its scene, once.
bool canChangeScene();

// The tall-screen layout: when isIphone5 is set, squeezes the layer to 0.8 along y in portrait
// (x in landscape) about the screen centre and returns the top toolbar's shift, 130 (else 0).
float squeezeForTallScreen(eng::Node* layer);

// "GD_hair_%d.png" and the like with a number; and with each number from `from` to `to`.
std::string numbered(const char* format, int number);
std::vector<std::string> numberedRange(const char* format, int from, int to);
// The lists one after another.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists);

// The design area and its orientation, as the scenes see it.
float designWidth();
float designHeight();
bool isLandscape();
eng::Vec2 screenCenter();
