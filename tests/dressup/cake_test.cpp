// The cake's own differences: hidden item pictures, two pages of buttons and their arrows, and
// the pauses after page turns and category taps.
#include "activities/dressup/cakeDecoration.h"
#include "app/game_state.h"
#include "tests/dressup/dressup_harness.h"

namespace {

class CakeTest : public DressUpHarness {};

TEST_F(CakeTest, EveryVisitStartsFromThePlainCakeOnTheFirstPage) {
    cakeItem[1] = 4;
    cakeItem[3] = 2;
    auto& cake = enter<cakeDecoration>();
    EXPECT_TRUE(cake.cakeSprite->isVisible());
    for (auto* item : {cake.patternSprite.get(), cake.topColorSprite.get(), cake.decorationSprite.get(),
                       cake.topSprite.get()})
        EXPECT_FALSE(item->isVisible()) << item->name();
    EXPECT_EQ(cake.patternSprite->picture(), "CD_pattern_4.png");
    EXPECT_EQ(cake.toolSprites[1]->scale(), 1);
    EXPECT_EQ(cake.toolSprites[2]->scale(), 1);
    EXPECT_EQ(cake.toolSprites[3]->scale(), 0);
    EXPECT_EQ(cake.toolSprites[4]->scale(), 0);
    EXPECT_EQ(cake.prevPageButton->opacity(), cakeDecoration::kArrowDimmed);
    EXPECT_EQ(cake.nextPageButton->opacity(), cakeDecoration::kArrowUsable);

    wait(2.0f);
    tap(*cake.toolSprites[1]);
    EXPECT_TRUE(cake.patternSprite->isVisible());
    EXPECT_EQ(cake.patternSprite->picture(), "CD_pattern_2.png");
    EXPECT_FALSE(cake.decorationSprite->isVisible());
}

TEST_F(CakeTest, ArrowsTurnThePagesAndTheDimmedOneIsIgnored) {
    auto& cake = enterReady<cakeDecoration>();
    clearSounds();
    tap(*cake.prevPageButton);
    EXPECT_EQ(effectCount("TapButton.mp3"), 0);
    EXPECT_EQ(cake.toolSprites[1]->scale(), 1);
    EXPECT_EQ(cake.toolSprites[3]->scale(), 0);

    tap(*cake.nextPageButton);
    EXPECT_EQ(effectCount("TapButton.mp3"), 1);
    EXPECT_EQ(cake.toolSprites[1]->scale(), 0);
    EXPECT_EQ(cake.toolSprites[2]->scale(), 0);
    EXPECT_EQ(cake.prevPageButton->opacity(), cakeDecoration::kArrowUsable);
    EXPECT_EQ(cake.nextPageButton->opacity(), cakeDecoration::kArrowDimmed);
    wait(0.3f);
    EXPECT_FLOAT_EQ(cake.toolSprites[3]->scale(), 1);
    EXPECT_FLOAT_EQ(cake.toolSprites[4]->scale(), 1);

    // The second page's buttons stand where the first page's did.
    wait(0.2f);
    tap(*cake.toolSprites[3]);
    EXPECT_EQ(cake.decorationSprite->picture(), "CD_decoration_2.png");
    EXPECT_FALSE(cake.patternSprite->isVisible());

    wait(0.4f);
    tap(*cake.nextPageButton);  // dimmed now
    EXPECT_EQ(cake.toolSprites[3]->scale(), 1);
    tap(*cake.prevPageButton);
    EXPECT_EQ(cake.toolSprites[3]->scale(), 0);
    EXPECT_EQ(cake.toolSprites[4]->scale(), 0);
    wait(0.4f);
    EXPECT_FLOAT_EQ(cake.toolSprites[1]->scale(), 1);
    EXPECT_EQ(cake.prevPageButton->opacity(), cakeDecoration::kArrowDimmed);
}

TEST_F(CakeTest, PageTurnIgnoresTouchesForFourTenths) {
    auto& cake = enterReady<cakeDecoration>();
    tap(*cake.nextPageButton);
    wait(0.3f);  // the buttons have grown, the hold goes on
    tap(*cake.toolSprites[3]);
    EXPECT_FALSE(cake.decorationSprite->isVisible());
    tap(*cake.prevPageButton);
    EXPECT_EQ(cake.toolSprites[3]->scale(), 1);
    wait(0.1f);
    tap(*cake.toolSprites[3]);
    EXPECT_TRUE(cake.decorationSprite->isVisible());
}

TEST_F(CakeTest, CategoryTapIgnoresEveryTouchForThreeTenths) {
    auto& cake = enterReady<cakeDecoration>();
    tap(*cake.toolSprites[1]);
    wait(0.2f);
    tap(*cake.toolSprites[2]);
    EXPECT_FALSE(cake.topColorSprite->isVisible());
    tap(*cake.nextPageButton);
    EXPECT_EQ(cake.toolSprites[1]->scale(), 1);
    wait(0.1f);
    tap(*cake.toolSprites[2]);
    EXPECT_EQ(cake.topColorSprite->picture(), "CD_topColor_3.png");
}

// A page turn holds the scene's touches off for 0.4 s from the touch's own began: a finger kept
// on the arrow past that hold has had its touch, and its lifting is not a second one.
TEST_F(CakeTest, AFingerHeldOnAnArrowPastTheHoldCountsOnce) {
    auto& cake = enterReady<cakeDecoration>();
    const eng::Rect box = cake.nextPageButton->boundingBox();
    const eng::Vec2 arrow = cake.nextPageButton->parent()->convertToWorldSpace(box.center());
    clearLog();
    touchDown(arrow);
    wait(0.6f);
    touchMove(arrow + eng::Vec2{2, 0});
    touchUp(arrow + eng::Vec2{2, 0});
    EXPECT_EQ(logCount("pos["), 0);
    EXPECT_EQ(cake.prevPageButton->opacity(), cakeDecoration::kArrowUsable) << "the page turned once";
    tap({400, 700});
    EXPECT_EQ(logCount("pos[0]="), 1) << "the next touch is the first one logged";
}

}  // namespace
