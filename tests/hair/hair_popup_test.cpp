// The style popup: when it opens and takes touches, choosing, tinting, confirming.
#include <gtest/gtest.h>

#include "tests/hair/hair_fixture.h"

namespace {

using HairPopup = HairFixture;

// Tints as the sprites report them: an item that isn't chosen stays white, which leaves its
// picture unchanged.
const eng::Color3B kWhite{255, 255, 255};
const eng::Color3B kChosen{200, 200, 150};

// Waits add up from the scene's start, so 1.75 s falls just before the popup opens and 1.85 s lies
// between opening and listening. A non-null child 333 stands for "the popup is open".
TEST_F(HairPopup, OpensAt1_8sButTakesTouchesOnlyFrom2_0s) {
    wait(1.75f);
    EXPECT_EQ(hair().childByTag(333), nullptr);
    wait(0.1f);  // 1.85 s
    ASSERT_NE(hair().childByTag(333), nullptr);
    ASSERT_EQ(hair().styleItems.size(), 5u);
    tapOn(*hair().styleItems[1]);  // lost: listeners come at 2.0 s
    EXPECT_EQ(hair().chosenStyle, 0);
    wait(0.2f);
    tapOn(*hair().styleItems[1]);
    // chosenStyle counts from 1, with 0 for no choice, so the item at index 1 gives 2.
    EXPECT_EQ(hair().chosenStyle, 2);
}

TEST_F(HairPopup, ItemsSitOnTheirGridAndFadeIn) {
    wait(3.0f);
    // The middle of a 768 x 1024 layer; the first item, for instance, belongs at (204, 792).
    const eng::Vec2 c{384, 512};
    const eng::Vec2 expected[5] = {c + eng::Vec2{-180, 280}, c + eng::Vec2{180, 280}, c,
                                   c + eng::Vec2{-180, -280}, c + eng::Vec2{180, -280}};
    for (int i = 0; i < 5; ++i) {
        const auto& item = *hair().styleItems[i];
        EXPECT_EQ(item.name(), "styleItems[" + std::to_string(i) + "]");
        EXPECT_EQ(item.position(), expected[i]) << i;
        EXPECT_EQ(item.opacity(), 255);
        // Node names count from 0 but pictures from 1: styleItems[0] shows HD_PopupItem_1.png.
        EXPECT_EQ(item.picture(), "HD_PopupItem_" + std::to_string(i + 1) + ".png");
    }
    EXPECT_EQ(hair().childByTag(333)->opacity(), 150);
    EXPECT_EQ(hair().childByTag(334)->opacity(), 255);
}

TEST_F(HairPopup, LastTappedItemAloneIsTintedAndChosenAndTheArrowPulsesOnce) {
    wait(2.1f);
    auto& arrow = *hair().confirmButton;
    // Until a style is chosen the arrow has no size, so no touch can land on it.
    EXPECT_TRUE(arrow.boundingBox().empty());
    tapOn(*hair().styleItems[2]);
    EXPECT_EQ(arrow.numberOfRunningActions(), 1);
    wait(0.4f);
    EXPECT_GT(arrow.scale(), 0.5f);
    tapOn(*hair().styleItems[4]);
    // Still one action: a second choice must not stack another pulse on the running one.
    EXPECT_EQ(arrow.numberOfRunningActions(), 1);
    EXPECT_EQ(hair().chosenStyle, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hair().styleItems[i]->color(), i == 4 ? kChosen : kWhite) << i;
    EXPECT_EQ(plays("TapItem.mp3"), 2);
}

TEST_F(HairPopup, WithoutAChoiceTheArrowCannotBeHitAndHomeDoesNothing) {
    wait(2.1f);
    // The arrow's box is empty here, so the tap aims at its position instead of going through
    // tapOn.
    const eng::Vec2 arrowSpot = hair().confirmButton->position();
    tapAt(arrowSpot);
    tapOn(*hair().homeButton);
    wait(2.0f);
    EXPECT_NE(hair().childByTag(333), nullptr);
    // The home button's opacity doubles as the gate's state: 255 is open, 254 closed.
    EXPECT_EQ(hair().homeButton->opacity(), 255);
    EXPECT_EQ(plays("TapButton.mp3"), 0);
    EXPECT_EQ(eng::Stage::shared().runningScene(), hair().parent());
    EXPECT_FALSE(eng::Stage::shared().isTransitioning());
}

TEST_F(HairPopup, ConfirmingClosesThePopupAndShowsStepOneAfterOneSecond) {
    wait(2.1f);
    tapOn(*hair().styleItems[0]);
    wait(0.3f);
    tapOn(*hair().confirmButton);
    EXPECT_EQ(plays("TapButton.mp3"), 1);
    EXPECT_EQ(hair().homeButton->opacity(), 254);
    // Checks fall on both sides of each limit: 0.9 and 1.05 s around the first step's arrival at
    // 1.0 s, then 1.55 s, just after the gate reopens at 1.5 s.
    wait(0.9f);
    EXPECT_EQ(hair().currentStep, 0);
    EXPECT_EQ(hair().homeButton->opacity(), 254);
    wait(0.15f);
    EXPECT_EQ(hair().currentStep, 1);
    EXPECT_EQ(hair().childByTag(333), nullptr);
    EXPECT_EQ(hair().childByTag(334), nullptr);
    EXPECT_EQ(hair().findByName("confirmButton"), nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hair().findByName("styleItems[" + std::to_string(i) + "]"), nullptr);
    EXPECT_EQ(shownGuide(), 0);
    wait(0.5f);
    EXPECT_EQ(hair().homeButton->opacity(), 255);
}

// Once confirmed, the choice cannot change: the popup shares the toolbar gate while it fades.
TEST_F(HairPopup, TapsOnTheFadingPopupChangeNothing) {
    wait(2.1f);
    tapOn(*hair().styleItems[0]);
    wait(0.3f);
    tapOn(*hair().confirmButton);
    wait(0.3f);
    // If this tap got through, chosenStyle would become 4 and a second TapItem.mp3 would play.
    tapOn(*hair().styleItems[3]);
    tapOn(*hair().confirmButton);
    EXPECT_EQ(hair().chosenStyle, 1);
    EXPECT_EQ(plays("TapItem.mp3"), 1);
    EXPECT_EQ(plays("TapButton.mp3"), 1);
    EXPECT_EQ(hair().styleItems[3]->color(), kWhite);
}

// The 1.0 s wait and the 1.5 s gate after confirming: strokes over the first guide do nothing
// until both are over.
TEST_F(HairPopup, StrokesDuringTheGateAfterConfirmingAreIgnored) {
    wait(2.1f);
    tapOn(*hair().styleItems[0]);
    wait(0.3f);
    tapOn(*hair().confirmButton);
    // Where style 1's first guide is about to appear, traced while the background waits.
    stroke(expectedPoints(hairStepTable(1)[0]), 2);
    // The guide is still parked at this point, which is why the stroke took its points from the
    // table row and not from checkPoints.
    EXPECT_EQ(hair().currentStep, 0);
    ASSERT_TRUE(waitUntil([&] { return hair().currentStep == 1; }, 1.0f));
    // Makes sure the gate is still closed; otherwise the next stroke would prove nothing.
    ASSERT_LT(hair().homeButton->opacity(), 255);
    stroke(checkPoints(0), 2);
    EXPECT_EQ(hair().currentStep, 1);
    EXPECT_EQ(plays("towel RUB.mp3"), 0);
    ASSERT_TRUE(waitUntil([&] { return hair().homeButton->opacity() == 255; }, 0.6f));
    // The same guide traced with the gate open completes the step, so it was the gate that stopped
    // the earlier stroke, not its path.
    traceShownGuide();
    EXPECT_EQ(hair().currentStep, 2);
}

}  // namespace
