#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"
#include "hosts/host_common.h"

using namespace eng;

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // A node with a listener that records "<name><phase>" and claims when told to.
    Ref<Node> listening(const std::string& name, bool claims, Node* parent, int z = 0) {
        auto n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        auto l = TouchListener::create();
        // The name is captured by value because the listener outlives this call, while the codes
        // go to the fixture's one string and so stand in call order across nodes. A node that
        // refuses the touch is still recorded: a B that returns false leaves "Bb ".
        l->onBegan = [this, name, claims](const Touch&) {
            events += name + "b ";
            return claims;
        };
        l->onMoved = [this, name](const Touch&) { events += name + "m "; };
        l->onEnded = [this, name](const Touch&) { events += name + "e "; };
        l->onCancelled = [this, name](const Touch&) { events += name + "c "; };
        n->addTouchListener(l);
        return n;
    }
    InputDispatcher& input() { return Stage::shared().input(); }
    // Tests that loop over cases put a new scene here for each row.
    Ref<Scene> scene;
    std::string events;
};

TEST_F(InputTest, BeganGoesToTheNodeDrawnLastFirstAndClaimersGetTheRest) {
    auto a = listening("A", true, scene.get(), 0);
    auto b = listening("B", false, scene.get(), 0);
    auto c = listening("C", true, scene.get(), 5);
    auto d = listening("D", true, a.get(), -1);  // drawn before A itself
    auto e = listening("E", true, a.get(), 0);   // drawn after A
    // The draw order here is D, A, E, B, C: a child with a negative z comes before its parent, the
    // others after it, and equal z keeps the order of adding. The began runs through that
    // backwards, and a claim by C does not keep it from the nodes beneath.
    queueTouchDown({1, 1});
    step();
    EXPECT_EQ(events, "Cb Bb Eb Ab Db ");
    events.clear();
    // B refused the touch, so the move and the end skip it and visit the other four in the order
    // in which they claimed.
    queueTouchMove({2, 2});
    step();
    queueTouchUp({3, 3});
    step();
    EXPECT_EQ(events, "Cm Em Am Dm Ce Ee Ae De ");
}

TEST_F(InputTest, InvisibleNodesStillGetTouchesButDisabledAndRemovedOnesDoNot) {
    auto a = listening("A", true, scene.get());
    auto b = listening("B", true, scene.get());
    auto c = listening("C", true, scene.get());
    a->setVisible(false);
    b->touchListeners()[0]->setEnabled(false);
    // The local Ref keeps C alive, so its silence comes from having left the scene and not from
    // being destroyed.
    c->removeFromParent();
    tap({1, 1});
    EXPECT_EQ(events, "Ab Ae ");
}

TEST_F(InputTest, AListenerDisabledDuringTheTouchGetsNothingMore) {
    auto a = listening("A", true, scene.get());
    auto b = listening("B", true, scene.get());
    queueTouchDown({1, 1});
    step();
    // The move comes while B is off. Switching B on again before the end does not let it back in,
    // so its began is all it gets.
    b->touchListeners()[0]->setEnabled(false);
    queueTouchMove({2, 2});
    step();
    b->touchListeners()[0]->setEnabled(true);
    queueTouchUp({2, 2});
    step();
    EXPECT_EQ(events, "Bb Ab Am Ae ");
}

// A claimer that stops being live between the began and the end, with no move in between to
// drop it, still gets no end: the end alone must check, the background's cancel as a lift's. The
// other claimer gets its end as usual.
TEST_F(InputTest, AClaimerDisabledOrRemovedAfterTheBeganGetsNoEnd) {
    struct Case {
        const char* what;
        std::function<void(Node& b)> afterBegan;
        std::function<void()> finish;
        const char* expected;
    };
    const auto disable = [](Node& b) { b.touchListeners()[0]->setEnabled(false); };
    const auto offAndOn = [](Node& b) {
        b.touchListeners()[0]->setEnabled(false);
        b.touchListeners()[0]->setEnabled(true);
    };
    const auto remove = [](Node& b) { b.removeFromParent(); };
    const auto dispatchOffAndOn = [this](Node&) {
        input().setEnabled(false);
        input().setEnabled(true);
    };
    const auto lift = [this] { queueTouchUp({2, 2}); };
    const auto cancel = [this] { input().touchCancel(); };
    const auto background = [this] { enterBackground(); };
    const Case cases[] = {
        {"up after a disable", disable, lift, "Bb Ab Ae "},
        {"up after off and on", offAndOn, lift, "Bb Ab Ae "},
        {"up after a removal", remove, lift, "Bb Ab Ae "},
        {"cancel after a disable", disable, cancel, "Bb Ab Ac "},
        {"cancel after off and on", offAndOn, cancel, "Bb Ab Ac "},
        {"cancel after a removal", remove, cancel, "Bb Ab Ac "},
        {"background after a disable", disable, background, "Bb Ab Ac "},
        {"background after off and on", offAndOn, background, "Bb Ab Ac "},
        {"background after a removal", remove, background, "Bb Ab Ac "},
        {"background after all dispatch off and on", dispatchOffAndOn, background, "Bb Ab "},
        {"up after all dispatch off and on", dispatchOffAndOn, lift, "Bb Ab "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = runScene();
        events.clear();
        auto a = listening("A", true, scene.get());
        auto b = listening("B", true, scene.get());
        queueTouchDown({1, 1});
        step();
        c.afterBegan(*b);
        c.finish();
        step();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(input().isTouchDown());
        enterForeground();
    }
}

// Switched off while the finger is down, a listener has lost that touch for good: switched on
// again before the next event (a hold of a fraction of a second, as HoldTouchOFF does from its
// own began), it still gets nothing more of it. The next touch reaches it as usual.
TEST_F(InputTest, AListenerSwitchedOffAndOnAgainDuringTheTouchGetsNothingMoreOfIt) {
    struct Case {
        const char* what;
        bool offInItsOwnBegan;
        std::function<void(TouchListener& b)> betweenDownAndMove;
        const char* expected;
    };
    // Switching all dispatch off costs both claimers the touch, so that row ends after the two
    // begans. The last row is the control: setting a listener on when it is on already must not
    // take its touch away.
    const Case cases[] = {
        {"off and on between two events", false,
         [](TouchListener& b) {
             b.setEnabled(false);
             b.setEnabled(true);
         },
         "Bb Ab Am Ae "},
        {"off in its own began, on before the move", true, [](TouchListener& b) { b.setEnabled(true); },
         "Bb Ab Am Ae "},
        {"all dispatch off and on", false,
         [this](TouchListener&) {
             input().setEnabled(false);
             input().setEnabled(true);
         },
         "Bb Ab "},
        {"switched on when already on", false, [](TouchListener& b) { b.setEnabled(true); },
         "Bb Ab Bm Am Be Ae "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = runScene();
        events.clear();
        auto a = listening("A", true, scene.get());
        auto b = listening("B", true, scene.get());
        TouchListener& lb = *b->touchListeners()[0];
        if (c.offInItsOwnBegan) {
            // This replaces the recording began, so it has to write "Bb " itself. It claims the
            // touch after switching its own listener off, and that claim must not count once the
            // listener is on again.
            lb.onBegan = [&](const Touch&) {
                events += "Bb ";
                lb.setEnabled(false);
                return true;
            };
        }
        queueTouchDown({1, 1});
        step();
        c.betweenDownAndMove(lb);
        queueTouchMove({2, 2});
        step();
        queueTouchUp({2, 2});
        step();
        EXPECT_EQ(events, c.expected);
        lb.setEnabled(true);
        events.clear();
        // Without this, the row whose began switches B off would do so again here, and "Be " would
        // be missing. In every row the second touch must reach both listeners from began to end.
        lb.onBegan = [&](const Touch&) {
            events += "Bb ";
            return true;
        };
        tap({1, 1});
        EXPECT_EQ(events, "Bb Ab Be Ae ");
    }
}

TEST_F(InputTest, GlobalSwitchTurnsAllDispatchOff) {
    listening("A", true, scene.get());
    input().setEnabled(false);
    tap({1, 1});
    EXPECT_EQ(events, "");
    input().setEnabled(true);
    // One tap's codes and not two: the tap made while dispatch was off is lost, not saved up for
    // later.
    tap({1, 1});
    EXPECT_EQ(events, "Ab Ae ");
}

// Two fingers on two listeners that each take every finger but claim only those over their own
// half: each finger is its own touch, with its own moves and end.
TEST_F(InputTest, EachFingerIsATouchOfItsOwn) {
    auto& s = Stage::shared();
    std::string got;
    for (int side = 0; side < 2; ++side) {
        auto n = Node::create();
        scene->addChild(n);
        auto l = TouchListener::create();
        l->setOneTouch(false);
        const char name = side ? 'R' : 'L';
        auto mine = [side](const Touch& t) { return (t.location.x >= 384) == bool(side); };
        l->onBegan = [&got, name, mine](const Touch& t) {
            if (!mine(t)) return false;
            got += std::string(1, name) + "b" + std::to_string(t.id) + " ";
            return true;
        };
        l->onMoved = [&got, name](const Touch& t) { got += std::string(1, name) + "m" + std::to_string(t.id) + " "; };
        l->onEnded = [&got, name](const Touch& t) {
            got += std::string(1, name) + "e" + std::to_string(t.id) + "@" + std::to_string(int(t.start.x)) + " ";
        };
        n->addTouchListener(l);
    }
    input().touchDown(s.designToWindow({100, 10}), 1);
    input().touchDown(s.designToWindow({600, 10}), 2);
    input().touchMove(s.designToWindow({700, 10}), 2);
    input().touchUp(s.designToWindow({700, 10}), 2);
    step();
    EXPECT_EQ(input().touchesDown(), 1u);
    input().touchMove(s.designToWindow({110, 10}), 1);
    input().touchUp(s.designToWindow({110, 10}), 1);
    input().touchUp(s.designToWindow({110, 10}), 1);  // a repeated lift finds no finger
    step();
    EXPECT_EQ(got, "Lb1 Rb2 Rm2 Re2@600 Lm1 Le1@100 ");
    EXPECT_FALSE(input().isTouchDown());
}

// One listener takes every touch (as each scene's does). A resting finger is cancelled there when
// another lands, so the tap acts; a finger that drags keeps the listener and the other finger
// passes over it, so the drag goes on unconfused.
TEST_F(InputTest, ARestingFingerYieldsToANewOneAndADragKeepsItsListener) {
    auto& s = Stage::shared();
    std::string got;
    auto l = TouchListener::create();
    l->onBegan = [&](const Touch& t) {
        got += "b" + std::to_string(t.id) + " ";
        return true;
    };
    l->onMoved = [&](const Touch& t) { got += "m" + std::to_string(t.id) + " "; };
    l->onEnded = [&](const Touch& t) { got += "e" + std::to_string(t.id) + " "; };
    l->onCancelled = [&](const Touch& t) { got += "c" + std::to_string(t.id) + " "; };
    scene->addTouchListener(l);
    const float slop = InputDispatcher::kDragSlop;

    input().touchDown(s.designToWindow({100, 100}), 1);  // resting, it creeps less than the slop
    input().touchMove(s.designToWindow({100 + slop / 2, 100}), 1);
    input().touchDown(s.designToWindow({500, 500}), 2);
    input().touchUp(s.designToWindow({500, 500}), 2);
    input().touchUp(s.designToWindow({100, 100}), 1);  // no longer this listener's
    step();
    EXPECT_EQ(got, "b1 m1 c1 b2 e2 ");

    got.clear();
    input().touchDown(s.designToWindow({100, 100}), 3);
    input().touchMove(s.designToWindow({100 + 2 * slop, 100}), 3);  // a drag
    input().touchDown(s.designToWindow({500, 500}), 4);
    input().touchUp(s.designToWindow({500, 500}), 4);
    input().touchMove(s.designToWindow({100 + 3 * slop, 100}), 3);
    input().touchUp(s.designToWindow({100 + 3 * slop, 100}), 3);
    step();
    EXPECT_EQ(got, "b3 m3 m3 e3 ");
}

// A listener that declines the new finger still had its resting one cancelled, and a listener
// holding no touch is offered every finger as before.
TEST_F(InputTest, ListenersHoldingNoTouchAreOfferedEveryFinger) {
    auto a = listening("A", true, scene.get());
    auto& s = Stage::shared();
    input().touchDown(s.designToWindow({10, 10}), 1);
    input().touchDown(s.designToWindow({20, 20}), 2);
    input().touchDown(s.designToWindow({30, 30}), 3);
    step();
    EXPECT_EQ(events, "Ab Ac Ab Ac Ab ");
    EXPECT_EQ(input().touchesDown(), 3u);
    enterBackground();
    EXPECT_EQ(events, "Ab Ac Ab Ac Ab Ac ");
    EXPECT_FALSE(input().isTouchDown());
}

TEST_F(InputTest, MovesCarryThePreviousLocationStartingWhereTheTouchBegan) {
    std::vector<Touch> moves;
    auto l = TouchListener::create();
    l->onBegan = [](const Touch&) { return true; };
    l->onMoved = [&](const Touch& t) { moves.push_back(t); };
    scene->addTouchListener(l);
    queueTouchDown({10, 10});
    step();
    queueTouchMove({20, 15});
    step();
    queueTouchMove({30, 25});
    step();
    ASSERT_EQ(moves.size(), 2u);
    // The first move has the down's x of 10 as its previous location, the second has the first
    // move's y of 15.
    EXPECT_NEAR(moves[0].previous.x, 10, 1e-3);
    EXPECT_NEAR(moves[0].location.x, 20, 1e-3);
    EXPECT_NEAR(moves[1].previous.y, 15, 1e-3);
    EXPECT_NEAR(moves[1].location.y, 25, 1e-3);
}

TEST_F(InputTest, BackgroundCancelsATouchInProgress) {
    listening("A", true, scene.get());
    queueTouchDown({1, 1});
    step();
    enterBackground();
    // The finger lifts after the cancel has ended the touch, so this up adds no "Ae ".
    queueTouchUp({1, 1});
    step();
    EXPECT_EQ(events, "Ab Ac ");
    EXPECT_FALSE(input().isTouchDown());
}

// The host queued a finger's down and the game went to the background before the frame that
// delivers it: the down is dropped, so no finger is left down (which would ignore every later
// touch and lying under every later tap).
TEST_F(InputTest, GoingToTheBackgroundDropsATouchStillQueued) {
    listening("A", true, scene.get());
    queueTouchDown({1, 1});
    enterBackground();
    enterForeground();
    step();
    EXPECT_FALSE(input().isTouchDown());
    EXPECT_EQ(events, "");
    tap({3, 3});
    EXPECT_EQ(events, "Ab Ae ");
}

TEST_F(InputTest, WindowPixelsMapToDesignPointsPerAxis) {
    Stage::shared().view()->setWindowSize({384, 2048});
    Touch got;
    auto l = TouchListener::create();
    l->onBegan = [&](const Touch& t) {
        got = t;
        return true;
    };
    scene->addTouchListener(l);
    // Each axis has its own scale. Across, 96 of 384 pixels is a quarter of 768 points, so x is
    // 192. Down, 512 of 2048 is a quarter of 1024 points from the top, and as design y runs
    // upwards that gives 1024 - 256 = 768.
    input().touchDown({96, 512});  // y down in pixels
    step();
    EXPECT_NEAR(got.location.x, 192, 1e-3);
    EXPECT_NEAR(got.location.y, 768, 1e-3);
}

TEST_F(InputTest, TheBackKeyArrivesAsAReleaseAtEnabledListeners) {
    int released = 0;
    auto k = KeyListener::create();
    // The comparison adds 1 for Back and 0 for another key. The second release is sent with the
    // listener off, so the count stays at 1.
    k->onReleased = [&](KeyCode c) { released += c == KeyCode::Back; };
    scene->addKeyListener(k);
    input().keyReleased(KeyCode::Back);
    step();
    k->setEnabled(false);
    input().keyReleased(KeyCode::Back);
    step();
    EXPECT_EQ(released, 1);
}
