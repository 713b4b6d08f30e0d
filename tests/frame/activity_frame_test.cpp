// The activity frame on a bare scene: delayed listeners, the toolbar gate, the back key, holds,
// routes and the tall-screen layout.
#include "activities/frame/activity_frame.h"

#include <gtest/gtest.h>

#include "app/helpers.h"
#include "engine/base/registry.h"
#include "tests/frame/scene_driver.h"

namespace {

using eng::Vec2;
using scenetest::SceneDriver;

// A bare scene whose hooks count their calls, so a test can tell where the frame sent a touch: to
// the scene, to the shut-gate hook or to the popup hook. The gate is read from the home button's
// opacity: 255 is open, 254 is shut.
class ProbeScene : public ActivityFrame {
public:
    explicit ProbeScene(Values v) : ActivityFrame(v) {}
    std::string className() const override { return "ProbeScene"; }

    int began = 0, gateShut = 0, popupBegan = 0, moved = 0, ended = 0, firstPresses = 0, backKeys = 0;
    bool ownStepOnNext = false;  // two-press scenes: the next press that is the scene's own step
    bool ownAfterToolbar = false;
    Vec2 lastPrevious;

    using ActivityFrame::showNextButton;

protected:
    bool setUpScene() override {
        background = createSprite(this, "BS_Bg.png", screenCenter(), 0, 1, 1);
        return true;
    }
    void onTouchBegan(Vec2) override { ++began; }
    void onTouchBeganGateShut(Vec2) override { ++gateShut; }
    void onPopupTouchBegan(Vec2) override { ++popupBegan; }
    void onTouchMoved(Vec2, Vec2 previous) override {
        ++moved;
        lastPrevious = previous;
    }
    void onTouchEnded(Vec2) override { ++ended; }
    bool runsOwnHandlingAfterToolbarHit() const override { return ownAfterToolbar; }
    // Returning true claims the press as the scene's own step, and the frame then neither shows
    // the advert nor leaves. The flag clears itself, so the press after that returns false and
    // takes the normal route.
    bool onNextFirstPress() override {
        ++firstPresses;
        if (!ownStepOnNext) return false;
        ownStepOnNext = false;
        return true;
    }
    void onBackKey() override { ++backKeys; }
};

class FrameTest : public SceneDriver {
protected:
    // The returned pointer keeps the layer alive after the stage has moved on, so its counters can
    // still be read. The check on init is an EXPECT because GoogleTest's fatal checks only work in
    // functions returning void.
    std::shared_ptr<ProbeScene> start(ActivityFrame::Values v) {
        auto layer = std::make_shared<ProbeScene>(v);
        EXPECT_TRUE(layer->init());
        auto scene = eng::Scene::create();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }
    std::shared_ptr<ProbeScene> startPlaying(ActivityFrame::Values v = {3, "NoSuchScene"}) {
        auto s = start(v);
        // The listeners do not exist until two seconds after set-up; a touch sent earlier would
        // reach nothing.
        wait(2.0f);
        return s;
    }
    static Vec2 at(const eng::Ref<eng::Sprite>& s) { return s->position(); }
    // Grown as the scenes grow it when their activity is done.
    static void grow(ProbeScene& s) {
        s.showNextButton();
        wait(0.3f);
    }
};

TEST_F(FrameTest, SetUpSetsLevelAndBuildsTheToolbarHidden) {
    // Set to something other than 7, so the value read below must come from the scene's set-up.
    whichLevel = 1;
    auto s = start({7, "RingCeremony"});
    EXPECT_EQ(whichLevel, 7);
    ASSERT_TRUE(s->homeButton && s->nextButton);
    EXPECT_EQ(s->homeButton->name(), "homeButton");
    EXPECT_EQ(s->nextButton->name(), "nextButton");
    EXPECT_EQ(s->homeButton->picture(), "setting_Menu.png");
    EXPECT_EQ(s->nextButton->picture(), "setting_Back.png");
    EXPECT_EQ(s->homeButton->zOrder(), 100);
    EXPECT_EQ(s->homeButton->opacity(), 255);
    EXPECT_EQ(s->nextButton->scale(), 0.0f);
    EXPECT_EQ(s->touchLogCounter, 0);

    // The shift and the squeeze nearly cancel: the toolbar sits near the top edge, on screen.
    const Vec2 world = s->convertToWorldSpace(at(s->homeButton));
    // The button's y in the layer is 1024 - 55 + 130 = 1099. Squeezed by 0.8 about the middle that
    // is 512 + 587 * 0.8, about 982, which lies above the bound of 949 and below the top edge.
    EXPECT_GT(world.y, 1024 - 55 - 20);
    EXPECT_LT(world.y + s->homeButton->contentSize().height * 0.8f / 2, 1024 + 1);
}

// The tall layout squeezes the layer along the window's long side and lifts the toolbar by the
// shift; without it nothing moves.
TEST_F(FrameTest, TheTallLayoutSqueezesAndShiftsByTheWindowsShape) {
    struct Case {
        const char* what;
        eng::Size window;
        bool tall;
        float shift, scaleX, scaleY;
        Vec2 home, next;
    };
    // Home sits 55 from the left and 55 below the top, next the same from the right, both raised
    // by the shift: in landscape y is 768 - 55 + 130 = 843. The shift is vertical in both shapes,
    // while the squeeze moves to x when the width is the long side.
    const Case cases[] = {
        {"portrait", {768, 1024}, true, 130, 1, 0.8f, {55, 1024 - 55 + 130}, {768 - 55, 1024 - 55 + 130}},
        {"landscape", {1024, 768}, true, 130, 0.8f, 1, {55, 768 - 55 + 130}, {1024 - 55, 768 - 55 + 130}},
        {"portrait, not tall", {768, 1024}, false, 0, 1, 1, {55, 1024 - 55}, {768 - 55, 1024 - 55}},
        {"landscape, not tall", {1024, 768}, false, 0, 1, 1, {55, 768 - 55}, {1024 - 55, 768 - 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startStage(c.window);
        // The window and this flag must be set before start, because the layout is worked out
        // during init.
        isIphone5 = c.tall;
        auto s = start({2, "girl_dressup"});
        EXPECT_FLOAT_EQ(s->topShift, c.shift);
        EXPECT_FLOAT_EQ(s->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(s->scaleY(), c.scaleY);
        ASSERT_TRUE(s->homeButton && s->nextButton);
        EXPECT_EQ(at(s->homeButton), c.home);
        EXPECT_EQ(at(s->nextButton), c.next);
    }
}

TEST_F(FrameTest, NoToolbarForTheScenesThatBuildTheirOwn) {
    auto s = start({9, "", false});
    EXPECT_FALSE(s->homeButton);
    EXPECT_FALSE(s->nextButton);
    wait(2.0f);
    // 1024 - 55 + 130 = 1099 is where the home button would be in the tall layout; with no toolbar
    // the touch goes to the scene.
    tap(*s, {55, 1099});
    EXPECT_EQ(s->began, 1);
}

TEST_F(FrameTest, ListenersComeOnTwoSecondsAfterSetUp) {
    auto s = start({3, "boy_dressup"});
    // 113 frames are 1.88 s; the tap and the back key use up the few frames to 1.93 s, and the
    // four after them reach 2.0 s.
    frames(113);
    tap(*s, {400, 400});
    backKey();  // 1.93 s
    EXPECT_EQ(s->began, 0);
    EXPECT_EQ(s->backKeys, 0);
    // The listener is still null, not merely disabled, so code that runs this early must not use
    // it.
    EXPECT_FALSE(s->touchListener);
    frames(4);  // 2.0 s
    ASSERT_TRUE(s->touchListener && s->keyListener);
    tap(*s, {400, 400});
    EXPECT_EQ(s->began, 1);
    EXPECT_EQ(s->ended, 1);
}

TEST_F(FrameTest, TouchEndsAndCancelsWriteTheDebugLine) {
    auto s = startPlaying();
    tap(*s, {100.5f, 200.25f});
    // The number in brackets is the running touch count, and the coordinates are the layer's, with
    // two decimals.
    EXPECT_EQ(logCount("pos[0]=Vec2(100.50,200.25);"), 1);
    down(*s, {300, 400});
    eng::Stage::shared().input().touchCancel();
    frames(1);
    // A cancelled touch ends through the same hook as a lifted one.
    EXPECT_EQ(s->ended, 2);
    EXPECT_EQ(logCount("pos[1]=Vec2(300.00,400.00);"), 1);
    EXPECT_EQ(s->touchLogCounter, 2);
}

TEST_F(FrameTest, TouchPointAndPreviousAreInTheSqueezedLayersSpace) {
    auto s = startPlaying();
    down(*s, {200, 900});
    EXPECT_NEAR(s->touchPoint.x, 200, 0.01);
    // In the window this point lies at about 512 + 388 * 0.8 = 822, so a touch left unconverted
    // would miss 900 by far.
    EXPECT_NEAR(s->touchPoint.y, 900, 0.01);
    move(*s, {210, 880});
    EXPECT_NEAR(s->lastPrevious.y, 900, 0.01);
    EXPECT_NEAR(s->touchPoint.y, 880, 0.01);
    up(*s, {210, 880});
}

TEST_F(FrameTest, HomeAnimatesThenFadesToTheLevelMap) {
    auto s = startPlaying();
    tap(*s, at(s->homeButton));
    EXPECT_EQ(effectCount("TapButton.mp3"), 1);
    // One step below full opacity shuts the gate without a visible change.
    EXPECT_EQ(s->homeButton->opacity(), 254);
    EXPECT_EQ(s->began, 0);  // a toolbar hit is not the scene's
    wait(0.3f);
    // The press animation is still running at 0.3 s; the scene change waits for its end, which
    // comes before 0.45 s.
    EXPECT_EQ(s->homeButton->numberOfRunningActions(), 1);
    EXPECT_FALSE(eng::Stage::shared().isTransitioning());
    wait(0.15f);
    EXPECT_EQ(s->homeButton->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(s->homeButton->scale(), 1.0f);
    // The test also holds where the level map is not registered: the probe scene then simply
    // stays.
    if (eng::SceneRegistry::has("LevelScreen")) { EXPECT_TRUE(eng::Stage::shared().isTransitioning()); }
    wait(1.0f);
    EXPECT_EQ(runningLayerClass(), eng::SceneRegistry::has("LevelScreen") ? "LevelScreen" : "ProbeScene");
}

TEST_F(FrameTest, HomeThenNextActsOnce) {
    auto s = startPlaying();
    grow(*s);
    // A next press that takes effect clears this flag, so finding it still true shows that the
    // second tap did nothing.
    isAdRequested = true;
    tap(*s, at(s->homeButton));
    tap(*s, at(s->nextButton));
    EXPECT_EQ(effectCount("TapButton.mp3"), 1);
    EXPECT_TRUE(isAdRequested);  // no interstitial shown
    EXPECT_EQ(s->began, 0);
    EXPECT_EQ(s->gateShut, 1);
}

TEST_F(FrameTest, NextAsksForTheAdvertAndFallsBackToTheMapWhenTheSceneIsMissing) {
    auto s = startPlaying({3, "NoSuchScene"});
    grow(*s);
    isAdRequested = true;
    tap(*s, at(s->nextButton));
    EXPECT_FALSE(isAdRequested);  // the interstitial was asked to show
    EXPECT_EQ(s->homeButton->opacity(), 254);
    // Long enough for the press animation to end; only then is the next scene looked up and found
    // missing.
    wait(0.45f);
    EXPECT_EQ(logCount("NoSuchScene is not built yet"), 1);
    // Without the two-press setting the scene is not asked about the first press.
    EXPECT_EQ(s->firstPresses, 0);
}

TEST_F(FrameTest, TwoPressNextLetsTheSceneTakeTheFirstPress) {
    // The fourth value turns on the two-press behaviour.
    auto s = startPlaying({5, "NoSuchScene", true, true});
    grow(*s);
    s->ownStepOnNext = true;
    isAdRequested = true;
    tap(*s, at(s->nextButton));
    EXPECT_EQ(s->firstPresses, 1);
    EXPECT_TRUE(isAdRequested);
    EXPECT_EQ(s->nextButton->numberOfRunningActions(), 0);  // pulse stopped, no press animation
    wait(1.0f);
    EXPECT_EQ(logCount("is not built yet"), 0);

    // The scene opens the gate again and shows the button once more.
    s->homeButton->setOpacity(255);
    grow(*s);
    tap(*s, at(s->nextButton));
    EXPECT_EQ(s->firstPresses, 2);
    EXPECT_FALSE(isAdRequested);
    wait(0.45f);
    EXPECT_EQ(logCount("NoSuchScene is not built yet"), 1);
}

TEST_F(FrameTest, TheNextButtonAtScaleZeroCannotBeHit) {
    auto s = startPlaying();
    tap(*s, at(s->nextButton));
    EXPECT_EQ(effectCount("TapButton.mp3"), 0);
    // A button at scale 0 covers no area, so the touch falls through to the scene.
    EXPECT_EQ(s->began, 1);
}

TEST_F(FrameTest, SomeScenesHandleTheTouchAfterAToolbarHitToo) {
    auto s = startPlaying();
    s->ownAfterToolbar = true;
    tap(*s, at(s->homeButton));
    EXPECT_EQ(s->began, 1);
}

TEST_F(FrameTest, APopupTakesTheTouchBeforeTheToolbar) {
    auto s = startPlaying();
    // An empty layer added with these numbers is enough for the frame to treat a popup as open.
    s->addChild(eng::Layer::create(), 500, 333);
    tap(*s, at(s->homeButton));
    EXPECT_EQ(s->popupBegan, 1);
    EXPECT_EQ(effectCount("TapButton.mp3"), 0);
    EXPECT_EQ(s->homeButton->opacity(), 255);
}

TEST_F(FrameTest, BackKeyWorksWhileTheGateIsShutAndSilencesEffects) {
    auto s = startPlaying();
    s->homeButton->setOpacity(254);
    // An effect has to be playing first, or the empty list after the back key would prove nothing.
    eng::audio().playEffect("Trimmer.mp3", true, 1, 0, 1);
    ASSERT_FALSE(recording().playing().empty());
    backKey();
    EXPECT_EQ(s->backKeys, 1);
    EXPECT_TRUE(recording().playing().empty());
    // Both listeners go off at once, so a second press during the fade cannot start another
    // change.
    EXPECT_FALSE(s->keyListener->isEnabled());
    EXPECT_FALSE(s->touchListener->isEnabled());
    if (eng::SceneRegistry::has("LevelScreen")) {
        EXPECT_TRUE(eng::Stage::shared().isTransitioning());
        wait(1.0f);
        EXPECT_EQ(runningLayerClass(), "LevelScreen");
    }
}

TEST_F(FrameTest, OverlappingHoldsEndAtTheLastOnesEnd) {
    auto s = startPlaying();
    s->HoldTouchOFF(1.0f);
    EXPECT_FALSE(s->touchListener->isEnabled());
    wait(0.5f);
    // The first hold would end at 1.0 s, but this one replaces its pending end with 0.5 + 1.0 =
    // 1.5 s. At 1.45 s touches are still off; the wait of 0.1 s further down passes the end.
    s->HoldTouchOFF(1.0f);
    wait(0.95f);  // 1.45 s after the first hold: the first one's end has passed
    EXPECT_FALSE(s->touchListener->isEnabled());
    tap(*s, {400, 400});
    EXPECT_EQ(s->began, 0);
    wait(0.1f);
    EXPECT_TRUE(s->touchListener->isEnabled());
    tap(*s, {400, 400});
    EXPECT_EQ(s->began, 1);
}

TEST_F(FrameTest, BackKeyHoldAndGates) {
    auto s = startPlaying();
    s->HoldKeyBackOFF(0.5f);
    backKey();
    EXPECT_EQ(s->backKeys, 0);
    wait(0.5f);
    EXPECT_TRUE(s->keyListener->isEnabled());
    // Unlike a hold this has no end of its own: touches stay off until EnableTouch is called.
    s->DisableTouch();
    tap(*s, {400, 400});
    EXPECT_EQ(s->began, 0);
    s->EnableTouch();
    tap(*s, {400, 400});
    EXPECT_EQ(s->began, 1);
}

}  // namespace
