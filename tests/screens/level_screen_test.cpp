// The level map: arrival page, the tap rule, the tyre, the ends, routes and interstitial pacing.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "engine/base/registry.h"
#include "engine/scene/stage.h"
#include "screens/level_screen.h"
#include "screens/paged_scroll_layer.h"
#include "tests/support/game_fixture.h"

namespace {

// Stands in for an activity scene that is not in this build yet, so every route can be followed.
class RouteProbe : public eng::Layer {
public:
    explicit RouteProbe(std::string name) : name_(std::move(name)) {}
    // Reporting the given name lets a test compare sceneClass() with the route, just as for a real
    // activity.
    std::string className() const override { return name_; }

private:
    std::string name_;
};

// A scene that is already registered is left alone, so the real activity is the one opened where
// there is one. The lambda copies the name because the registry keeps the factory after this call
// has returned.
void ensureRegistered(const std::string& name) {
    if (eng::SceneRegistry::has(name)) return;
    eng::SceneRegistry::add(name, [name] {
        auto scene = eng::Scene::create();
        scene->addChild(std::make_shared<RouteProbe>(name));
        return scene;
    });
}

class Map : public GameFixture {
protected:
    // The map on the given level's page, settled, listeners on.
    void openMap(int level = 1) {
        // Set before go(), because the map picks its arrival page from it while it is being built.
        whichLevel = level;
        go("LevelScreen");
        // Long enough for the page to slide in and for the listeners, which come on after 0.1 s.
        wait(0.35f);
        // Arriving makes calls of its own, such as the advert pair. They are dropped here so that
        // tests can compare whole lists and counts with what they did themselves.
        clearAudio();
        clearLog();
    }
    LevelScreen* map() { return layerAs<LevelScreen>(); }
    eng::Vec2 buttonCentre(int level) { return nodeCenter("levelButtons[" + std::to_string(level) + "]"); }
};

TEST_F(Map, ArrivalShowsThePageOfTheLevelPlayedLast) {
    for (int level : {1, 4, 9}) {
        openMap(level);
        ASSERT_NE(map(), nullptr);
        EXPECT_EQ(map()->scrollLayer->currentPage, level);
        // Page 1 rests at 0 and each later page one 768-point width further left: level 4 at
        // -2304, level 9 at -6144.
        EXPECT_NEAR(map()->scrollLayer->x(), float(-(level - 1) * 768), 1e-3) << level;
        // The button on screen is that level's.
        eng::Vec2 onScreen = buttonCentre(level);
        EXPECT_NEAR(onScreen.x, 409, 0.01) << level;
    }
}

TEST_F(Map, FromTheTitleScreenTheMapOpensOnPageOne) {
    // A leftover level that must not survive: the title screen puts whichLevel back to 1 on
    // arrival, so the map opens there and not on page 6.
    whichLevel = 6;
    go("MainScreen");
    wait(2.0f);
    tapNode("playButton");
    ASSERT_TRUE(waitForScene("LevelScreen", 3));
    wait(0.5f);
    EXPECT_EQ(map()->scrollLayer->currentPage, 1);
    EXPECT_NEAR(map()->scrollLayer->x(), 0, 1e-3);
}

TEST_F(Map, LayoutKeepsTheRoadsideOnTheMapLayer) {
    openMap();
    auto* m = map();
    for (const char* name : {"carSprite", "tyreSprite", "sunSprite", "cloudSprite", "homeButton", "scrollLayer"})
        EXPECT_EQ(node(name)->parent(), m) << name;
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(m->levelButtons[i]->pictureName(), "LS_level_" + std::to_string(i) + ".png");
        // The same spot for all nine, since each button is placed within its own page and the
        // pages supply the 768-point steps.
        EXPECT_EQ(m->levelButtons[i]->position(), eng::Vec2(409, 556));
    }
    EXPECT_FLOAT_EQ(m->tyreSprite->rotation(), 2);
    EXPECT_EQ(m->sunSprite->position(), eng::Vec2(390, 883 + 130));
    EXPECT_FLOAT_EQ(m->scaleY(), 0.8f);
    EXPECT_FALSE(m->scrollLayer->bounceEnabled);
}

TEST_F(Map, EveryVisitRequestsAnInterstitialAndShowsItATenthLater) {
    isAdRequested = false;
    go("LevelScreen");
    // Read before any waiting, so only the request has gone out; the show follows within the next
    // 0.1 s.
    EXPECT_EQ(activityCalls(), std::vector<std::string>{"AppActivity.requestNewInterstitial()"});
    wait(0.1f);
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{"AppActivity.requestNewInterstitial()",
                                                         "AppActivity.ShowFullScreenAd()"}));
    EXPECT_FALSE(isAdRequested);
}

TEST_F(Map, HomeButtonShowsRequestsFlipsAndGoesToTheTitle) {
    openMap();
    tapNode("homeButton");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"TapButton.mp3"});
    // The reverse of the arrival order: leaving shows an advert first and then requests the next
    // one.
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{"AppActivity.ShowFullScreenAd()",
                                                         "AppActivity.requestNewInterstitial()"}));
    wait(0.15f);
    EXPECT_LT(map()->homeButton->scaleX(), 0) << "the flip";
    wait(0.3f);
    EXPECT_TRUE(eng::Stage::shared().isTransitioning());
    EXPECT_TRUE(waitForScene("MainScreen", 1.0f));
}

TEST_F(Map, BackKeyGoesToTheTitleThroughAHalfSecondFade) {
    openMap(3);
    backKey();
    EXPECT_TRUE(eng::Stage::shared().isTransitioning());
    EXPECT_EQ(activityCalls(), (std::vector<std::string>{"AppActivity.ShowFullScreenAd()",
                                                         "AppActivity.requestNewInterstitial()"}));
    // The scenes change places halfway through the fade, at 0.25 s, so 0.2 s still finds the map
    // and 0.3 s the title.
    wait(0.2f);
    EXPECT_EQ(sceneClass(), "LevelScreen");
    wait(0.1f);
    EXPECT_EQ(sceneClass(), "MainScreen");
}

struct TapCase {
    eng::Vec2 startOffset;  // from the button's centre
    eng::Vec2 endOffset;
    bool opens;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TapCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << "(" << c.startOffset.x << "," << c.startOffset.y << ") to (" << c.endOffset.x << "," << c.endOffset.y << ")";
}


class MapTap : public Map, public ::testing::WithParamInterface<TapCase> {};

TEST_P(MapTap, OnlyATouchThatBeginsOnAButtonAndMovesUnderThirtyPointsOpensIt) {
    ensureRegistered("girl_dressup");
    // Level 3 is girl_dressup, and a middle page has a neighbour on either side, so the swipe case
    // can really turn the page.
    openMap(3);
    const auto c = GetParam();
    eng::Vec2 centre = buttonCentre(3);
    drag(centre + c.startOffset, centre + c.endOffset, 5);
    // The burst appears only when a button accepts the touch, so it must agree with the scene
    // change in both directions.
    bool burst = !nodesOfClass("ParticleEmitter").empty();
    EXPECT_EQ(burst, c.opens);
    EXPECT_EQ(eng::Stage::shared().isTransitioning(), c.opens);
    if (c.opens) {
        EXPECT_TRUE(waitForScene("girl_dressup", 0.6f));
    }
    // Also run for refused touches, so that a scene change starting late would still be caught.
    wait(0.6f);
    EXPECT_EQ(sceneClass(), c.opens ? "girl_dressup" : "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(ThirtyPoints, MapTap,
                         // Distances count in the map layer's points: y is squeezed to 0.8 on screen.
                         ::testing::Values(TapCase{{0, 0}, {0, 0}, true},        // a plain tap
                                           TapCase{{0, -11.5f}, {0, 11.5f}, true},   // 28.75 points
                                           TapCase{{0, -12.5f}, {0, 12.5f}, false},  // 31.25 points
                                           TapCase{{0, 0}, {29, 0}, true},       // the page follows, still on it
                                           TapCase{{0, 0}, {30, 0}, false},      // 30 points is a swipe
                                           TapCase{{0, 0}, {-200, 0}, false},    // a page swipe
                                           TapCase{{0, 400}, {0, 0}, false}));   // began off the buttons

TEST_F(Map, EveryLevelButtonOpensItsActivity) {
    const char* const kLevels[] = {"BoyBeardSalon",  "HairDesign", "girl_dressup", "boy_dressup", "RingDecoration",
                                   "cakeDecoration", "tilakJal",   "RingCeremony", "PhotoShoot1"};
    for (int level = 1; level <= 9; ++level) {
        const std::string scene = kLevels[level - 1];
        EXPECT_EQ(eng::SceneRegistry::sceneOfLevel(level), scene);
        ensureRegistered(scene);
        openMap(level);
        tapNode("levelButtons[" + std::to_string(level) + "]");
        EXPECT_EQ(effectsPlayed().size(), 1u);
        ASSERT_TRUE(waitForScene(scene, 1.0f)) << "level " << level;
    }
}

TEST_F(Map, TapSpinsNothingButADragSpinsTheTyreItsWay) {
    openMap(2);
    auto* tyre = map()->tyreSprite.get();
    tap({600, 300});
    // The tag holds the direction of the drag: 10 for none, 1 for left, 2 for right.
    EXPECT_EQ(tyre->tag(), 10);
    EXPECT_FLOAT_EQ(tyre->rotation(), 2);

    // Left: +5° a move step, then a +100° spin in 0.3 s.
    drag({600, 300}, {500, 300}, 4);
    EXPECT_EQ(tyre->tag(), 1);
    // Four move steps turn it from 2 to 22 degrees while the finger is down; the spin after
    // release takes it on to 122.
    EXPECT_FLOAT_EQ(tyre->rotation(), 2 + 4 * 5);
    wait(0.3f);
    EXPECT_FLOAT_EQ(tyre->rotation(), 2 + 4 * 5 + 100);
    wait(0.4f);

    // Read again because turns add up from one drag to the next and the tyre does not return to
    // its resting 2 degrees.
    float before = tyre->rotation();
    drag({300, 300}, {400, 300}, 4);
    EXPECT_EQ(tyre->tag(), 2);
    EXPECT_FLOAT_EQ(tyre->rotation(), before - 4 * 5);
    wait(0.3f);
    EXPECT_FLOAT_EQ(tyre->rotation(), before - 4 * 5 - 100);

    // Straight up and down turns nothing.
    drag({300, 200}, {300, 600}, 4);
    // The drag before left the tag at 2, so 10 shows that a direction does not carry over to the
    // next touch.
    EXPECT_EQ(tyre->tag(), 10);
}

TEST_F(Map, PagesStopAtBothEnds) {
    openMap(1);
    auto* pages = map()->scrollLayer.get();
    touchDown({100, 300});
    touchMove({500, 300});
    // Checked with the finger still down: the strip must not follow past its end even during the
    // drag, not merely spring back on release.
    EXPECT_NEAR(pages->x(), 0, 1e-3);
    touchUp({500, 300});
    wait(0.35f);
    EXPECT_EQ(pages->currentPage, 1);

    const int last = eng::SceneRegistry::levelCount();
    openMap(last);
    // Fetched again because openMap() built a new map, and the earlier pointer belongs to the old
    // one.
    pages = map()->scrollLayer.get();
    touchDown({700, 300});
    touchMove({100, 300});
    EXPECT_NEAR(pages->x(), -(last - 1) * 768, 1e-3);
    touchUp({100, 300});
    wait(0.35f);
    EXPECT_EQ(pages->currentPage, last);
}

TEST_F(Map, SwipeTurnsThePageAndTheMapKeepsItsListeners) {
    openMap(1);
    drag({600, 300}, {300, 300}, 10);
    wait(0.35f);
    EXPECT_EQ(map()->scrollLayer->currentPage, 2);
    // One drag logs one touch end, which shows that the map still hears touches that the scroll
    // layer uses to turn the page.
    EXPECT_EQ(logCount("pos["), 1);
    EXPECT_TRUE(nodesOfClass("ParticleEmitter").empty());
}

TEST_F(Map, ListenersWaitATenthOfASecond) {
    // Gives the tap a scene to open, so that the lack of a transition below comes from the
    // listeners being off.
    ensureRegistered("BoyBeardSalon");
    whichLevel = 1;
    // Not openMap(), whose 0.35 s wait would run past the delay being tested.
    go("LevelScreen");
    wait(0.05f);
    // The page is still sliding in: tap where the button will be.
    tap({409, 556});
    EXPECT_FALSE(eng::Stage::shared().isTransitioning());
    EXPECT_FALSE(logged("pos["));
}

}  // namespace
