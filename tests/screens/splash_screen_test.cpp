// The splash: centred, squeezed for the tall layout, two seconds, deaf to input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/game_state.h"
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

// The picture stands at the screen's centre; the tall layout squeezes the layer along the
// window's long side, about that centre, so the centre stays put on screen.
TEST_F(Splash, PictureIsCentredAndSqueezedAlongTheLongSide) {
    struct Case {
        const char* what;
        int width, height;
        bool fillsWindow, tall;
        float scaleX, scaleY;
        eng::Vec2 centre;
    };
    const Case cases[] = {
        {"portrait", 768, 1280, false, true, 1, 0.8f, {384, 512}},
        {"landscape", 1280, 800, true, true, 0.8f, 1, {512, 384}},
        {"portrait, not tall", 768, 1280, false, false, 1, 1, {384, 512}},
        {"landscape, not tall", 1280, 800, true, false, 1, 1, {512, 384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch(c.width, c.height, c.fillsWindow);
        if (!c.tall) {
            isIphone5 = false;
            go("SplashScreen");
        }
        auto* layer = layerAs<SplashScreen>();
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(layer->scaleY(), c.scaleY);
        auto* picture = node("splash");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pictureName(), "splash-screen.png");
        EXPECT_EQ(picture->position(), c.centre);
        const eng::Size size = picture->contentSize();
        EXPECT_EQ(picture->convertToWorldSpace({size.width / 2, size.height / 2}), c.centre);
    }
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
