#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/action/action.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"

using namespace eng;

class Actions : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // The frame (1-based) on which the node's last action ends, or -1 within limit frames.
    int endFrame(int limit = 600) {
        for (int f = 1; f <= limit; ++f) {
            step();
            if (node->numberOfRunningActions() == 0) return f;
        }
        return -1;
    }
    Ref<Scene> scene;
    Ref<Node> node;
};

TEST_F(Actions, EndFramesAt60fps) {
    struct Case {
        const char* what;
        std::function<ActionRef()> make;
        int frame;
    };
    const Case cases[] = {
        {"move by 0.2 s", [] { return moveBy(0.2f, {10, 0}); }, 12},
        {"move to 0.2 s", [] { return moveTo(0.2f, {10, 0}); }, 12},
        {"wait 0.2 s", [] { return delayTime(0.2f); }, 12},
        {"fade 0.2 s", [] { return fadeTo(0.2f, 0); }, 12},
        {"scale 0.1 s", [] { return scaleTo(0.1f, 2); }, 6},
        {"rotate 1 s", [] { return rotateBy(1.0f, 90); }, 60},
        {"jump 0.5 s", [] { return jumpBy(0.5f, {0, 0}, 20, 2); }, 30},
        {"sequence 0.1 + 0.1", [] { return sequence({delayTime(0.1f), moveBy(0.1f, {1, 1})}); }, 12},
        {"sequence of thirds", [] { return sequence({delayTime(1 / 3.0f), delayTime(1 / 3.0f), delayTime(1 / 3.0f)}); }, 60},
        {"pulse 0.2 + 0.2", [] { return sequence({scaleTo(0.2f, 0.9f), scaleTo(0.2f, 1.0f)}); }, 24},
        {"repeat 3 x 0.1", [] { return repeat(delayTime(0.1f), 3); }, 18},
        {"spawn 0.1 and 0.3", [] { return spawn({delayTime(0.1f), moveBy(0.3f, {1, 0})}); }, 18},
        {"instant", [] { return callFunc([] {}); }, 1},
        {"repeat 0 times", [] { return repeat(delayTime(0.1f), 0); }, 1},
        {"eased 0.5 s", [] { return easeElasticOut(scaleTo(0.5f, 2)); }, 30},
        {"frames 3 x 0.1", [] { return animate({"a.png", "b.png", "c.png"}, 0.1f); }, 18},
        // Long ones: time summed in float would end these a frame late.
        {"wait 60 s", [] { return delayTime(60); }, 3600},
        {"move 30 s", [] { return moveBy(30, {100, 0}); }, 1800},
        {"sequence 20 s + 40 s", [] { return sequence({delayTime(20), moveBy(40, {1, 1})}); }, 3600},
        {"eased 45 s", [] { return easeSineInOut(scaleTo(45, 2)); }, 2700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node->stopAllActions();
        auto sprite = Sprite::create("none.png");
        scene->addChild(sprite);
        node = sprite;
        node->runAction(c.make());
        EXPECT_EQ(endFrame(c.frame + 60), c.frame);
    }
}

TEST_F(Actions, SequencesCarryLeftoverTime) {
    // The wait ends 1/120 s into frame 2; the rest of that frame already moves.
    node->runAction(sequence({delayTime(0.025f), moveBy(0.1f, {60, 0})}));
    step(2);
    EXPECT_NEAR(node->x(), 60 * (2 / 60.0f - 0.025f) / 0.1f, 1e-3);
    step(5);  // 7/60 s of the 0.125 s
    EXPECT_NEAR(node->x(), 55, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    step();
    EXPECT_NEAR(node->x(), 60, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(Actions, CallbacksInASequenceFireOnTheFrameTheStepBeforeEnds) {
    int calledOn = 0, frame = 0;
    node->runAction(sequence({delayTime(0.2f), callFunc([&] { calledOn = frame; })}));
    for (frame = 1; frame <= 20; ++frame) step();
    EXPECT_EQ(calledOn, 12);
}

TEST_F(Actions, MovesAreAdditive) {
    node->setPosition(0, 0);
    node->runAction(moveBy(1, {100, 0}));
    step(30);
    EXPECT_NEAR(node->x(), 50, 1e-3);
    node->setPosition(0, 40);  // placed by hand mid-move
    step(30);
    EXPECT_NEAR(node->x(), 50, 1e-3);
    EXPECT_NEAR(node->y(), 40, 1e-3);

    // Two moves at once add up.
    node->setPosition(0, 0);
    node->runAction(moveTo(1, {100, 0}));
    node->runAction(moveBy(1, {0, 60}));
    step(30);
    node->setPosition(node->x() + 20, node->y());
    step(30);
    EXPECT_NEAR(node->x(), 120, 1e-3);
    EXPECT_NEAR(node->y(), 60, 1e-3);
}

TEST_F(Actions, OpacityAndColourAreTruncated) {
    node->setOpacity(254);
    node->runAction(fadeTo(0.2f, 255));
    for (int f = 1; f < 12; ++f) {
        step();
        ASSERT_EQ(node->opacity(), 254) << "frame " << f;
    }
    step();
    EXPECT_EQ(node->opacity(), 255);

    node->setOpacity(255);
    node->runAction(fadeOut(1));
    step(30);
    EXPECT_EQ(node->opacity(), 127);  // 127.5 truncated

    node->setColor({0, 0, 255});
    node->runAction(tintTo(1, 255, 100, 0));
    step(30);
    EXPECT_EQ(node->color(), (Color3B{127, 50, 127}));
}

TEST_F(Actions, RepeatCountsAreUnsigned32Bit) {
    auto pulse = repeat(sequence({scaleTo(0.1f, 0.9f), scaleTo(0.1f, 1.0f)}), 4294967295u);
    EXPECT_FALSE(pulse->isEndless());
    EXPECT_GT(pulse->duration(), 4.0e8f);
    node->runAction(pulse);
    step(600);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    EXPECT_NEAR(node->scale(), 1.0f, 1e-3);  // 50 whole pulses
}

TEST_F(Actions, EndlessActionsCountAsRunningUntilStopped) {
    node->runAction(repeatForever(rotateBy(0.5f, 90)));
    node->runAction(delayTime(0.1f));
    EXPECT_EQ(node->numberOfRunningActions(), 2);
    step(60);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    EXPECT_NEAR(std::fmod(node->rotation(), 360.0f), 180, 1e-2);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    step();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(Actions, StoppingFromInsideASequenceEndsItThere) {
    bool after = false;
    node->runAction(sequence({callFunc([&] { node->stopAllActions(); }), callFunc([&] { after = true; })}));
    step(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(Actions, RemoveSelfDetachesAndStopsTheRest) {
    std::weak_ptr<Node> weak = node;
    bool after = false;
    node->setName("victim");
    node->runAction(sequence({delayTime(0.1f), removeSelf(), callFunc([&] { after = true; })}));
    node.reset();
    step(6);
    EXPECT_EQ(scene->findByName("victim"), nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(after);  // removal stops the node's actions
}

TEST_F(Actions, RotateToTakesTheShortWayAndPositiveIsClockwise) {
    node->setRotation(350);
    node->runAction(rotateTo(0.5f, 10));
    step(15);
    EXPECT_NEAR(node->rotation(), 360, 1e-2);
    step(15);
    EXPECT_NEAR(std::fmod(node->rotation() + 360, 360.0f), 10, 1e-2);
}

TEST_F(Actions, JumpFollowsTheParabola) {
    node->setPosition(0, 0);
    node->runAction(jumpBy(1, {100, 40}, 50, 2));
    step(15);  // t = 0.25: f = 0.5
    EXPECT_NEAR(node->x(), 25, 1e-2);
    EXPECT_NEAR(node->y(), 50 + 10, 1e-2);
    step(15);  // t = 0.5: f = 0, between jumps
    EXPECT_NEAR(node->y(), 20, 1e-2);
    step(30);
    EXPECT_NEAR(node->x(), 100, 1e-2);
    EXPECT_NEAR(node->y(), 40, 1e-2);
}

TEST_F(Actions, ActionsWaitWhileTheirNodeIsNotInARunningScene) {
    auto loose = Node::create();
    loose->runAction(moveBy(0.5f, {30, 0}));
    step(60);
    EXPECT_EQ(loose->x(), 0);
    scene->addChild(loose);
    step(15);
    EXPECT_NEAR(loose->x(), 15, 1e-3);
    // A scene that is made but not run does not step either.
    auto other = Scene::create();
    auto n = Node::create();
    other->addChild(n);
    n->runAction(moveBy(0.5f, {30, 0}));
    step(30);
    EXPECT_EQ(n->x(), 0);
}

TEST_F(Actions, FrameAnimationShowsEachPicture) {
    auto sprite = Sprite::create("still.png");
    scene->addChild(sprite);
    sprite->runAction(animate({"f1.png", "f2.png"}, 0.1f, true));
    step();
    EXPECT_EQ(sprite->picture(), "f1.png");
    step(6);
    EXPECT_EQ(sprite->picture(), "f2.png");
    step(5);
    EXPECT_EQ(sprite->picture(), "still.png");
}

TEST(Easing, CurveValues) {
    struct Case {
        float t, bounceOutV, bounceInV;
    };
    const Case cases[] = {{0, 0, 0}, {0.2f, 0.3025f, 0.06f}, {0.5f, 0.765625f, 0.234375f}, {0.8f, 0.94f, 0.6975f}, {1, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(bounceOut(c.t), c.bounceOutV, 1e-4) << c.t;
        EXPECT_NEAR(bounceIn(c.t), c.bounceInV, 1e-4) << c.t;
    }
    EXPECT_EQ(elasticOut(0, 0.3f), 0);
    EXPECT_EQ(elasticOut(1, 0.3f), 1);
    // 2^(−10t)·sin((t − p/4)·2π/p) + 1
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
        const double p = 0.3;
        const double want = std::pow(2.0, -10.0 * t) * std::sin((t - p / 4) * 2 * M_PI / p) + 1;
        EXPECT_NEAR(elasticOut(t, 0.3f), want, 1e-4) << t;
    }
    EXPECT_GT(elasticOut(0.15f, 0.3f), 1.0f);  // it overshoots
}

TEST(Spline, SegmentValues) {
    // Tension 0 is Catmull-Rom: the midpoint of a straight run is its middle.
    const Vec2 mid = cardinalSplineAt({0, 0}, {10, 0}, {20, 0}, {30, 0}, 0, 0.5f);
    EXPECT_NEAR(mid.x, 15, 1e-4);
    EXPECT_NEAR(mid.y, 0, 1e-4);
    // Ends of a segment are its control points whatever the tension.
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        const Vec2 a = cardinalSplineAt({0, 0}, {10, 5}, {20, -5}, {7, 7}, tension, 0);
        const Vec2 b = cardinalSplineAt({0, 0}, {10, 5}, {20, -5}, {7, 7}, tension, 1);
        EXPECT_NEAR(a.x, 10, 1e-4);
        EXPECT_NEAR(b.y, -5, 1e-4);
    }
    // s = (1 − tension)/2 weights the neighbours: p0·s(−t³+2t²−t) + ... at t = 0.5.
    const Vec2 curved = cardinalSplineAt({0, 10}, {0, 0}, {10, 0}, {10, 10}, 0, 0.5f);
    EXPECT_NEAR(curved.y, 10 * 0.5f * (-0.125f + 0.5f - 0.5f) + 10 * 0.5f * (0.125f - 0.25f), 1e-4);
}

TEST_F(Actions, SplineMovePassesThroughItsPointsWithTimeSharedBySegments) {
    node->setPosition(0, 0);
    node->runAction(cardinalSplineTo(1, {{0, 0}, {100, 0}, {100, 300}}, 0));
    step(30);  // end of the first of two segments
    EXPECT_NEAR(node->x(), 100, 1e-2);
    EXPECT_NEAR(node->y(), 0, 1e-2);
    step(30);
    EXPECT_NEAR(node->x(), 100, 1e-2);
    EXPECT_NEAR(node->y(), 300, 1e-2);
}
