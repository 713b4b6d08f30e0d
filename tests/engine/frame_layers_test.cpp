// A frame's overdraw: the quads drawn into the window, clipped to it, counted as full-window
// layers; what is drawn into canvases does not count.
#include <gtest/gtest.h>

#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"

using namespace eng;

namespace {

struct AreaCase {
    const char* name;
    Affine transform;
    Size size;
    float want;
};

TEST(FrameLayers, AQuadCountsOnlyWhatLiesInsideTheArea) {
    const std::vector<AreaCase> cases = {
        {"inside", Affine::translation(10, 20), {30, 40}, 1200},
        {"half beyond the right edge", Affine::translation(90, 0), {20, 10}, 100},
        {"over all of it and more", Affine::translation(-50, -50), {300, 300}, 100 * 80},
        {"wholly outside", Affine::translation(200, 200), {10, 10}, 0},
        // A 20 x 20 square turned 45 degrees about the corner (0, 0): the half above y = 0.
        {"turned across the bottom edge", Affine::rotationClockwise(45), {20, 20}, 200},
        // Turned about the area's corner (100, 80) by 45 degrees: only the eighth-turn wedge inside.
        {"turned over a corner", Affine::translation(100, 80) * Affine::rotationClockwise(-135), {20, 20}, 200},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vertex quad[4];
        makeQuad(quad, c.transform, c.size, false, false, {255, 255, 255}, 255);
        EXPECT_NEAR(quadAreaWithin(quad, 100, 80), c.want, 0.01f);
    }
}

Ref<Texture> picture(int w, int h, int alpha) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * size_t(h) * 4, uint8_t(alpha));
    return std::make_shared<Texture>(std::move(img), "layers");
}

class FrameLayersTest : public EngineTest {};

TEST_F(FrameLayersTest, TheWindowsQuadsAddUpAndCanvasesDoNot) {
    auto scene = runScene();
    scene->addChild(ColorLayer::create({10, 20, 30, 255}));
    // A quarter of the window's width, all its height, half of it beyond the left edge; not
    // opaque, so the layer under it is drawn whole.
    auto strip = Sprite::createWithTexture(picture(384, 1024, 200));
    strip->setPosition(0, 512);
    scene->addChild(strip);
    // Wholly clear: drawn nowhere.
    auto clear = Sprite::createWithTexture(picture(768, 1024, 0));
    clear->setPosition(384, 512);
    scene->addChild(clear);
    auto canvas = Canvas::create(768, 1024);
    canvas->clear({1, 1, 1, 1});
    canvas->drawNode(strip.get());
    step();
    EXPECT_NEAR(renderer.layers(), 1.25, 1e-4);
    // The canvas shown too, cleared to a colour: another whole layer.
    canvas->setPosition(384, 512);
    scene->addChild(canvas);
    step();
    EXPECT_NEAR(renderer.layers(), 2.25, 1e-4);
}

}  // namespace
