// Canvases on the GL renderer: erasing, masking, reading back, showing upright, PNG files and a
// lost context.
#include <png.h>

#include <unistd.h>

#include <filesystem>

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "tests/render/pixel_support.h"

namespace {

using namespace eng;
using pixels::atRow;
using pixels::near;
using pixels::RGBA;

class CanvasPixels : public pixels::PixelTest {};

// The default anchor is the sprite's centre, so a stamp of size n at position p covers p - n/2 to
// p + n/2 on each axis; the pixel coordinates checked in the tests rely on that.
Ref<Sprite> stamp(const Ref<Texture>& t, Vec2 pos, BlendFunc blend) {
    auto s = Sprite::createWithTexture(t);
    s->setPosition(pos);
    s->setBlendFunc(blend);
    return s;
}

// Pixel of a read-back canvas by canvas points (y up).
RGBA pt(const Image& img, int x, int y) { return atRow(img, x, img.height - 1 - y); }

TEST_F(CanvasPixels, NewCanvasIsTransparent) {
    auto c = Canvas::create(8, 4);
    Image img = c->readBack();
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 4);
    // Alpha bytes are included, so opaque black fails as well. The assert stops at the first bad
    // byte instead of reporting up to 128 of them.
    for (size_t i = 0; i < img.rgba.size(); ++i) ASSERT_EQ(img.rgba[i], 0) << "byte " << i;
}

TEST_F(CanvasPixels, StorageLeftByADeadCanvasStartsTheNextCleanOrWithItsOwnPicture) {
    // The renderer keeps the storage of textures just gone for the next of the same size.
    auto fill = [&] {
        // The local reference is the only one, so the canvas dies when the lambda returns and
        // leaves red storage of 8 x 4 behind. The textures made later use the same size on
        // purpose; another size could not be given this storage.
        auto c = Canvas::create(8, 4);
        c->clear({1, 0, 0, 1});
        EXPECT_TRUE(near(pt(c->readBack(), 3, 2), {255, 0, 0, 255}));
    };
    fill();
    frame();  // the dead canvas is swept
    {
        // Shown before anything is drawn into it: clear, over a green ground.
        auto scene = run();
        scene->addChild(ColorLayer::create({0, 255, 0, 255}));
        auto fresh = Canvas::create(8, 4);
        auto shown = Sprite::createWithTexture(fresh->texture());
        shown->setPosition(32, 32);
        scene->addChild(shown);
        // Leftover red from the dead canvas would cover the green here, since nothing has cleared
        // or drawn into the new one.
        EXPECT_TRUE(near(pixels::at(frame(), 32, 32), {0, 255, 0, 255}));
    }

    // Second round: the freed storage may now go to an ordinary picture with pixels of its own,
    // which must replace the red completely.
    fill();
    frame();
    auto scene = run();
    auto blue = Sprite::createWithTexture(pixels::solid(8, 4, {0, 0, 255, 255}));
    blue->setPosition(32, 32);
    scene->addChild(blue);
    EXPECT_TRUE(near(pixels::at(frame(), 32, 32), {0, 0, 255, 255}));
}

TEST_F(CanvasPixels, ErasingTakesAlphaAwayByTheStampsAlpha) {
    auto c = Canvas::create(16, 16);
    c->clear({0, 1, 0, 1});
    // Left half fully opaque, right half half-transparent; its red must not show at all.
    auto brush = pixels::picture(8, 8, [](int x, int) -> RGBA {
        // Colours are premultiplied, so half-transparent red is (128, 0, 0, 128), not (255, 0, 0,
        // 128).
        return x < 4 ? RGBA{255, 0, 0, 255} : RGBA{128, 0, 0, 128};
    });
    auto s = stamp(brush, {8, 8}, BlendFunc::erase());  // covers 4..12
    c->drawNode(s.get());
    Image img = c->readBack();
    EXPECT_TRUE(near(pt(img, 5, 8), {0, 0, 0, 0}));
    // Canvas column 10 is brush column 6, in the half-alpha part. Erasing scales what is there by
    // one minus the stamp's alpha: 255 * (1 - 128/255) = 127, for green and alpha alike.
    EXPECT_TRUE(near(pt(img, 10, 8), {0, 127, 0, 127}));
    EXPECT_TRUE(near(pt(img, 2, 8), {0, 255, 0, 255}));
    // Inside the stamp's columns but above its top edge at 12, so it must be untouched.
    EXPECT_TRUE(near(pt(img, 8, 13), {0, 255, 0, 255}));
}

TEST_F(CanvasPixels, MaskKeepsThePictureWhereTheMaskHasAlpha) {
    auto c = Canvas::create(16, 16);
    c->clear({0, 0, 0, 0});
    // The mask: opaque on the left quarter, half alpha on the next quarter, nothing on the right.
    auto mask = pixels::picture(8, 16, [](int x, int) -> RGBA {
        return x < 4 ? RGBA{255, 255, 255, 255} : RGBA{128, 128, 128, 128};
    });
    auto picture = pixels::solid(16, 16, {0, 0, 255, 255});
    c->begin();
    // The mask must go in first, because the picture's blend reads the alpha already in the
    // canvas. Centred on x = 4 it covers columns 0 to 7, and the opaque blend stores its alpha
    // unchanged.
    c->visitNode(stamp(mask, {4, 8}, BlendFunc::opaque()).get());
    c->visitNode(stamp(picture, {8, 8}, BlendFunc::maskByDestination()).get());
    c->end();
    Image img = c->readBack();
    EXPECT_TRUE(near(pt(img, 1, 8), {0, 0, 255, 255}));
    // Column 6 holds mask alpha 128, so opaque blue is scaled to 255 * 128/255 = 128 in both blue
    // and alpha.
    EXPECT_TRUE(near(pt(img, 6, 8), {0, 0, 128, 128}));
    EXPECT_TRUE(near(pt(img, 12, 8), {0, 0, 0, 0}));
}

// A picture whose top half is red and bottom half blue, so upside down is plain to see.
Ref<Texture> redOverBlue(int w, int h) {
    // The callback's y counts rows from the top, unlike node positions, whose y points up.
    return pixels::picture(w, h, [h](int, int y) -> RGBA {
        return y < h / 2 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
    });
}

TEST_F(CanvasPixels, ReadBackIsTopRowFirstWithTheOriginLowerLeft) {
    auto c = Canvas::create(16, 16);
    // A 4 x 4 square at the canvas's lower-left corner.
    auto dot = Sprite::createWithTexture(pixels::solid(4, 4, {255, 255, 255, 255}));
    dot->setAnchor({0, 0});
    dot->setPosition(0, 0);
    c->drawNode(dot.get());
    auto pic = Sprite::createWithTexture(redOverBlue(8, 8));
    // Covers 8..16 on both axes, so its red half lies at y 12..16, which is image rows 0 to 3, and
    // its blue half in rows 4 to 7.
    pic->setPosition(12, 12);
    c->drawNode(pic.get());
    Image img = c->readBack();
    EXPECT_TRUE(near(atRow(img, 1, 15), {255, 255, 255, 255}));
    // The same column at the opposite end: a flipped read-back would put the white square here.
    EXPECT_TRUE(near(atRow(img, 1, 0), {0, 0, 0, 0}));
    EXPECT_TRUE(near(atRow(img, 12, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(atRow(img, 12, 6), {0, 0, 255, 255}));
}

TEST_F(CanvasPixels, AncestorsTransformsDoNotApplyInsideACanvas) {
    auto layer = Layer::create();
    layer->setScale(1.0f, 0.8f);
    layer->setPosition(7, 3);
    auto dot = Sprite::createWithTexture(pixels::solid(2, 2, {255, 255, 255, 255}));
    dot->setPosition(21, 41);  // covers 20..22 by 40..42 of the canvas
    layer->addChild(dot);
    auto c = Canvas::create(W, H);
    c->drawNode(dot.get());
    Image img = c->readBack();
    EXPECT_TRUE(near(pt(img, 21, 41), {255, 255, 255, 255}));
    // Where the dot would land if the layer's transform were applied from its origin: x = 7 + 21 =
    // 28, y = 3 + 0.8 * 41 = 35.8.
    EXPECT_TRUE(near(pt(img, 28, 36), {0, 0, 0, 0}));
}

TEST_F(CanvasPixels, CanvasShowsUprightAsANodeAndThroughASprite) {
    auto scene = run();
    auto c = Canvas::create(16, 16);
    auto pic = Sprite::createWithTexture(redOverBlue(16, 16));
    pic->setPosition(8, 8);
    c->drawNode(pic.get());
    c->setPosition(16, 32);  // centred: 8..24
    scene->addChild(c);
    auto copy = Sprite::createWithTexture(c->texture());
    copy->setPosition(48, 32);
    scene->addChild(copy);
    Image img = frame();
    // Column 16 is the canvas drawn as a node, column 48 the sprite using its texture. Both span y
    // 24..40, so 36 is in the upper half and 28 in the lower; a flip in either path swaps the
    // colours.
    for (int x : {16, 48}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(pixels::at(img, x, 36), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixels::at(img, x, 28), {0, 0, 255, 255}));
    }
}

// The PNG as stored, straight alpha, through libpng's own reader.
bool readStraight(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be set after the header is read and before the size is computed, since
    // PNG_IMAGE_SIZE depends on it. PNG_FORMAT_RGBA gives four bytes a pixel with colour not
    // multiplied by alpha.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    w = int(image.width);
    h = int(image.height);
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

TEST_F(CanvasPixels, SavedPngKeepsStraightAlphaAndReadsBackTheSame) {
    auto dir = std::filesystem::temp_directory_path() / ("mandapora-canvas-png-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "canvas.png").string();
    // A file left by an earlier process with the same id must not pass for the one saved below.
    std::filesystem::remove(path);

    auto c = Canvas::create(8, 8);
    c->clear({1, 0, 0, 0.5f});  // premultiplied (128, 0, 0, 128)
    auto pic = Sprite::createWithTexture(pixels::solid(4, 8, {0, 0, 64, 64}));
    pic->setAnchor({0, 0});
    // Replaces the red instead of blending over it, so columns 0 to 3 hold exactly (0, 0, 64, 64);
    // ordinary blending would leave some red behind.
    pic->setBlendFunc(BlendFunc::opaque());
    c->drawNode(pic.get());
    Image mem = c->readBack();
    ASSERT_TRUE(c->saveToFile(path));

    int w = 0, h = 0;
    std::vector<uint8_t> straight;
    ASSERT_TRUE(readStraight(path, w, h, straight));
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 8);
    auto px = [&](int x, int row) {
        const uint8_t* p = &straight[(size_t(row) * 8 + size_t(x)) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    };
    // Un-premultiplied on disk: full red at half alpha, full blue at quarter alpha.
    EXPECT_TRUE(near(px(6, 3), {255, 0, 0, 128}));
    // Dividing by an alpha of 64 magnifies a rounding step about four times, hence the wider
    // tolerance.
    EXPECT_TRUE(near(px(1, 3), {0, 0, 255, 64}, 3));

    Image back;
    std::string error;
    // loadPNG must premultiply again for the comparison with the read-back to hold: blue 255 at
    // alpha 64 on disk returns to 64 in memory.
    ASSERT_TRUE(loadPNG(path, back, error)) << error;
    std::filesystem::remove_all(dir);
    ASSERT_EQ(back.width, mem.width);
    ASSERT_EQ(back.height, mem.height);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) EXPECT_TRUE(near(atRow(back, x, row), atRow(mem, x, row), 1)) << x << "," << row;
}

TEST_F(CanvasPixels, UnwritablePngIsReportedNotFatal) {
    auto c = Canvas::create(4, 4);
    c->clear({1, 1, 1, 1});
    // The failure is expected, so its log output is kept off the console for this one call.
    setLogEcho(false);
    bool saved = c->saveToFile("/nonexistent-dir-for-mandapora/x.png");
    setLogEcho(true);
    EXPECT_FALSE(saved);
}

TEST_F(CanvasPixels, LostContextRestoresACanvasFromWhatWasDrawnSinceItsClear) {
    auto scene = run();
    auto c = Canvas::create(16, 16);
    c->clear({0, 0, 1, 1});
    auto pic = Sprite::createWithTexture(redOverBlue(8, 8));
    pic->setPosition(4, 12);
    c->drawNode(pic.get());
    // The live node changes afterwards; the canvas must keep what was drawn then.
    pic->setPosition(12, 4);
    // Restoring from the live node instead of the recorded drawing would now lose the picture: it
    // has moved to the opposite corner and is invisible.
    pic->setOpacity(0);
    c->setPosition(32, 32);  // 24..40
    scene->addChild(c);
    Image before = frame();
    // The canvas's corner is at (24, 24) on screen, so this is canvas point (4, 14), in the red
    // upper half of a picture covering x 0..8 and y 8..16.
    ASSERT_TRUE(near(pixels::at(before, 24 + 4, 24 + 14), {255, 0, 0, 255}));

    gl->loseContext();
    Image after = frame();
    Image restored = c->readBack();
    EXPECT_TRUE(near(pixels::at(after, 24 + 4, 24 + 14), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixels::at(after, 24 + 4, 24 + 10), {0, 0, 255, 255}));
    // Canvas point (12, 4), where the live sprite now sits, must still show the blue of the clear.
    EXPECT_TRUE(near(pixels::at(after, 24 + 12, 24 + 4), {0, 0, 255, 255}));
    // Reads the canvas itself, so the restored contents are checked apart from how the scene shows
    // them.
    EXPECT_TRUE(near(pt(restored, 4, 14), {255, 0, 0, 255}));
}

TEST_F(CanvasPixels, LostContextRestoresACanvasShownOnlyThroughASprite) {
    auto scene = run();
    auto c = Canvas::create(16, 16);
    c->clear({0, 1, 0, 1});
    auto copy = Sprite::createWithTexture(c->texture());
    copy->setPosition(32, 32);
    // Only the sprite joins the scene; the canvas is never visited as a node, so its restoration
    // cannot depend on that visit.
    scene->addChild(copy);
    ASSERT_TRUE(near(pixels::at(frame(), 32, 32), {0, 255, 0, 255}));
    gl->loseContext();
    EXPECT_TRUE(near(pixels::at(frame(), 32, 32), {0, 255, 0, 255}));
}

// Hours of strokes: the record never holds more than its limit (the pixels stand in for what
// came before), and a lost context still brings back every stamp, old and new, in order.
TEST_F(CanvasPixels, ALongRunOfStampsKeepsABoundedRecordAndComesBackAfterALostContext) {
    auto c = Canvas::create(32, 32);
    c->clear({0, 1, 0, 1});
    auto red = Sprite::createWithTexture(pixels::solid(3, 3, {255, 0, 0, 255}));
    auto blue = Sprite::createWithTexture(pixels::solid(2, 2, {0, 0, 128, 128}));
    auto rubber = Sprite::createWithTexture(pixels::solid(2, 2, {0, 0, 0, 255}));
    rubber->setBlendFunc(BlendFunc::erase());
    // The left half is drawn first and never again: after a loss only the kept pixels hold it.
    auto left = Sprite::createWithTexture(redOverBlue(16, 32));
    left->setPosition(8, 16);
    c->drawNode(left.get());
    const size_t limit = c->recordLimit();
    size_t most = 0;
    // Enough stamps for the record to give way to the pixels a few times; each kind in turn, so
    // what ends on a pixel depends on the order.
    const int stamps = int(3 * limit / (4 * sizeof(Vertex)));
    for (int i = 0; i < stamps; ++i) {
        Sprite* s = i % 5 == 0 ? rubber.get() : i % 3 == 0 ? blue.get() : red.get();
        s->setPosition(float(17 + (i * 7) % 14) + 0.5f, float((i * 13) % 31) + 0.5f);
        c->drawNode(s);
        most = std::max(most, c->recordBytes());
    }
    EXPECT_GE(c->pixelsKept(), 2);
    EXPECT_LE(most, limit + 4 * sizeof(Vertex) + 64);
    EXPECT_GT(c->recordedQuads(), 0u) << "the last stamps are recorded, not read back";
    const Image before = c->readBack();
    ASSERT_TRUE(near(pt(before, 4, 28), {255, 0, 0, 255}));
    ASSERT_TRUE(near(pt(before, 4, 4), {0, 0, 255, 255}));

    gl->loseContext();
    const Image after = c->readBack();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    int differing = 0;
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) differing += !near(atRow(after, x, row), atRow(before, x, row), 1);
    EXPECT_EQ(differing, 0);
}

}  // namespace
