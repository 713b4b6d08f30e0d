// The exit popup over the title screen.
#include <gtest/gtest.h>

#include "app/exit_popup.h"
#include "app/game_state.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"
#include "tests/support/game_fixture.h"

namespace {

// Starts at -1 because Yes exits with 0, so a test can tell "never called" from "exited with
// status zero".
int g_exitStatus = -1;
void recordExit(int status) { g_exitStatus = status; }

class Popup : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        go("MainScreen");
        wait(2.0f);
        g_exitStatus = -1;
        // Swapped in before any button can be tapped, so Yes records its status here instead of
        // ending the test process.
        ExitPopup::terminateProcess = recordExit;
        backKey();
        popup = dynamic_cast<ExitPopup*>(layerAs<MainScreen>()->childByTag(333));
        ASSERT_NE(popup, nullptr);
        // Drops the sounds made while getting here, so effectsPlayed() holds only what a test's
        // own taps cause.
        clearAudio();
    }
    // Looks the tag up afresh each time, since the raw popup pointer owns nothing and must not be
    // used once the popup has closed.
    bool open() { return layerAs<MainScreen>()->childByTag(333) != nullptr; }
    ExitPopup* popup = nullptr;
};

TEST_F(Popup, LayoutSitsInThePanelAndTheShadeCoversTheSqueezedScreen) {
    EXPECT_EQ(popup->popupPanel->pictureName(), "Exit_Popup.png");
    EXPECT_EQ(popup->popupPanel->position(), eng::Vec2(384, 512));
    EXPECT_EQ(popup->noButton->parent(), popup->popupPanel.get());
    EXPECT_EQ(popup->noButton->position(), eng::Vec2(94, 53));
    EXPECT_EQ(popup->yesButton->position(), eng::Vec2(321, 53));
    auto* shade = popup->findByName("shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->opacity(), 150);
    EXPECT_FLOAT_EQ(shade->scaleX(), 5);
    // It covers the whole window even under the title screen's 0.8 squeeze.
    eng::Vec2 low = shade->convertToWorldSpace({0, 0});
    eng::Vec2 high = shade->convertToWorldSpace({shade->contentSize().width, shade->contentSize().height});
    EXPECT_LE(low.x, 0);
    EXPECT_LE(low.y, 0);
    EXPECT_GE(high.x, 768);
    EXPECT_GE(high.y, 1024);
}

TEST_F(Popup, TapInItsFirstTenthOfASecondDoesNothing) {
    // SetUp opened it one frame ago.
    tapNode("noButton");
    // Longer than the quarter second in which an accepted No closes the popup, so a tap that was
    // merely delayed would show up here.
    wait(0.5f);
    EXPECT_TRUE(open());
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(Popup, NoClosesItAfterItsTapSound) {
    wait(0.1f);
    tapNode("noButton");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"TapButton.mp3"});
    // Brackets the closing delay: still open 0.15 s after the tap, gone by 0.25 s.
    wait(0.15f);
    EXPECT_TRUE(open());
    wait(0.1f);
    EXPECT_FALSE(open());
    EXPECT_EQ(g_exitStatus, -1);
    // The title screen answers again.
    tapNode("soundButton");
    EXPECT_EQ(Music, 0);
}

TEST_F(Popup, YesEndsTheGameWithStatusZero) {
    wait(0.1f);
    tapNode("yesButton");
    // The tap alone does not exit; the status arrives during the wait that follows.
    EXPECT_EQ(g_exitStatus, -1);
    wait(0.2f);
    EXPECT_EQ(g_exitStatus, 0);
    EXPECT_TRUE(eng::Stage::shared().hasEnded());
}

TEST_F(Popup, TouchesElsewhereAreTakenButDoNothing) {
    wait(0.1f);
    tap({700, 100});
    tap({384, 512});
    wait(0.5f);
    EXPECT_TRUE(open());
    EXPECT_EQ(g_exitStatus, -1);
    EXPECT_TRUE(effectsPlayed().empty());
    // The later of the two taps is the one kept, in the popup's own coordinates, which shows the
    // touch did reach it.
    EXPECT_EQ(popup->touchPoint, popup->convertToNodeSpace({384, 512}));
}

}  // namespace

// Where the platform cannot end the process (a page), yes asks it to leave and shows the end
// screen meanwhile: quiet, never frozen, and its play button starts the game again.
TEST_F(Popup, WhereTheProcessCannotEndYesShowsTheEndScreenToPlayAgain) {
    ExitPopup::processEnds = false;
    wait(0.1f);
    tapNode("yesButton");
    wait(0.2f);
    ExitPopup::processEnds = true;
    EXPECT_EQ(g_exitStatus, 0) << "the platform was asked to leave";
    EXPECT_FALSE(eng::Stage::shared().hasEnded());
    wait(1.0f);
    EXPECT_EQ(sceneClass(), "EndScreen");
    EXPECT_EQ(audio().music(), "") << "calm: no music";
    // The frame goes on: the button breathes.
    const float before = node("playButton")->scaleX();
    wait(0.5f);
    EXPECT_NE(node("playButton")->scaleX(), before);
    tapNode("playButton");
    wait(1.0f);
    EXPECT_EQ(sceneClass(), "MainScreen");
    EXPECT_EQ(audio().music(), "music 3.mp3");
}
