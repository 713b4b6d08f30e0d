// A context lost for real (its GL names gone, a new context made): what was drawn comes back and
// reads back as drawn, a save asked for while the context is gone waits for it, and one whose
// picture never comes is a failed save that leaves no file.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/picture_writer.h"
#include "tests/render/lost_context.h"
#include "tests/render/pixel_support.h"

namespace {

using namespace eng;
using pixels::near;
using pixels::RGBA;

class LostContextPixels : public pixels::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("mandapora-lost-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "picture.png").string();
    }
    void TearDown() override {
        PictureWriter::shared().waitIdle();
        std::filesystem::remove_all(dir);
        PixelTest::TearDown();
    }
    // Blue, with a red square in its upper left quarter.
    Ref<Canvas> drawn() {
        auto c = Canvas::create(16, 16);
        c->clear({0, 0, 1, 1});
        auto red = Sprite::createWithTexture(pixels::solid(8, 8, {255, 0, 0, 255}));
        red->setPosition(4, 12);
        c->drawNode(red.get());
        return c;
    }
    static void expectDrawn(const Image& img) {
        ASSERT_EQ(img.width, 16);
        ASSERT_EQ(img.height, 16);
        EXPECT_TRUE(near(pixels::atRow(img, 3, 3), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixels::atRow(img, 12, 12), {0, 0, 255, 255}));
    }
    // A frame that reads nothing back (none can be while the context is gone), after the writer.
    static void step() {
        PictureWriter::shared().waitIdle();
        Stage::shared().step(1.0f / 60);
    }
    std::filesystem::path dir;
    std::string path;
    std::vector<bool> results;
};

TEST_F(LostContextPixels, ACanvasReadsBackAsDrawnInTheNewContext) {
    auto c = drawn();
    auto scene = run();
    auto shown = Sprite::createWithTexture(c->texture());
    shown->setPosition(32, 32);
    scene->addChild(shown);
    frame();
    pixels::loseContextForReal(*gl);
    // The old context's names, deleted in the new one, must not fail the read.
    const Image back = c->readBack();
    ASSERT_FALSE(back.empty()) << "no read-back after the context came back";
    expectDrawn(back);
    EXPECT_TRUE(near(pixels::at(frame(), 32 - 4, 32 + 4), {255, 0, 0, 255}));
}

TEST_F(LostContextPixels, NothingIsReadBackWhileTheContextIsGone) {
    auto c = drawn();
    pixels::ContextGone gone(*gl);
    EXPECT_TRUE(c->readBack().empty());
    Image img;
    EXPECT_FALSE(gl->readFrame(img));
    EXPECT_FALSE(c->saveToFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Strokes go on while the context is gone (a device's frames run on until it reports the loss):
// the record passes its limit, but pixels that cannot be read are not kept in its place, so the
// new context replays all of it.
TEST_F(LostContextPixels, ARecordPastItsLimitWhileTheContextIsGoneKeepsNoBlankPixels) {
    auto c = Canvas::create(32, 32);
    c->clear({0, 1, 0, 1});
    auto left = Sprite::createWithTexture(pixels::solid(16, 32, {255, 0, 0, 255}));
    left->setPosition(8, 16);
    c->drawNode(left.get());
    auto dot = Sprite::createWithTexture(pixels::solid(2, 2, {0, 0, 255, 255}));
    dot->setPosition(24, 16);
    {
        pixels::ContextGone gone(*gl);
        const int stamps = int(c->recordLimit() / (4 * sizeof(Vertex))) + 8;
        for (int i = 0; i < stamps; ++i) c->drawNode(dot.get());
        EXPECT_EQ(c->pixelsKept(), 0) << "pixels kept that could not be read";
        gone.back();
        const Image img = c->readBack();
        ASSERT_FALSE(img.empty());
        EXPECT_TRUE(near(pixels::atRow(img, 4, 4), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixels::atRow(img, 24, 15), {0, 0, 255, 255}));
    }
    // Once they can be read, they are kept, and they are the canvas's.
    c->drawNode(dot.get());
    EXPECT_EQ(c->pixelsKept(), 1);
    pixels::loseContextForReal(*gl);
    EXPECT_TRUE(near(pixels::atRow(c->readBack(), 4, 4), {255, 0, 0, 255}));
}

// The context goes before a save is asked for; when it comes back, in frames since the save.
struct SaveCase {
    const char* what;
    int backAt;  // 0: before the save; INT_MAX: not within the save's tries
    bool written;
};

class LostContextSave : public LostContextPixels, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(LostContextSave, TheFileIsThePictureDrawnOrThereIsNone) {
    const SaveCase& k = GetParam();
    // An older picture at the path, which a failed save must not leave passing for this one.
    ASSERT_TRUE(savePNG(Image{2, 2, std::vector<uint8_t>(16, 255)}, path));
    auto c = drawn();
    auto scene = run();
    std::optional<pixels::ContextGone> gone(std::in_place, *gl);
    if (k.backAt == 0) gone->back();
    c->saveToFileLater(path, [&](bool written) { results.push_back(written); });
    for (int f = 1; f <= 60 && results.empty(); ++f) {
        step();
        if (f == k.backAt) gone->back();
    }
    gone.reset();
    ASSERT_EQ(results, std::vector<bool>{k.written});
    EXPECT_EQ(PictureWriter::shared().lastSaveFailed(path), !k.written);
    if (!k.written) {
        EXPECT_FALSE(std::filesystem::exists(path)) << "an older picture passes for the one not made";
        return;
    }
    Image file;
    std::string error;
    ASSERT_TRUE(loadPNG(path, file, error)) << error;
    expectDrawn(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, LostContextSave,
                         ::testing::Values(SaveCase{"backBeforeTheSave", 0, true},
                                           SaveCase{"backThreeFramesLater", 3, true},
                                           SaveCase{"notBackInTime", INT_MAX, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
