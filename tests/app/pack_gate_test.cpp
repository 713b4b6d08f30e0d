// A level opened from the map before its pack has come: the map holds behind the cover with the
// turning dots, the level is not built (no placeholder for a picture still coming), and it opens
// once the pack is in; a network failure shows the picture and the retry button, which fetches
// again. The game's own assets, but the salon's pictures left out of the asset directory until
// the test's fetcher brings them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/pack_gate.h"
#include "engine/base/files.h"
#include "engine/base/packs.h"
#include "engine/render/texture_cache.h"
#include "tests/support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class HeldFetcher : public eng::PackFetcher {
public:
    void fetch(int index, const eng::Pack& pack) override { asked.push_back(pack.name); }
    std::vector<std::string> asked;
};

class PackGate : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        real = eng::Files::assetDir();
        char pattern[] = "/tmp/mandapora-gate-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Every picture and sound but the salon's own, which come in its pack.
        std::string manifest;
        size_t offset = 0;
        for (const auto& e : fs::directory_iterator(real)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("BS_", 0) == 0) {
                manifest += "file " + name + " " + std::to_string(offset) + " " + std::to_string(e.file_size()) + "\n";
                offset += e.file_size();
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(eng::Files::readFile(e.path().string(), bytes));
                salon.insert(salon.end(), bytes.begin(), bytes.end());
            } else {
                fs::create_symlink(e.path(), fs::path(dir) / name);
            }
        }
        ASSERT_GT(offset, 0u);
        manifest = "pack salon packs/salon.pack " + std::to_string(offset) + "\n" + manifest + "need BoyBeardSalon salon\n";
        eng::Files::setAssetDir(dir);
        ASSERT_TRUE(eng::Packs::shared().load(manifest));
        eng::Packs::shared().setFetcher(&fetcher);
        go("LevelScreen");
        wait(0.35f);  // the map takes touches from here
        clearLog();
        watchSceneChanges([this](const std::string& cls, SceneChange what) { told.push_back({cls, what}); });
    }
    void TearDown() override {
        watchSceneChanges(nullptr);
        eng::Packs::shared().reset();
        resetPackGate();
        eng::Files::setAssetDir(real);
        fs::remove_all(dir);
        GameFixture::TearDown();
    }
    bool visible(const std::string& name) {
        eng::Node* n = node(name);
        return n && n->isVisible();
    }
    void deliver() { eng::Packs::shared().arrived(0, salon.data(), salon.size()); }

    std::string real, dir;
    std::vector<uint8_t> salon;
    HeldFetcher fetcher;
    std::vector<std::pair<std::string, SceneChange>> told;
};

using Told = std::vector<std::pair<std::string, SceneChange>>;

TEST_F(PackGate, ALevelWhosePackIsComingWaitsBehindTheCoverThenOpens) {
    tapNode("levelButtons[1]");
    wait(3.0f);
    EXPECT_EQ(sceneClass(), "LevelScreen");
    EXPECT_TRUE(sceneChangeWaiting());
    EXPECT_EQ(fetcher.asked, std::vector<std::string>({"salon"}));
    ASSERT_NE(node("packCover"), nullptr);
    EXPECT_TRUE(visible("packDots"));
    EXPECT_FALSE(visible("packOffline"));
    EXPECT_EQ(node("shade")->opacity(), 255);
    // A second tap on the map goes nowhere: the cover takes it.
    tap(nodeCenter("packDots"));
    EXPECT_EQ(sceneClass(), "LevelScreen");
    EXPECT_EQ(told, Told({{"BoyBeardSalon", SceneChange::Waits}}));
    deliver();
    EXPECT_FALSE(sceneChangeWaiting());
    EXPECT_EQ(told, Told({{"BoyBeardSalon", SceneChange::Waits}, {"BoyBeardSalon", SceneChange::OpensAfterWait}}));
    ASSERT_TRUE(waitForScene("BoyBeardSalon", 1.0f));
    wait(1.0f);
    EXPECT_FALSE(logged("placeholder")) << "a picture was shown before its pack came";
}

TEST_F(PackGate, ANetworkFailureShowsThePictureAndTheButtonAndARetryGoesOn) {
    tapNode("levelButtons[1]");
    wait(1.0f);
    eng::Packs::shared().failed(0);
    step();
    EXPECT_TRUE(visible("packOffline"));
    EXPECT_TRUE(visible("packRetry"));
    EXPECT_FALSE(visible("packDots"));
    // Left alone it tries again by itself now and then; the button at once.
    tapNode("packRetry");
    EXPECT_EQ(fetcher.asked, std::vector<std::string>({"salon", "salon"}));
    EXPECT_FALSE(visible("packOffline"));
    EXPECT_TRUE(visible("packDots"));
    eng::Packs::shared().failed(0);
    wait(6.0f);
    EXPECT_EQ(fetcher.asked.size(), 3u);
    deliver();
    ASSERT_TRUE(waitForScene("BoyBeardSalon", 1.0f));
    EXPECT_FALSE(logged("placeholder"));
}

TEST_F(PackGate, APackLandingWhileTheMapShowsHasTheLevelsPicturesDecodedAhead) {
    auto& cache = eng::TextureCache::shared();
    EXPECT_FALSE(cache.isWanted("BS_Bg.png")) << "the salon's pack was not in when the map entered";
    eng::Packs::shared().want("BoyBeardSalon");
    deliver();
    EXPECT_TRUE(cache.isWanted("BS_Bg.png"));
    EXPECT_TRUE(cache.isWanted("BS_Panel.png"));
    // Added to what the map wanted, not instead of it.
    EXPECT_TRUE(cache.isWanted("LS_bg.png"));
}

TEST_F(PackGate, AScenesWhosePacksAreInOpensAsTheStagesOwnChange) {
    deliver();  // not asked for: ignored
    EXPECT_FALSE(eng::Packs::shared().sceneReady("BoyBeardSalon"));
    eng::Packs::shared().want("BoyBeardSalon");
    deliver();
    tapNode("levelButtons[1]");
    EXPECT_FALSE(sceneChangeWaiting());
    EXPECT_EQ(node("packCover"), nullptr);
    EXPECT_EQ(told, Told({{"BoyBeardSalon", SceneChange::AtOnce}}));
    ASSERT_TRUE(waitForScene("BoyBeardSalon", 1.0f));
}

}  // namespace
