/*
 * Checks how pictures travel from PNG files on disk through the decoder and the shared texture
 * cache into sprites. Tests write real files into a temporary asset folder by full path, then ask
 * for them by bare name, so saving, lookup and decoding run together. The cache is one object
 * shared by the whole process, which is why tests clear it themselves before counting entries or
 * forcing a new look at the disk. Bad input is covered for both routes: a named picture falls back
 * to a placeholder, while one opened by path has no texture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/storage_faults.h"

using namespace eng;
using namespace pictures;

class Pictures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The trailing slash lets tests append a bare file name. The folder sits inside the
        // writable directory, so a file the game writes there is not found under the same name as
        // an asset.
        assets = tempDir + "assets/";
        ASSERT_TRUE(Files::setWritableDir(tempDir));
        std::filesystem::create_directories(assets);
        Files::setAssetDir(assets);
    }
    std::string assets;
};

TEST_F(Pictures, SaveWritesStraightAlphaAndLoadPremultiplies) {
    // Premultiplied half-transparent red: (128, 0, 0, 128) is straight (255, 0, 0, 128).
    Image img = solidImage(3, 2, {128, 0, 0, 128});
    img.rgba[0] = 0;  // one transparent-black pixel stays black
    img.rgba[3] = 0;
    ASSERT_TRUE(savePNG(img, assets + "half.png"));
    Image back;
    std::string error;
    ASSERT_TRUE(loadPNG(assets + "half.png", back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    // Index 4 is the red of the second pixel and 7 its alpha. The file holds straight red 255 with
    // alpha 128, and loading multiplies back: 255 * 128 / 255 = 128. A loader that skipped this
    // step would give 255.
    EXPECT_EQ(back.rgba[4], 128);
    EXPECT_EQ(back.rgba[7], 128);
    EXPECT_EQ(back.rgba[0], 0);
    auto tex = TextureCache::shared().get("half.png");
    EXPECT_FALSE(tex->isPlaceholder());
    EXPECT_EQ(tex->size(), Size(3, 2));
}

TEST_F(Pictures, TheCacheKeepsOneTexturePerNameAndSpritesKeepTheirsWhenItIsEmptied) {
    ASSERT_TRUE(savePNG(solidImage(40, 20, {0, 255, 0, 255}), assets + "green.png"));
    auto a = Sprite::create("green.png");
    auto b = Sprite::create("green.png");
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(a->contentSize(), Size(40, 20));
    TextureCache::shared().clear();
    EXPECT_EQ(TextureCache::shared().count(), 0u);
    EXPECT_EQ(a->texture()->width(), 40);
    // Unchanged on disk and still shown: taken back, not decoded a second time.
    auto c = Sprite::create("green.png");
    EXPECT_EQ(c->texture(), a->texture());
    // Changed on disk: read afresh, while the sprites keep the old one.
    TextureCache::shared().clear();
    ASSERT_TRUE(savePNG(solidImage(10, 30, {0, 0, 255, 255}), assets + "green.png"));
    auto d = Sprite::create("green.png");
    // The first sprite still holds the old texture, so the new one cannot reuse its address and
    // the comparison is meaningful.
    EXPECT_NE(d->texture(), a->texture());
    EXPECT_EQ(d->contentSize(), Size(10, 30));
    EXPECT_EQ(a->contentSize(), Size(40, 20));
}

TEST_F(Pictures, ChangingThePictureTakesItsFullSizeAndKeepsTheRest) {
    ASSERT_TRUE(savePNG(solidImage(40, 20, {0, 255, 0, 255}), assets + "small.png"));
    ASSERT_TRUE(savePNG(solidImage(100, 80, {0, 0, 255, 255}), assets + "big.png"));
    auto s = Sprite::create("small.png");
    s->setPosition(5, 6);
    s->setScale(2);
    s->setAnchor({0, 1});
    s->setPicture("big.png");
    // The content size is the picture's own, 100x80, and not 200x160, although the scale of 2
    // stays in force.
    EXPECT_EQ(s->contentSize(), Size(100, 80));
    EXPECT_EQ(s->position(), Vec2(5, 6));
    EXPECT_EQ(s->scale(), 2);
    EXPECT_EQ(s->anchor(), Vec2(0, 1));
}


TEST_F(Pictures, UnreadablePicturesGiveTheVisiblePlaceholderAndOneLogLine) {
    ASSERT_TRUE(savePNG(solidImage(16, 16, {255, 255, 255, 255}), assets + "good.png"));
    std::vector<uint8_t> good;
    ASSERT_TRUE(Files::readFile(assets + "good.png", good));
    // Half the file keeps the PNG signature but loses the end, so the failure comes after the
    // bytes have been recognised as a PNG.
    writeBytes(assets + "truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
    writeBytes(assets + "text.png", {'h', 'e', 'l', 'l', 'o'});
    writeBytes(assets + "huge.png", pngHeaderClaiming(100000, 100000));
    // Only the width is over the limit, and by a single pixel, which pins the boundary.
    writeBytes(assets + "wide.png", pngHeaderClaiming(kMaxImageSide + 1, 1));
    // No file is made for the first and last names: one is simply absent, the other points outside
    // the asset folder.
    for (const char* name : {"missing.png", "truncated.png", "text.png", "huge.png", "wide.png", "../escape.png"}) {
        SCOPED_TRACE(name);
        auto s = Sprite::create(name);
        ASSERT_TRUE(s->texture());
        EXPECT_TRUE(s->texture()->isPlaceholder());
        EXPECT_EQ(s->contentSize(), Size(TextureCache::kPlaceholderSide, TextureCache::kPlaceholderSide));
        Sprite::create(name);  // asked again: still one line
        EXPECT_EQ(logCount(name), 1);
        // Once a run: the camera empties the cache on every visit.
        TextureCache::shared().clear();
        // The clear drops the cached placeholder, so this is a new attempt. The count stays at 1
        // only if the memory of reported names outlives the cache entries.
        EXPECT_TRUE(Sprite::create(name)->texture()->isPlaceholder());
        EXPECT_EQ(logCount(name), 1);
    }
    // Visible: opaque and not one flat colour.
    auto tex = TextureCache::shared().get("missing.png");
    const auto& px = tex->image().rgba;
    EXPECT_EQ(px[3], 255);
    // Four bytes make a pixel, so this compares pixel 0 with pixel 8, bytes 0-3 against bytes
    // 32-35.
    EXPECT_NE(std::memcmp(px.data(), px.data() + 8 * 4, 4), 0);
}

TEST_F(Pictures, OversizedHeadersAreRejectedBeforeDecoding) {
    Image img;
    std::string error;
    EXPECT_FALSE(decodePNG(pngHeaderClaiming(kMaxImageSide + 1, 16), img, error));
    EXPECT_FALSE(error.empty());
    // A refused picture must leave the output image empty as well as fill in the reason.
    EXPECT_TRUE(img.empty());
}

TEST_F(Pictures, PicturesTheGameWroteAreReadByPathFreshAndEmptyWhenUnreadable) {
    const std::string path = Files::writableFile("saveImage.png");
    ASSERT_TRUE(savePNG(solidImage(12, 10, {1, 2, 3, 255}), path));
    auto s = Sprite::createFromFile(path);
    ASSERT_TRUE(s->texture());
    EXPECT_EQ(s->contentSize(), Size(12, 10));
    // The count covers the whole cache, so it also relies on the cache being empty when the test
    // starts.
    EXPECT_EQ(TextureCache::shared().count(), 0u);  // never cached
    ASSERT_TRUE(savePNG(solidImage(30, 5, {1, 2, 3, 255}), path));
    EXPECT_EQ(Sprite::createFromFile(path)->contentSize(), Size(30, 5));

    // Unlike a named asset, a missing file gives a sprite with a null texture and zero size, so
    // callers have to check for it.
    auto none = Sprite::createFromFile(Files::writableFile("nothere.png"));
    EXPECT_FALSE(none->texture());
    EXPECT_EQ(none->contentSize(), Size(0, 0));
}

TEST(Files, NamesNeverEscapeTheirDirectory) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"saveImage.png", true}, {"music 3.mp3", true}, {"", false},        {"a/b.png", false},
                          {"../x.png", false},     {"..", false},         {"a\\b", false},    {"/etc/passwd", false}};
    for (const auto& c : cases) {
        const std::string p = Files::join("/data/", c.name);
        // Refusal is signalled by an empty string, not by an error.
        EXPECT_EQ(!p.empty(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(p, std::string("/data/") + c.name);
        }
    }
    // A directory given without its final slash gets one.
    EXPECT_EQ(Files::join("/data", "x"), "/data/x");
}


// A picture file that would take far more memory than any picture of the game: refused before
// anything is allocated, on the engine thread and on the decoders alike, under a memory limit
// that the old full read or full decode would have run into.
TEST_F(Pictures, OversizedPictureFilesAreRefusedBeforeAnyAllocation) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"gigabyte.png", [](const std::string& p) {
             // The temporary stream closes at the end of this statement, so the signature is on
             // disk before the file is stretched to 1 GiB.
             std::ofstream(p, std::ios::binary) << "\x89PNG\r\n\x1a\n";
             std::filesystem::resize_file(p, std::uintmax_t(1) << 30);  // sparse
         }},
        {"bomb8192.png", [](const std::string& p) { writeBytes(p, pngClaiming(8192, 8192)); }},
        {"bomb4096.png", [](const std::string& p) { writeBytes(p, pngClaiming(4096, 4096)); }},
        {"tall.png", [](const std::string& p) { writeBytes(p, pngClaiming(1, kMaxImageSide + 1)); }},
    };
    for (const Case& c : cases) c.make(assets + c.name);
    // The decoders are running before the limit, as they are in play.
    ASSERT_TRUE(savePNG(solidImage(8, 8, {1, 2, 3, 255}), assets + "small.png"));
    TextureCache::shared().prefetch({"small.png"});
    TextureCache::shared().waitForDecodes();
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    // Results are gathered under the limit and checked after it, so that building failure messages
    // does not need memory while it is scarce.
    std::vector<bool> placeholders;
    {
        // 48 MiB is less than either bomb needs at four bytes a pixel: 4096x4096 takes 64 MiB and
        // 8192x8192 takes 256 MiB.
        MemoryLimit little(size_t(48) << 20);
        TextureCache::shared().prefetch(names);
        TextureCache::shared().waitForDecodes();
        for (const Case& c : cases) placeholders.push_back(Sprite::create(c.name)->texture()->isPlaceholder());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(placeholders[i]);
        // Each name was asked for twice, by the prefetch and by the sprite, yet must be reported
        // once.
        EXPECT_EQ(logCount(names[i]), 1);
    }
    // 2^30 bytes are 1024 MB. The wording shows the file was turned away for its size on disk, the
    // next two for their declared dimensions.
    EXPECT_EQ(logCount("gigabyte.png is 1024 MB"), 1);
    EXPECT_EQ(logCount("bomb8192.png declares 8192x8192"), 1);
    EXPECT_EQ(logCount("bomb4096.png declares 4096x4096"), 1);
}
