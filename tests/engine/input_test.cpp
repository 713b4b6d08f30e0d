#include <gtest/gtest.h>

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
    Ref<Scene> scene;
    std::string events;
};

TEST_F(InputTest, BeganGoesToTheNodeDrawnLastFirstAndClaimersGetTheRest) {
    auto a = listening("A", true, scene.get(), 0);
    auto b = listening("B", false, scene.get(), 0);
    auto c = listening("C", true, scene.get(), 5);
    auto d = listening("D", true, a.get(), -1);  // drawn before A itself
    auto e = listening("E", true, a.get(), 0);   // drawn after A
    touchDown({1, 1});
    step();
    EXPECT_EQ(events, "Cb Bb Eb Ab Db ");
    events.clear();
    touchMove({2, 2});
    step();
    touchUp({3, 3});
    step();
    EXPECT_EQ(events, "Cm Em Am Dm Ce Ee Ae De ");
}

TEST_F(InputTest, InvisibleNodesStillGetTouchesButDisabledAndRemovedOnesDoNot) {
    auto a = listening("A", true, scene.get());
    auto b = listening("B", true, scene.get());
    auto c = listening("C", true, scene.get());
    a->setVisible(false);
    b->touchListeners()[0]->setEnabled(false);
    c->removeFromParent();
    tap({1, 1});
    EXPECT_EQ(events, "Ab Ae ");
}

TEST_F(InputTest, AListenerDisabledDuringTheTouchGetsNothingMore) {
    auto a = listening("A", true, scene.get());
    auto b = listening("B", true, scene.get());
    touchDown({1, 1});
    step();
    b->touchListeners()[0]->setEnabled(false);
    touchMove({2, 2});
    step();
    b->touchListeners()[0]->setEnabled(true);
    touchUp({2, 2});
    step();
    EXPECT_EQ(events, "Bb Ab Am Ae ");
}

TEST_F(InputTest, GlobalSwitchTurnsAllDispatchOff) {
    listening("A", true, scene.get());
    input().setEnabled(false);
    tap({1, 1});
    EXPECT_EQ(events, "");
    input().setEnabled(true);
    tap({1, 1});
    EXPECT_EQ(events, "Ab Ae ");
}

TEST_F(InputTest, OneTouchAtATime) {
    listening("A", true, scene.get());
    Touch last;
    auto l = TouchListener::create();
    l->onBegan = [](const Touch&) { return true; };
    l->onEnded = [&](const Touch& t) { last = t; };
    scene->addTouchListener(l);
    auto& s = Stage::shared();
    input().touchDown(s.designToWindow({10, 10}), 1);
    step();
    input().touchDown(s.designToWindow({50, 50}), 2);  // a second finger
    input().touchMove(s.designToWindow({60, 60}), 2);
    input().touchUp(s.designToWindow({70, 70}), 2);
    step();
    EXPECT_TRUE(input().isTouchDown());
    input().touchUp(s.designToWindow({20, 20}), 1);
    step();
    EXPECT_EQ(events, "Ab Ae ");
    EXPECT_NEAR(last.location.x, 20, 1e-3);
    EXPECT_NEAR(last.start.x, 10, 1e-3);
}

TEST_F(InputTest, MovesCarryThePreviousLocationStartingWhereTheTouchBegan) {
    std::vector<Touch> moves;
    auto l = TouchListener::create();
    l->onBegan = [](const Touch&) { return true; };
    l->onMoved = [&](const Touch& t) { moves.push_back(t); };
    scene->addTouchListener(l);
    touchDown({10, 10});
    step();
    touchMove({20, 15});
    step();
    touchMove({30, 25});
    step();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[0].previous.x, 10, 1e-3);
    EXPECT_NEAR(moves[0].location.x, 20, 1e-3);
    EXPECT_NEAR(moves[1].previous.y, 15, 1e-3);
    EXPECT_NEAR(moves[1].location.y, 25, 1e-3);
}

TEST_F(InputTest, BackgroundCancelsATouchInProgress) {
    listening("A", true, scene.get());
    touchDown({1, 1});
    step();
    enterBackground();
    touchUp({1, 1});
    step();
    EXPECT_EQ(events, "Ab Ac ");
    EXPECT_FALSE(input().isTouchDown());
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
    input().touchDown({96, 512});  // y down in pixels
    step();
    EXPECT_NEAR(got.location.x, 192, 1e-3);
    EXPECT_NEAR(got.location.y, 768, 1e-3);
}

TEST_F(InputTest, TheBackKeyArrivesAsAReleaseAtEnabledListeners) {
    int released = 0;
    auto k = KeyListener::create();
    k->onReleased = [&](KeyCode c) { released += c == KeyCode::Back; };
    scene->addKeyListener(k);
    input().keyReleased(KeyCode::Back);
    step();
    k->setEnabled(false);
    input().keyReleased(KeyCode::Back);
    step();
    EXPECT_EQ(released, 1);
}
