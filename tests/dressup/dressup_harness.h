#pragma once
// The game launched headless (the game fixture), with what the dress-up tests add: entering a
// scene class directly, taps aimed at nodes through their transforms, effect counts.
#include <algorithm>
#include <string>

#include "app/game_state.h"
#include "engine/particles/emitter.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"

class DressUpHarness : public GameFixture {
protected:
    static constexpr float kFrame = 1.0f / 60;
    using GameFixture::tap;

    // Replaces whatever runs with a new scene of T, directly; returns its layer once it runs.
    template <class T>
    T& enter() {
        auto scene = T::createScene();
        auto* layer = dynamic_cast<T*>(scene->children().front().get());
        eng::Stage::shared().replaceScene(scene);
        step();
        EXPECT_EQ(eng::Stage::shared().runningScene(), scene.get());
        return *layer;
    }
    // enter<T>() and wait until its listeners are on.
    template <class T>
    T& enterReady() {
        T& layer = enter<T>();
        wait(2.0f);
        return layer;
    }
    // What a visit to the title screen does to the choices.
    void titleReset() { resetChoicesForTitle(); }

    eng::Scene* running() const { return eng::Stage::shared().runningScene(); }

    // A tap on the centre of the node's bounding box: a frame down, a frame up.
    void tap(const eng::Node& node) {
        const eng::Rect box = node.boundingBox();
        const eng::Node* parent = node.parent();
        tap(parent ? parent->convertToWorldSpace(box.center()) : box.center());
    }

    void clearSounds() { clearAudio(); }

    static int emitterCount(const eng::Node& node) {
        return static_cast<int>(std::count_if(node.children().begin(), node.children().end(),
            [](const auto& c) { return dynamic_cast<eng::ParticleEmitter*>(c.get()) != nullptr; }));
    }
};
