#pragma once
// The game launched headless as the platform would (null renderer, recording audio, the generated
// pictures, a fresh data directory), driven frame by frame in design points. Benchmarks use it to
// bring a scene to its heaviest moment before the clock starts.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/exit_popup.h"
#include "app/game_state.h"
#include "app/launch.h"
#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/registry.h"
#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "engine/render/null_renderer.h"
#include "engine/render/picture_writer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"

namespace harness {

constexpr float kFrame = 1.0f / 60;

inline eng::NullRenderer& renderer() {
    static eng::NullRenderer r;
    return r;
}

inline void noExit(int) {}

// A fresh run: game state as at process start, then the platform's launch sequence. The texture
// cache is kept unless asked, so benchmarks can time scene builds with pictures already decoded.
inline void launch(bool keepPictures = true) {
    auto& stage = eng::Stage::shared();
    stage.reset();
    eng::setLogEcho(false);
    eng::clearLogHistory();
    eng::seedRandom(1);
    if (!keepPictures) eng::TextureCache::shared().clear();
    resetGameStateToProcessStart();
    ExitPopup::terminateProcess = noExit;
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("mandapora-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        return d.string();
    }();
    eng::Files::setWritableDir(dir);
    eng::Files::setAssetDir(MP_ASSET_DIR);
    eng::Settings::shared().load(eng::Files::writableFile("settings.txt"));
    eng::setAudio(std::make_unique<eng::RecordingAudio>());
    stage.setRenderer(&renderer());
    eng::jni::installDesktopActivity(true);
    LaunchPlan plan;
    plan.view = std::make_unique<eng::View>("bench");
    plan.window = {768, 1024};
    if (const LaunchResult r = launchGame(std::move(plan)); r != LaunchResult::Launched)
        std::fprintf(stderr, "bench: %s\n", describeLaunch(r));
    stage.step(kFrame);
}

inline void step(int frames = 1) {
    // A save asked for is written before the next frame, as in the tests.
    for (int i = 0; i < frames; ++i) {
        eng::PictureWriter::shared().waitIdle();
        eng::Stage::shared().step(kFrame);
    }
}
inline void wait(float seconds) { step(int(std::lround(seconds * 60))); }

inline eng::Vec2 px(eng::Vec2 p) { return eng::Stage::shared().designToWindow(p); }
inline void down(eng::Vec2 p) {
    eng::Stage::shared().input().touchDown(px(p));
    step();
}
inline void move(eng::Vec2 p) {
    eng::Stage::shared().input().touchMove(px(p));
    step();
}
inline void up(eng::Vec2 p) {
    eng::Stage::shared().input().touchUp(px(p));
    step();
}
inline void tap(eng::Vec2 p) {
    down(p);
    up(p);
}

inline eng::Scene* scene() { return eng::Stage::shared().runningScene(); }
inline eng::Node* node(const std::string& name) {
    auto* s = scene();
    return s ? s->findByName(name) : nullptr;
}
// The running scene's layer as its game class.
template <class T>
T* layer() {
    auto* s = scene();
    if (!s || s->children().empty()) return nullptr;
    return dynamic_cast<T*>(s->children().front().get());
}

// Where the driver's tapnode taps: the centre of the node's box through its parent.
inline eng::Vec2 centre(eng::Node* n) {
    const eng::Vec2 c = n->boundingBox().center();
    return n->parent() ? n->parent()->convertToWorldSpace(c) : c;
}
inline bool tapNode(const std::string& name) {
    eng::Node* n = node(name);
    if (!n) {
        std::fprintf(stderr, "bench: no node %s\n", name.c_str());
        return false;
    }
    tap(centre(n));
    return true;
}

// Lets a fade end, then replaces the running scene directly (the driver's `go`).
inline bool go(const std::string& sceneClass) {
    auto& stage = eng::Stage::shared();
    for (int i = 0; i < 600 && (stage.isTransitioning() || stage.hasPendingChange()); ++i) step();
    auto next = eng::SceneRegistry::create(sceneClass);
    if (!next) return false;
    stage.replaceScene(next);
    step();
    return true;
}

inline std::string sceneClass() {
    auto* s = scene();
    if (!s || s->children().empty()) return {};
    return s->children().front()->className();
}

inline bool waitForScene(const std::string& wanted, float seconds = 5) {
    for (int i = 0; i < int(seconds * 60) && sceneClass() != wanted; ++i) step();
    return sceneClass() == wanted;
}

}  // namespace harness
