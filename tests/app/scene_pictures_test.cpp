// The table of pictures each scene shows at first must stay true to the scenes: a picture a scene
// loads that the table lacks is decoded on the engine thread in the frame it is needed.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_state.h"
#include "app/scene_pictures.h"
#include "engine/base/files.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"

namespace {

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
    for (const char* cls : {"MainScreen", "LevelScreen", "BoyBeardSalon", "HairDesign", "girl_dressup", "boy_dressup",
                            "RingDecoration", "cakeDecoration", "tilakJal", "RingCeremony", "PhotoShoot1"}) {
        SCOPED_TRACE(cls);
        const auto listed = scenePictures(cls);
        for (const auto& name : listed) EXPECT_TRUE(eng::Files::exists(eng::Files::assetPath(name))) << name;
        // The salon and the dress-up levels start over from their own first pictures.
        if (std::string(cls) == "BoyBeardSalon") WhichBeard = 0;
        for (const auto& name : loadedBy(cls)) {
            // What a scene asks for ahead itself (a dress-up's next pictures) is not its build.
            if (eng::TextureCache::shared().isWanted(name)) continue;
            EXPECT_TRUE(std::find(listed.begin(), listed.end(), name) != listed.end()) << name << " is not listed";
        }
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

TEST_F(ScenePictures, EachLevelLeadsToTheNextAndBackToTheMap) {
    EXPECT_EQ(scenesAfter("SplashScreen"), std::vector<std::string>{"MainScreen"});
    EXPECT_EQ(scenesAfter("girl_dressup").front(), "boy_dressup");
    EXPECT_EQ(scenesAfter("RingCeremony").front(), "PhotoShoot1");
    whichLevel = 6;
    EXPECT_EQ(scenesAfter("LevelScreen").front(), "cakeDecoration");
}

}  // namespace
