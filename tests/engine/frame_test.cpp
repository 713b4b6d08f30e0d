// The presentation frame: touches through it, and the colour of the bands round it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pictures.h"

using namespace eng;

namespace {

// A 1000 x 1000 window shows a 600 x 1000 frame from x = 200; a 60 x 100 design area over it
// makes a point ten pixels.
class PresentationFrame : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Stage::shared().view()->setFillsWindow(false);
        Stage::shared().view()->setWindowSize({1000, 1000});
        Stage::shared().setDesignSize({60, 100});
        scene = runScene();
        auto l = TouchListener::create();
        auto say = [this](const char* what, const Touch& t) {
            events += std::string(what) + " " + std::to_string(int(t.location.x)) + "," +
                      std::to_string(int(t.location.y)) + " ";
        };
        l->onBegan = [say](const Touch& t) {
            say("b", t);
            return true;
        };
        l->onMoved = [say](const Touch& t) { say("m", t); };
        l->onEnded = [say](const Touch& t) { say("e", t); };
        scene->addTouchListener(l);
    }
    InputDispatcher& input() { return Stage::shared().input(); }
    Ref<Scene> scene;
    std::string events;
};

Ref<Sprite> solidSprite(Color3B c, int w = 4, int h = 4) {
    return Sprite::createWithTexture(pictures::solidTexture(w, h, {c.r, c.g, c.b, 255}, ""));
}

}  // namespace

TEST_F(PresentationFrame, TheFrameIsCentredAndTheDesignAreaFillsIt) {
    const Rect f = Stage::shared().view()->frameRect();
    EXPECT_EQ(f.origin, Vec2(200, 0));
    EXPECT_EQ(f.size, Size(600, 1000));
    EXPECT_EQ(Stage::shared().view()->frameSize(), Size(600, 1000));
    EXPECT_EQ(Stage::shared().designToWindow({0, 0}), Vec2(200, 1000));
    EXPECT_EQ(Stage::shared().designToWindow({60, 100}), Vec2(800, 0));
    EXPECT_EQ(Stage::shared().windowToDesign({500, 500}), Vec2(30, 50));
}

TEST_F(PresentationFrame, ATouchThatBeginsInABandIsNotDelivered) {
    input().touchDown({100, 500});
    step();
    input().touchMove({500, 500});  // into the frame: still the band's finger
    step();
    input().touchUp({500, 500});
    step();
    EXPECT_EQ(events, "");
    EXPECT_FALSE(input().isTouchDown());
    // The next finger in the frame is the game's.
    input().touchDown({500, 500});
    input().touchUp({510, 500});
    step();
    EXPECT_EQ(events, "b 30,50 e 31,50 ");
}

TEST_F(PresentationFrame, AFingerInABandDoesNotHoldTheOneTouch) {
    input().touchDown({950, 500}, 1);
    input().touchDown({300, 900}, 2);
    input().touchUp({300, 900}, 2);
    step();
    EXPECT_EQ(events, "b 10,10 e 10,10 ");
}

TEST_F(PresentationFrame, ATouchThatLeavesTheFrameGoesOnAtItsEdge) {
    input().touchDown({500, 500});
    input().touchMove({950, 500});    // the right band
    input().touchMove({100, -40});    // the left band, above the window
    input().touchUp({990, 1200});     // lifted below the window, right of it
    step();
    EXPECT_EQ(events, "b 30,50 m 60,50 m 0,100 e 60,0 ");
}

// The input converts through the stage's view as it is now: one put in later takes the design
// size already set, and a later design size reaches it.
TEST_F(PresentationFrame, TouchesFollowAViewPutInLaterAndTheDesignSizeAfterIt) {
    auto view = std::make_unique<View>("later");
    view->setWindowSize({300, 500});  // 3:5: the frame is the window
    Stage::shared().setView(std::move(view));
    input().touchDown({150, 250});
    input().touchUp({300, 0});
    step();
    Stage::shared().setDesignSize({30, 50});
    input().touchDown({150, 250});
    input().touchUp({0, 500});
    step();
    EXPECT_EQ(events, "b 30,50 e 60,100 b 15,25 e 0,0 ");
    EXPECT_EQ(Stage::shared().designToWindow({15, 25}), Vec2(150, 250));
}

TEST_F(PresentationFrame, BandsTakeTheDimmedColourOfWhatTheSceneDrawsFirst) {
    auto& stage = Stage::shared();
    EXPECT_EQ(stage.bandColour(), Color3B({0, 0, 0})) << "nothing drawn: black";
    // Drawn first: a child at z -1 under an invisible one, before the scene's later pictures.
    auto hidden = solidSprite({255, 255, 255});
    hidden->setVisible(false);
    scene->addChild(hidden, -2);
    scene->addChild(solidSprite({200, 100, 0}), -1);
    scene->addChild(solidSprite({0, 0, 255}), 3);
    const auto dim = [](int v) { return uint8_t(std::lround(v * Stage::kBandBrightness)); };
    EXPECT_EQ(stage.bandColour(), Color3B({dim(200), dim(100), 0}));
}

TEST_F(PresentationFrame, BandsFollowTheSceneThroughAFade) {
    auto& stage = Stage::shared();
    scene->addChild(ColorLayer::create({100, 200, 40, 255}));
    const Color3B full = stage.bandColour();
    EXPECT_EQ(full.g, uint8_t(std::lround(200 * Stage::kBandBrightness)));
    auto next = Scene::create();
    next->addChild(solidSprite({0, 0, 250}));
    stage.replaceSceneFade(next, 1.0f);
    step(15);  // a quarter of the way: the cover is half drawn over the old scene
    EXPECT_NEAR(stage.bandColour().g, full.g / 2.0, 2);
    step(30);  // past the midpoint: the new scene's colour, clearing
    EXPECT_EQ(stage.bandColour().r, 0);
    EXPECT_GT(stage.bandColour().b, 0);
    step(30);
    EXPECT_EQ(stage.bandColour(), Color3B({0, 0, uint8_t(std::lround(250 * Stage::kBandBrightness))}));
}
