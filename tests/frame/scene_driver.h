#pragma once
// Headless stage for scene tests: null renderer, recording audio, the generated pictures (their
// sizes drive every hit test), frames of exactly 1/60 s and touches given in a layer's own
// coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_state.h"
#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/render/null_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/traces.h"

namespace scenetest {

constexpr float kFrame = 1.0f / 60;

class SceneDriver : public ::testing::Test {
protected:
    void SetUp() override { startStage({768, 1024}); }

    void TearDown() override {
        eng::Stage::shared().reset();
        eng::Stage::shared().setRenderer(nullptr);
        eng::TextureCache::shared().clear();
    }

    void startStage(eng::Size design) {
        auto& stage = eng::Stage::shared();
        stage.reset();
        auto view = std::make_unique<eng::View>("tests");
        // Scenes at either design size, landscape included: the window is the design area.
        view->setFillsWindow(true);
        view->setWindowSize(design);
        stage.setView(std::move(view));
        stage.setDesignSize(design);
        stage.setRenderer(&renderer_);
        eng::setAudio(std::make_unique<eng::RecordingAudio>());
        eng::Files::setAssetDir(MP_ASSET_DIR);
        eng::TextureCache::shared().clear();
        eng::setLogEcho(false);
        eng::clearLogHistory();
        eng::seedRandom(1);
        resetGameStateToProcessStart();
        isIphone5 = true;  // as launch leaves it
    }

    static eng::RecordingAudio& recording() { return static_cast<eng::RecordingAudio&>(eng::audio()); }

    static void runScene(const eng::Ref<eng::Scene>& scene) {
        eng::Stage::shared().runWithScene(scene);
        eng::Stage::shared().step(0);  // let it enter
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Stage::shared().step(kFrame);
    }
    // Advances whole frames until about `seconds` have gone by.
    static void wait(float seconds) { frames(int(seconds * 60 + 0.5f)); }

    // A point of `layer`'s own space as window pixels.
    static eng::Vec2 pixels(const eng::Node& layer, eng::Vec2 local) {
        return eng::Stage::shared().designToWindow(layer.convertToWorldSpace(local));
    }
    static void down(const eng::Node& layer, eng::Vec2 p) {
        eng::Stage::shared().input().touchDown(pixels(layer, p));
        frames(1);
    }
    static void move(const eng::Node& layer, eng::Vec2 p) {
        eng::Stage::shared().input().touchMove(pixels(layer, p));
        frames(1);
    }
    static void up(const eng::Node& layer, eng::Vec2 p) {
        eng::Stage::shared().input().touchUp(pixels(layer, p));
        frames(1);
    }
    static void tap(const eng::Node& layer, eng::Vec2 p) {
        down(layer, p);
        up(layer, p);
    }
    // The centre of a node's bounding box, in its parent's space, carried into `layer`'s space.
    static eng::Vec2 centreIn(const eng::Node& layer, const eng::Node& node) {
        const eng::Vec2 c = node.boundingBox().center();
        return layer.convertToNodeSpace(node.parent()->convertToWorldSpace(c));
    }
    static void backKey() {
        eng::Stage::shared().input().keyReleased(eng::KeyCode::Back);
        frames(1);
    }

    static int logCount(const std::string& text) { return traces::logCount(text); }
    static int effectCount(const std::string& file) { return traces::effectCount(recording(), file); }
    // The class of the layer the running scene holds ("" when none).
    static std::string runningLayerClass() {
        eng::Scene* scene = eng::Stage::shared().runningScene();
        if (!scene || scene->children().empty()) return {};
        return scene->children().front()->className();
    }

private:
    eng::NullRenderer renderer_;
};

}  // namespace scenetest
