// A window wider than the frame: the scene is drawn in the frame only, the bands in one colour,
// and the whole window is read back.
#include "tests/render/pixel_support.h"

namespace {

using namespace eng;
using pixels::RGBA;

class FramePixels : public pixels::PixelTest {};

TEST_F(FramePixels, TheSceneStaysInTheFrameAndTheBandsAreItsBackdropDimmed) {
    // 200 x 100 pixels: a 60 x 100 frame from x = 70, the design area 30 x 50 points over it.
    Stage& s = Stage::shared();
    s.view()->setFillsWindow(false);
    s.view()->setWindowSize({200, 100});
    s.setDesignSize({30, 50});
    auto scene = run();
    auto back = Sprite::createWithTexture(pixels::solid(30, 50, {240, 40, 0, 255}));
    back->setPosition(15, 25);
    scene->addChild(back);
    // A bar far wider than the design area, across the middle.
    auto bar = Sprite::createWithTexture(pixels::solid(200, 4, {0, 250, 0, 255}));
    bar->setPosition(15, 25);
    scene->addChild(bar);

    Image img = frame();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    const RGBA band{int(std::lround(240 * Stage::kBandBrightness)), int(std::lround(40 * Stage::kBandBrightness)), 0,
                    255};
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 100, 10), {240, 40, 0, 255}));  // the frame
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 100, 50), {0, 250, 0, 255}));   // the bar in it
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 71, 50), {0, 250, 0, 255}));
    for (int x : {0, 30, 68, 131, 199}) {
        EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 50), band)) << "band at x " << x << ", the bar's row";
        EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 5), band)) << "band at x " << x;
    }
}

// Under the frame the window is black wherever the scene leaves it showing, whether the scene
// draws nothing, covers part of it or covers all of it with a see-through picture; only an opaque
// picture over the whole frame may leave the black out, and the bands keep their colour.
TEST_F(FramePixels, TheFrameIsBlackWhereTheSceneLeavesItShowing) {
    struct Case {
        const char* what;
        int w, h;
        RGBA colour;
        RGBA atCorner;  // the frame's pixel at (72, 98), far from the sprite's centre
    };
    const Case cases[] = {
        {"nothing drawn", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 255}},
        {"a small opaque picture", 10, 10, {240, 40, 0, 255}, {0, 0, 0, 255}},
        {"a see-through picture over all of it", 30, 50, {128, 128, 128, 128}, {128, 128, 128, 255}},
        {"an opaque picture over all of it", 30, 50, {20, 200, 90, 255}, {20, 200, 90, 255}},
    };
    for (const Case& c : cases) {
        Stage& s = Stage::shared();
        s.view()->setFillsWindow(false);
        s.view()->setWindowSize({200, 100});
        s.setDesignSize({30, 50});
        auto scene = run();
        if (c.w > 0) {
            auto sprite = Sprite::createWithTexture(pixels::solid(c.w, c.h, c.colour));
            sprite->setPosition(15, 25);
            scene->addChild(sprite);
        }
        Image img = frame();
        ASSERT_EQ(img.width, 200) << c.what;
        EXPECT_TRUE(pixels::near(pixels::atRow(img, 72, 98), c.atCorner)) << c.what;
        EXPECT_TRUE(pixels::near(pixels::atRow(img, 127, 2), c.atCorner)) << c.what;
        // The bands are the picture's colour dimmed, not the frame's black.
        if (c.w > 0) {
            EXPECT_FALSE(pixels::near(pixels::atRow(img, 10, 50), {0, 0, 0, 255}, 0)) << c.what;
        }
    }
}

}  // namespace
