// A window wider than the frame: the scene is drawn in the frame only; the bands show its
// backdrop going on (its band strips where there are some, else its edge mirrored outwards),
// darkened as the frame is by a fade or a popup's shade, and the whole window is read back.
#include <unistd.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/bands.h"
#include "tests/render/pixel_support.h"

namespace {

using namespace eng;
using pixels::RGBA;

class FramePixels : public pixels::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        savedAssets = Files::assetDir();
        dir = (std::filesystem::temp_directory_path() / ("mp_bands_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
        Files::setAssetDir(dir);
        TextureCache::shared().clear();
        // 200 x 100 pixels: a 60 x 100 frame from x = 70, the design area 30 x 50 points over it.
        Stage& s = Stage::shared();
        s.view()->setFillsWindow(false);
        s.view()->setWindowSize({200, 100});
        s.setDesignSize({30, 50});
    }
    void TearDown() override {
        TextureCache::shared().clear();
        Files::setAssetDir(savedAssets);
        std::filesystem::remove_all(dir);
        PixelTest::TearDown();
    }
    // The backdrop, 30 x 50: a red left edge, a blue right edge, grey between; and a bar far wider
    // than the design area across the middle, which must stay in the frame.
    Ref<Scene> sceneWithBackdrop(const std::string& name) {
        auto scene = run();
        auto back = Sprite::createWithTexture(pixels::picture(30, 50, [](int x, int) -> RGBA {
            return x < 5 ? RGBA{255, 0, 0, 255} : x >= 25 ? RGBA{0, 0, 255, 255} : RGBA{128, 128, 128, 255};
        }), name);
        back->setPosition(15, 25);
        scene->addChild(back);
        auto bar = Sprite::createWithTexture(pixels::solid(200, 4, {0, 250, 0, 255}));
        bar->setPosition(15, 25);
        scene->addChild(bar);
        return scene;
    }
    std::string savedAssets, dir;
};

TEST_F(FramePixels, WithoutABandPictureTheBackdropsEdgeGoesOnAndTheSceneStaysInTheFrame) {
    sceneWithBackdrop("back.png");
    Image img = frame();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 100, 10), {128, 128, 128, 255}));  // the frame
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 100, 50), {0, 250, 0, 255}));      // the bar in it
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 71, 50), {0, 250, 0, 255}));
    // Each band its own side's edge, not a mean of the picture; the bar nowhere there.
    for (int x : {0, 30, 68}) {
        EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 50), {255, 0, 0, 255})) << "left band at x " << x;
        EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 5), {255, 0, 0, 255})) << "left band at x " << x;
    }
    for (int x : {131, 170, 199}) {
        EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 50), {0, 0, 255, 255})) << "right band at x " << x;
        EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 95), {0, 0, 255, 255})) << "right band at x " << x;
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

TEST_F(FramePixels, BandStripsMeetTheBackdropsEdgesAtItsScale) {
    // back_left.png and back_right.png, 40 x 50: 40 points beyond each side, yellow and cyan; at
    // 2 pixels a point they cover the 70-pixel bands.
    ASSERT_TRUE(savePNG(pixels::solid(40, 50, {255, 255, 0, 255})->image(),
                        Files::assetPath(BandPictures::bandName("back.png", BandPictures::Left))));
    ASSERT_TRUE(savePNG(pixels::solid(40, 50, {0, 255, 255, 255})->image(),
                        Files::assetPath(BandPictures::bandName("back.png", BandPictures::Right))));
    sceneWithBackdrop("back.png");
    Image img = frame();
    EXPECT_TRUE(pixels::near(pixels::atRow(img, 100, 10), {128, 128, 128, 255}));
    for (int x : {0, 30, 68}) EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 30), {255, 255, 0, 255})) << x;
    for (int x : {131, 170, 199}) EXPECT_TRUE(pixels::near(pixels::atRow(img, x, 30), {0, 255, 255, 255})) << x;
    // A fade's cover darkens the bands as it does the frame.
    auto next = Scene::create();
    Stage::shared().replaceSceneFade(next, 1.0f);
    for (int i = 0; i < 29; ++i) Stage::shared().step(1.0f / 60);
    img = frame();
    const RGBA dark = pixels::atRow(img, 30, 30);
    EXPECT_LT(dark[0], 40);
    EXPECT_LT(dark[1], 40);
}

// A popup dims the scene with a black shade scaled over the whole screen. The bands beside the
// frame are dimmed by as much as the frame's edge next to them; a shade over part of the frame,
// or one not drawn, leaves them as they were.
TEST_F(FramePixels, AShadeOverTheWholeFrameDimsTheBandsAsItDimsTheFrameEdge) {
    ASSERT_TRUE(savePNG(pixels::solid(40, 50, {255, 255, 0, 255})->image(),
                        Files::assetPath(BandPictures::bandName("back.png", BandPictures::Left))));
    struct Case {
        const char* what;
        std::vector<std::pair<float, int>> shades;  // scale about the centre, opacity
        float band;                                 // how much of the band's light is left
    };
    const float once = 105.0f / 255;
    const Case cases[] = {
        {"a popup's shade", {{5.0f, 150}}, once},
        {"a popup over a popup", {{5.0f, 150}, {5.0f, 150}}, once * once},
        {"a shade over the middle of the frame", {{0.5f, 150}}, 1},
        {"a shade not drawn yet", {{5.0f, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Scene> scene = sceneWithBackdrop("back.png");
        const Image clear = frame();
        for (auto [scale, opacity] : c.shades) {
            auto popup = Layer::create();
            auto shade = ColorLayer::create({0, 0, 0, 255});
            shade->setScale(scale);
            shade->setOpacity(opacity);
            popup->addChild(shade);
            scene->addChild(popup, 1000);
        }
        const Image dim = frame();
        // The band's yellow just left of the frame, and the backdrop's red just inside it.
        const float band = float(pixels::atRow(dim, 66, 30)[1]) / float(pixels::atRow(clear, 66, 30)[1]);
        const float edge = float(pixels::atRow(dim, 72, 30)[0]) / float(pixels::atRow(clear, 72, 30)[0]);
        EXPECT_NEAR(band, c.band, 0.02f);
        if (c.band < 1) {
            EXPECT_NEAR(band, edge, 0.02f) << "the band and the frame's edge";
        }
    }
}

// Only the part of a band strip the bands can reach is kept, cut for the window. Drawn cut, the
// bands are as they are with the whole strip; and a window grown past the cut draws them as a
// fresh start at that size does. Each case: the first window keeps only part of a 120-pixel
// strip, the second (at half a strip pixel a window pixel) needs all of it.
TEST_F(FramePixels, ACutBandStripDrawsAsTheWholeOneAndGrowsWithTheWindow) {
    struct Case {
        const char* what;
        BandPictures::Side side;
        int w, h;      // the strip
        Size cut, all;  // a window its cut shows, one needing all of it
    };
    const Case cases[] = {
        {"left and right", BandPictures::Left, 120, 50, {200, 100}, {500, 100}},
        {"top and bottom", BandPictures::Top, 30, 120, {100, 300}, {100, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BandPictures::Side other = c.side == BandPictures::Left ? BandPictures::Right : BandPictures::Bottom;
        // Every column and row its own colour: a strip shifted or cut short by a pixel shows.
        for (auto side : {c.side, other})
            ASSERT_TRUE(savePNG(pixels::picture(c.w, c.h, [&](int x, int y) -> RGBA {
                                    return {(x * 37 + side * 50) % 256, (y * 53) % 256, (x * y) % 256, 255};
                                })->image(),
                                Files::assetPath(BandPictures::bandName("back.png", side))));
        // A fresh start at each window in turn, the strip's width (or height) kept at the first.
        auto drawn = [&](std::vector<Size> windows, int& kept) {
            Stage& s = Stage::shared();
            s.reset();
            TextureCache::shared().clear();
            s.setRenderer(gl);
            s.view()->setFillsWindow(false);
            s.setDesignSize({30, 50});
            s.view()->setWindowSize(windows[0]);
            sceneWithBackdrop("back.png");
            Image img = frame();
            const auto strip = TextureCache::shared().get(BandPictures::bandName("back.png", c.side));
            kept = c.side == BandPictures::Left ? strip->width() : strip->height();
            for (size_t i = 1; i < windows.size(); ++i) {
                s.view()->setWindowSize(windows[i]);
                img = frame();
            }
            return img;
        };
        int kept = 0, unused = 0;
        const Image grown = drawn({c.cut, c.all}, kept);
        EXPECT_LT(kept, c.side == BandPictures::Left ? c.w : c.h) << "the strip was kept whole";
        const Image whole = drawn({c.all}, kept);
        EXPECT_EQ(kept, c.side == BandPictures::Left ? c.w : c.h);
        const pixels::Difference afterGrowing = pixels::compare(grown, whole, 0);
        EXPECT_EQ(afterGrowing.pixels, 0) << "largest difference " << afterGrowing.largest;
        // Shrunk, the whole strip stays: drawn as the cut one is at that size.
        const Image cut = drawn({c.cut}, unused), shrunk = drawn({c.all, c.cut}, unused);
        const pixels::Difference cutAndWhole = pixels::compare(cut, shrunk, 0);
        EXPECT_EQ(cutAndWhole.pixels, 0) << "largest difference " << cutAndWhole.largest;
    }
}

}  // namespace
