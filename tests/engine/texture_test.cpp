#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/storage_faults.h"

using namespace eng;

class Pictures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets = tempDir + "assets/";
        ASSERT_TRUE(Files::setWritableDir(tempDir));
        std::filesystem::create_directories(assets);
        Files::setAssetDir(assets);
    }
    static Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        Image img;
        img.width = w;
        img.height = h;
        for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, a});
        return img;
    }
    void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string assets;
};

TEST_F(Pictures, SaveWritesStraightAlphaAndLoadPremultiplies) {
    // Premultiplied half-transparent red: (128, 0, 0, 128) is straight (255, 0, 0, 128).
    Image img = solid(3, 2, 128, 0, 0, 128);
    img.rgba[0] = 0;  // one transparent-black pixel stays black
    img.rgba[3] = 0;
    ASSERT_TRUE(savePNG(img, assets + "half.png"));
    Image back;
    std::string error;
    ASSERT_TRUE(loadPNG(assets + "half.png", back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba[4], 128);
    EXPECT_EQ(back.rgba[7], 128);
    EXPECT_EQ(back.rgba[0], 0);
    auto tex = TextureCache::shared().get("half.png");
    EXPECT_FALSE(tex->isPlaceholder());
    EXPECT_EQ(tex->size(), Size(3, 2));
}

TEST_F(Pictures, TheCacheKeepsOneTexturePerNameAndSpritesKeepTheirsWhenItIsEmptied) {
    ASSERT_TRUE(savePNG(solid(40, 20, 0, 255, 0, 255), assets + "green.png"));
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
    ASSERT_TRUE(savePNG(solid(10, 30, 0, 0, 255, 255), assets + "green.png"));
    auto d = Sprite::create("green.png");
    EXPECT_NE(d->texture(), a->texture());
    EXPECT_EQ(d->contentSize(), Size(10, 30));
    EXPECT_EQ(a->contentSize(), Size(40, 20));
}

TEST_F(Pictures, ChangingThePictureTakesItsFullSizeAndKeepsTheRest) {
    ASSERT_TRUE(savePNG(solid(40, 20, 0, 255, 0, 255), assets + "small.png"));
    ASSERT_TRUE(savePNG(solid(100, 80, 0, 0, 255, 255), assets + "big.png"));
    auto s = Sprite::create("small.png");
    s->setPosition(5, 6);
    s->setScale(2);
    s->setAnchor({0, 1});
    s->setPicture("big.png");
    EXPECT_EQ(s->contentSize(), Size(100, 80));
    EXPECT_EQ(s->position(), Vec2(5, 6));
    EXPECT_EQ(s->scale(), 2);
    EXPECT_EQ(s->anchor(), Vec2(0, 1));
}

namespace {
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG whose header claims the given size, with a valid CRC and no pixel data.
std::vector<uint8_t> headerOnlyPNG(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    auto be = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    be(w);
    be(h);
    out.insert(out.end(), {8, 6, 0, 0, 0});
    const uint32_t crc = crc32(out.data() + 12, 17);
    be(uint32_t(crc));
    return out;
}
}  // namespace

TEST_F(Pictures, UnreadablePicturesGiveTheVisiblePlaceholderAndOneLogLine) {
    ASSERT_TRUE(savePNG(solid(16, 16, 255, 255, 255, 255), assets + "good.png"));
    std::vector<uint8_t> good;
    ASSERT_TRUE(Files::readFile(assets + "good.png", good));
    writeBytes(assets + "truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
    writeBytes(assets + "text.png", {'h', 'e', 'l', 'l', 'o'});
    writeBytes(assets + "huge.png", headerOnlyPNG(100000, 100000));
    writeBytes(assets + "wide.png", headerOnlyPNG(kMaxImageSide + 1, 1));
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
        EXPECT_TRUE(Sprite::create(name)->texture()->isPlaceholder());
        EXPECT_EQ(logCount(name), 1);
    }
    // Visible: opaque and not one flat colour.
    auto tex = TextureCache::shared().get("missing.png");
    const auto& px = tex->image().rgba;
    EXPECT_EQ(px[3], 255);
    EXPECT_NE(std::memcmp(px.data(), px.data() + 8 * 4, 4), 0);
}

TEST_F(Pictures, OversizedHeadersAreRejectedBeforeDecoding) {
    Image img;
    std::string error;
    EXPECT_FALSE(decodePNG(headerOnlyPNG(kMaxImageSide + 1, 16), img, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(img.empty());
}

TEST_F(Pictures, PicturesTheGameWroteAreReadByPathFreshAndEmptyWhenUnreadable) {
    const std::string path = Files::writableFile("saveImage.png");
    ASSERT_TRUE(savePNG(solid(12, 10, 1, 2, 3, 255), path));
    auto s = Sprite::createFromFile(path);
    ASSERT_TRUE(s->texture());
    EXPECT_EQ(s->contentSize(), Size(12, 10));
    EXPECT_EQ(TextureCache::shared().count(), 0u);  // never cached
    ASSERT_TRUE(savePNG(solid(30, 5, 1, 2, 3, 255), path));
    EXPECT_EQ(Sprite::createFromFile(path)->contentSize(), Size(30, 5));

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
        EXPECT_EQ(!p.empty(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(p, std::string("/data/") + c.name);
        }
    }
    EXPECT_EQ(Files::join("/data", "x"), "/data/x");
}

namespace {
// A whole file that declares w x h: header, one tiny data chunk, end.
std::vector<uint8_t> claimingPNG(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = headerOnlyPNG(w, h);
    auto chunk = [&](const char* type, std::vector<uint8_t> data) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(data.size() >> s));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        const uint32_t crc = crc32(out.data() + start, out.size() - start);
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
    };
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return out;
}

}  // namespace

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
             std::ofstream(p, std::ios::binary) << "\x89PNG\r\n\x1a\n";
             std::filesystem::resize_file(p, std::uintmax_t(1) << 30);  // sparse
         }},
        {"bomb8192.png", [this](const std::string& p) { writeBytes(p, claimingPNG(8192, 8192)); }},
        {"bomb4096.png", [this](const std::string& p) { writeBytes(p, claimingPNG(4096, 4096)); }},
        {"tall.png", [this](const std::string& p) { writeBytes(p, claimingPNG(1, kMaxImageSide + 1)); }},
    };
    for (const Case& c : cases) c.make(assets + c.name);
    // The decoders are running before the limit, as they are in play.
    ASSERT_TRUE(savePNG(solid(8, 8, 1, 2, 3, 255), assets + "small.png"));
    TextureCache::shared().prefetch({"small.png"});
    TextureCache::shared().waitForDecodes();
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    std::vector<bool> placeholders;
    {
        MemoryLimit little(size_t(48) << 20);
        TextureCache::shared().prefetch(names);
        TextureCache::shared().waitForDecodes();
        for (const Case& c : cases) placeholders.push_back(Sprite::create(c.name)->texture()->isPlaceholder());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(placeholders[i]);
        EXPECT_EQ(logCount(names[i]), 1);
    }
    EXPECT_EQ(logCount("gigabyte.png is 1024 MB"), 1);
    EXPECT_EQ(logCount("bomb8192.png declares 8192x8192"), 1);
    EXPECT_EQ(logCount("bomb4096.png declares 4096x4096"), 1);
}
