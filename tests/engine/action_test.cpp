/*
 * Checks on which frame the engine's actions end and what they have done to their node by then,
 * with time moved on by hand in frames of 1/60 s. The Actions fixture puts a node in a running
 * scene; a test gives it actions with runAction, calls step and reads the node's position, scale,
 * opacity or picture. An action has ended once numberOfRunningActions no longer counts it. The
 * easing and spline tests need no scene and compare plain functions with reference values.
 */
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
        // Steps before it looks, so an action without duration ends on frame 1, not 0. An endless
        // action on the node makes the result -1.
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
    // The frame is the duration times 60: a sequence adds its parts, a spawn takes its longest
    // (0.3 s, so 18), a repeat multiplies, and easing changes nothing. An action with no duration
    // still takes one frame to end.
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
        // A new sprite per case keeps the scale and opacity left by one case out of the next, and
        // gives animate a picture to change.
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
    // The move has had 2/60 - 0.025 = 1/120 s, so x is 5. Without the carried time x would still
    // be 0, yet the move would end on frame 8 either way, so it is the positions that tell the two
    // apart.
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
    // The move adds its share each frame instead of setting the position outright: the 50 still to
    // come are added to the new x of 0, and y keeps its 40. Setting it outright would end at x =
    // 100.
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
        // On frame 11 the value is 254 + 11/12, which rounding would already show as 255;
        // truncation holds 254 until the fade is complete.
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
    // 4294967295 pulses of 0.2 s make about 8.6e8 s. Taken as a signed number the count would be
    // -1, and the duration would not pass this.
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
    // The callback stops the very sequence that is running it. Neither callback takes time, so
    // both would run in the same frame unless the sequence notices the stop before going on.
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
    // Lets go of the fixture's own reference, so that weak can expire when the scene drops the
    // node. It has to come after the last use of node.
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
    // The turn from 350 to 10 goes 20 degrees forward, through 360; the long way, 340 back, would
    // be at 180 here.
    EXPECT_NEAR(node->rotation(), 360, 1e-2);
    step(15);
    EXPECT_NEAR(std::fmod(node->rotation() + 360, 360.0f), 10, 1e-2);
}

TEST_F(Actions, JumpFollowsTheParabola) {
    node->setPosition(0, 0);
    // Within each jump the height is 50 * 4f(1 - f), f being the fraction of that jump done, and
    // 40 * t is added for the rise: 50 + 10 at t = 0.25.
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
    // The 60 frames spent outside the scene used up none of the 0.5 s: 15 frames after joining,
    // the move is half done.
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
    // Seven frames are 0.117 s, past the 0.1 s of the first picture. Frame 12 ends the animation,
    // and the true passed in brings back the picture it started from.
    step(6);
    EXPECT_EQ(sprite->picture(), "f2.png");
    step(5);
    EXPECT_EQ(sprite->picture(), "still.png");
}

TEST(Easing, CurveValues) {
    struct Case {
        float t, bounceOutV, bounceInV;
    };
    // The two curves mirror each other, bounceIn(t) = 1 - bounceOut(1 - t): 0.06 at 0.2 is 1 -
    // 0.94, from bounceOut at 0.8.
    const Case cases[] = {{0, 0, 0}, {0.2f, 0.3025f, 0.06f}, {0.5f, 0.765625f, 0.234375f}, {0.8f, 0.94f, 0.6975f}, {1, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(bounceOut(c.t), c.bounceOutV, 1e-4) << c.t;
        EXPECT_NEAR(bounceIn(c.t), c.bounceInV, 1e-4) << c.t;
    }
    EXPECT_EQ(elasticOut(0, 0.3f), 0);
    // The formula alone gives 1 + 2^-10 * 1/2 here, about 1.0005, so the exact 1 needs the end to
    // be treated apart.
    EXPECT_EQ(elasticOut(1, 0.3f), 1);
    // From 2^(−10t)·sin((t − p/4)·2π/p) + 1, worked by hand for p = 0.3, where the sine's
    // argument is π/6, π/2, 7π/6, 17π/6 and 11π/2 at these t; the decimals, and the rows for
    // p = 0.45, from Python's math module.
    struct Elastic {
        float t, period;
        double value;
    };
    const Elastic elastic[] = {
        {0.1f, 0.3f, 1.25},                  // 1 + ½·½
        {0.15f, 0.3f, 1.3535533905932737},   // 1 + 2^−1.5·sin(π/2): the overshoot's peak
        {0.25f, 0.3f, 0.9116116523516815},   // 1 − 2^−2.5·½
        {0.5f, 0.3f, 1.015625},              // 1 + 2^−5·½
        {0.9f, 0.3f, 0.998046875},           // 1 − 2^−9
        {0.1f, 0.45f, 0.9131759111665348},   // a longer period swings later
        {0.25f, 0.45f, 1.1661157560971687},
    };
    for (const Elastic& e : elastic) EXPECT_NEAR(elasticOut(e.t, e.period), e.value, 1e-5) << e.t << " " << e.period;
}

TEST(Spline, SegmentValues) {
    // Reference points from the Hermite form of the cardinal spline (tangents s·(p2 − p0) and
    // s·(p3 − p1), s = (1 − tension)/2), worked in Python and, where short, by hand.
    struct Case {
        const char* what;
        Vec2 p0, p1, p2, p3;
        float tension, t;
        Vec2 want;
    };
    // In the second row the tangents are (5, -5) and (5, 5); halfway, the point is the middle (5,
    // 0) plus an eighth of their difference, (0, -10) / 8, which gives (5, -1.25).
    const Case cases[] = {
        {"Catmull-Rom: the middle of a straight run", {0, 0}, {10, 0}, {20, 0}, {30, 0}, 0, 0.5f, {15, 0}},
        {"Catmull-Rom: the neighbours pull the middle down", {0, 10}, {0, 0}, {10, 0}, {10, 10}, 0, 0.5f, {5, -1.25f}},
        {"segment start", {0, 0}, {10, 5}, {20, -5}, {7, 7}, 0.5f, 0, {10, 5}},
        {"segment end", {0, 0}, {10, 5}, {20, -5}, {7, 7}, 0.5f, 1, {20, -5}},
        {"tension ½ a quarter in", {0, 0}, {10, 5}, {20, -5}, {7, 7}, 0.5f, 0.25f, {12.30078125f, 3.23828125f}},
        {"tension 1: no tangents", {0, 0}, {10, 5}, {20, -5}, {7, 7}, 1, 0.25f, {11.5625f, 3.4375f}},
        {"Catmull-Rom three quarters in", {0, 0}, {10, 5}, {20, -5}, {7, 7}, 0, 0.75f, {19.1171875f, -3.6953125f}},
    };
    for (const Case& c : cases) {
        const Vec2 got = cardinalSplineAt(c.p0, c.p1, c.p2, c.p3, c.tension, c.t);
        EXPECT_NEAR(got.x, c.want.x, 1e-4) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-4) << c.what;
    }
}

TEST_F(Actions, SplineMovePassesThroughItsPointsWithTimeSharedBySegments) {
    node->setPosition(0, 0);
    // Each segment gets half the time whatever its length. Shared by length, the first segment's
    // 100 of 400 would be done after 15 frames, not 30.
    node->runAction(cardinalSplineTo(1, {{0, 0}, {100, 0}, {100, 300}}, 0));
    step(30);  // end of the first of two segments
    EXPECT_NEAR(node->x(), 100, 1e-2);
    EXPECT_NEAR(node->y(), 0, 1e-2);
    step(30);
    EXPECT_NEAR(node->x(), 100, 1e-2);
    EXPECT_NEAR(node->y(), 300, 1e-2);
}
