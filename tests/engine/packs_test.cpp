// The packs a page fetches, with a fetcher of the test's own: the order they are asked for, the
// bytes written into the asset directory, a scene ready only with every pack it needs, failures
// held until a retry, and no manifest meaning nothing to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/packs.h"

namespace {

class FakeFetcher : public eng::PackFetcher {
public:
    void fetch(int index, const eng::Pack&) override { asked.push_back(index); }
    std::vector<int> asked;
};

// Three packs: the first screens', a level's and another level's, whose scene needs all three
// (Solo needs the last without the level's).
const char* const kManifest =
    "pack first packs/first.1.pack 5\n"
    "file a.png 0 2\n"
    "file b.mp3 2 3\n"
    "pack level packs/level.2.pack 4\n"
    "file c%20d.png 0 4\n"
    "pack later packs/later.3.pack 1\n"
    "file e.png 0 1\n"
    "need Title first\n"
    "need Level first level\n"
    "need Later first level later\n"
    "need Solo first later\n";

class PacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mandapora-packs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        oldAssets = eng::Files::assetDir();
        eng::Files::setAssetDir(dir);
        packs.reset();
    }
    void TearDown() override {
        packs.reset();
        eng::Files::setAssetDir(oldAssets);
        std::filesystem::remove_all(dir);
    }
    std::string read(const std::string& name) {
        std::vector<uint8_t> bytes;
        if (!eng::Files::readFile(eng::Files::assetPath(name), bytes)) return "(none)";
        return std::string(bytes.begin(), bytes.end());
    }
    void arrive(int index, const std::string& bytes) {
        packs.arrived(index, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // The first pack as the page's loader leaves it: in before main.
    void loadWithFirstIn() {
        FILE* f = std::fopen(eng::Files::assetPath("a.png").c_str(), "wb");
        std::fputs("AB", f);
        std::fclose(f);
        f = std::fopen(eng::Files::assetPath("b.mp3").c_str(), "wb");
        std::fputs("CDE", f);
        std::fclose(f);
        ASSERT_TRUE(packs.load(kManifest));
        packs.setFetcher(&fetcher);
    }

    std::string dir, oldAssets;
    eng::Packs& packs = eng::Packs::shared();
    FakeFetcher fetcher;
};

TEST_F(PacksTest, WithoutAManifestEverySceneIsReadyAndNothingIsFetched) {
    for (const char* text : {"", "nonsense\n", "pack only-a-name\n", "file a.png 0 1\n",
                             "pack p u 2\nfile a.png 1 5\n", "pack p u 2\nfile ../x.png 0 1\n",
                             "pack p u 2\nneed S q\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(packs.load(text));
        packs.setFetcher(&fetcher);
        EXPECT_FALSE(packs.active());
        EXPECT_TRUE(packs.sceneReady("Anything"));
        packs.want("Anything");
        packs.fetchNext();
        EXPECT_TRUE(fetcher.asked.empty());
    }
}

TEST_F(PacksTest, PacksWhoseFilesAreInCountAsArrivedAndTheRestComeInOrder) {
    loadWithFirstIn();
    EXPECT_EQ(packs.state(0), eng::Packs::State::Arrived);
    EXPECT_TRUE(packs.sceneReady("Title"));
    EXPECT_FALSE(packs.sceneReady("Level"));
    EXPECT_TRUE(packs.sceneReady("NotNamed"));
    packs.fetchNext();
    packs.fetchNext();  // one at a time
    ASSERT_EQ(fetcher.asked, std::vector<int>({1}));
    arrive(1, "WXYZ");
    EXPECT_EQ(read("c d.png"), "WXYZ");
    EXPECT_TRUE(packs.sceneReady("Level"));
    EXPECT_FALSE(packs.sceneReady("Later"));
    EXPECT_EQ(fetcher.asked, std::vector<int>({1, 2}));
    arrive(2, "Q");
    EXPECT_TRUE(packs.sceneReady("Later"));
    EXPECT_EQ(fetcher.asked.size(), 2u);
}

TEST_F(PacksTest, AWantedScenesPacksGoNextButTheFetchUnderWayFinishesFirst) {
    const char* manifest =
        "pack first f 1\nfile a.png 0 1\n"
        "pack one o 1\nfile b.png 0 1\n"
        "pack two t 1\nfile c.png 0 1\n"
        "pack three h 1\nfile d.png 0 1\n"
        "need Three first three\n";
    ASSERT_TRUE(packs.load(manifest));
    packs.setFetcher(&fetcher);
    packs.fetchNext();
    ASSERT_EQ(fetcher.asked, std::vector<int>({0}));
    packs.want("Three");
    EXPECT_EQ(fetcher.asked, std::vector<int>({0}));
    arrive(0, "a");
    EXPECT_EQ(fetcher.asked, std::vector<int>({0, 3}));
    arrive(3, "d");
    EXPECT_TRUE(packs.sceneReady("Three"));
    // Then the rest in order again.
    EXPECT_EQ(fetcher.asked, std::vector<int>({0, 3, 1}));
}

TEST_F(PacksTest, ShortOrLongBytesAndNetworkErrorsFailUntilARetry) {
    loadWithFirstIn();
    int changes = 0;
    packs.setChangeHook([&] { ++changes; });
    packs.want("Level");
    for (const std::string& wrong : {std::string("WXY"), std::string("WXYZ!")}) {
        SCOPED_TRACE(wrong);
        arrive(1, wrong);
        EXPECT_EQ(packs.state(1), eng::Packs::State::Failed);
        EXPECT_TRUE(packs.sceneFailed("Level"));
        EXPECT_FALSE(packs.sceneReady("Level"));
        EXPECT_EQ(read("c d.png"), "(none)");
        // Nothing more is asked for until a retry: the network is gone.
        const size_t asked = fetcher.asked.size();
        packs.fetchNext();
        EXPECT_EQ(fetcher.asked.size(), asked);
        packs.retry();
        EXPECT_EQ(fetcher.asked.size(), asked + 1);
        EXPECT_EQ(fetcher.asked.back(), 1);
    }
    packs.failed(1);
    EXPECT_TRUE(packs.sceneFailed("Level"));
    packs.retry();
    arrive(1, "WXYZ");
    EXPECT_TRUE(packs.sceneReady("Level"));
    EXPECT_FALSE(packs.sceneFailed("Level"));
    EXPECT_GE(changes, 4);
}

TEST_F(PacksTest, AnotherPacksFailureHoldsAMissingOneButNotAReadyScene) {
    loadWithFirstIn();
    packs.fetchNext();  // the level's pack
    packs.failed(1);
    EXPECT_TRUE(packs.sceneFailed("Later"));  // needs the failed one
    EXPECT_TRUE(packs.sceneFailed("Solo"));   // its own not fetched until a retry
    EXPECT_FALSE(packs.sceneFailed("Title")); // all in
    packs.retry();
    arrive(1, "WXYZ");
    // later's fetch under way, then lost: the level is in and waits on nothing.
    packs.failed(2);
    EXPECT_FALSE(packs.sceneFailed("Level"));
    EXPECT_TRUE(packs.sceneFailed("Later"));
}

TEST_F(PacksTest, ProgressCountsTheBytesOfEveryPackTheSceneNeeds) {
    loadWithFirstIn();
    packs.want("Later");
    // first (5 bytes) in, level (4) half way, later (1) not yet.
    packs.progress(1, 2);
    EXPECT_FLOAT_EQ(packs.sceneProgress("Later"), 7.0f / 10.0f);
    arrive(1, "WXYZ");
    EXPECT_FLOAT_EQ(packs.sceneProgress("Later"), 9.0f / 10.0f);
    EXPECT_TRUE(packs.coming("e.png"));
    EXPECT_FALSE(packs.coming("c d.png"));
    arrive(2, "Q");
    EXPECT_FLOAT_EQ(packs.sceneProgress("Later"), 1.0f);
    EXPECT_FALSE(packs.coming("e.png"));
}

}  // namespace
