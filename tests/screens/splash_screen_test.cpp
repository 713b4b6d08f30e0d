// The splash: centred, squeezed for the tall layout, two seconds, deaf to input.
#include <gtest/gtest.h>

#include "engine/scene/stage.h"
#include "screens/splash_screen.h"
#include "tests/support/game_fixture.h"

namespace {

class Splash : public GameFixture {};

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
