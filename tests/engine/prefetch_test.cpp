// Pictures decoded ahead on the worker threads: taken by get() without decoding on the engine
// thread, adopted a few a frame, kept while wanted, released with the scene that used them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pictures.h"

using namespace eng;

class Prefetch : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets = tempDir + "assets/";
        std::filesystem::create_directories(assets);
        Files::setAssetDir(assets);
        TextureCache::shared().prefetch({});
        TextureCache::shared().clear();
    }
    void TearDown() override {
        TextureCache::shared().prefetch({});
        TextureCache::shared().waitForDecodes();
        TextureCache::shared().clear();
        EngineTest::TearDown();
    }
    void picture(const std::string& name, int w, int h) {
        ASSERT_TRUE(savePNG(pictures::solidImage(w, h, {200, 200, 200, 200}), assets + name));
    }
    std::string assets;
};

TEST_F(Prefetch, APictureDecodedAheadIsTakenWithoutReadingItsFileAgain) {
    picture("ahead.png", 30, 20);
    TextureCache::shared().prefetch({"ahead.png"});
    TextureCache::shared().waitForDecodes();
    // Gone from the disk: only the background decode can still give the real picture.
    std::filesystem::remove(assets + "ahead.png");
    auto tex = TextureCache::shared().get("ahead.png");
    EXPECT_FALSE(tex->isPlaceholder());
    EXPECT_EQ(tex->size(), Size(30, 20));
    EXPECT_EQ(logCount("ahead.png"), 0);
}

TEST_F(Prefetch, FinishedDecodesBecomeTexturesAFewAFrame) {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back("p" + std::to_string(i) + ".png");
        picture(names.back(), 8, 8);
    }
    TextureCache::shared().prefetch(names);
    TextureCache::shared().waitForDecodes();
    EXPECT_EQ(TextureCache::shared().count(), 0u);
    step();
    EXPECT_EQ(TextureCache::shared().count(), Stage::kUploadsPerFrame);
    step(3);
    EXPECT_EQ(TextureCache::shared().count(), 5u);
    EXPECT_EQ(TextureCache::shared().pendingDecodes(), 0u);
}

TEST_F(Prefetch, ASceneChangeReleasesWhatNothingHoldsButKeepsWhatIsWanted) {
    picture("old.png", 8, 8);
    picture("next.png", 8, 8);
    auto scene = runScene();
    scene->addChild(Sprite::create("old.png"));
    TextureCache::shared().prefetch({"next.png"});
    TextureCache::shared().waitForDecodes();
    step();
    ASSERT_EQ(TextureCache::shared().count(), 2u);

    scene.reset();
    Stage::shared().replaceScene(Scene::create());
    step();
    const auto names = TextureCache::shared().names();
    EXPECT_EQ(names, std::vector<std::string>{"next.png"});
    // No longer wanted and held by nothing: the next change lets it go too.
    TextureCache::shared().prefetch({});
    Stage::shared().replaceScene(Scene::create());
    step();
    EXPECT_EQ(TextureCache::shared().count(), 0u);
}

TEST_F(Prefetch, EmptyingTheCacheReadsWantedPicturesAfresh) {
    picture("again.png", 8, 8);
    TextureCache::shared().prefetch({"again.png"});
    TextureCache::shared().waitForDecodes();
    step();
    ASSERT_EQ(TextureCache::shared().get("again.png")->size(), Size(8, 8));
    picture("again.png", 16, 4);  // the file changed on disk
    TextureCache::shared().clear();
    TextureCache::shared().waitForDecodes();
    EXPECT_EQ(TextureCache::shared().get("again.png")->size(), Size(16, 4));
}

TEST_F(Prefetch, AnUnreadableWantedPictureStillGetsItsPlaceholderAndOneLogLine) {
    std::vector<uint8_t> junk{1, 2, 3, 4};
    ASSERT_TRUE(Files::writeFileAtomic(assets + "broken.png", junk.data(), junk.size()));
    TextureCache::shared().prefetch({"broken.png", "missing.png"});
    TextureCache::shared().waitForDecodes();
    EXPECT_TRUE(TextureCache::shared().get("broken.png")->isPlaceholder());
    EXPECT_TRUE(TextureCache::shared().get("missing.png")->isPlaceholder());
    EXPECT_EQ(logCount("broken.png"), 1);
    EXPECT_EQ(logCount("missing.png"), 1);
}

TEST_F(Prefetch, DecodesForAnotherAssetDirectoryAreNotUsed) {
    picture("same.png", 8, 8);
    TextureCache::shared().prefetch({"same.png"});
    TextureCache::shared().waitForDecodes();
    // Another directory whose same.png is a different picture.
    const std::string other = tempDir + "other/";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(savePNG(pictures::solidImage(12, 3, {90, 90, 90, 90}), other + "same.png"));
    Files::setAssetDir(other);
    EXPECT_EQ(TextureCache::shared().get("same.png")->size(), Size(12, 3));
}

// Decoded ahead and not yet taken, then changed on disk: once the cache is emptied the picture
// is read afresh, alone or as a member of a shared page.
TEST_F(Prefetch, ADecodeAheadOfAFileChangedSinceIsNotServedAfterTheCacheIsEmptied) {
    struct Case {
        const char* what;
        bool inPage;
    };
    for (const Case c : {Case{"a picture of its own", false}, Case{"a page member", true}}) {
        SCOPED_TRACE(c.what);
        const std::string name = c.inPage ? "member.png" : "alone.png";
        picture(name, 30, 20);
        if (c.inPage) {
            picture("neighbour.png", 4, 4);
            TextureCache::shared().definePage("page", {"member.png", "neighbour.png"});
        }
        TextureCache::shared().prefetch({name});
        TextureCache::shared().waitForDecodes();
        ASSERT_GT(TextureCache::shared().decodedBytes(), 0u);
        picture(name, 10, 12);  // changed on disk
        TextureCache::shared().clear();
        TextureCache::shared().waitForDecodes();
        EXPECT_EQ(TextureCache::shared().get(name)->size(), Size(10, 12));
    }
}

// After a lost context a shared page is packed again from its files: one that no longer reads
// (an empty file) shows the placeholder in its place, and the others are as they were.
TEST_F(Prefetch, APageIsRebuiltFromTheMembersThatStillRead) {
    auto solid = [&](const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        ASSERT_TRUE(savePNG(pictures::solidImage(w, h, {r, g, b, 255}), assets + name));
    };
    solid("face.png", 10, 10, 255, 0, 0);
    solid("eyes.png", 6, 4, 0, 0, 255);
    solid("beard.png", 8, 8, 0, 255, 0);
    TextureCache::shared().definePage("faces", {"face.png", "eyes.png", "beard.png"});
    auto face = TextureCache::shared().get("face.png");
    auto eyes = TextureCache::shared().get("eyes.png");
    auto beard = TextureCache::shared().get("beard.png");
    ASSERT_TRUE(face->page());
    ASSERT_EQ(beard->page(), face->page());
    auto page = face->page();
    auto pixel = [&](const Image& img, const Texture& member) {
        const int x = int(member.pageUV().origin.x * float(img.width) + 1);
        const int y = int(member.pageUV().origin.y * float(img.height) + 1);
        const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    std::ofstream(assets + "beard.png", std::ios::trunc).close();  // zero bytes
    page->dropPixels();
    Image rebuilt;
    ASSERT_TRUE(page->reloadPixels(rebuilt));
    EXPECT_EQ(pixel(rebuilt, *face), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(rebuilt, *eyes), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(rebuilt, *beard), (std::vector<int>{255, 0, 255, 255})) << "the placeholder's magenta";
    EXPECT_EQ(logCount("beard.png"), 1);
}
