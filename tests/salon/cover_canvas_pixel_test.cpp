// What the trimmer and the razor do to the pixels of coverCanvas, with real GL: the old beard and
// later the foam are drawn into it, strokes erase it, and the check points, not the pixels,
// decide when a tool is done.
#include <gtest/gtest.h>

#include "activities/grooming/BoyBeardSalon.h"
#include "tests/frame/scene_driver.h"
#include "tests/render/pixel_support.h"

namespace {

using eng::Vec2;

enum { Scissors, Trimmer, Cream, Razor };

class CoverCanvasPixels : public scenetest::SceneDriver {
protected:
    void SetUp() override {
        SceneDriver::SetUp();
        gl_ = pixels::sharedGL();
        ASSERT_NE(gl_, nullptr) << pixels::noGL();
        eng::Stage::shared().setRenderer(gl_);  // before the scene, so its canvas is a GL target
        scene_ = BoyBeardSalon::createScene();
        s = std::dynamic_pointer_cast<BoyBeardSalon>(scene_->children().front());
        ASSERT_TRUE(s);
        runScene(scene_);
    }

    // Pixels of the canvas that still cover something.
    long covered() {
        const eng::Image img = s->coverCanvas->readBack();
        EXPECT_EQ(img.width, 768);
        EXPECT_EQ(img.height, 1024);
        long n = 0;
        for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 8;
        return n;
    }

    Vec2 centre(const eng::Ref<eng::Sprite>& node) const { return centreIn(*s, *node); }
    void moveTipTo(int index, Vec2 p) { move(*s, p - (s->toolTip(index) - s->touchPoint)); }

    void reachTrimmer() {
        wait(2.0f);
        tap(*s, centre(s->beardChoices[0]));
        wait(0.35f);
        tap(*s, centre(s->confirmButton));
        wait(2.05f);
        down(*s, centre(s->panelTools[Scissors]));
        while (!s->beardHairs.empty()) {
            moveTipTo(Scissors, centre(s->beardHairs.front()));
            wait(0.2f);
        }
        up(*s, s->touchPoint);
        wait(1.5f);
        down(*s, centre(s->panelTools[Trimmer]));
        ASSERT_EQ(s->whichTool, Trimmer);
    }

    eng::Renderer* gl_ = nullptr;
    eng::Ref<eng::Scene> scene_;
    std::shared_ptr<BoyBeardSalon> s;
};

TEST_F(CoverCanvasPixels, TrimmerErasesAlongItsStrokeButItsTipDecides) {
    EXPECT_EQ(covered(), 0);  // transparent when made
    reachTrimmer();
    const long oldBeard = covered();
    EXPECT_GT(oldBeard, 20000);  // setTool(1) drew the old beard in

    // Less than 2 points: nothing erased, yet the spot under the tip is marked.
    const Vec2 spot = s->foamSpots[25]->position();
    moveTipTo(Trimmer, spot);
    const long afterJump = covered();
    EXPECT_LT(afterJump, oldBeard);
    moveTipTo(Trimmer, spot + Vec2(1.5f, 0));
    EXPECT_EQ(covered(), afterJump);
    EXPECT_EQ(s->foamSpots[25]->tag(), 10);

    // A long stroke erases more.
    moveTipTo(Trimmer, spot + Vec2(150, 60));
    const long afterStroke = covered();
    EXPECT_LT(afterStroke, afterJump - 1000);

    // Hopping the tip over every spot finishes the tool with beard left; the rest goes at once.
    long beforeLastHop = 0;
    for (size_t i = 0; i < s->foamSpots.size() && s->whichTool == Trimmer; ++i) {
        if (s->foamSpots[i]->tag() == 10) continue;
        beforeLastHop = covered();
        moveTipTo(Trimmer, s->foamSpots[i]->position());
    }
    EXPECT_GT(beforeLastHop, 1000);
    EXPECT_EQ(s->whichTool, -1);
    EXPECT_EQ(covered(), 0);
    up(*s, s->touchPoint);

    // The cream lays foam; setTool(4) moves it into the canvas.
    wait(1.5f);
    down(*s, centre(s->panelTools[Cream]));
    for (const auto& f : s->foamSpots) {
        if (s->whichTool != Cream) break;
        moveTipTo(Cream, f->position());
    }
    up(*s, s->touchPoint);
    wait(0.6f);
    EXPECT_EQ(s->foamSpots[0]->opacity(), 0);
    const long foam = covered();
    EXPECT_GT(foam, 20000);
    wait(1.0f);
    down(*s, centre(s->panelTools[Razor]));
    moveTipTo(Razor, s->foamSpots[0]->position());
    moveTipTo(Razor, s->foamSpots[10]->position());
    EXPECT_LT(covered(), foam - 1000);
    up(*s, s->touchPoint);
}

}  // namespace
