// Touch areas grown to a fingertip: from the edge of a small target's touch area it is hit, its
// neighbour is still hit everywhere on its picture, and the picture itself is hit as ever.
#include <gtest/gtest.h>

#include "app/touch_target.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace eng;

class TouchTarget : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        // The scenes' layer, squeezed to 0.8 along y about the bottom.
        layer = Node::create();
        layer->setScale(1, 0.8f);
        scene->addChild(layer);
    }
    // A box of w x h layer points centred at c.
    Ref<Node> box(Vec2 c, float w, float h) {
        auto n = Node::create();
        n->setContentSize({w, h});
        n->setAnchor({0.5f, 0.5f});
        n->setPosition(c);
        layer->addChild(n);
        return n;
    }
    // A world (design) point in the layer's coordinates, where the scenes test it.
    Vec2 at(Vec2 world) const { return layer->convertToNodeSpace(world); }
    Vec2 world(Vec2 inLayer) const { return layer->convertToWorldSpace(inLayer); }
    Ref<Scene> scene;
    Ref<Node> layer;
};

// A fingertip on the 360-pixel-wide phone, in design points: 48 CSS pixels each way.
constexpr float kTipW = 768 * 48.0f / 360, kTipH = 1024 * 48.0f / 600;

TEST_F(TouchTarget, ASmallTargetIsHitFromTheEdgeOfAFingertipAroundItsCentre) {
    auto small = box({300, 500}, 40, 40);  // 40 x 32 design points
    const Vec2 c = world({300, 500});
    const float e = 0.5f;  // just inside, just outside
    struct Case {
        Vec2 offset;
        bool hit;
    } cases[] = {
        {{0, 0}, true},
        {{kTipW / 2 - e, 0}, true}, {{-(kTipW / 2 - e), 0}, true},
        {{0, kTipH / 2 - e}, true}, {{0, -(kTipH / 2 - e)}, true},
        {{kTipW / 2 - e, kTipH / 2 - e}, true},
        {{kTipW / 2 + e, 0}, false}, {{0, kTipH / 2 + e}, false}, {{0, -(kTipH / 2 + e)}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.offset.x) + "," + std::to_string(k.offset.y));
        EXPECT_EQ(hitsTarget(*small, at(c + k.offset)), k.hit);
    }
}

TEST_F(TouchTarget, NeighboursSplitTheGapAndEachKeepsItsPicture) {
    // Two small items 20 layer points apart, and a panel behind both, which limits nothing.
    box({330, 500}, 400, 300);
    auto left = box({300, 500}, 40, 40), right = box({360, 500}, 40, 40);
    const float edge = world({320, 500}).x, gap = 20;
    const float y = world({300, 500}).y;
    // Left of the midline: the left item's; right of it: the right one's; never both.
    EXPECT_TRUE(hitsTarget(*left, at({edge + gap / 2 - 0.5f, y})));
    EXPECT_FALSE(hitsTarget(*right, at({edge + gap / 2 - 0.5f, y})));
    EXPECT_TRUE(hitsTarget(*right, at({edge + gap / 2 + 0.5f, y})));
    EXPECT_FALSE(hitsTarget(*left, at({edge + gap / 2 + 0.5f, y})));
    // Each picture, edge to edge, is still its own.
    for (float x = 340; x <= 380; x += 4) {
        EXPECT_TRUE(hitsTarget(*right, {x, 500}));
        EXPECT_FALSE(hitsTarget(*left, {x, 500})) << x;
    }
    // Away from the neighbour the left one grows in full.
    EXPECT_TRUE(hitsTarget(*left, at(world({300, 500}) + Vec2(-(kTipW / 2 - 0.5f), 0))));
    // Above, the neighbour is beside it, not above: the full fingertip there too.
    EXPECT_TRUE(hitsTarget(*left, at(world({300, 500}) + Vec2(0, kTipH / 2 - 0.5f))));
}

TEST_F(TouchTarget, LargeHiddenAndUnscaledTargetsAreLeftAsTheyWere) {
    auto big = box({300, 500}, 200, 200);
    EXPECT_TRUE(hitsTarget(*big, {399, 500}));
    EXPECT_FALSE(hitsTarget(*big, {401, 500}));
    // A button at scale 0, not shown yet, is hit nowhere.
    auto growing = box({600, 500}, 40, 40);
    growing->setScale(0);
    EXPECT_FALSE(hitsTarget(*growing, {600, 500}));
    // A given area (a ring's square about its base) grows like a picture.
    auto ring = box({100, 200}, 10, 10);
    const Rect square{90, 190, 20, 20};
    EXPECT_TRUE(hitsTarget(*ring, square, at(world({100, 200}) + Vec2(kTipW / 2 - 0.5f, 0))));
    EXPECT_FALSE(hitsTarget(*ring, square, at(world({100, 200}) + Vec2(kTipW / 2 + 0.5f, 0))));
}

}  // namespace
