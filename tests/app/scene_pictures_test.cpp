// What each scene states where it registers must stay true to the scene: a picture a scene loads
// that its list lacks is decoded on the engine thread in the frame it is needed (its backdrop's
// band strips too, which follow from the pictures it states), and a scene that states no
// pictures, a level twice or a successor that does not exist is a mistake in its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/game_state.h"
#include "app/scene_pictures.h"
#include "engine/base/files.h"
#include "engine/base/registry.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/bands.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"

namespace {

// The game's own scenes: those registered as the library loaded, before any test adds a probe.
const std::vector<std::string> kGameScenes = eng::SceneRegistry::names();

class ScenePictures : public GameFixture {
protected:
    // Builds the scene with nothing decoded ahead and returns what it loaded in its first seconds.
    std::vector<std::string> loadedBy(const std::string& sceneClass) {
        eng::Stage::shared().setSceneEnterHook(nullptr);
        eng::TextureCache::shared().prefetch({});
        eng::TextureCache::shared().waitForDecodes();
        go("SplashScreen");
        eng::TextureCache::shared().clear();
        go(sceneClass);
        wait(2.5f);
        return eng::TextureCache::shared().names();
    }
};

TEST_F(ScenePictures, EverySceneLoadsOnlyWhatTheTableListsAndTheTableNamesRealFiles) {
    WhichBeard = 4;
    DressUpItem[1] = 3;
    cakeItem[2] = 2;
    WhichRing[1][2] = 3;
    for (const std::string& cls : kGameScenes) {
        // The splash gives way to the title screen before the wait is over.
        if (cls == "SplashScreen") continue;
        SCOPED_TRACE(cls);
        const auto listed = scenePictures(cls);
        for (const auto& name : listed) EXPECT_TRUE(eng::Files::exists(eng::Files::assetPath(name))) << name;
        // The salon and the dress-up levels start over from their own first pictures.
        if (cls == "BoyBeardSalon") WhichBeard = 0;
        for (const auto& name : loadedBy(cls)) {
            // What a scene asks for ahead itself (a dress-up's next pictures) is not its build.
            if (eng::TextureCache::shared().isWanted(name)) continue;
            EXPECT_TRUE(std::find(listed.begin(), listed.end(), name) != listed.end()) << name << " is not listed";
        }
    }
}

TEST_F(ScenePictures, EveryRegisteredSceneStatesPicturesThatExistAndScenesThatDo) {
    ASSERT_NE(std::find(kGameScenes.begin(), kGameScenes.end(), "SplashScreen"), kGameScenes.end());
    for (const auto& cls : kGameScenes) {
        SCOPED_TRACE(cls);
        const auto listed = scenePictures(cls);
        EXPECT_FALSE(listed.empty()) << cls << " states no pictures";
        for (const auto& name : listed) EXPECT_TRUE(eng::Files::exists(eng::Files::assetPath(name))) << name;
        for (const auto& next : scenesAfter(cls)) EXPECT_TRUE(eng::SceneRegistry::has(next)) << next;
    }
}

TEST_F(ScenePictures, EachLevelFromOneToTheCountHasExactlyOneScene) {
    const int levels = eng::SceneRegistry::levelCount();
    ASSERT_GT(levels, 0);
    for (int level = 1; level <= levels; ++level) {
        const auto stating = std::count_if(kGameScenes.begin(), kGameScenes.end(), [level](const std::string& cls) {
            return eng::SceneRegistry::facts(cls)->level == level;
        });
        EXPECT_EQ(stating, 1) << "level " << level;
    }
}

TEST_F(ScenePictures, ADressUpStillWantsItsNextPicturesOnceTheStageHasAskedAhead) {
    // Entering through the stage, whose hook replaces what is wanted with what may follow.
    installPicturePrefetch();
    for (const char* cls : {"girl_dressup", "boy_dressup"}) {
        SCOPED_TRACE(cls);
        go(cls);
        const auto next = std::string(cls) == "girl_dressup" ? "GD_hair_2.png" : "BD_dress_1_2.png";
        EXPECT_TRUE(eng::TextureCache::shared().isWanted(next));
        EXPECT_TRUE(eng::TextureCache::shared().isWanted(scenePictures(scenesAfter(cls).front()).front()));
    }
}

// A change the game saw coming (to a scene after the running one) reads none of the new scene's
// band strips on the engine thread in its first frame: they were decoded ahead with its pictures,
// for the sides the window has bands on.
TEST_F(ScenePictures, AChangeSeenComingReadsNoBandStripInTheNewScenesFirstFrame) {
    auto& cache = eng::TextureCache::shared();
    for (const auto& [w, h] : {std::pair{1000, 800}, std::pair{390, 844}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        launch(w, h);
        const eng::View& view = *eng::Stage::shared().view();
        const auto sides = eng::BandPictures::sidesShown(view.frameRect(), view.windowSize());
        ASSERT_EQ(sides.size(), 2u);
        for (const std::string& cls : kGameScenes) {
            for (const std::string& next : scenesAfter(cls)) {
                SCOPED_TRACE(cls + " to " + next);
                go(cls);
                cache.waitForDecodes();
                const auto ahead = eng::BandPictures::stripsOf(scenePictures(next), view.frameRect(),
                                                               view.windowSize(), view.designSize());
                std::map<std::string, int> readsBefore;
                for (const auto& strip : ahead) readsBefore[strip] = cache.readsOnCaller(strip);
                go(next);
                const eng::Sprite* back = eng::backdropOf(scene());
                ASSERT_NE(back, nullptr);
                for (auto side : sides) {
                    const std::string strip = eng::BandPictures::bandName(back->picture(), side);
                    if (!eng::Files::exists(eng::Files::assetPath(strip))) continue;
                    ASSERT_TRUE(readsBefore.count(strip)) << strip << " was not decoded ahead";
                    EXPECT_EQ(cache.readsOnCaller(strip), readsBefore[strip]) << strip << " was read in the first frame";
                }
            }
        }
    }
}

TEST_F(ScenePictures, TheBandStripsBesideTheNextBackdropAreWantedForTheWindowsShape) {
    struct Case {
        int width, height;
        std::vector<std::string> wanted, notWanted;
    };
    const std::vector<Case> cases = {
        {1024, 1280, {"MS_bg_left.png", "MS_bg_right.png"}, {"MS_bg_top.png", "MS_bg_bottom.png"}},
        {768, 1600, {"MS_bg_top.png", "MS_bg_bottom.png"}, {"MS_bg_left.png", "MS_bg_right.png"}},
        {768, 1280, {}, {"MS_bg_left.png", "MS_bg_right.png", "MS_bg_top.png", "MS_bg_bottom.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        launch(c.width, c.height);  // the splash, followed by the title
        step();
        for (const auto& name : c.wanted) EXPECT_TRUE(eng::TextureCache::shared().isWanted(name)) << name;
        for (const auto& name : c.notWanted) EXPECT_FALSE(eng::TextureCache::shared().isWanted(name)) << name;
    }
}

TEST_F(ScenePictures, EachLevelLeadsToTheNextAndBackToTheMap) {
    EXPECT_EQ(scenesAfter("SplashScreen"), std::vector<std::string>{"MainScreen"});
    EXPECT_EQ(scenesAfter("girl_dressup").front(), "boy_dressup");
    EXPECT_EQ(scenesAfter("RingCeremony").front(), "PhotoShoot1");
    whichLevel = 6;
    EXPECT_EQ(scenesAfter("LevelScreen").front(), "cakeDecoration");
}

}  // namespace
