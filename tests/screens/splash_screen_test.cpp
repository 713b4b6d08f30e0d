// The splash: centred, squeezed for the tall layout, two seconds, deaf to input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/null_renderer.h"
#include "engine/scene/stage.h"
#include "screens/splash_screen.h"
#include "tests/support/game_fixture.h"

namespace {

class Splash : public GameFixture {};

// A renderer whose warm-up takes `steps` bounded calls; it notes each call's budget and whether
// a scene change was already under way at an unbounded one.
class SteppedWarmUp : public eng::NullRenderer {
public:
    int steps = 3;
    std::vector<double> budgets;
    std::vector<bool> changeUnderWayAtFinish;
    bool warmUp(double budgetMs) override {
        budgets.push_back(budgetMs);
        if (std::isinf(budgetMs)) {
            steps = 0;
            changeUnderWayAtFinish.push_back(eng::Stage::shared().hasPendingChange());
        } else if (steps > 0) {
            --steps;
        }
        return steps == 0;
    }
};

// Launched drawing with it.
class SplashWarmUp : public GameFixture {
protected:
    void SetUp() override {
        launchRenderer = &r;
        GameFixture::SetUp();
    }
    SteppedWarmUp r;
};

TEST_F(SplashWarmUp, AStepAFrameFromItsSecondFrame) {
    EXPECT_TRUE(r.budgets.empty()) << "the first frame only shows the picture";
    step(10);
    EXPECT_EQ(r.budgets, std::vector<double>(3, SplashScreen::kWarmUpStepMs)) << "a step a frame, then no more";
}

TEST_F(SplashWarmUp, TitleScreenIsBuiltOnlyOnceItIsDone) {
    r.steps = 1000;  // not done in two seconds of steps
    step(118);
    EXPECT_EQ(sceneClass(), "SplashScreen");
    EXPECT_TRUE(r.changeUnderWayAtFinish.empty());
    step(1);
    EXPECT_EQ(sceneClass(), "MainScreen");
    // Finished at once before the title screen was made and handed over (the splash leaving
    // asks again, with nothing left).
    ASSERT_FALSE(r.changeUnderWayAtFinish.empty());
    EXPECT_FALSE(r.changeUnderWayAtFinish.front());
}

TEST_F(SplashWarmUp, CutShortItFinishesAsTheSplashLeaves) {
    r.steps = 1000;
    wait(0.5f);
    go("LevelScreen");
    EXPECT_EQ(sceneClass(), "LevelScreen");
    EXPECT_EQ(r.steps, 0);
    ASSERT_FALSE(r.budgets.empty());
    EXPECT_TRUE(std::isinf(r.budgets.back()));
}

TEST_F(Splash, PortraitPictureIsCentredAndSqueezedVertically) {
    auto* layer = layerAs<SplashScreen>();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(layer->scaleY(), 0.8f);
    auto* picture = node("splash");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pictureName(), "splash-screen.png");
    EXPECT_EQ(picture->position(), eng::Vec2(384, 512));
    // The squeeze is about the screen centre: the centre stays put on screen.
    EXPECT_EQ(picture->convertToWorldSpace({picture->contentSize().width / 2, picture->contentSize().height / 2}),
              eng::Vec2(384, 512));
}

TEST_F(Splash, LandscapeSqueezesAcrossInstead) {
    launch(1280, 800, true);
    auto* layer = layerAs<SplashScreen>();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(layer->scaleY(), 1.0f);
    EXPECT_EQ(node("splash")->position(), eng::Vec2(512, 384));
}

TEST_F(Splash, TitleScreenTakesOverAfterExactlyTwoSeconds) {
    // Launch stepped one frame; the countdown started with the scene.
    step(118);
    EXPECT_EQ(sceneClass(), "SplashScreen");
    step(1);
    EXPECT_EQ(sceneClass(), "MainScreen");
    EXPECT_FALSE(eng::Stage::shared().isTransitioning()) << "no transition after the splash";
}

TEST_F(Splash, TouchesAndBackKeyDoNothing) {
    clearAudio();
    tap({384, 512});
    backKey();
    drag({100, 100}, {600, 900});
    EXPECT_EQ(sceneClass(), "SplashScreen");
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(logged("pos["));
    EXPECT_FALSE(eng::Stage::shared().hasEnded());
}

TEST_F(Splash, BackgroundHoldsTheCountdown) {
    wait(1.0f);
    goToBackground();
    wait(5.0f);
    EXPECT_EQ(sceneClass(), "SplashScreen");
    goToForeground();
    wait(0.9f);
    EXPECT_EQ(sceneClass(), "SplashScreen");
    wait(0.2f);
    EXPECT_EQ(sceneClass(), "MainScreen");
}

}  // namespace
