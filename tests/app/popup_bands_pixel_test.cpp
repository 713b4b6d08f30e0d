// A popup dims the whole window alike: the bands beside the frame as much as the frame's edge
// next to them, so the bands never read brighter than the game under a popup.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/image.h"
#include "engine/scene/stage.h"
#include "tests/render/pixel_support.h"
#include "tests/support/gl_game_fixture.h"

namespace {

class PopupBands : public GLGameFixture {
protected:
    eng::Image shot() {
        eng::Image img;
        EXPECT_TRUE(gl->readFrame(img));
        return img;
    }
};

float light(const pixels::RGBA& p) { return float(p[0]) + float(p[1]) + float(p[2]); }

TEST_F(PopupBands, UnderAPopupTheBandAndTheFramesEdgeAreDimmedAlike) {
    struct Case {
        const char* what;
        const char* scene;
        float settle;  // before the popup opens
        std::function<void()> open;
        float openFor;
    };
    const Case cases[] = {
        {"the exit popup", "MainScreen", 2.5f, [this] { backKey(); }, 0.3f},
        {"the parent's gate", "MainScreen", 2.5f, [this] { tapNode("privacyButton"); }, 0.3f},
        {"the beard popup, faded in", "BoyBeardSalon", 1.0f, [] {}, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        go(c.scene);
        wait(c.settle);
        const eng::Rect frame = eng::Stage::shared().view()->frameRect();
        ASSERT_GT(frame.minX(), 8) << "no band left of the frame";
        // A quarter of the way up the frame, clear of the panels; the band just left of the frame,
        // and the frame's first columns.
        const int row = int(frame.minY() + frame.size.height * 0.75f);
        const int band = int(frame.minX()) - 4, edge = int(frame.minX()) + 2;
        const eng::Image before = shot();
        c.open();
        wait(c.openFor);
        const eng::Image after = shot();
        const float bandLeft = light(pixels::atRow(after, band, row)) / light(pixels::atRow(before, band, row));
        const float edgeLeft = light(pixels::atRow(after, edge, row)) / light(pixels::atRow(before, edge, row));
        EXPECT_LT(edgeLeft, 0.6f) << "the popup dims the frame";
        EXPECT_NEAR(bandLeft, edgeLeft, 0.03f) << "the band against the frame's edge";
    }
}

}  // namespace
