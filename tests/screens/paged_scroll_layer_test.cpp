// The paged scroll layer on its own: layout, the seventh-of-a-page rule, the ends, clamping.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "engine/action/action.h"
#include "engine/scene/stage.h"
#include "screens/paged_scroll_layer.h"
#include "tests/support/game_fixture.h"

namespace {

class Paged : public GameFixture {
protected:
    // A bare scene holding a plain parent layer with the paged layer in it.
    PagedScrollLayer* build(int pages, int widthOffset = 0) {
        auto bare = eng::Scene::create();
        auto parent = eng::Layer::create();
        bare->addChild(parent);
        std::vector<eng::Ref<eng::Node>> list;
        for (int i = 0; i < pages; ++i) list.push_back(eng::Layer::create());
        auto layer = PagedScrollLayer::create(list, widthOffset);
        parent->addChild(layer);
        eng::Stage::shared().replaceScene(bare);
        // Lets the stage take up the new scene before the test touches it.
        step();
        return layer.get();
    }
    // A swipe of dx points at mid height, then the snap.
    void swipe(float fromX, float dx) {
        drag({fromX, 500}, {fromX + dx, 500}, 10);
        // A little more than the 0.3 s slide, so the layer is at rest when the test reads it.
        wait(0.35f);
    }
};

TEST_F(Paged, PagesSitSideBySideFromTheLowerLeftCorner) {
    auto* layer = build(9);
    EXPECT_EQ(layer->pageCount, 9);
    EXPECT_EQ(layer->pageWidth, 768);
    EXPECT_EQ(layer->pageHeight, 1024);
    EXPECT_EQ(layer->currentPage, 1);
    EXPECT_TRUE(layer->bounceEnabled);
    // An ASSERT, because the loop below indexes nine children.
    ASSERT_EQ(layer->children().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const auto& page = layer->children()[i];
        EXPECT_EQ(page->anchor(), eng::Vec2(0, 0));
        // Children count from 0 but currentPage from 1, so page n sits at (n - 1) * 768.
        EXPECT_EQ(page->position(), eng::Vec2(float(i * 768), 0));
    }
}

TEST_F(Paged, WidthOffsetNarrowsEachPage) {
    auto* layer = build(3, 100);
    // 768 - 100 = 668, and the third page starts at 2 * 668 = 1336, so the pages stay edge to edge
    // at the narrower width.
    EXPECT_EQ(layer->pageWidth, 668);
    EXPECT_EQ(layer->children()[2]->position(), eng::Vec2(1336, 0));
}

struct SwipeCase {
    int windowWidth, windowHeight;
    int startPage;
    // Negative is a swipe to the left, towards the next page.
    float dx;
    int endPage;
};
// Lets GoogleTest name the failing case in words; it is found through the namespace it shares with
// SwipeCase.
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.windowWidth << "x" << c.windowHeight << " page " << c.startPage << " dx " << c.dx;
}


class PagedSwipe : public Paged, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PagedSwipe, MoreThanASeventhOfAPageTurnsOnePage) {
    const auto c = GetParam();
    // The landscape design area is reached only with the game over the whole window.
    launch(c.windowWidth, c.windowHeight, c.windowWidth > c.windowHeight);
    // Built after the launch, since the page width comes from the design area the launch sets up.
    auto* layer = build(3);
    layer->moveToPage(c.startPage);
    wait(0.35f);
    // Left swipes start near the right edge and right swipes near the left, so even 400 points
    // stay on the screen: 700 to 300, or 100 to 500.
    swipe(c.dx < 0 ? 700 : 100, c.dx);
    EXPECT_EQ(layer->currentPage, c.endPage);
    // Multiplied by the layer's own page width, so that page 2 is expected at -768 in portrait and
    // -1024 in landscape.
    EXPECT_NEAR(layer->x(), float(-(c.endPage - 1) * layer->pageWidth), 0.01);
    EXPECT_FLOAT_EQ(layer->y(), 0);
}

// A seventh of 768 is about 109.7, so 109 stays and 110 turns; a seventh of 1024 is about 146.3,
// so 146 stays and 147 turns. Both directions are tried.
INSTANTIATE_TEST_SUITE_P(Thresholds, PagedSwipe,
                         ::testing::Values(SwipeCase{768, 1280, 1, -109, 1},   // exactly a seventh: no turn
                                           SwipeCase{768, 1280, 1, -110, 2},   // one point more turns
                                           SwipeCase{768, 1280, 2, 109, 2},
                                           SwipeCase{768, 1280, 2, 110, 1},
                                           SwipeCase{768, 1280, 3, -400, 3},   // past the last page: back
                                           SwipeCase{768, 1280, 1, 400, 1},    // before the first: back
                                           SwipeCase{1024, 768, 1, -146, 1},   // landscape: 1024 / 7 = 146
                                           SwipeCase{1024, 768, 1, -147, 2}));

TEST_F(Paged, PagesFollowTheFingerFromTheCurrentPage) {
    auto* layer = build(3);
    layer->moveToPage(2);
    wait(0.35f);
    touchDown({400, 500});
    touchMove({350, 520});
    // Page 2 rests at -768 and the finger has moved 350 - 400 = -50, giving -818. Its 20 points
    // upwards are ignored.
    EXPECT_NEAR(layer->x(), -768 - 50, 1e-3);
    EXPECT_FLOAT_EQ(layer->y(), 0);
    touchMove({460, 500});
    EXPECT_NEAR(layer->x(), -768 + 60, 1e-3);
    touchUp({460, 500});
}

TEST_F(Paged, WithoutBounceDraggingStopsAtTheEnds) {
    auto* layer = build(3);
    layer->setBounceEnable(false);
    touchDown({100, 500});
    touchMove({400, 500});
    // The finger moved 300 points right, but page 1 is already the left end, so nothing may
    // follow.
    EXPECT_NEAR(layer->x(), 0, 1e-3);
    touchUp({400, 500});
    wait(0.35f);
    EXPECT_EQ(layer->currentPage, 1);

    layer->moveToPage(3);
    wait(0.35f);
    touchDown({700, 500});
    touchMove({100, 500});
    // Without the stop the layer would be at -1536 - 600 = -2136.
    EXPECT_NEAR(layer->x(), -2 * 768, 1e-3);
    touchUp({100, 500});
    wait(0.35f);
    EXPECT_EQ(layer->currentPage, 3);
}

TEST_F(Paged, WithBounceDraggingMayOvershootBeforeTheSnap) {
    auto* layer = build(3);
    touchDown({100, 500});
    touchMove({300, 500});
    // Bounce is on by default, so the layer follows the finger past the end.
    EXPECT_NEAR(layer->x(), 200, 1e-3);
    touchUp({300, 500});
    wait(0.35f);
    // 200 points is well over a seventh, but no page lies before the first, so the release brings
    // it back.
    EXPECT_NEAR(layer->x(), 0, 1e-3);
}

TEST_F(Paged, SlideTakesThreeTenthsWithTheBounceAtTheStart) {
    auto* layer = build(3);
    layer->moveToNextPage();
    // The page number changes when the slide starts, not when it ends.
    EXPECT_EQ(layer->currentPage, 2);
    wait(0.15f);
    // Bounce-in at half time has covered 1 − bounceOut(0.5) of the way.
    EXPECT_NEAR(layer->x(), -768 * eng::bounceIn(0.5f), 1.0);
    // The slide is still short of the halfway point, -384, where a steady one would be by now.
    EXPECT_GT(layer->x(), -768 / 2.0f);
    wait(0.15f);
    EXPECT_NEAR(layer->x(), -768, 1e-3);
    EXPECT_EQ(layer->numberOfRunningActions(), 0);
    layer->moveToPreviousPage();
    wait(0.3f);
    EXPECT_EQ(layer->currentPage, 1);
    EXPECT_NEAR(layer->x(), 0, 1e-3);
}

TEST_F(Paged, MoveToTheCurrentPageRunsAStillSlide) {
    auto* layer = build(3);
    layer->moveToPage(1);
    // A slide runs even when there is no distance to cover, so code that waits for a slide to end
    // works the same here.
    EXPECT_EQ(layer->numberOfRunningActions(), 1);
    wait(0.15f);
    EXPECT_NEAR(layer->x(), 0, 1e-3);
    wait(0.15f);
    EXPECT_EQ(layer->numberOfRunningActions(), 0);
}

TEST_F(Paged, PagesOutsideTheRangeAreClamped) {
    auto* layer = build(9);
    layer->moveToPage(0);
    wait(0.3f);
    // Page 0 becomes 1, and 42 below becomes 9. The number and the position are clamped together.
    EXPECT_EQ(layer->currentPage, 1);
    EXPECT_NEAR(layer->x(), 0, 1e-3);
    layer->moveToPage(42);
    wait(0.3f);
    EXPECT_EQ(layer->currentPage, 9);
    EXPECT_NEAR(layer->x(), -8 * 768, 1e-3);
}

TEST_F(Paged, ANewSlideReplacesOneStillRunning) {
    auto* layer = build(3);
    layer->moveToNextPage();
    wait(0.1f);
    // Counted from currentPage, which is already 2, so this aims at page 3 although the first
    // slide is only a third done.
    layer->moveToNextPage();
    wait(0.35f);
    EXPECT_EQ(layer->currentPage, 3);
    // The new slide aims at the page's own position, so being cut off partway leaves no error: it
    // ends at -1536.
    EXPECT_NEAR(layer->x(), -2 * 768, 1e-3);
}

TEST_F(Paged, SwitchedOffItIgnoresTouches) {
    auto* layer = build(3);
    layer->setTouchEnabled(false);
    // At 400 points this swipe would turn the page if it were heard. The same swipe does so below,
    // once touches are on again.
    swipe(700, -400);
    EXPECT_EQ(layer->currentPage, 1);
    EXPECT_NEAR(layer->x(), 0, 1e-3);
    layer->setTouchEnabled(true);
    swipe(700, -400);
    EXPECT_EQ(layer->currentPage, 2);
}

}  // namespace
