/*
 * Starts the whole game in the test process and plays it from outside: helpers put touches and
 * keys into the stage's input, then step frames so the game reacts. Each launch resets the shared
 * stage, log, random seed and game state before the game's own launch code runs, so one test can
 * launch several times. The lookups read whatever scene is running at that moment, so the pointers
 * they return are good only while that scene keeps its nodes.
 */
#include "tests/support/game_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>

#include "app/exit_popup.h"
#include "app/game_state.h"
#include "app/launch.h"
#include "engine/base/application.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/registry.h"
#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "engine/render/null_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Static, so the pointer handed to the stage stays valid between tests.
eng::NullRenderer& nullRenderer() {
    static eng::NullRenderer renderer;
    return renderer;
}

// The process id keeps parallel test processes apart and the counter keeps launches within one
// apart. What an earlier process with the same id left behind is removed; the directory itself is
// not made here.
std::string freshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("mandapora-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Stands in for the exit popup's process end, which would otherwise take the test run with it.
void noExit(int) {}

}  // namespace

void GameFixture::SetUp() { launch(); }

void GameFixture::TearDown() {
    eng::Stage::shared().reset();
    eng::TextureCache::shared().clear();
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
}

void GameFixture::launch(int width, int height, bool fillsWindow) {
    auto& stage = eng::Stage::shared();
    stage.reset();
    eng::setLogEcho(false);
    eng::clearLogHistory();
    eng::seedRandom(1);
    resetGameStateToProcessStart();
    ExitPopup::terminateProcess = noExit;

    // A second launch in the same test drops the first one's data, so no saved settings carry
    // over.
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    std::string dir = freshDataDir();
    ASSERT_TRUE(eng::Files::setWritableDir(dir));
    // Read back rather than copied from dir, since file names are appended to it directly and it
    // must end with a slash.
    dataDir = eng::Files::writablePath();
    eng::Files::setAssetDir(MP_ASSET_DIR);
    eng::Settings::shared().load(dataDir + "settings.txt");
    eng::setAudio(std::make_unique<eng::RecordingAudio>());
    stage.setRenderer(launchRenderer ? launchRenderer : &nullRenderer());
    eng::jni::installDesktopActivity(true);

    LaunchPlan plan;
    plan.view = std::make_unique<eng::View>("headless");
    plan.view->setFillsWindow(fillsWindow);
    plan.window = {float(width), float(height)};
    const LaunchResult launched = launchGame(std::move(plan));
    ASSERT_EQ(launched, LaunchResult::Launched) << describeLaunch(launched);
    // This first frame counts towards the scene's timers: of the splash's 120 frames, a test has
    // 119 left to step.
    step();
}

void GameFixture::step(int frames) {
    // A save asked for is written before the next frame, which runs its result: what a test sees
    // does not race the writer.
    for (int i = 0; i < frames; ++i) {
        eng::PictureWriter::shared().waitIdle();
        eng::Stage::shared().step(kFrame);
    }
}

void GameFixture::wait(float seconds) { step(int(std::lround(seconds * 60))); }

void GameFixture::sendDown(eng::Vec2 point) {
    lastTouch_ = point;
    eng::Stage::shared().input().touchDown(eng::Stage::shared().designToWindow(point));
}

void GameFixture::touchDown(eng::Vec2 point) {
    sendDown(point);
    step();
}

void GameFixture::touchMove(eng::Vec2 point) {
    lastTouch_ = point;
    eng::Stage::shared().input().touchMove(eng::Stage::shared().designToWindow(point));
    step();
}

void GameFixture::touchUp(eng::Vec2 point) {
    lastTouch_ = point;
    eng::Stage::shared().input().touchUp(eng::Stage::shared().designToWindow(point));
    step();
}

void GameFixture::tap(eng::Vec2 point) {
    touchDown(point);
    touchUp(point);
}

// The moves start one share along and end exactly at to. From {100, 100} to {600, 900} in 20
// moves, the first lands on {125, 140}; with the down and the up that makes 22 frames. With moves
// at 0 the touch goes straight from down to up.
void GameFixture::drag(eng::Vec2 from, eng::Vec2 to, int moves) {
    touchDown(from);
    for (int i = 1; i <= moves; ++i) touchMove(from + (to - from) * (float(i) / float(moves)));
    touchUp(to);
}

eng::Vec2 GameFixture::nodeCenter(const std::string& name) {
    eng::Node* n = node(name);
    EXPECT_NE(n, nullptr) << "no node " << name;
    if (!n) return {};
    // The bounding box is in the parent's coordinates, so the parent converts it; a node without a
    // parent needs no conversion.
    eng::Vec2 centre = n->boundingBox().center();
    return n->parent() ? n->parent()->convertToWorldSpace(centre) : centre;
}

void GameFixture::tapNode(const std::string& name) { tap(nodeCenter(name)); }

void GameFixture::takeCameraPhoto() {
    go("PhotoShoot1");
    wait(2.1f);
    tapNode("cameraViewButton");
    // A failure here returns from this helper alone; the calling test goes on unless it checks for
    // it.
    ASSERT_TRUE(waitForScene("Photoshoot", 4));
    wait(1.6f);  // the fade's second half and the 1.0 s listener delay
    tapNode("shutterButton");
    wait(2.2f);  // the frame spins in, then the three buttons
}

void GameFixture::backKey() {
    // Press and release arrive within the same frame.
    eng::Stage::shared().input().keyPressed(eng::KeyCode::Back);
    eng::Stage::shared().input().keyReleased(eng::KeyCode::Back);
    step();
}

void GameFixture::goToBackground() {
    // Cancelled before the game is told, so no touch is left held across the pause. The step below
    // still runs a frame, as does wait, which lets a test see that a countdown stands still.
    eng::Stage::shared().input().cancelActiveTouch();
    eng::Application::instance()->applicationDidEnterBackground();
    step();
}

void GameFixture::goToForeground() {
    eng::Application::instance()->applicationWillEnterForeground();
    step();
}

void GameFixture::go(const std::string& sceneClass) {
    // A change asked for during a fade would be ignored.
    for (int i = 0; i < 600 && (eng::Stage::shared().isTransitioning() || eng::Stage::shared().hasPendingChange()); ++i)
        step();
    auto next = eng::SceneRegistry::create(sceneClass);
    ASSERT_NE(next, nullptr) << sceneClass << " is not registered";
    eng::Stage::shared().replaceScene(next);
    step();
}

bool GameFixture::waitForScene(const std::string& wanted, float seconds) {
    // Looks before stepping, so a scene that is already there costs no frame; the check after the
    // loop covers the last step. Four seconds allow 240 steps.
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (sceneClass() == wanted) return true;
        step();
    }
    return sceneClass() == wanted;
}

eng::Scene* GameFixture::scene() const { return eng::Stage::shared().runningScene(); }

std::string GameFixture::sceneClass() const {
    auto* s = scene();
    if (!s || s->children().empty()) return {};
    // The scene is a plain holder; its first child is the layer whose class names the screen.
    return s->children().front()->className();
}

eng::Node* GameFixture::node(const std::string& name) const {
    auto* s = scene();
    return s ? s->findByName(name) : nullptr;
}

std::vector<eng::Node*> GameFixture::nodesOfClass(const std::string& className, eng::Node* root) const {
    std::vector<eng::Node*> found;
    if (!root) root = scene();
    if (!root) return found;
    // A std::function, because the lambda has to call itself. Parents come before their children,
    // and root itself is included when its class matches.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (n->className() == className) found.push_back(n);
        for (const auto& child : n->children()) walk(child.get());
    };
    walk(root);
    return found;
}

// The reference cast throws std::bad_cast if another audio backend has been installed since
// launch.
eng::RecordingAudio& GameFixture::audio() const { return dynamic_cast<eng::RecordingAudio&>(eng::audio()); }

void GameFixture::clearAudio() { audio().clearCalls(); }

void GameFixture::clearLog() { eng::clearLogHistory(); }

void GameFixture::expectAt(const eng::Node& node, eng::Vec2 at) {
    EXPECT_NEAR(node.x(), at.x, 0.01) << node.name();
    EXPECT_NEAR(node.y(), at.y, 0.01) << node.name();
}

void GameFixture::expectAt(const std::string& name, eng::Vec2 at) const {
    eng::Node* n = node(name);
    ASSERT_NE(n, nullptr) << name;
    expectAt(*n, at);
}
