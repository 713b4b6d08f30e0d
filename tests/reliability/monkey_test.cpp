// The monkey itself: a seed replays the same run (so a failing seed can be replayed), it really
// plays (it leaves the title screen and reaches the activities), an ended game is launched
// again, and the driver reads its command strictly.
#include <sstream>

#include "engine/scene/stage.h"
#include "hosts/headless/monkey.h"
#include "hosts/headless/script_driver.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"

namespace {

class MonkeyTest : public GameFixture {
protected:
    MonkeyReport play(long events, uint32_t seed) {
        MonkeyReport report;
        std::ostringstream out;
        std::string failure;
        EXPECT_TRUE(runMonkey(events, seed, out, report, failure)) << failure;
        summary = out.str();
        return report;
    }
    std::string summary;
};

TEST_F(MonkeyTest, ASeedReplaysTheSameRun) {
    wait(2.5f);
    const MonkeyReport first = play(1500, 7);
    launch();
    wait(2.5f);
    const MonkeyReport second = play(1500, 7);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.spriteTaps, second.spriteTaps);
    EXPECT_EQ(first.relaunches, second.relaunches);
    ASSERT_EQ(first.scenes.size(), second.scenes.size());
    for (const auto& [name, visit] : first.scenes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(second.scenes.count(name));
        EXPECT_EQ(visit.frames, second.scenes.at(name).frames);
        EXPECT_EQ(visit.visits, second.scenes.at(name).visits);
    }
}

TEST_F(MonkeyTest, ItPlaysThroughTheActivitiesAndSaysWhereItWent) {
    wait(2.5f);
    const MonkeyReport r = play(4000, 11);
    EXPECT_EQ(r.events, 4000);
    EXPECT_GE(r.scenes.size(), 9u);
    // Half the taps aim at sprites; a sprite under a tap is how buttons get hit at all.
    EXPECT_GT(r.spriteTaps, r.taps / 3);
    EXPECT_GT(r.contextLosses, 0);
    EXPECT_NE(summary.find("monkey: seed 11, 4000 events"), std::string::npos) << summary;
    EXPECT_NE(summary.find("monkey:   BoyBeardSalon "), std::string::npos) << summary;
}

// The photo sessions get as far as a player does: photos taken, saved to the gallery and shared,
// so the sanitized runs cover the picture writer.
TEST_F(MonkeyTest, ItTakesPhotosAndSavesAndSharesThem) {
    // Its photos and shared pictures are read back.
    launchRenderer = &PlainPixelsRenderer::shared();
    launch();
    wait(2.5f);
    const MonkeyReport r = play(1500, 5);
    EXPECT_GT(r.photoSessions, 0);
    EXPECT_GT(r.shutters, 0);
    EXPECT_GT(r.photosSaved, 0);
    EXPECT_GT(r.picturesShared, 0);
    EXPECT_TRUE(r.scenes.count("Photoshoot"));
    EXPECT_NE(summary.find(std::to_string(r.photosSaved) + " photos saved to the gallery"), std::string::npos) << summary;
}

// What the exit popup's yes leaves behind: the monkey starts the game again, from the splash.
TEST_F(MonkeyTest, AnEndedGameIsLaunchedAgain) {
    wait(2.5f);
    eng::Stage::shared().end();
    const MonkeyReport r = play(20, 3);
    EXPECT_EQ(r.relaunches, 1);
    EXPECT_FALSE(eng::Stage::shared().hasEnded());
    EXPECT_TRUE(r.scenes.count("SplashScreen"));
}

TEST(MonkeyCommand, TheDriverTakesACountAndAnOptionalSeedOnly) {
    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {{"monkey 10", true},          {"monkey 10 --seed 4294967295", true},
                          {"monkey", false},            {"monkey 0", false},
                          {"monkey -3", false},         {"monkey 1.5", false},
                          {"monkey 10 --seed", false},  {"monkey 10 --seed -1", false},
                          {"monkey 10 --sed 3", false}, {"monkey 10 --seed 4294967296", false},
                          {"monkey 10 20", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptDriver driver("t.txt");
        EXPECT_EQ(driver.parse(c.line), c.ok) << driver.message();
    }
}

}  // namespace
