// The ring exchange: both rings from WhichRing, the ring squares, the two pages, the two-press
// next button.
#include <algorithm>

#include "activities/ceremonies/ring_ceremony.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/base/registry.h"
#include "engine/particles/emitter.h"
#include "tests/support/game_fixture.h"

namespace {

class RingCeremonyTest : public GameFixture {
protected:
    void enter() {
        go("RingCeremony");
        ASSERT_NE(scene_(), nullptr);
        wait(2.0f);  // the first page has arrived and touches are on
    }
    RingCeremony* scene_() const { return layerAs<RingCeremony>(); }
    eng::Vec2 onScreen(eng::Vec2 layerPoint) const { return scene_()->convertToWorldSpace(layerPoint); }
    void tapLayer(eng::Vec2 layerPoint) { tap(onScreen(layerPoint)); }
    eng::Sprite& ring(int r) const { return *(r == 0 ? scene_()->ring1Parts : scene_()->ring2Parts)[0]; }
};

TEST_F(RingCeremonyTest, DrawsBothRingsFromWhichRing) {
    // Straight after launch every part is design 1.
    go("RingCeremony");
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 3; ++p) {
            const auto& part = (r == 0 ? scene_()->ring1Parts : scene_()->ring2Parts)[p];
            EXPECT_EQ(part->picture(), "RD_Ring_" + std::to_string(r + 1) + "_" + std::to_string(p + 1) + "_1.png");
        }

    const int designs[2][3] = {{2, 3, 4}, {5, 1, 2}};
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 3; ++p) WhichRing[r][p] = designs[r][p];
    go("RingCeremony");
    auto* s = scene_();
    for (int r = 0; r < 2; ++r) {
        const auto& parts = r == 0 ? s->ring1Parts : s->ring2Parts;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(parts[p]->picture(), "RD_Ring_" + std::to_string(r + 1) + "_" + std::to_string(p + 1) + "_" +
                                               std::to_string(designs[r][p]) + ".png");
        // The parts ride on the base, so they turn and scale with it.
        EXPECT_EQ(parts[1]->parent(), parts[0].get());
        EXPECT_EQ(parts[2]->parent(), parts[0].get());
    }
    EXPECT_EQ(whichLevel, 8);
}

struct SquareCase {
    float dx, dy;
    bool hits;
};

class RingSquareTest : public RingCeremonyTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(RingSquareTest, TapWithinHundredPointsOnEachAxisPutsTheRingOn) {
    enter();
    const SquareCase c = GetParam();
    const eng::Vec2 base = ring(0).position();
    tapLayer(base + eng::Vec2{c.dx, c.dy});
    EXPECT_EQ(ring(0).opacity(), c.hits ? 254 : 255) << "offset " << c.dx << ", " << c.dy;
}

INSTANTIATE_TEST_SUITE_P(Edges, RingSquareTest,
                         ::testing::Values(SquareCase{100, 0, true}, SquareCase{-100, 0, true},
                                           SquareCase{0, 100, true}, SquareCase{0, -100, true},
                                           SquareCase{100, -100, true},  // a square, not a circle
                                           SquareCase{101, 0, false}, SquareCase{-101, 0, false},
                                           SquareCase{0, 101, false}, SquareCase{0, -101, false}));

TEST_F(RingCeremonyTest, FirstPageArrivesAndTheRingTravelsWithTheBridesHand) {
    enter();
    auto* s = scene_();
    expectAt(*s->boyHands[0], {411, 632});
    expectAt(*s->girlHands[0], {250, 441});
    expectAt(ring(0), {228, 532});

    clearAudio();
    tapLayer(ring(0).position());
    // The celebration brings its own sound, and petals in this level.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"ViewDone.mp3"}));
    auto emitters = nodesOfClass("ParticleEmitter");
    ASSERT_FALSE(emitters.empty());
    EXPECT_EQ(emitters.back()->pictureName(), "petal.png");

    wait(1.0f);
    expectAt(*s->boyHands[0], {211, 632});
    expectAt(*s->girlHands[0], {450, 441});
    expectAt(ring(0), {428, 532});
}

TEST_F(RingCeremonyTest, ASecondTapAndAnyRingTapWithinTwoSecondsAreIgnored) {
    enter();
    // Bring ring 2 on screen by hand, so it can be tried while ring 1's wait runs.
    ring(1).setPosition(550, 250);
    tapLayer(ring(0).position());
    ASSERT_EQ(ring(0).opacity(), 254);

    clearAudio();
    wait(1.9f);
    tapLayer(ring(1).position());
    EXPECT_EQ(ring(1).opacity(), 255);
    EXPECT_TRUE(effectsPlayed().empty());

    wait(0.2f);
    tapLayer(ring(0).position());  // already on
    EXPECT_TRUE(effectsPlayed().empty());
    tapLayer(ring(1).position());
    EXPECT_EQ(ring(1).opacity(), 254);
}

TEST_F(RingCeremonyTest, NextButtonShowsOnlyOnceEachRingIsOnAndTheAdvertWaitsForTheSecondPress) {
    enter();
    auto* s = scene_();
    const eng::Vec2 next = s->nextButton->position();

    clearAudio();
    tapLayer(next);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FLOAT_EQ(s->nextButton->scaleX(), 0);

    // Ring 2 waits off-screen on the first page.
    EXPECT_GT(ring(1).x(), designWidth());
    tapLayer(ring(0).position());
    wait(0.9f);
    EXPECT_FLOAT_EQ(s->nextButton->scaleX(), 0);
    wait(1.2f);
    EXPECT_GT(s->nextButton->scaleX(), 0.5f);

    // First press: the page turns behind the black cover, no advert.
    clearAudio();
    tapLayer(next);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"TapButton.mp3"}));
    EXPECT_EQ(adverts(), 0);
    EXPECT_EQ(s->nextButton->tag(), RingCeremony::kSecondPressDue);
    EXPECT_EQ(s->homeButton->opacity(), 254);
    ASSERT_NE(node("pageCover"), nullptr);
    wait(0.5f);
    expectAt(*s->boyHands[0], {100000, 100000});
    expectAt(*s->girlHands[0], {100000, 100000});
    expectAt(ring(0), {100000, 100000});
    wait(0.55f);
    EXPECT_EQ(node("pageCover"), nullptr);
    EXPECT_FLOAT_EQ(s->nextButton->scaleX(), 0);
    EXPECT_EQ(adverts(), 0);

    // Touches wait for the home button; the second page is in by 2.0 s after the swap.
    wait(1.6f);
    EXPECT_EQ(s->homeButton->opacity(), 255);
    expectAt(*s->boyHands[1], {542, 510});
    expectAt(*s->girlHands[1], {377, 422});
    expectAt(ring(1), {551, 534});
    EXPECT_FLOAT_EQ(s->girlHands[1]->rotation(), 10);

    clearAudio();
    tapLayer(next);
    EXPECT_TRUE(effectsPlayed().empty());
    tapLayer(ring(1).position());
    EXPECT_EQ(ring(1).opacity(), 254);
    wait(1.0f);
    expectAt(*s->boyHands[1], {342, 510});
    expectAt(*s->girlHands[1], {577, 422});
    expectAt(ring(1), {351, 534});
    wait(1.1f);

    tapLayer(next);
    EXPECT_EQ(adverts(), 1);
    // PhotoShoot1 where it exists, the level map until then.
    const std::string expected = eng::SceneRegistry::has("PhotoShoot1") ? "PhotoShoot1" : "LevelScreen";
    EXPECT_TRUE(waitForScene(expected, 2));
}

}  // namespace
