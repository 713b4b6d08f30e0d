#pragma once
// Runs the dress-up scenes headless: null renderer, recording audio, the game state as launch
// leaves it, the stage stepped by exactly 1/60 s, taps aimed at nodes through their transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/game_state.h"
#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/particles/emitter.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"

class DressUpHarness : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        eng::setLogEcho(false);
        eng::clearLogHistory();
        auto& stage = eng::Stage::shared();
        stage.reset();
        stage.setRenderer(&renderer_);
        auto audio = std::make_unique<eng::RecordingAudio>();
        audio_ = audio.get();
        eng::setAudio(std::move(audio));
        eng::Files::setAssetDir(MP_ASSET_DIR);
        // Launch: a fresh process, then the tall layout and the rings at design 1.
        resetGameStateToProcessStart();
        isIphone5 = true;
        for (auto& ring : WhichRing)
            for (int& d : ring) d = 1;
    }

    void TearDown() override { eng::Stage::shared().reset(); }

    // Replaces whatever runs with a new scene of T, directly; returns its layer once it runs.
    template <class T>
    T& enter() {
        auto scene = T::createScene();
        auto* layer = dynamic_cast<T*>(scene->children().front().get());
        auto& stage = eng::Stage::shared();
        if (stage.runningScene())
            stage.replaceScene(scene);
        else
            stage.runWithScene(scene);
        frame();
        EXPECT_EQ(stage.runningScene(), scene.get());
        return *layer;
    }
    // What a visit to the title screen does to the choices.
    void titleReset() { resetChoicesForTitle(); }
    // enter<T>() and wait until its listeners are on.
    template <class T>
    T& enterReady() {
        T& layer = enter<T>();
        wait(2.0f);
        return layer;
    }

    eng::Scene* running() const { return eng::Stage::shared().runningScene(); }

    void frame() { eng::Stage::shared().step(kFrame); }
    void wait(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame();
    }

    // A tap on the centre of the node's bounding box: a frame down, a frame up.
    void tap(const eng::Node& node) {
        const eng::Rect box = node.boundingBox();
        const eng::Node* parent = node.parent();
        tapWorld(parent ? parent->convertToWorldSpace(box.center()) : box.center());
    }
    // A tap at a point given in a node's own coordinates.
    void tapAt(const eng::Node& space, eng::Vec2 point) { tapWorld(space.convertToWorldSpace(point)); }
    void tapWorld(eng::Vec2 world) {
        auto& stage = eng::Stage::shared();
        const eng::Vec2 pixels = stage.designToWindow(world);
        stage.input().touchDown(pixels);
        frame();
        stage.input().touchUp(pixels);
        frame();
    }

    int soundsPlayed(const std::string& file) const {
        return static_cast<int>(std::count_if(audio_->calls().begin(), audio_->calls().end(),
            [&](const std::string& call) { return call.rfind("playEffect " + file + " ", 0) == 0; }));
    }
    void clearSounds() { audio_->clearCalls(); }

    static int emitterCount(const eng::Node& node) {
        return static_cast<int>(std::count_if(node.children().begin(), node.children().end(),
            [](const auto& c) { return dynamic_cast<eng::ParticleEmitter*>(c.get()) != nullptr; }));
    }

    eng::NullRenderer renderer_;
    eng::RecordingAudio* audio_ = nullptr;
};
