/*
 * Pins down the coordinate rules of the scene tree: bounding boxes, clockwise rotation, point
 * containment, inverse transforms, conversion between node and world space, and drawing order. The
 * plain geometry tests build nodes and transforms on their own, while the layer tests use the
 * engine fixture because they depend on the stage's 768 x 1024 area or a running scene. Y grows
 * upwards throughout, and most positions are compared within a small tolerance because they come
 * from float arithmetic.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"

using namespace eng;

namespace {
// Compares the lower-left corner and the size, which together fix the rectangle. Callers write the
// expected numbers in that same order.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}
}  // namespace

// One node setup and the box it should occupy in its parent's coordinates; rot is in degrees,
// clockwise.
struct BoxCase {
    const char* what;
    Vec2 pos, anchor;
    Size size;
    float sx, sy, rot;
    Rect expected;
};

TEST(Geometry, NodeBoundingBoxes) {
    // In the scaled case, 100 x 50 becomes 200 x 25 about (100, 100), so the corner is (100 - 100,
    // 100 - 12.5) = (0, 87.5). In the quarter turn about the origin, the far end of the width
    // (100, 0) goes to (0, -100) and the top of the height (0, 50) goes to (50, 0), giving a box
    // 50 wide and 100 high below the axis.
    const BoxCase cases[] = {
        {"anchor at the lower left", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, Rect(10, 20, 100, 50)},
        {"centred anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, Rect(50, 75, 100, 50)},
        {"scaled about the anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 2, 0.5f, 0, Rect(0, 87.5f, 200, 25)},
        {"negative scale mirrors the box", {100, 100}, {0, 0}, {100, 50}, -1, 1, 0, Rect(0, 100, 100, 50)},
        {"quarter turn clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, Rect(0, -100, 50, 100)},
        {"turned about the centre", {200, 200}, {0.5f, 0.5f}, {100, 50}, 1, 1, 90, Rect(175, 150, 50, 100)},
        {"scale 0 is an empty box", {100, 100}, {0.5f, 0.5f}, {100, 50}, 0, 0, 0, Rect(100, 100, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = Node::create();
        n->setPosition(c.pos);
        n->setAnchor(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        expectRect(n->boundingBox(), c.expected.minX(), c.expected.minY(), c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST(Geometry, ClockwiseRotationTurnsUpIntoRight) {
    const Vec2 p = Affine::rotationClockwise(90).apply({0, 1});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
}

// A box with zero width or height rejects even its own corner, so a node scaled to 0 cannot be hit
// by a containment test on its box. For other boxes the four edges are inside.
TEST(Geometry, EmptyBoxContainsNothingAndEdgesCount) {
    EXPECT_FALSE(Rect(5, 5, 0, 10).containsPoint({5, 5}));
    EXPECT_FALSE(Rect(5, 5, 10, 0).containsPoint({5, 5}));
    EXPECT_FALSE(Rect(5, 5, 0, 0).containsPoint({5, 5}));
    const Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({10, 0}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_FALSE(r.containsPoint({5, -0.01f}));
}

TEST(Geometry, InverseUndoesTransform) {
    // The rightmost factor applies first: scale, then turn, then move. Unequal scales combined
    // with a turn make the order matter, so an inverse that undid the parts in the wrong order
    // would miss the starting point.
    const Affine t = Affine::translation(30, -7) * Affine::rotationClockwise(33) * Affine::scaling(2, 0.5f);
    const Vec2 p{12, 34};
    const Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

class LayerGeometry : public EngineTest {};

TEST_F(LayerGeometry, LayerPositionIsItsCornerAndItScalesAboutTheWindowCentre) {
    // A layer takes its size from the stage. Its anchor of (0.5, 0.5) serves as the centre for
    // scaling, yet its position still names the corner, unlike the plain nodes tested above.
    auto layer = Layer::create();
    EXPECT_EQ(layer->contentSize(), Size(768, 1024));
    EXPECT_EQ(layer->anchor(), Vec2(0.5f, 0.5f));
    // Unscaled: the position names the lower-left corner.
    layer->setPosition(10, 20);
    expectRect(layer->boundingBox(), 10, 20, 768, 1024);
    // The tall-layout squeeze: 0.8 along y about the centre (384, 512).
    layer->setPosition(0, 0);
    layer->setScaleY(0.8f);
    // The height shrinks to 1024 * 0.8 = 819.2, and the lost 204.8 is split evenly above and
    // below, which lifts the bottom edge to 102.4.
    expectRect(layer->boundingBox(), 0, 102.4f, 768, 819.2f);
    const Vec2 top = layer->convertToWorldSpace({384, 1024});
    EXPECT_NEAR(top.y, 512 + 512 * 0.8f, 1e-3);
    const Vec2 centre = layer->convertToWorldSpace({384, 512});
    EXPECT_NEAR(centre.x, 384, 1e-3);
    EXPECT_NEAR(centre.y, 512, 1e-3);
}

TEST_F(LayerGeometry, ConversionsIncludeTheScenesOwnTransform) {
    auto scene = runScene();
    auto layer = Layer::create();
    scene->addChild(layer);
    auto sprite = Node::create();
    sprite->setContentSize({100, 100});
    sprite->setAnchor({0.5f, 0.5f});
    sprite->setPosition(384, 612);
    layer->addChild(sprite);
    // A banner squeeze scales the scene itself about the centre.
    scene->setScaleY(0.5f);
    // Node point (50, 50) is the sprite's anchor, so it sits at (384, 612), 100 above the centre.
    // The scene's 0.5 halves that distance and gives y = 562; converting back must undo the same
    // chain.
    const Vec2 world = sprite->convertToWorldSpace({50, 50});
    EXPECT_NEAR(world.x, 384, 1e-3);
    EXPECT_NEAR(world.y, 512 + 100 * 0.5f, 1e-3);
    const Vec2 back = sprite->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 50, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
}

TEST_F(LayerGeometry, ChildrenDrawInZOrderThenInsertionWithNegativeZBeforeTheParent) {
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    a->setName("a");
    b->setName("b");
    c->setName("c");
    d->setName("d");
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, 1);
    // Joins the names in the order children() returns them, so one string shows the whole sorted
    // list.
    const auto order = [&] {
        std::string names;
        for (auto& n : parent->children()) names += n->name();
        return names;
    };
    // One after another; re-sorting puts a node last among its new equals.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* order;
    };
    // The steps build on one another and must stay in this order. When a drops to 0 it goes behind
    // c, although a was added first: the time of the latest change breaks the tie, not the
    // original insertion. Then c joins a's old level 1 after d, giving b -1, a 0, d 1, c 1.
    const Step steps[] = {
        {"as added: a 1, b -1, c 0, d 1", [] {}, "bcad"},
        {"a to 0, after c", [&] { a->setZOrder(0); }, "bcad"},
        {"c to 1, after a and d", [&] { c->setZOrder(1); }, "badc"},
    };
    for (const Step& st : steps) {
        st.change();
        EXPECT_EQ(order(), st.order) << st.what;
    }
}

// Records each node's own draw, to check drawing order and what is hidden.
class DrawProbe : public Sprite {
public:
    // The string is borrowed and shared by several probes, so it must outlive them; their names
    // appear in it in the order they were drawn.
    explicit DrawProbe(std::string* log) : log_(log) { setContentSize({10, 10}); }
    void draw(Renderer&, const Affine&) override { *log_ += name(); }

private:
    std::string* log_;
};

TEST_F(LayerGeometry, NegativeZDrawsBehindAndInvisibleHidesTheSubtreeButNotOpacityOrColour) {
    std::string drawn;
    auto scene = runScene();
    auto parent = std::make_shared<DrawProbe>(&drawn);
    parent->setName("P");
    auto behind = std::make_shared<DrawProbe>(&drawn);
    behind->setName("b");
    auto front = std::make_shared<DrawProbe>(&drawn);
    front->setName("f");
    auto grandchild = std::make_shared<DrawProbe>(&drawn);
    grandchild->setName("g");
    parent->addChild(front, 0);
    parent->addChild(behind, -1);
    front->addChild(grandchild);
    scene->addChild(parent);
    // With opacity 0 the parent's own draw is still called, so P appears in the log along with its
    // descendants.
    parent->setOpacity(0);  // does not cascade
    step();
    EXPECT_EQ(drawn, "bPfg");
    // Draws append to the log, so it is emptied before the next frame. Hiding front then removes f
    // and its child g, while b and P remain.
    drawn.clear();
    front->setVisible(false);
    step();
    EXPECT_EQ(drawn, "bP");
}
