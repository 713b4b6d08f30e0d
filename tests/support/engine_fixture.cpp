/*
 * Brings the engine's process-wide objects to a known start before a test, then lets the test move
 * time by hand. Touches wait in the stage's input until step runs a frame, so a test queues first
 * and steps second. The audio backend and the temporary directory last from SetUp to TearDown.
 */
#include "tests/support/engine_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/render/picture_writer.h"
#include "engine/render/texture_cache.h"

#ifndef MP_ASSET_DIR
#define MP_ASSET_DIR ""
#endif

void EngineTest::SetUp() {
    eng::setLogEcho(false);
    eng::clearLogHistory();
    auto& stage = eng::Stage::shared();
    stage.reset();
    // The view may be left from an earlier test, so it is made once and its shape is set again
    // each time.
    if (!stage.view()) stage.setView(std::make_unique<eng::View>("test"));
    // The engine on its own: the design area over the whole window, whatever its shape.
    stage.view()->setFillsWindow(true);
    stage.view()->setWindowSize({768, 1024});
    stage.setDesignSize({768, 1024});
    stage.setRenderer(&renderer);
    auto a = std::make_unique<eng::RecordingAudio>();
    audio = a.get();
    eng::setAudio(std::move(a));

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/mandapora-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    tempDir = std::string(made) + "/";
    ASSERT_TRUE(eng::Files::setWritableDir(tempDir));
    eng::Files::setAssetDir(MP_ASSET_DIR);
    eng::TextureCache::shared().clear();
    eng::Settings::shared().clear();
    eng::Settings::shared().load(tempDir + "settings.txt");
    eng::seedRandom(1);
}

void EngineTest::TearDown() {
    eng::Stage::shared().reset();
    eng::TextureCache::shared().clear();
    eng::setAudio(nullptr);
    audio = nullptr;
    std::error_code ec;
    // Empty when SetUp stopped before the directory was made; the error code keeps a failed
    // removal from throwing.
    if (!tempDir.empty()) std::filesystem::remove_all(tempDir, ec);
}

void EngineTest::step(int frames) {
    // A save asked for is written before the next frame, which runs its result: what a test sees
    // does not race the writer.
    for (int i = 0; i < frames; ++i) {
        eng::PictureWriter::shared().waitIdle();
        eng::Stage::shared().step(kFrame);
    }
}

// Rounds, because a plain cut would lose a frame: 0.7f times 60 in double is just under 42.
void EngineTest::stepSeconds(float seconds) { step(int(std::lround(double(seconds) * 60.0))); }

eng::Ref<eng::Scene> EngineTest::runScene() {
    auto& stage = eng::Stage::shared();
    auto scene = eng::Scene::create();
    if (!stage.runningScene()) {
        stage.runWithScene(scene);
    } else {
        // With a scene already running the change is carried out by the step below; the first
        // branch runs no frame.
        stage.replaceScene(scene);
        step();
    }
    return scene;
}

void EngineTest::queueTouchDown(eng::Vec2 p) {
    auto& s = eng::Stage::shared();
    s.input().touchDown(s.designToWindow(p));
}
void EngineTest::queueTouchMove(eng::Vec2 p) {
    auto& s = eng::Stage::shared();
    s.input().touchMove(s.designToWindow(p));
}
void EngineTest::queueTouchUp(eng::Vec2 p) {
    auto& s = eng::Stage::shared();
    s.input().touchUp(s.designToWindow(p));
}
void EngineTest::tap(eng::Vec2 p) {
    queueTouchDown(p);
    step();
    queueTouchUp(p);
    step();
}
