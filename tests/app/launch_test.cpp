// Launch as the platform does it: design area, launch state, music, first scene, background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/launch.h"
#include "engine/audio/audio.h"
#include "engine/base/application.h"
#include "engine/base/registry.h"
#include "engine/base/files.h"
#include "engine/base/settings.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float kSilent = 1.17549435e-38f;

// Every registered game-state cell as this process started, read before any test runs (the
// variables are constant-initialised, so they hold their start values already). Index -1 is a
// scalar.
struct StateCell {
    std::string name;
    int index;
    double start;
};
std::vector<StateCell> readRegisteredState() {
    registerGameState();
    const auto read = [](const std::string& name, int index) {
        double v = std::nan("");  // unreadable: no value compares equal to it
        eng::StateRegistry::get(name, index, v);
        return StateCell{name, index, v};
    };
    std::vector<StateCell> cells;
    for (const std::string& name : eng::StateRegistry::names()) {
        const int count = eng::StateRegistry::count(name);
        if (count < 0) cells.push_back(read(name, -1));
        for (int i = 0; i < count; ++i) cells.push_back(read(name, i));
    }
    return cells;
}
const std::vector<StateCell> kAtProcessStart = readRegisteredState();

class Launch : public GameFixture {};

struct WindowCase {
    int width, height;
    bool fillsWindow;
    float designWidth, designHeight;
    eng::Rect frame;  // window pixels, y down
};
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.fillsWindow ? " whole window" : "");
}

class LaunchWindow : public GameFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LaunchWindow, DesignAreaFillsThePresentationFrameExactly) {
    const auto c = GetParam();
    launch(c.width, c.height, c.fillsWindow);
    auto& stage = eng::Stage::shared();
    EXPECT_EQ(stage.winSize(), eng::Size(c.designWidth, c.designHeight));
    const eng::Rect f = stage.view()->frameRect();
    EXPECT_EQ(f.origin, c.frame.origin);
    EXPECT_EQ(f.size, c.frame.size);
    // Exact fit: the design area's corners are the frame's corners.
    eng::Vec2 topRight = stage.designToWindow({c.designWidth, c.designHeight});
    EXPECT_NEAR(topRight.x, c.frame.maxX(), 1e-3);
    EXPECT_NEAR(topRight.y, c.frame.minY(), 1e-3);
    eng::Vec2 lowerLeft = stage.designToWindow({0, 0});
    EXPECT_NEAR(lowerLeft.x, c.frame.minX(), 1e-3);
    EXPECT_NEAR(lowerLeft.y, c.frame.maxY(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LaunchWindow,
    ::testing::Values(WindowCase{600, 1000, false, 768, 1024, {0, 0, 600, 1000}},        // 3:5, filled
                      WindowCase{1080, 1920, false, 768, 1024, {0, 0, 1080, 1920}},      // 9:16, filled
                      WindowCase{720, 1230, false, 768, 1024, {0, 0, 720, 1230}},       // between: filled
                      WindowCase{768, 1024, false, 768, 1024, {77, 0, 614, 1024}},       // 3:4: bands
                      WindowCase{900, 900, false, 768, 1024, {180, 0, 540, 900}},        // square
                      WindowCase{1024, 768, false, 768, 1024, {281, 0, 461, 768}},       // landscape
                      WindowCase{2400, 1080, false, 768, 1024, {876, 0, 648, 1080}},     // wide phone
                      WindowCase{600, 1300, false, 768, 1024, {0, 116, 600, 1067}},      // taller than 9:16
                      // The game over the whole window still keys its landscape layouts on the
                      // window's shape, as before.
                      WindowCase{900, 900, true, 768, 1024, {0, 0, 900, 900}},
                      WindowCase{1024, 768, true, 1024, 768, {0, 0, 1024, 768}},
                      WindowCase{1081, 1080, true, 1024, 768, {0, 0, 1081, 1080}}));

TEST_F(Launch, StartHookLogsItsNameAndTheSplashRunsFirst) {
    EXPECT_TRUE(logged("mandapora_app_init"));
    EXPECT_EQ(sceneClass(), "SplashScreen");
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(audio().music(), "music 3.mp3");
    bool looping = false;
    for (const auto& call : audio().calls())
        if (call.find("music 3.mp3") != std::string::npos && call.find("loop=1") != std::string::npos) looping = true;
    EXPECT_TRUE(looping) << "the background music must loop";
}

TEST_F(Launch, SurfaceAttributesAreRgba8Depth24Stencil8) {
    const auto& a = eng::View::contextAttributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
}

TEST_F(Launch, RingChoicesAndBannerKeysStartFreshOnEveryLaunch) {
    // What an earlier run left behind: rings designed, a banner squeeze stored on disk.
    for (auto& ring : WhichRing)
        for (int& part : ring) part = 3;
    auto& settings = eng::Settings::shared();
    settings.setFloat("AdScaleRatio", 0.8f);
    settings.setBool("isAdLoaded", true);
    ASSERT_TRUE(settings.flush());
    std::string store = dataDir + "settings.txt";

    // Relaunch in the same data directory, as the platform does after a restart.
    eng::Application::instance()->applicationDidFinishLaunching();
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 3; ++p) EXPECT_EQ(WhichRing[r][p], 1) << r << "," << p;
    settings.load(store);
    EXPECT_FLOAT_EQ(settings.getFloat("AdScaleRatio", -1), 1.0f);
    EXPECT_TRUE(settings.has("isAdLoaded"));
    EXPECT_FALSE(settings.getBool("isAdLoaded", true));
}

TEST_F(Launch, SettingsStoreThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
    // A directory where the store should be: every flush fails, even for root.
    std::filesystem::remove(dataDir + "settings.txt");
    std::filesystem::create_directories(dataDir + "settings.txt/blocked");
    clearLog();
    ASSERT_TRUE(eng::Application::instance()->applicationDidFinishLaunching());
    EXPECT_GE(logCount("cannot write"), 2) << "both launch writes fail and say so";
    // The values stay in memory, and the game runs on to the title screen.
    EXPECT_FLOAT_EQ(eng::Settings::shared().getFloat("AdScaleRatio"), 1.0f);
    EXPECT_TRUE(waitForScene("MainScreen", 3));
}

// The monkey's relaunch and every test of the game start from this reset: whatever a run left in
// any registered variable, the reset puts back the value a fresh process starts with. The table
// is the registry itself, so a variable registered later is covered too.
TEST_F(Launch, TheProcessStartResetPutsEveryRegisteredVariableBack) {
    ASSERT_GT(kAtProcessStart.size(), 1u);
    for (const StateCell& c : kAtProcessStart) {
        // 0 and 1 are values of every kind, booleans included.
        ASSERT_TRUE(eng::StateRegistry::set(c.name, c.index, c.start == 0 ? 1 : 0)) << c.name << "[" << c.index << "]";
    }
    resetGameStateToProcessStart();
    for (const StateCell& c : kAtProcessStart) {
        double v = -1;
        ASSERT_TRUE(eng::StateRegistry::get(c.name, c.index, v)) << c.name << "[" << c.index << "]";
        EXPECT_EQ(v, c.start) << c.name << "[" << c.index << "]";
    }
}

// The hosts' launch: the surface is made with the game's attributes before launch finishes, and
// its drawable's size is the window's.
TEST_F(Launch, TheSurfaceIsMadeWithTheGamesAttributesBeforeLaunchFinishes) {
    static eng::NullRenderer surfaceRenderer;
    auto& stage = eng::Stage::shared();
    stage.reset();
    eng::View::setContextAttributes({1, 1, 1, 1, 0, 0});  // what an earlier run might have left
    eng::ContextAttributes seen;
    bool sceneAtSurface = true;
    LaunchPlan plan;
    plan.window = {600, 1000};  // a host that makes its surface does not know the size before
    plan.makeSurface = [&](const eng::ContextAttributes& a) -> std::optional<eng::Size> {
        seen = a;
        sceneAtSurface = stage.runningScene() != nullptr;
        stage.setRenderer(&surfaceRenderer);
        return eng::Size{1080, 1920};
    };
    ASSERT_EQ(launchGame(std::move(plan)), LaunchResult::Launched);
    EXPECT_EQ(seen.red, 8);
    EXPECT_EQ(seen.depth, 24);
    EXPECT_EQ(seen.stencil, 8);
    EXPECT_FALSE(sceneAtSurface);
    EXPECT_EQ(stage.view()->windowSize(), eng::Size(1080, 1920));
    EXPECT_EQ(sceneClass(), "SplashScreen");
}

TEST_F(Launch, ASurfaceThatCannotBeMadeStopsTheLaunchBeforeItFinishes) {
    auto& stage = eng::Stage::shared();
    stage.reset();
    const eng::Size window = stage.view()->windowSize();
    eng::setAudio(std::make_unique<eng::RecordingAudio>());
    LaunchPlan plan;
    plan.makeSurface = [](const eng::ContextAttributes&) -> std::optional<eng::Size> { return std::nullopt; };
    EXPECT_EQ(launchGame(std::move(plan)), LaunchResult::NoSurface);
    EXPECT_EQ(stage.runningScene(), nullptr);
    EXPECT_EQ(stage.view()->windowSize(), window);
    EXPECT_EQ(audio().music(), "") << "the music starts only when launch finishes";
}

TEST_F(Launch, LaunchLeavesTheOtherGlobalsAlone) {
    whichLevel = 6;
    DressUpItem[2] = 4;
    Music = 0;
    eng::Application::instance()->applicationDidFinishLaunching();
    EXPECT_EQ(whichLevel, 6);
    EXPECT_EQ(DressUpItem[2], 4);
    EXPECT_EQ(Music, 0);
}

struct VolumeCase {
    int music;
    float afterForeground;
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "Music " << c.music; }


class LaunchVolumes : public GameFixture, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(LaunchVolumes, BackgroundSilencesAndForegroundRestoresOnlyWhenSoundIsOn) {
    Music = GetParam().music;
    goToBackground();
    EXPECT_TRUE(eng::Stage::shared().isPaused());
    EXPECT_FLOAT_EQ(audio().musicVolume(), kSilent);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), kSilent);
    EXPECT_GT(audio().musicVolume(), 0.0f) << "silent, yet not zero";
    goToForeground();
    EXPECT_FALSE(eng::Stage::shared().isPaused());
    EXPECT_FLOAT_EQ(audio().musicVolume(), GetParam().afterForeground);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), GetParam().afterForeground);
}

INSTANTIATE_TEST_SUITE_P(Music, LaunchVolumes, ::testing::Values(VolumeCase{1, 1.0f}, VolumeCase{0, kSilent}));

TEST_F(Launch, GameStateIsVisibleToTheDriverByName) {
    double v = 0;
    DressUpItem[2] = 5;
    ASSERT_TRUE(eng::StateRegistry::get("DressUpItem", 2, v));
    EXPECT_EQ(v, 5);
    // WhichRing by its flat index r * 3 + p.
    ASSERT_TRUE(eng::StateRegistry::set("WhichRing", 4, 3));
    EXPECT_EQ(WhichRing[1][1], 3);
    ASSERT_TRUE(eng::StateRegistry::set("isAdRequested", -1, 1));
    EXPECT_TRUE(isAdRequested);
    ASSERT_TRUE(eng::StateRegistry::get("isIphone5", -1, v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(eng::StateRegistry::count("WhichRing"), 6);
    EXPECT_EQ(eng::StateRegistry::count("Music"), -1);
    EXPECT_FALSE(eng::StateRegistry::get("WhichRing", 6, v));
}

}  // namespace
