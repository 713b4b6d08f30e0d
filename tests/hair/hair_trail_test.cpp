// The brush trail in brushCanvas, read back from the headless GL renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/stage.h"
#include "tests/hair/hair_fixture.h"
#include "tests/render/pixel_support.h"

namespace {

// Painted pixels of the canvas, and how many lie near a point (canvas points, y up).
struct Paint {
    int total = 0;
    int near = 0;
};

Paint paintOf(eng::Canvas& canvas, eng::Vec2 around = {-1000, -1000}, float radius = 30) {
    const eng::Image image = canvas.readBack();
    Paint p;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            if (image.rgba[(size_t(row) * image.width + x) * 4 + 3] == 0) continue;
            ++p.total;
            const float y = float(image.height - 1 - row);
            if (std::abs(x - around.x) <= radius && std::abs(y - around.y) <= radius) ++p.near;
        }
    return p;
}

class HairTrail : public HairFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gl_ = pixels::headlessGL(768, 1024);
        ASSERT_NE(gl_, nullptr) << pixels::noGL();
        // The popup and the first step's entrance are not what these tests look at: they run on
        // the null renderer, and the trail is drawn for real from the first stroke on.
        enterHairDesign();
        chooseAndConfirm(1);
        eng::Stage::shared().setRenderer(gl_.get());
    }
    void TearDown() override {
        // The scene's pictures go while the renderer that holds them is still there.
        GameFixture::TearDown();
        eng::Stage::shared().setRenderer(nullptr);
        gl_.reset();
    }

private:
    std::unique_ptr<eng::Renderer> gl_;
};

TEST_F(HairTrail, AStrokeOnTheGuidePaintsAlongTheFingerAndLiftingClearsIt) {
    auto& canvas = *hair().brushCanvas;
    EXPECT_EQ(paintOf(canvas).total, 0);
    const auto points = checkPoints(0);
    stroke({points[0], points[1], points[2]}, 10, false);
    const Paint painted = paintOf(canvas, points[1]);
    EXPECT_GT(painted.total, 0);
    EXPECT_GT(painted.near, 0);
    // Nothing where the finger has not been.
    EXPECT_EQ(paintOf(canvas, points[4], 20).near, 0);
    up(points[2]);
    EXPECT_EQ(paintOf(canvas).total, 0);
    EXPECT_EQ(hair().currentStep, 1);
}

TEST_F(HairTrail, ASuccessfulStrokeClearsTheTrailAndTheRestPaintsNothing) {
    auto& canvas = *hair().brushCanvas;
    const auto points = checkPoints(0);
    stroke(points, 10, false);
    ASSERT_EQ(hair().currentStep, 2);
    EXPECT_EQ(paintOf(canvas).total, 0);
    for (int i = 1; i <= 10; ++i) move(points[4] + eng::Vec2(-10.0f * i, 5.0f * i));
    EXPECT_EQ(paintOf(canvas).total, 0);
    up(points[4]);
    EXPECT_EQ(paintOf(canvas).total, 0);
}

TEST_F(HairTrail, AStrokeStartedOffTheGuidePaintsNothing) {
    const eng::Rect box = hair().strokeGuides[0]->boundingBox();
    std::vector<eng::Vec2> path = {{box.minX() - 30, box.maxY() + 30}};
    for (auto p : checkPoints(0)) path.push_back(p);
    stroke(path, 10, false);
    EXPECT_EQ(paintOf(*hair().brushCanvas).total, 0);
    up(path.back());
}

}  // namespace
