// The ring design: a counter per panel button, the opacity markers, completion per ring, the
// switch to the second ring behind the black layer, and the two presses of the next button.
#include <algorithm>
#include <string>

#include "activities/dressup/RingDecoration.h"
#include "activities/dressup/cakeDecoration.h"
#include "app/game_state.h"
#include "tests/dressup/dressup_harness.h"

namespace {

// Drives a ring scene by taps and waits; k in the helpers is a panel button from 0 to 2 and stands
// for the ring part of the same index.
class RingTest : public DressUpHarness {
protected:
    void tapPanel(RingDecoration& scene, int k) {
        tap(*scene.panelTools[k]);
        wait(0.25f);
    }
    // Looks through the scene's direct children and returns null once the layer is gone. The scene
    // holds the layer, so the pointer must not be used after the switch has removed it.
    static eng::ColorLayer* blackLayer(const RingDecoration& scene) {
        for (const auto& child : scene.children())
            if (auto* layer = dynamic_cast<eng::ColorLayer*>(child.get())) return layer;
        return nullptr;
    }
    // A showing button has an action running and a scale above 0; the switch puts it back to scale
    // 0.
    static bool nextShowing(const RingDecoration& scene) {
        return scene.nextButton->numberOfRunningActions() > 0 && scene.nextButton->scale() > 0;
    }
    // Finishes ring 1 and takes the next button's first press through the switch.
    void finishFirstRing(RingDecoration& scene) {
        // One tap on each button completes the ring, whatever taps came before, and moves each
        // part on by one design. The 2.0 s after the press last until the scene takes touches
        // again.
        for (int k = 0; k < 3; ++k) tapPanel(scene, k);
        wait(0.7f);
        tap(*scene.nextButton);
        wait(2.0f);
    }
};

TEST_F(RingTest, EachPartCountsItsOwnDesigns) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("panel " + std::to_string(k));
        auto& ring = enterReady<RingDecoration>();
        // Designs run from 1 to 5 and a new scene starts each part at 1, so the first tap gives 2
        // and the fifth wraps back to 1.
        const int expected[] = {2, 3, 4, 5, 1, 2};
        for (int design : expected) {
            tapPanel(ring, k);
            EXPECT_EQ(ring.panelTools[k]->tag(), design);
            EXPECT_EQ(WhichRing[0][k], design);
            EXPECT_EQ(ring.ring1Parts[k]->picture(), "RD_Ring_1_" + std::to_string(k + 1) + "_" +
                                                         std::to_string(design) + ".png");
        }
        for (int other = 0; other < 3; ++other) {
            if (other == k) continue;
            EXPECT_EQ(WhichRing[0][other], 1);
            EXPECT_EQ(ring.panelTools[other]->opacity(), RingDecoration::kUntapped);
        }
        EXPECT_EQ(ring.panelTools[k]->opacity(), RingDecoration::kTapped);
        // Six taps, but on one button: completion counts buttons, not taps.
        EXPECT_FALSE(nextShowing(ring));
    }
}

TEST_F(RingTest, OneTapOnEachPanelButtonCompletesTheRing) {
    auto& ring = enterReady<RingDecoration>();
    clearSounds();
    tapPanel(ring, 2);
    tapPanel(ring, 0);
    // A second tap on the same button plays its sound but brings the ring no nearer: three taps
    // have reached two buttons.
    tapPanel(ring, 0);
    EXPECT_FALSE(nextShowing(ring));
    tapPanel(ring, 1);
    wait(0.3f);
    EXPECT_TRUE(nextShowing(ring));
    EXPECT_EQ(effectCount("ViewDone.mp3"), 1);
    EXPECT_EQ(effectCount("TapItem.mp3"), 4);
    // Further taps still change ring 1 and never celebrate again.
    tapPanel(ring, 1);
    EXPECT_EQ(WhichRing[0][1], 3);
    EXPECT_EQ(effectCount("ViewDone.mp3"), 1);
}

TEST_F(RingTest, PanelButtonCanBeTakenWhileStillSliding) {
    auto& ring = enter<RingDecoration>();
    // The third button is in the window by now, 0.1 s short of the end of its slide: a finger
    // can only reach what the window shows.
    wait(1.8f);
    ring.registerTouch();  // listeners early, to reach the buttons mid-slide
    // Stops the test unless the slide is still running, as a tap on a resting button would prove
    // nothing here.
    ASSERT_GT(ring.panelTools[2]->numberOfRunningActions(), 0);
    tap(*ring.panelTools[2]);
    EXPECT_EQ(WhichRing[0][2], 2);
}

TEST_F(RingTest, SecondRingStartsAtDesignOneAndTheFirstKeepsItsChoices) {
    auto& ring = enterReady<RingDecoration>();
    // The tag marks that the press to come switches rings; after the switch it is 0.
    EXPECT_EQ(ring.nextButton->tag(), RingDecoration::kFirstRingDue);
    tapPanel(ring, 0);
    tapPanel(ring, 0);
    finishFirstRing(ring);  // part 1 ends at design 4

    EXPECT_EQ(ring.currentRing, 1);
    EXPECT_EQ(ring.nextButton->tag(), 0);
    EXPECT_EQ(ring.nextButton->scale(), 0);
    EXPECT_EQ(ring.ring1Parts[0]->position(), eng::Vec2(-605, 523));
    EXPECT_EQ(ring.ring2Parts[0]->position(), eng::Vec2(401, 519));
    for (int k = 0; k < 3; ++k) {
        // The panel buttons serve both rings, so their counters go back to 1 for the second while
        // WhichRing[0] keeps the first ring's designs.
        EXPECT_EQ(ring.panelTools[k]->tag(), 1);
        EXPECT_EQ(ring.panelTools[k]->opacity(), RingDecoration::kUntapped);
        EXPECT_NEAR(ring.panelTools[k]->y(), 150, 0.01f);
        EXPECT_EQ(WhichRing[1][k], 1);
        EXPECT_EQ(ring.ring2Parts[k]->picture(), "RD_Ring_2_" + std::to_string(k + 1) + "_1.png");
    }
    // From design 1, two taps in this test and one in finishFirstRing give 4; the other two parts
    // get the helper's tap alone and end at 2.
    EXPECT_EQ(WhichRing[0][0], 4);
    EXPECT_EQ(WhichRing[0][1], 2);
    EXPECT_EQ(WhichRing[0][2], 2);

    tapPanel(ring, 0);
    EXPECT_EQ(ring.ring2Parts[0]->picture(), "RD_Ring_2_1_2.png");
    EXPECT_EQ(ring.ring1Parts[0]->picture(), "RD_Ring_1_1_4.png");
    EXPECT_EQ(WhichRing[1][0], 2);
    EXPECT_EQ(WhichRing[0][0], 4);
    EXPECT_FALSE(nextShowing(ring));
    tapPanel(ring, 1);
    tapPanel(ring, 2);
    wait(0.4f);
    EXPECT_TRUE(nextShowing(ring));
}

TEST_F(RingTest, NoTouchIsTakenThroughTheSwitch) {
    auto& ring = enterReady<RingDecoration>();
    for (int k = 0; k < 3; ++k) tapPanel(ring, k);
    wait(0.7f);
    tap(*ring.nextButton);
    // Taps while the black layer fades in and out, and after it until 2.0 s are up, are lost.
    for (float at : {0.2f, 0.5f, 0.5f, 0.6f}) {
        // If a tap takes two frames, taking them off each wait puts the taps at about 0.2, 0.7,
        // 1.2 and 1.8 s after the press, the last one just short of the 2.0 s.
        wait(at - 2 * kFrame);
        tap(*ring.panelTools[0]);
    }
    EXPECT_EQ(WhichRing[0][0], 2);
    EXPECT_EQ(WhichRing[1][0], 1);
    EXPECT_LT(ring.homeButton->opacity(), 255);
    wait(0.3f);
    EXPECT_EQ(ring.homeButton->opacity(), 255);
    EXPECT_EQ(blackLayer(ring), nullptr);
    tap(*ring.panelTools[0]);
    EXPECT_EQ(WhichRing[1][0], 2);
}

TEST_F(RingTest, BlackLayerCoversTheSwitch) {
    auto& ring = enterReady<RingDecoration>();
    for (int k = 0; k < 3; ++k) tapPanel(ring, k);
    wait(0.7f);
    tap(*ring.nextButton);
    eng::ColorLayer* black = blackLayer(ring);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->zOrder(), 1000);
    EXPECT_EQ(black->scale(), 5);
    // The rings change places under the layer: 0.45 s after the press the first is still current,
    // at 0.55 s the second is, and by 1.15 s the layer is gone.
    wait(0.45f);
    EXPECT_EQ(ring.currentRing, 0);  // still fading in
    EXPECT_GT(black->opacity(), 200);
    wait(0.1f);
    EXPECT_EQ(ring.currentRing, 1);
    wait(0.6f);
    EXPECT_EQ(blackLayer(ring), nullptr);
}

TEST_F(RingTest, SecondPressAsksForTheAdvertAndOpensTheCake) {
    auto& ring = enterReady<RingDecoration>();
    finishFirstRing(ring);
    // The first press stays in the scene and asks for no advert.
    EXPECT_EQ(layerAs<RingDecoration>(), &ring);
    EXPECT_EQ(ring.currentRing, 1);
    EXPECT_EQ(adverts(), 0);

    for (int k = 0; k < 3; ++k) tapPanel(ring, k);
    wait(0.7f);
    tap(*ring.nextButton);
    EXPECT_EQ(adverts(), 1);
    EXPECT_TRUE(waitForScene("cakeDecoration", 0.4f + 1.0f));
    // Read from the game state, since the ring scene may be gone once the cake is open.
    EXPECT_EQ(WhichRing[1][0], 2);
}

TEST_F(RingTest, EnteringResetsAllSixDesigns) {
    int designs[] = {3, 5, 2, 4, 1, 5};
    for (int i = 0; i < 6; ++i) WhichRing[i / 3][i % 3] = designs[i];
    auto& ring = enter<RingDecoration>();
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(WhichRing[r][p], 1);
            const auto& parts = r == 0 ? ring.ring1Parts : ring.ring2Parts;
            EXPECT_EQ(parts[p]->picture(),
                      "RD_Ring_" + std::to_string(r + 1) + "_" + std::to_string(p + 1) + "_1.png");
        }
}

TEST_F(RingTest, PanelButtonsSlideInOneAfterAnother) {
    auto& ring = enter<RingDecoration>();
    // The buttons start together at -850 and come to rest at 150, each 0.2 s after the one before,
    // so at 1.5 s the second is still higher than the third.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ring.panelTools[k]->y(), -850);
    wait(1.5f);  // rests at 1.5, 1.7 and 1.9 s
    EXPECT_NEAR(ring.panelTools[0]->y(), 150, 0.01f);
    EXPECT_LT(ring.panelTools[1]->y(), 150);
    EXPECT_LT(ring.panelTools[2]->y(), ring.panelTools[1]->y());
    wait(0.4f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ring.panelTools[k]->y(), 150, 0.01f);
}

}  // namespace
