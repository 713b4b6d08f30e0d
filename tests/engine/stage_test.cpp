/*
 * Drives the shared stage frame by frame and checks when scene changes, fades, timers, actions,
 * posted tasks, input and drawing take effect. A step advances a sixtieth of a second, so step
 * counts read as times: 30 steps are half a second. The tests start a scene with runScene, queue
 * work on the stage or on a node, step, and then read the running scene, the log, the quad count
 * or flags set by callbacks. Weak pointers serve as destruction probes, which works only after the
 * test has dropped its own strong reference.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/window_quads.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"

using namespace eng;

class StageTest : public EngineTest {
protected:
    Stage& stage() { return Stage::shared(); }
};

TEST_F(StageTest, DirectReplaceTakesEffectAtTheFrameBoundaryAndDestroysTheOld) {
    auto first = runScene();
    std::weak_ptr<Scene> weakFirst = first;
    auto second = Scene::create();
    stage().replaceScene(second);
    EXPECT_EQ(running(), first.get());
    EXPECT_TRUE(stage().hasPendingChange());
    // With the test's reference gone the stage holds the last one, so weakFirst can expire at the
    // switch.
    first.reset();
    step();
    EXPECT_EQ(running(), second.get());
    EXPECT_TRUE(weakFirst.expired());
}

TEST_F(StageTest, FadeEntersTheNewSceneAtOnceAndSwitchesAtTheMidpoint) {
    auto oldScene = runScene();
    std::weak_ptr<Scene> weakOld = oldScene;
    auto newScene = Scene::create();
    auto probe = Node::create();
    newScene->addChild(probe);
    bool fired = false;
    // 0.2 s is 12 frames, well before the midpoint at frame 30, so firing proves that the new
    // scene ticks before it is the running one.
    probe->scheduleOnce([&] { fired = true; }, 0.2f, "early");
    auto oldProbe = Node::create();
    oldScene->addChild(oldProbe);
    // 60 units in one second is one unit a frame: after 12 steps x reads 12.
    oldProbe->runAction(moveBy(1, {60, 0}));

    stage().replaceSceneFade(newScene, 1.0f);
    oldScene.reset();
    EXPECT_TRUE(stage().isTransitioning());
    step(12);
    // The new scene's timers count from the fade's start; the old scene still runs.
    EXPECT_TRUE(fired);
    EXPECT_NEAR(oldProbe->x(), 12, 1e-3);
    EXPECT_FALSE(weakOld.expired());
    EXPECT_NE(running(), newScene.get());
    // 12 + 17 = 29 frames, one short of the midpoint.
    step(17);
    EXPECT_FALSE(weakOld.expired());
    step();  // 0.5 s: the old scene leaves
    EXPECT_EQ(running(), newScene.get());
    EXPECT_TRUE(weakOld.expired());
    EXPECT_TRUE(stage().isTransitioning());
    step(30);
    EXPECT_FALSE(stage().isTransitioning());
}

TEST_F(StageTest, ASecondChangeIsIgnoredAndLoggedWhileOneIsPendingOrFading) {
    runScene();
    auto a = Scene::create(), b = Scene::create(), c = Scene::create();
    stage().replaceSceneFade(a, 0.5f);
    // This fade and the direct change after it are both refused, one log line each, and the fade
    // to a goes on.
    stage().replaceSceneFade(b, 0.5f);
    stage().replaceScene(b);
    EXPECT_EQ(logCount("scene change ignored"), 2);
    step(30);
    EXPECT_EQ(running(), a.get());
    stage().replaceScene(b);
    // The direct change to b is not applied until the next frame boundary, and a change that is
    // merely pending blocks another one just as a fade does.
    stage().replaceSceneFade(c, 0.5f);
    EXPECT_EQ(logCount("scene change ignored"), 3);
    step();
    EXPECT_EQ(running(), b.get());
}

TEST_F(StageTest, NoInputDuringAFade) {
    auto scene = runScene();
    int began = 0;
    auto l = TouchListener::create();
    l->onBegan = [&](const Touch&) {
        ++began;
        return true;
    };
    scene->addTouchListener(l);
    auto next = Scene::create();
    auto l2 = TouchListener::create();
    // Both listeners share one counter, so a touch that reaches either scene shows up.
    l2->onBegan = l->onBegan;
    next->addTouchListener(l2);
    stage().replaceSceneFade(next, 0.5f);
    tap({100, 100});
    step(10);
    tap({100, 100});  // after the midpoint, still fading
    EXPECT_EQ(began, 0);
    EXPECT_FALSE(stage().input().isTouchDown());  // the finger counts as lifted all the same
    step(20);
    // The fade is over by now, so this tap has to arrive: it shows that the earlier zeros came
    // from the fade and not from a dead listener.
    tap({100, 100});
    EXPECT_EQ(began, 1);
}

TEST_F(StageTest, PerFrameOrderIsTasksInputTimersActionsSceneChange) {
    auto scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    std::string order;
    auto l = TouchListener::create();
    l->onBegan = [&](const Touch&) {
        order += "I";
        return true;
    };
    node->addTouchListener(l);
    // A delay of 0 comes due in the next frame's timer phase, so every letter falls within the
    // single step below.
    node->scheduleOnce([&] { order += "T"; }, 0, "t");
    node->runAction(callFunc([&] { order += "A"; }));
    auto next = Scene::create();
    // The task asks for the new scene at the very start of the frame, yet input, timers and
    // actions still reach the old scene's node, because the swap comes last.
    stage().post([&] {
        order += "Q";
        stage().replaceScene(next);
    });
    queueTouchDown({10, 10});
    step();
    order += running() == next.get() ? "S" : "-";
    EXPECT_EQ(order, "QITAS");
}

TEST_F(StageTest, TasksPostedFromAnotherThreadRunOnTheNextFrame) {
    runScene();
    std::thread::id ranOn;
    std::thread t([&] { stage().post([&] { ranOn = std::this_thread::get_id(); }); });
    t.join();
    // A default thread id stands for no thread, so equality here means the task has not run yet.
    EXPECT_EQ(ranOn, std::thread::id());
    step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(StageTest, PauseStopsTimersActionsAndDrawingAndResumeContinues) {
    auto scene = runScene();
    auto sprite = Sprite::create("missing.png");
    scene->addChild(sprite);
    sprite->setPosition(0, 0);
    sprite->runAction(moveBy(1, {60, 0}));
    bool fired = false;
    sprite->scheduleOnce([&] { fired = true; }, 0.5f, "k");
    step(15);
    EXPECT_EQ(renderer.quads(), 1);
    stage().pause();
    // An empty frame sets the quad count to 0. Without it the 1 from the last drawn frame could
    // still stand and hide whether the paused stage drew.
    renderer.beginFrame({});
    renderer.endFrame();  // forget the last frame's count
    step(60);
    EXPECT_NEAR(sprite->x(), 15, 1e-3);
    EXPECT_FALSE(fired);
    EXPECT_EQ(renderer.quads(), 0);
    stage().resume();
    // 15 frames before the pause and 15 after make 0.5 s of running time: the timer is just due
    // and x is 30. The 60 paused frames count for nothing.
    step(15);
    EXPECT_TRUE(fired);
    EXPECT_NEAR(sprite->x(), 30, 1e-3);
    EXPECT_EQ(renderer.quads(), 1);
}

TEST_F(StageTest, TimersFireOnceByKeyAndCancel) {
    auto scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    int a = 0, b = 0;
    node->scheduleOnce([&] { ++a; }, 0.2f, "a");
    node->scheduleOnce([&] { ++b; }, 0.2f, "b");
    node->unschedule("b");
    EXPECT_TRUE(node->isScheduled("a"));
    EXPECT_FALSE(node->isScheduled("b"));
    // 0.2 s is 12 frames: nothing after 11, the call on the 12th.
    step(11);
    EXPECT_EQ(a, 0);
    step();
    EXPECT_EQ(a, 1);
    step(60);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(node->isScheduled("a"));
}

// A call scheduled again under its key replaces the pending one (it fires once, at the later
// delay's end), and one cancelled part way never fires: what the activity frame's holds rely on.
TEST_F(StageTest, SchedulingAgainUnderAKeyReplacesThePendingCallAndCancellingStopsIt) {
    auto scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->scheduleOnce([&] { ++fired; }, 0.5f, "k");
    step(18);  // 0.3 s
    // Adding 10 instead of 1 tells the calls apart: 1 would mean the first ran, 11 both. The new
    // delay counts in full from here, so it ends at frame 18 + 30 = 48, while the first would have
    // ended at 30.
    node->scheduleOnce([&] { fired += 10; }, 0.5f, "k");
    step(29);  // the first call's end has passed
    EXPECT_EQ(fired, 0);
    step();
    EXPECT_EQ(fired, 10);
    step(60);
    EXPECT_EQ(fired, 10);

    node->scheduleOnce([&] { ++fired; }, 1.0f, "k");
    step(10);
    node->unschedule("k");
    step(120);
    EXPECT_EQ(fired, 10);
}

TEST_F(StageTest, TimersWaitWithoutCountingWhileTheirNodeIsOffStage) {
    auto scene = runScene();
    auto node = Node::create();
    bool fired = false;
    node->scheduleOnce([&] { fired = true; }, 0.5f, "k");
    // Twice the delay passes off stage, and the node still needs its full 30 frames after it is
    // added.
    step(60);
    EXPECT_FALSE(fired);
    scene->addChild(node);
    step(29);
    EXPECT_FALSE(fired);
    step();
    EXPECT_TRUE(fired);
}

TEST_F(StageTest, RemovalInACallbackDetachesAtOnceAndDestroysAfterItReturns) {
    auto scene = runScene();
    auto victim = Sprite::create("v.png");
    victim->setName("victim");
    scene->addChild(victim);
    std::weak_ptr<Node> weak = victim;
    auto other = Node::create();
    scene->addChild(other);
    // Each flag starts at the value opposite to the one expected from the callback, so a callback
    // that never ran would fail the test.
    bool aliveInside = false, foundInside = true, timerRan = false, actionRan = false;
    victim->scheduleOnce([&] { timerRan = true; }, 0.1f, "later");
    victim->runAction(sequence({delayTime(0.1f), callFunc([&] { actionRan = true; })}));
    other->scheduleOnce(
        [&] {
            Node* v = scene->childByName("victim");
            v->removeFromParent();
            foundInside = scene->findByName("victim") != nullptr;
            aliveInside = !weak.expired();
        },
        0, "remove");
    victim.reset();
    step();
    EXPECT_FALSE(foundInside);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(weak.expired());
    // Both the timer and the action would have come due at 0.1 s, frame 6; 11 frames have now
    // passed.
    step(10);
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(actionRan);
    EXPECT_EQ(renderer.quads(), 0);
}

TEST_F(StageTest, FadeDrawsTheOldSceneUnderACoverThenTheNew) {
    auto oldScene = runScene();
    oldScene->addChild(Sprite::create("a.png"));
    auto newScene = Scene::create();
    newScene->addChild(Sprite::create("b.png"));
    newScene->addChild(Sprite::create("c.png"));
    // The cover is a black shade, which the renderer would fold into what is under it: drawn
    // here, so it can be counted.
    const bool folding = WindowQuads::foldsShades();
    WindowQuads::setFoldShades(false);
    stage().replaceSceneFade(newScene, 0.5f);
    step();
    EXPECT_EQ(renderer.quads(), 2);  // old scene + cover
    // Frame 16, just past the midpoint at 15; the next 15 steps reach frame 31, past the fade's
    // end at 30.
    step(15);
    EXPECT_EQ(renderer.quads(), 3);  // new scene + cover
    step(15);
    EXPECT_EQ(renderer.quads(), 2);  // new scene alone
    WindowQuads::setFoldShades(folding);
}
