// The tilak ceremony: the dressed couple, the scarf, the six stages and two offerings, the board.
#include <algorithm>

#include "activities/ceremonies/tilak_jal.h"
#include "app/game_state.h"
#include "engine/input/input.h"
#include "engine/particles/emitter.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"

namespace {

// Plays the tilak ceremony through simulated touches and checks what the scene's nodes show
// afterwards. A test either inspects the scene as freshly built or follows the ritual in its fixed
// order: enter, place the scarf, then mark stages and make offerings, where each helper also waits
// out the animation that would otherwise swallow the next touch. Progress is read back from the
// scene itself: the scarf's opacity tells whether it rests, is held or is placed, and the tags of
// the two plates tell which stage or offering is due. Waits therefore follow the scene's timings,
// and changing a delay there can break several tests at once.
class TilakJalTest : public GameFixture {
protected:
    void enter() {
        go("tilakJal");
        ASSERT_NE(scene_(), nullptr);
        wait(2.6f);  // touches on at 2.0 s, the scarf's plate in place by 2.5 s
    }
    tilakJal* scene_() const { return layerAs<tilakJal>(); }
    eng::Sprite* sprite(const std::string& name) const { return nodeAs<eng::Sprite>(name); }
    // A point of the scene layer, where the player would touch it (the layer is squeezed).
    eng::Vec2 onScreen(eng::Vec2 layerPoint) const { return scene_()->convertToWorldSpace(layerPoint); }
    eng::Vec2 headCentre() const { return tilakJal::kHeadRect.center(); }

    // Needs enter() first, as the scarf must be in place and touches on. The scarf's opacity is
    // its state: 255 at rest, 254 while held, 253 once placed on the head.
    void placeScarf() {
        drag(nodeCenter("chunariPanel"), onScreen(headCentre()));
        ASSERT_EQ(scene_()->chunariPanel->opacity(), 253);
        wait(2.3f);  // the kanku plate arrives 2.2 s after the drop
    }
    // Kanku, then chokha; the chokha tap holds touches for 3.0 s.
    void markStage() {
        tapNode("kankuBowl");
        wait(0.5f);
        tapNode("chokhaBowl");
        wait(3.1f);
    }
    // The coin must come first, because the shrifal does not respond until the coin is used. The
    // last wait also covers the exchange of the two plates, so a following markStage() finds the
    // kanku plate back.
    void makeOffering() {
        tapNode("coinItem");
        wait(0.5f);
        tapNode("shrifalItem");
        wait(3.1f);
    }
    // 1 to 6 while that stage's marks are due; 0 while the first offering is under way and again
    // once the ceremony has ended.
    int stage() const { return scene_()->kankuPlate->tag(); }
    // Starts at 1, long before the first offering plate arrives, drops to 0 when that offering is
    // done, becomes 2 for the second and ends at 0.
    int turn() const { return scene_()->offeringPlate->tag(); }
    // Matches by the start of the file name, so whichever Sparkle_ sound was played counts. Clear
    // the audio log first to count from a given moment.
    int sparkles() const {
        auto played = effectsPlayed();
        return int(std::count_if(played.begin(), played.end(),
                                 [](const std::string& f) { return f.rfind("Sparkle_", 0) == 0; }));
    }
    // Reads each child's own visible flag, so it gives names even while the board is scaled to 0.
    // Names come in child order, so comparing the lists checks the order as well.
    std::vector<std::string> visibleOnBoard() const {
        std::vector<std::string> names;
        for (const auto& child : scene_()->ritualBoard->children())
            if (child->isVisible() && !child->name().empty()) names.push_back(child->name());
        return names;
    }
};

using Names = std::vector<std::string>;

// Different numbers for the parts show a mixed-up index: DressUpItem[2] = 7 must give both
// GD_dress_1_7 and GD_dress_2_7. The earring is left unset and so shows design 1.
TEST_F(TilakJalTest, DrawsTheCoupleAsTheGameStateHoldsThem) {
    DressUpItem[1] = 4;
    DressUpItem[2] = 7;
    DressUpItem[5] = 9;
    boydressUpItem[1] = 6;
    boydressUpItem[3] = 5;
    boydressUpItem[4] = 2;
    WhichBeard = 3;
    go("tilakJal");

    const std::pair<const char*, const char*> pictures[] = {
        {"brideHair", "GD_hair_4.png"},        {"brideDress1", "GD_dress_1_7.png"},
        {"brideDress2", "GD_dress_2_7.png"},   {"brideNoseRing", "GD_nathadi_9.png"},
        {"brideEarring", "GD_earring_1.png"},  {"groomDress1", "BD_dress_1_6.png"},
        {"groomDress2", "BD_dress_2_6.png"},   {"groomDressPin", "BD_dressPin_5.png"},
        {"groomShoes", "BD_shoes_2.png"},      {"groomBeard", "Boy_Beard_3.png"},
    };
    for (const auto& [name, picture] : pictures) {
        ASSERT_NE(sprite(name), nullptr) << name;
        EXPECT_EQ(sprite(name)->picture(), picture) << name;
    }
    EXPECT_EQ(whichLevel, 7);

    // The veil is folded flat, and face, hair and earrings draw over it.
    auto* t = scene_();
    EXPECT_FLOAT_EQ(t->brideChunri->scaleX(), 1.15f);
    EXPECT_FLOAT_EQ(t->brideChunri->scaleY(), 0);
    const auto& figure = t->brideGroup->children();
    // Children draw in list order, so an earlier position means further behind. A veil missing
    // from the group would give end() and fail the comparison below.
    auto at = [&](eng::Node* n) { return std::find_if(figure.begin(), figure.end(), [&](auto& c) { return c.get() == n; }); };
    EXPECT_LT(at(t->brideChunri.get()), at(t->brideFaceGroup.get()));
}

TEST_F(TilakJalTest, BuildsTheBoardHiddenWithOnlyItsFrameAndTheBrideShowing) {
    go("tilakJal");
    auto* t = scene_();
    EXPECT_FLOAT_EQ(t->ritualBoard->scaleX(), 0);
    EXPECT_EQ(visibleOnBoard(), (Names{"boardPicture", "boardBride", "boardFrame"}));
    // Counts every sprite directly on the board, hidden ones included, since later stages reveal
    // pictures that already exist rather than adding them.
    int pictures = 0;
    for (const auto& child : t->ritualBoard->children())
        if (dynamic_cast<eng::Sprite*>(child.get())) ++pictures;
    EXPECT_EQ(pictures, 22);
    EXPECT_EQ(t->ritualBoard->children().back()->name(), "boardFrame");

    // Greyed until their partner is used.
    EXPECT_EQ(t->chokhaBowl->opacity(), 150);
    EXPECT_EQ(t->chokhaBowl->color(), (eng::Color3B{150, 150, 150}));
    EXPECT_EQ(t->shrifalItem->opacity(), 150);
    EXPECT_FLOAT_EQ(t->shrifalItem->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(t->coinItem->scaleX(), 0.5f);
    EXPECT_EQ(stage(), 1);
    EXPECT_EQ(turn(), 1);
    // All start 800 points left of their resting place at x = 360; after 2.5 s the scarf and its
    // plate have slid in.
    for (const char* plate : {"chunariPlate", "chunariPanel", "kankuPlate", "offeringPlate"})
        expectAt(plate, {-440, 211});
    wait(2.5f);
    expectAt("chunariPlate", {360, 211});
    expectAt("chunariPanel", {360, 211});
}

TEST_F(TilakJalTest, ScarfReleasedAwayFliesBackToWhereverItsPlateIsAndCanBeTakenAgain) {
    enter();
    auto* t = scene_();
    touchDown(nodeCenter("chunariPanel"));
    EXPECT_EQ(t->chunariPanel->opacity(), 254);
    touchMove(onScreen({200, 600}));
    expectAt("chunariPanel", {200, 600});
    // The plate is somewhere else when the scarf is let go.
    t->chunariPlate->setPosition(250, 400);
    touchUp(onScreen({200, 600}));
    EXPECT_EQ(t->chunariPanel->opacity(), 255);
    // Long enough for the flight back, which must end at the plate's new place and not at the one
    // the scarf was taken from.
    wait(0.35f);
    expectAt("chunariPanel", {250, 400});
    EXPECT_FLOAT_EQ(t->brideChunri->scaleY(), 0);

    drag(nodeCenter("chunariPanel"), onScreen(headCentre()));
    EXPECT_EQ(t->chunariPanel->opacity(), 253);
}

TEST_F(TilakJalTest, ScarfIsPlacedDuringTheMoveWithoutLifting) {
    enter();
    auto* t = scene_();
    const eng::Vec2 from = nodeCenter("chunariPanel");
    const eng::Vec2 to = onScreen(headCentre());
    touchDown(from);
    int moves = 0;
    while (t->chunariPanel->opacity() == 254 && moves < 40) touchMove(from + (to - from) * (++moves / 40.0f));
    ASSERT_EQ(t->chunariPanel->opacity(), 253);
    EXPECT_LT(moves, 40) << "placed before the finger reached the head";
    EXPECT_TRUE(t->chunariPanel->boundingBox().intersects(tilakJal::kHeadRect));
    // The dragged scarf disappears and the veil on the bride unfolds in its stead.
    EXPECT_FALSE(t->chunariPanel->isVisible());

    // The steps follow one another: the veil is open by 1.0 s, the board by 1.55 s, and the plates
    // have changed places by 2.25 s.
    wait(1.0f);
    EXPECT_NEAR(t->brideChunri->scaleY(), 1.15f, 1e-4);
    wait(0.55f);
    EXPECT_NEAR(t->ritualBoard->scaleX(), 1, 1e-4);
    wait(0.7f);
    expectAt("kankuPlate", {360, 211});
    expectAt("chunariPlate", {-440, 211});
    touchUp(to);
    // Lifting later does not send it back.
    wait(0.5f);
    EXPECT_EQ(t->chunariPanel->opacity(), 253);
}

TEST_F(TilakJalTest, ChokhaBeforeKankuAndASecondKankuTapDoNothing) {
    enter();
    placeScarf();
    auto* t = scene_();

    // Empties the log so that silence proves the tap was refused.
    clearAudio();
    tapNode("chokhaBowl");
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(t->chokhaMark1->isVisible());

    tapNode("kankuBowl");
    EXPECT_EQ(effectCount("TapItem.mp3"), 1);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_TRUE(t->tilakMark1->isVisible());
    EXPECT_EQ(t->chokhaBowl->opacity(), 255);
    EXPECT_EQ(t->chokhaBowl->color(), (eng::Color3B{255, 255, 255}));

    wait(0.5f);
    clearAudio();
    tapNode("kankuBowl");
    EXPECT_TRUE(effectsPlayed().empty());

    tapNode("chokhaBowl");
    EXPECT_TRUE(t->chokhaMark1->isVisible());
    EXPECT_EQ(t->chokhaBowl->opacity(), 150);  // stage 1 greys it at once
    EXPECT_EQ(stage(), 1);
    // The board changes before touches return, so this waits less than markStage() does.
    wait(2.3f);
    EXPECT_EQ(stage(), 2);  // board change A
    EXPECT_EQ(visibleOnBoard(), (Names{"boardPicture", "boardBrideHand", "boardFrame"}));
}

TEST_F(TilakJalTest, ShrifalBeforeCoinAndASecondCoinTapDoNothing) {
    enter();
    placeScarf();
    markStage();
    markStage();
    auto* t = scene_();
    // Stage 2 sends the kanku plate off to the right, while the finished offering plate later
    // leaves to the left.
    expectAt("kankuPlate", {1260, 211});
    expectAt("offeringPlate", {360, 211});
    EXPECT_EQ(stage(), 0);
    EXPECT_EQ(turn(), 1);

    clearAudio();
    tapNode("shrifalItem");
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(t->shrifalMark1->isVisible());

    tapNode("coinItem");
    EXPECT_TRUE(t->coinMark1->isVisible());
    EXPECT_EQ(t->shrifalItem->opacity(), 255);
    wait(0.5f);
    clearAudio();
    tapNode("coinItem");
    EXPECT_TRUE(effectsPlayed().empty());

    tapNode("shrifalItem");
    EXPECT_TRUE(t->shrifalMark1->isVisible());
    // An offering swaps the plates within 0.85 s of the shrifal tap, and the bowls are set for
    // stage 3 with the chokha greyed again.
    wait(0.85f);
    expectAt("offeringPlate", {-440, 211});
    expectAt("kankuPlate", {360, 211});
    EXPECT_EQ(stage(), 3);
    EXPECT_EQ(turn(), 0);
    EXPECT_EQ(t->chokhaBowl->opacity(), 150);
}

TEST_F(TilakJalTest, StageFourBurstComesWithBoardChangeC) {
    enter();
    placeScarf();
    markStage();
    markStage();
    makeOffering();
    markStage();
    auto* t = scene_();
    ASSERT_EQ(stage(), 4);
    EXPECT_EQ(t->shrifalItem->picture(), "TJP_panel_shrifal_boy.png");
    EXPECT_EQ(visibleOnBoard(), (Names{"boardPicture", "boardGroom", "boardFrame"}));

    tapNode("kankuBowl");
    wait(0.5f);
    // Cleared after the kanku tap, whose own sparkle would otherwise be counted.
    clearAudio();
    // Emitters from earlier bursts may still be in the scene, so the new one is measured against
    // this count.
    const size_t emitters = nodesOfClass("ParticleEmitter").size();
    tapNode("chokhaBowl");
    EXPECT_TRUE(t->chokhaMark4->isVisible());
    EXPECT_EQ(sparkles(), 0);
    wait(2.1f);
    EXPECT_EQ(sparkles(), 0);
    EXPECT_EQ(nodesOfClass("ParticleEmitter").size(), emitters);
    // Brings the total to 2.25 s after the chokha tap; the burst must fall between 2.1 s and here,
    // together with the board change.
    wait(0.15f);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(nodesOfClass("ParticleEmitter").size(), emitters + 1);
    EXPECT_EQ(stage(), 5);
    EXPECT_EQ(visibleOnBoard(), (Names{"boardPicture", "boardGroomHand", "boardFrame"}));
}

TEST_F(TilakJalTest, WholeCeremonyEndsWithTheBoardGoneAndTheNextButtonToTheRingExchange) {
    enter();
    placeScarf();
    markStage();  // 1, change A
    markStage();  // 2, to the offering plate
    makeOffering();
    markStage();  // 3, change B
    markStage();  // 4, change C
    markStage();  // 5, to the offering plate again
    auto* t = scene_();
    EXPECT_EQ(turn(), 2);
    EXPECT_EQ(t->shrifalItem->opacity(), 150);
    makeOffering();
    EXPECT_TRUE(t->coinMark2->isVisible());
    EXPECT_TRUE(t->shrifalMark2->isVisible());
    ASSERT_EQ(stage(), 6);

    EXPECT_FLOAT_EQ(t->nextButton->scaleX(), 0);
    clearAudio();
    markStage();  // 6, the end
    EXPECT_EQ(effectCount("ViewDone.mp3"), 1);
    EXPECT_EQ(stage(), 0);
    EXPECT_EQ(turn(), 0);
    expectAt("kankuPlate", {-440, 211});
    expectAt("offeringPlate", {-440, 211});
    EXPECT_GT(t->nextButton->scaleX(), 0);
    EXPECT_GT(t->nextButton->numberOfRunningActions(), 0);

    // The board does not come back, and no prop is left to tap.
    wait(5);
    EXPECT_FLOAT_EQ(t->ritualBoard->scaleX(), 0);
    clearAudio();
    // Close to where the plates rested, so a prop left behind would answer with a sound.
    tap(onScreen({384, 211}));
    EXPECT_TRUE(effectsPlayed().empty());

    tapNode("nextButton");
    EXPECT_EQ(activityCalls().back(), "AppActivity.ShowFullScreenAd()");
    EXPECT_TRUE(waitForScene("RingCeremony", 2));
}

TEST_F(TilakJalTest, ToolbarTapNeverAlsoActsOnTheRitual) {
    enter();
    placeScarf();
    auto* t = scene_();
    // Bring the kanku bowl right under the home button.
    const eng::Vec2 bowl = t->convertToNodeSpace(
        t->kankuPlate->convertToWorldSpace(t->kankuBowl->boundingBox().center()));
    t->kankuPlate->setPosition(t->kankuPlate->position() + (t->homeButton->position() - bowl));

    clearAudio();
    tap(onScreen(t->homeButton->position()));
    // The exact list matters: a bowl that also took the tap would add its own sounds.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"TapButton.mp3"}));
    EXPECT_FALSE(t->tilakMark1->isVisible());
    EXPECT_EQ(t->chokhaBowl->opacity(), 150);
    EXPECT_TRUE(waitForScene("LevelScreen", 2));
}

}  // namespace

namespace {

// Two fingers on the scene: a second finger landing while the scarf is dragged passes the drag
// by, so the scarf follows the first finger to the head.
TEST_F(TilakJalTest, ASecondFingerNeitherStealsNorBreaksTheScarfsDrag) {
    enter();
    auto* t = scene_();
    auto& input = eng::Stage::shared().input();
    auto& stage = eng::Stage::shared();
    // The input takes window coordinates, while the test's points are design ones. It is driven
    // directly here because each touch needs its own finger number.
    auto at = [&](eng::Vec2 p) { return stage.designToWindow(p); };
    const eng::Vec2 from = nodeCenter("chunariPanel"), midway = onScreen({200, 600});
    input.touchDown(at(from), 1);
    step();
    input.touchMove(at(midway), 1);
    step();
    input.touchDown(at(onScreen({600, 300})), 2);  // a second finger, elsewhere
    input.touchMove(at(onScreen({620, 320})), 2);
    step();
    expectAt("chunariPanel", {200, 600});
    // The second finger lifts first, which must not drop the scarf: finger 1 still has to carry it
    // to the head.
    input.touchUp(at(onScreen({620, 320})), 2);
    input.touchMove(at(onScreen(headCentre())), 1);
    step();
    input.touchUp(at(onScreen(headCentre())), 1);
    step();
    EXPECT_EQ(t->chunariPanel->opacity(), 253) << "the scarf reached the head with the first finger";
}

}  // namespace
