// Playing the hair design: the step tables, tracing, the check square and its order rule, the
// jewel, the particles and the rub sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/registry.h"
#include "tests/hair/hair_fixture.h"

namespace {

using HairSteps = HairFixture;

std::string stepPicture(int style, int n) {
    return "HD_HairStep_" + std::to_string(style) + "_" + std::to_string(n) + ".png";
}

void expectNear(eng::Vec2 a, eng::Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

struct StyleCase {
    int style;
    int steps;        // as many as the style has
    int lastPicture;  // the finished picture, shown on the jewel
};

class EveryStyle : public HairFixture, public ::testing::WithParamInterface<StyleCase> {};

// Plays a whole style by tracing each shown guide, then tapping the jewel.
TEST_P(EveryStyle, ReachesItsFinishedPictureInItsNumberOfSteps) {
    const StyleCase c = GetParam();
    chooseAndConfirm(c.style);
    const auto table = hairStepTable(c.style);
    ASSERT_EQ(int(table.size()), c.steps);
    int tag = 1;
    for (int step = 1; step <= c.steps - 2; ++step) {
        const HairStepRow& row = table[step - 1];
        ASSERT_EQ(hair().currentStep, step);
        if (row.hairPicture) tag = row.hairPicture;
        EXPECT_EQ(hair().hairPicture->tag(), tag) << "step " << step;
        EXPECT_EQ(hair().hairPicture->picture(), tag == 1 ? stepPicture(1, 1) : stepPicture(c.style, tag));
        ASSERT_EQ(shownGuide(), row.guide) << "step " << step;
        EXPECT_EQ(hair().strokeGuides[row.guide]->position(), row.position);
        EXPECT_EQ(hair().strokeGuides[row.guide]->rotation(), row.rotation);
        traceShownGuide();
        ASSERT_EQ(hair().currentStep, step + 1) << "stroke over step " << step << " did not complete it";
    }
    // The jewel step: no guide, the hair advances, the jewel slides in.
    EXPECT_EQ(shownGuide(), -1);
    EXPECT_EQ(hair().hairPicture->tag(), c.lastPicture - 1);
    wait(1.1f);
    expectNear(hair().jewelryTool->position(), {384, 200}, "jewel slid in");
    EXPECT_EQ(hair().nextButton->scale(), 0);
    tapOn(*hair().jewelryTool);
    EXPECT_EQ(hair().currentStep, c.steps);
    EXPECT_EQ(hair().hairPicture->tag(), c.lastPicture);
    EXPECT_EQ(hair().hairPicture->picture(), stepPicture(c.style, c.lastPicture - 1));
    EXPECT_EQ(hair().jewelryTool->picture(), stepPicture(c.style, c.lastPicture));
    EXPECT_EQ(hair().jewelryTool->position(), hair().hairPicture->position());
    EXPECT_EQ(hair().jewelryTool->numberOfRunningActions(), 0);
    wait(0.3f);
    EXPECT_GT(hair().nextButton->scale(), 0.5f);
    // Finished: the jewel no longer reacts.
    tapOn(*hair().jewelryTool);
    EXPECT_EQ(hair().currentStep, c.steps);
}

INSTANTIATE_TEST_SUITE_P(HairDesign, EveryStyle,
                         ::testing::Values(StyleCase{1, 12, 7}, StyleCase{2, 13, 7}, StyleCase{3, 11, 5},
                                           StyleCase{4, 15, 11}, StyleCase{5, 21, 11}),
                         [](const auto& info) { return "Style" + std::to_string(info.param.style); });

TEST_F(HairSteps, StepOneBurstsNothingLaterStepsBurstAtTheHair) {
    chooseAndConfirm(3);
    EXPECT_TRUE(emitters().empty());
    traceShownGuide();
    ASSERT_EQ(emitters().size(), 1u);
    EXPECT_EQ(emitters()[0]->position(), eng::Vec2(376, 717));
    // On to the jewel step (10 of 11), then the final step: a burst each, then the celebration.
    while (hair().currentStep < 10) hair().setTool();
    ASSERT_EQ(emitters().size(), 9u);
    EXPECT_EQ(emitters().back()->position(), eng::Vec2(376, 717));
    EXPECT_EQ(plays("ViewDone.mp3"), 0);
    wait(1.1f);
    tapOn(*hair().jewelryTool);
    ASSERT_EQ(emitters().size(), 11u);
    EXPECT_EQ(emitters()[9]->position(), eng::Vec2(376, 717));
    EXPECT_EQ(plays("ViewDone.mp3"), 1);
}

struct OrderCase {
    const char* name;
    std::vector<int> order;
    bool completes;
};

class StrokeOrder : public HairFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(StrokeOrder, OnlyTheListOrderCompletes) {
    const OrderCase c = GetParam();
    chooseAndConfirm(1);
    ASSERT_EQ(shownGuide(), 0);
    stroke(checkPoints(0, c.order), 10, false);
    EXPECT_EQ(hair().currentStep, c.completes ? 2 : 1);
    // Passing the fifth point ends the stroke either way.
    EXPECT_EQ(hair().whichTool, -1);
    EXPECT_TRUE(hair().visitedPoints.empty());
    up(checkPoints(0, c.order).back());
    EXPECT_EQ(hair().currentStep, c.completes ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(HairDesign, StrokeOrder,
                         ::testing::Values(OrderCase{"Forwards", {0, 1, 2, 3, 4}, true},
                                           OrderCase{"Backwards", {4, 3, 2, 1, 0}, false},
                                           OrderCase{"FirstTwoSwapped", {1, 0, 2, 3, 4}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HairSteps, AStrokeLiftedBeforeTheFifthPointIsDropped) {
    chooseAndConfirm(1);
    stroke(checkPoints(0, {0, 1, 2, 3}));
    EXPECT_EQ(hair().currentStep, 1);
    EXPECT_TRUE(hair().visitedPoints.empty());
    EXPECT_EQ(hair().whichTool, -1);
    // The player starts again on the guide, and a full stroke now completes.
    traceShownGuide();
    EXPECT_EQ(hair().currentStep, 2);
}

TEST_F(HairSteps, AStrokeStartedOffTheGuideDoesNothingEvenAcrossIt) {
    chooseAndConfirm(1);
    const auto& guide = *hair().strokeGuides[0];
    const eng::Rect box = guide.boundingBox();
    std::vector<eng::Vec2> path = {{box.minX() - 30, box.maxY() + 30}};
    for (auto p : checkPoints(0)) path.push_back(p);
    stroke(path);
    EXPECT_EQ(hair().currentStep, 1);
    EXPECT_EQ(plays("towel RUB.mp3"), 0);
    EXPECT_TRUE(hair().visitedPoints.empty());
}

// The move that reaches the fifth point performs the next step; what is left of that stroke,
// even over the new guide's points in order, paints nothing and plays nothing.
TEST_F(HairSteps, TheRestOfASuccessfulStrokeDoesNothing) {
    chooseAndConfirm(1);
    stroke(checkPoints(0), 10, false);
    ASSERT_EQ(hair().currentStep, 2);
    const int rubs = plays("towel RUB.mp3");
    wait(1.0f);  // past the rub sound's interval
    ASSERT_EQ(shownGuide(), 0);
    auto rest = checkPoints(0);
    rest.insert(rest.begin(), checkPoints(0, {4}).front());  // from where the finger is
    for (size_t k = 1; k < rest.size(); ++k)
        for (int i = 1; i <= 10; ++i) move(rest[k - 1] + (rest[k] - rest[k - 1]) * (i / 10.0f));
    up(rest.back());
    EXPECT_EQ(hair().currentStep, 2);
    EXPECT_EQ(plays("towel RUB.mp3"), rubs);
}

// A check point counts when it lies in the 80 x 80 square around the finger.
struct SquareCase {
    eng::Vec2 offset;
    bool completes;
};

class CheckSquare : public HairFixture, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(CheckSquare, CountsPointsWithinFortyPointsInEachAxis) {
    const SquareCase c = GetParam();
    chooseAndConfirm(1);
    const auto points = checkPoints(0);
    // Every move lands at a point's offset, so only the square decides.
    down(points[0]);
    for (auto p : points) move(p + c.offset);
    up(points.back() + c.offset);
    EXPECT_EQ(hair().currentStep, c.completes ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(HairDesign, CheckSquare,
                         ::testing::Values(SquareCase{{0, 0}, true}, SquareCase{{39.5f, 39.5f}, true},
                                           SquareCase{{-39.5f, -39.5f}, true}, SquareCase{{39.5f, -39.5f}, true},
                                           SquareCase{{40.5f, 0}, false}, SquareCase{{0, -40.5f}, false}));

// Mirrored and shrunk guides carry their check points with them.
struct RowCase {
    const char* name;
    int style;
    int step;
};

class GuideRow : public HairFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(GuideRow, CheckPointsFollowTheGuidesOwnTransform) {
    const RowCase c = GetParam();
    goToStep(c.style, c.step);
    const HairStepRow& row = hairStepTable(c.style)[c.step - 1];
    ASSERT_EQ(shownGuide(), row.guide);
    const auto& guide = *hair().strokeGuides[row.guide];
    // Mirrored by a flip, never by a negative scale: pulses and parking rescale the node.
    EXPECT_GT(guide.scaleX(), 0);
    EXPECT_GT(guide.scaleY(), 0);
    EXPECT_EQ(guide.flipX(), row.scaleX < 0);
    EXPECT_EQ(guide.flipY(), row.scaleY < 0);
    const auto expected = expectedPoints(row);
    const auto actual = checkPoints(row.guide);
    for (int k = 0; k < 5; ++k) expectNear(actual[k], expected[k], "check point " + std::to_string(k));
    // The picture covers the same place as the mirror about the anchor would.
    const eng::Size size = guide.contentSize();
    const eng::Rect want = expectedTransform(row).applyRect(eng::Rect(0, 0, size.width, size.height));
    const eng::Rect box = guide.boundingBox();
    EXPECT_NEAR(box.minX(), want.minX(), 0.01f);
    EXPECT_NEAR(box.minY(), want.minY(), 0.01f);
    EXPECT_NEAR(box.maxX(), want.maxX(), 0.01f);
    EXPECT_NEAR(box.maxY(), want.maxY(), 0.01f);
    // Where the points would be without the mirror, a stroke completes nothing.
    if (row.scaleX < 0 || row.scaleY < 0) {
        auto plain = row;
        plain.scaleX = std::abs(row.scaleX);
        plain.scaleY = std::abs(row.scaleY);
        stroke(expectedPoints(plain));
        EXPECT_EQ(hair().currentStep, c.step);
    }
    stroke(expected);
    EXPECT_EQ(hair().currentStep, c.step + 1);
    // Parked again, the mirror is undone (the next row may mirror its own guide).
    const HairStepRow& next = hairStepTable(c.style)[c.step];
    for (int i = 0; i < 3; ++i) {
        const auto& g = *hair().strokeGuides[i];
        const bool shown = next.kind == HairStepKind::Guide && next.guide == i;
        EXPECT_EQ(g.flipX(), shown && next.scaleX < 0) << i;
        EXPECT_EQ(g.flipY(), shown && next.scaleY < 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(HairDesign, GuideRow,
                         ::testing::Values(RowCase{"MirroredLeftRight", 1, 4}, RowCase{"MirroredTopBottom", 2, 10},
                                           RowCase{"MirroredBoth", 3, 7}, RowCase{"HalfSize", 2, 4},
                                           RowCase{"ThreeQuarterSize", 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HairSteps, TheJewelTappedWhileSlidingFinishesAtOnce) {
    goToStep(1, 11);
    wait(0.75f);  // on screen, still sliding
    auto& jewel = *hair().jewelryTool;
    ASSERT_GT(jewel.x(), 384 + 100);
    ASSERT_LT(jewel.x(), 768);
    tapOn(jewel);
    EXPECT_EQ(hair().currentStep, 12);
    EXPECT_EQ(jewel.numberOfRunningActions(), 0);
    EXPECT_EQ(jewel.position(), eng::Vec2(376, 717));
    wait(1.0f);
    EXPECT_EQ(jewel.position(), eng::Vec2(376, 717));
    EXPECT_EQ(jewel.picture(), "HD_HairStep_1_7.png");
}

TEST_F(HairSteps, TheJewelIsOutOfReachBeforeItsStep) {
    chooseAndConfirm(1);
    tapAt(eng::Vec2{384, 200});
    EXPECT_EQ(hair().currentStep, 1);
    EXPECT_EQ(plays("TapItem.mp3"), 1);  // only the popup's choice
}

TEST_F(HairSteps, TheRubSoundStartsAtMostOnceEvery0_79s) {
    chooseAndConfirm(1);
    const auto points = checkPoints(0);
    down(points[0]);
    // Two seconds of rubbing around the first point: starts at 0, 0.79 and 1.58 s.
    for (int i = 0; i < 120; ++i) move(points[0] + eng::Vec2(i % 2 ? 6.0f : -6.0f, 0));
    EXPECT_EQ(plays("towel RUB.mp3"), 3);
    up(points[0]);
    EXPECT_EQ(hair().currentStep, 1);
}

TEST_F(HairSteps, TheNextButtonLeadsOnOnceTheStyleIsDone) {
    goToStep(3, 10);
    wait(1.1f);
    tapOn(*hair().jewelryTool);
    wait(0.5f);
    tapOn(*hair().nextButton);
    EXPECT_EQ(hair().homeButton->opacity(), 254);
    wait(1.5f);
    auto* running = eng::Stage::shared().runningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->children().empty());
    // To the bride dress-up; the frame sends players to the map while that scene is not built.
    EXPECT_EQ(running->children()[0]->className(),
              eng::SceneRegistry::has("girl_dressup") ? "girl_dressup" : "LevelScreen");
}

}  // namespace
