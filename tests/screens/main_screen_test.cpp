// The title screen: reset on arrival, delayed listeners, buttons, the title effect and the popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/exit_popup.h"
#include "app/game_state.h"
#include "engine/base/application.h"
#include "engine/base/settings.h"
#include "engine/audio/audio.h"
#include "engine/particles/emitter.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"

namespace {

// The smallest normal positive float: silence is a volume just above zero. EXPECT_FLOAT_EQ
// compares in units of the last place, so a volume of exactly 0 would not match it.
constexpr float kSilent = 1.17549435e-38f;

class Title : public GameFixture {
protected:
    // Straight to a fresh title screen with its listeners on.
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();  // the shared screen is read back
        GameFixture::SetUp();
        go("MainScreen");
        wait(2.0f);
        clearAudio();
        clearLog();
    }
    MainScreen* title() { return layerAs<MainScreen>(); }
    bool popupOpen() { return title() && title()->childByTag(333) != nullptr; }
};

TEST_F(Title, EveryVisitResetsTheChoicesButNotSoundRingsOrAdverts) {
    whichLevel = 7;
    // All ten entries get 4, a value the reset never writes, so entries it touched and entries it
    // left can be told apart.
    for (int i = 0; i < 10; ++i) DressUpItem[i] = boydressUpItem[i] = cakeItem[i] = 4;
    WhichBeard = 3;
    Music = 0;
    BackgroundCount = 4;
    WhichRing[1][2] = 3;
    AdCTR = 5;
    isAdRequested = true;
    go("MainScreen");
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(WhichBeard, 0);
    // The reset covers entries 1 to 7 here but only 1 to 6 of the other two arrays.
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(DressUpItem[i], 1) << i;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(boydressUpItem[i], 1) << i;
        EXPECT_EQ(cakeItem[i], 1) << i;
    }
    // Index 0, and the unused tail past the reset, stay as they were.
    EXPECT_EQ(DressUpItem[0], 4);
    EXPECT_EQ(DressUpItem[8], 4);
    EXPECT_EQ(boydressUpItem[7], 4);
    EXPECT_EQ(Music, 0);
    EXPECT_EQ(BackgroundCount, 4);
    EXPECT_EQ(WhichRing[1][2], 3);
    EXPECT_EQ(AdCTR, 5);
    EXPECT_TRUE(isAdRequested);
    // The switch was kept at 0, so the new screen must also build its button with the matching
    // picture.
    EXPECT_EQ(node("soundButton")->pictureName(), "setting_Sound_0.png");
}

TEST_F(Title, LayoutIsSqueezedWithThePrivacyButtonShiftedUp) {
    auto* t = title();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(t->topShift, 130);
    // The layer is squeezed to 0.8 about the centre, y 512. The button's y of 1094 therefore
    // appears at 512 + 0.8 * 582 = 977.6, near the top edge.
    EXPECT_EQ(t->privacyButton->position(), eng::Vec2(60, 1024 - 60 + 130));
    EXPECT_EQ(t->playButton->anchor(), eng::Vec2(0.5f, 0.15f));
    EXPECT_EQ(t->soundButton->zOrder(), 50);
    EXPECT_EQ(t->playButton->zOrder(), 5);
    EXPECT_EQ(node("playGlow")->zOrder(), -1);
    EXPECT_EQ(node("titleBack")->zOrder(), -1);
}

TEST_F(Title, ListenersWaitTwoSeconds) {
    // The visit made by SetUp already has its listeners on, so a new one is needed to watch the
    // delay.
    go("MainScreen");
    wait(1.9f);
    tapNode("soundButton");
    backKey();
    // Neither the tap nor the back key had any effect, so both listeners are held back, not just
    // the touch one.
    EXPECT_EQ(Music, 1);
    EXPECT_FALSE(popupOpen());
    EXPECT_FALSE(logged("pos["));
    wait(0.1f);
    tapNode("soundButton");
    EXPECT_EQ(Music, 0);
    // The first index is 0, so the early tap was not even counted.
    EXPECT_TRUE(logged("pos[0]=Vec2("));
}

TEST_F(Title, SoundButtonSilencesBothChannelsAndSwapsItsPicture) {
    tapNode("soundButton");
    EXPECT_EQ(Music, 0);
    EXPECT_FLOAT_EQ(audio().musicVolume(), kSilent);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), kSilent);
    EXPECT_EQ(node("soundButton")->pictureName(), "setting_Sound_0.png");
    // Background and back leave it off.
    goToBackground();
    // Returning to the foreground must not simply put the volume back to full; the switch decides.
    goToForeground();
    EXPECT_FLOAT_EQ(audio().musicVolume(), kSilent);
    wait(0.3f);
    tapNode("soundButton");
    EXPECT_EQ(Music, 1);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_EQ(node("soundButton")->pictureName(), "setting_Sound_1.png");
}

TEST_F(Title, TheSoundSwitchIsRememberedByTheNextLaunch) {
    // A new process in the same data directory: values from process start, the store from disk.
    auto relaunch = [this] {
        // Puts the globals back to their starting values, so a Music of 0 after the launch can
        // only have come from the stored settings.
        resetGameStateToProcessStart();
        eng::Settings::shared().load(dataDir + "settings.txt");
        eng::setAudio(std::make_unique<eng::RecordingAudio>());  // at full volume, as a new one is
        // The store and the new audio must be in place before this runs, since launching is what
        // applies the saved switch to the channels. Inside a lambda the ASSERT leaves only the
        // lambda, not the test.
        ASSERT_TRUE(eng::Application::instance()->applicationDidFinishLaunching());
        step();
    };
    tapNode("soundButton");
    relaunch();
    EXPECT_EQ(Music, 0);
    EXPECT_FLOAT_EQ(audio().musicVolume(), kSilent) << "the music starts silent";
    EXPECT_FLOAT_EQ(audio().effectsVolume(), kSilent);
    go("MainScreen");
    EXPECT_EQ(Music, 0) << "the title screen's reset leaves it";
    EXPECT_EQ(node("soundButton")->pictureName(), "setting_Sound_0.png");
    // The tap below needs the title screen's listeners.
    wait(2.0f);
    tapNode("soundButton");
    relaunch();
    // The store held 0 before, so this shows that switching on is saved as well as switching off.
    EXPECT_EQ(Music, 1);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
}

TEST_F(Title, SideButtonsCallTheActivityWithATapAndAPulse) {
    tapNode("moreAppsButton");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"TapButton.mp3"});
    auto* button = node("moreAppsButton");
    EXPECT_GT(button->numberOfRunningActions(), 0);
    wait(0.2f);
    EXPECT_EQ(button->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
    // Behind the parent's gate: nothing opens until a grown-up passes it.
    EXPECT_TRUE(activityCalls().empty());
    passParentGate();
    tapNode("privacyButton");
    passParentGate();
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{"AppActivity.openURL()", "AppActivity.openPrivacyPolicy()"}));
}

// A child at the gate: taps, quick presses, a slide off the padlock, a second finger on a held
// padlock; none of it opens anything. A grown-up's hold then does, on the lift, once.
TEST_F(Title, TheParentsGateOpensOnlyOnAGrownUpsHold) {
    tapNode("moreAppsButton");
    ASSERT_NE(node("parentGate"), nullptr);
    const eng::Vec2 padlock = nodeCenter("holdButton");
    for (int i = 0; i < 20; ++i) {
        tap(padlock);
        wait(0.05f);
    }
    touchDown(padlock);
    wait(2.5f);
    touchUp(padlock);  // let go too soon
    touchDown(padlock);
    wait(1.0f);
    drag(padlock, padlock + eng::Vec2(300, 0), 10);  // slid off
    wait(3.0f);
    // Held, and a palm lands beside it on the panel: over again, though the first finger is
    // lifted later.
    auto& input = eng::Stage::shared().input();
    auto& stage = eng::Stage::shared();
    input.touchDown(stage.designToWindow(padlock), 1);
    wait(1.5f);
    input.touchDown(stage.designToWindow(padlock + eng::Vec2(160, 0)), 2);
    wait(2.0f);
    input.touchUp(stage.designToWindow(padlock), 1);
    input.touchUp(stage.designToWindow(padlock + eng::Vec2(160, 0)), 2);
    step();
    EXPECT_TRUE(activityCalls().empty());
    EXPECT_NE(node("parentGate"), nullptr) << "still waiting for a grown-up";
    passParentGate();
    EXPECT_EQ(activityCalls(), std::vector<std::string>{"AppActivity.openURL()"});
    EXPECT_EQ(node("parentGate"), nullptr);
    // Tapping outside the panel closes a gate with nothing opened.
    wait(0.3f);
    tapNode("privacyButton");
    ASSERT_NE(node("parentGate"), nullptr);
    tap({20, 20});
    EXPECT_EQ(node("parentGate"), nullptr);
    EXPECT_EQ(activityCalls(), std::vector<std::string>{"AppActivity.openURL()"});
}

TEST_F(Title, ShareCapturesUnsqueezedAndPutsEverythingBack) {
    tapNode("shareButton");
    passParentGate();
    EXPECT_TRUE(std::filesystem::exists(dataDir + "imageNameToSave.png"));
    EXPECT_EQ(activityCalls(), std::vector<std::string>{"AppActivity.openShare()"});
    auto* t = title();
    EXPECT_FLOAT_EQ(t->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(t->scaleY(), 0.8f);
    EXPECT_TRUE(t->soundButton->isVisible());
    EXPECT_TRUE(t->shareButton->isVisible());
    EXPECT_TRUE(t->moreAppsButton->isVisible());
}

TEST_F(Title, TitleEffectRunsAtOneSecondAndTheTitleRestsThreeSeconds) {
    go("MainScreen");
    clearAudio();
    // This wait and the next bracket the effect's start, at 0.95 s and 1.05 s after arrival.
    wait(0.95f);
    EXPECT_TRUE(effectsPlayed().empty());
    wait(0.1f);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Mandapora_1.mp3"});
    ASSERT_NE(node("titleTrail"), nullptr);
    EXPECT_EQ(node("titleTrail")->pictureName(), "star1.png");

    // Listeners are on at 2.0 s, but the effect's own rest runs until 4.0 s.
    wait(1.5f);
    clearAudio();
    tapNode("titleSprite");
    EXPECT_TRUE(effectsPlayed().empty());
    // Brings the time since arrival to 1.05 + 1.5 + 1.5 = 4.05 s, just past the end of the rest.
    wait(1.5f);
    tapNode("titleSprite");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Mandapora_1.mp3"});
    EXPECT_GT(node("titleSprite")->numberOfRunningActions(), 0);
}

TEST_F(Title, TitleTrailRunsThreeSecondsAndEndsWhereItBegan) {
    go("MainScreen");
    wait(1.0f);
    auto* trail = dynamic_cast<eng::ParticleEmitter*>(node("titleTrail"));
    ASSERT_NE(trail, nullptr);
    // The trail starts at 1 s with the title effect and runs for 3 s, so this ends just after it.
    // The emitter is read through the same pointer, so it has to stay in the scene once stopped.
    wait(3.05f);
    EXPECT_EQ(trail->numberOfRunningActions(), 0);
    EXPECT_FALSE(trail->isActive());
}

TEST_F(Title, PlayButtonSparklesAndOpensTheLevelMapAfterItsAnimation) {
    tapNode("playButton");
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(effectsPlayed().size(), 1u);
    // With a start position of 0, rfind tests for a prefix. Only the beginning is compared, so any
    // of the sparkle sounds will do.
    EXPECT_EQ(effectsPlayed()[0].rfind("Sparkle_", 0), 0u);
    EXPECT_NE(node("sparkleBurst"), nullptr);
    // Brackets the play animation, which takes about a second before the scene change begins.
    wait(0.95f);
    EXPECT_FALSE(eng::Stage::shared().isTransitioning());
    wait(0.1f);
    EXPECT_TRUE(eng::Stage::shared().isTransitioning());
    EXPECT_TRUE(waitForScene("LevelScreen", 1.0f));
}

TEST_F(Title, SideButtonsAnswerDuringThePlayAnimationAndASecondPlayChangesSceneOnce) {
    tapNode("playButton");
    wait(0.3f);
    tapNode("moreAppsButton");
    EXPECT_NE(node("parentGate"), nullptr);
    tap({20, 20});  // closed again, nothing opened
    EXPECT_EQ(node("parentGate"), nullptr);
    EXPECT_TRUE(activityCalls().empty());
    // No busy guard on play: a second press starts a second animation and a second change,
    // which the stage lets through only once.
    tapNode("playButton");
    EXPECT_EQ(nodesOfClass("ParticleEmitter").size(), 3u) << "trail and two sparkle bursts";
    EXPECT_TRUE(waitForScene("LevelScreen", 3.0f));
    wait(1.5f);
    EXPECT_EQ(sceneClass(), "LevelScreen");
    EXPECT_EQ(logCount("requestNewInterstitial"), 1) << "one level map was built";
}

TEST_F(Title, BackKeyOpensAndClosesThePopupButNotTwiceInHalfASecond) {
    backKey();
    // An ASSERT, because the popup is used through a pointer just below.
    ASSERT_TRUE(popupOpen());
    auto* popup = title()->childByTag(333);
    EXPECT_EQ(popup->zOrder(), 1000);
    EXPECT_EQ(popup->className(), "ExitPopup");
    backKey();
    EXPECT_TRUE(popupOpen()) << "a second press within 0.5 s does nothing";
    wait(0.5f);
    // The same key closes the popup once the half second is over, so the key's action depends on
    // whether a popup is open.
    backKey();
    EXPECT_FALSE(popupOpen());
}

TEST_F(Title, OpenPopupShieldsTheButtonsUnderIt) {
    backKey();
    wait(0.2f);
    clearAudio();
    tapNode("soundButton");
    tapNode("playButton");
    tapNode("moreAppsButton");
    EXPECT_EQ(Music, 1);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(activityCalls().empty());
    // Longer than the play animation and the transition after it, so a press on play that got
    // through would have changed the scene by now.
    wait(2.5f);
    EXPECT_EQ(sceneClass(), "MainScreen");
}

TEST_F(Title, TouchEndsAreLoggedWithACounter) {
    tap({100.5f, 200.25f});
    tap({300, 400});
    auto lines = logLines("pos[");
    ASSERT_EQ(lines.size(), 2u);
    // In the layer's own coordinates: the 0.8 squeeze about the centre undone.
    EXPECT_NE(lines[0].find("pos[0]=Vec2(100.50,"), std::string::npos) << lines[0];
    // The screen point (300, 400) becomes y = 512 + (400 - 512) / 0.8 = 372 in the layer, while x
    // is not squeezed and stays 300.
    EXPECT_NE(lines[1].find("pos[1]=Vec2(300.00,372.00);"), std::string::npos) << lines[1];
}

}  // namespace
