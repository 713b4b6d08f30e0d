// The dress-up pattern as the bride, the groom and the cake use it: one counter shared by all
// categories, the wrap rules, the stored numbers, completion by tags or by the marker.
#include <cstdio>
#include <string>
#include <vector>

#include "activities/dressup/boy_dressup.h"
#include "activities/dressup/cakeDecoration.h"
#include "activities/dressup/girl_dressup.h"
#include "app/game_state.h"
#include "engine/render/texture.h"
#include "tests/dressup/dressup_harness.h"

namespace {

// Picks the scene class, picture table and stored array a test works on. A value added here needs
// its own branch in the helpers below: facts(), store() and item() treat anything unknown as the
// cake, enterScene() as the bride.
enum class Kind { Bride, Groom, Cake };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Bride: return "bride";
        case Kind::Groom: return "groom";
        case Kind::Cake: return "cake";
    }
    return "";
}

std::string numbered(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// Picture name and stored index of each category, as the player's choices are kept.
struct CategoryFacts {
    const char* picture;
    // The slot in the array store() returns. It need not equal the category's number: the groom's
    // pin is category 2 but is kept in slot 3, and his beard is category 3 in slot 2.
    int storeIndex;
};

// Row c - 1 belongs to category c, the number that also indexes toolSprites, so the order of the
// rows matters.
const std::vector<CategoryFacts>& facts(Kind k) {
    static const std::vector<CategoryFacts> bride = {{"GD_hair_%d.png", 1},     {"GD_dress_1_%d.png", 2},
                                                     {"GD_bracelet_%d.png", 3}, {"GD_earring_%d.png", 4},
                                                     {"GD_nathadi_%d.png", 5},  {"GD_necklase_%d.png", 6}};
    static const std::vector<CategoryFacts> groom = {{"BD_dress_1_%d.png", 1}, {"BD_dressPin_%d.png", 3},
                                                     {"Boy_Beard_%d.png", 2}, {"BD_shoes_%d.png", 4}};
    static const std::vector<CategoryFacts> cake = {{"CD_pattern_%d.png", 1}, {"CD_topColor_%d.png", 2},
                                                    {"CD_decoration_%d.png", 3}, {"CD_top_%d.png", 4}};
    return k == Kind::Bride ? bride : k == Kind::Groom ? groom : cake;
}

// For the groom and the cake, slot 5 is no category but the completion marker: 1 after a title
// reset, 2 once they have completed. For the bride it is an ordinary category.
int* store(Kind k) { return k == Kind::Bride ? DressUpItem : k == Kind::Groom ? boydressUpItem : cakeItem; }

class DressUpPatternTest : public DressUpHarness {
protected:
    DressUpScene& enterScene(Kind k) {
        switch (k) {
            case Kind::Bride: return enterReady<girl_dressup>();
            case Kind::Groom: return enterReady<boy_dressup>();
            case Kind::Cake: return enterReady<cakeDecoration>();
        }
        return enterReady<girl_dressup>();
    }

    // The sprite that shows category c (the first, for the two dress pictures).
    static eng::Sprite& item(DressUpScene& scene, Kind k, int c) {
        // The casts are unchecked, so k must be the kind the scene was entered with. The arrays
        // follow the row order of facts(): c = 3 reads sprites[2], the bracelet.
        if (k == Kind::Bride) {
            auto& s = static_cast<girl_dressup&>(scene);
            eng::Sprite* sprites[] = {s.hairSprite.get(), s.dress1Sprite.get(), s.braceletSprite.get(),
                                      s.earringSprite.get(), s.nathadiSprite.get(), s.necklaceSprite.get()};
            return *sprites[c - 1];
        }
        if (k == Kind::Groom) {
            auto& s = static_cast<boy_dressup&>(scene);
            eng::Sprite* sprites[] = {s.dress1Sprite.get(), s.dressPinSprite.get(), s.beardSprite.get(),
                                      s.shoesSprite.get()};
            return *sprites[c - 1];
        }
        auto& s = static_cast<cakeDecoration&>(scene);
        eng::Sprite* sprites[] = {s.patternSprite.get(), s.topColorSprite.get(), s.decorationSprite.get(),
                                  s.topSprite.get()};
        return *sprites[c - 1];
    }

    // Taps category c and waits until the scene takes taps again; on the cake it first turns to
    // the page that holds the button.
    void tapCategory(DressUpScene& scene, Kind k, int c) {
        // Scale 0 marks a button on the page that is not showing. Categories 1 and 2 share one
        // page and 3 and 4 the next, so c tells which way to turn.
        if (k == Kind::Cake && scene.toolSprites[c]->scale() == 0) {
            auto& cake = static_cast<cakeDecoration&>(scene);
            tap(c >= 3 ? *cake.nextPageButton : *cake.prevPageButton);
            wait(0.45f);
        }
        tap(*scene.toolSprites[c]);
        // Just longer than the 0.4 s a button stays pressed, so the same category can be tapped
        // again at once.
        wait(0.45f);
    }

    // The next button runs no action until the scene celebrates, so a running action is the sign
    // of completion.
    static bool completed(const DressUpScene& scene) { return scene.nextButton->numberOfRunningActions() > 0; }
};

struct CounterCase {
    Kind kind;
    std::vector<int> taps;
    std::vector<int> shown;  // picture number after each tap, in the tapped category
};

TEST_F(DressUpPatternTest, PicturesFollowOneCounterSharedByAllCategories) {
    // The counter is raised before it is shown, so a first tap shows 2. After the top number, 10
    // for the couple and 5 for the cake, the next tap normally shows 2 again: in the third row ten
    // taps give 2 to 10, then 2.
    const CounterCase cases[] = {
        {Kind::Bride, {1, 1}, {2, 3}},
        {Kind::Bride, {1, 2}, {2, 3}},
        {Kind::Bride, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 2}},
        {Kind::Groom, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 2}},
        // The beard showing 10 sends the counter to 0: the next tap shows picture 1.
        {Kind::Groom, {1, 1, 1, 1, 1, 1, 1, 1, 3, 4}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
        {Kind::Groom, {1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 2}},
        {Kind::Cake, {1, 2, 3, 4, 1}, {2, 3, 4, 5, 2}},
        // The decoration showing 5 sends it to 0 likewise.
        {Kind::Cake, {1, 1, 1, 3, 4}, {2, 3, 4, 5, 1}},
        {Kind::Cake, {1, 1, 1, 4, 3}, {2, 3, 4, 5, 2}},
    };
    for (const CounterCase& tc : cases) {
        SCOPED_TRACE(kindName(tc.kind));
        titleReset();
        DressUpScene& scene = enterScene(tc.kind);
        for (size_t i = 0; i < tc.taps.size(); ++i) {
            SCOPED_TRACE("tap " + std::to_string(i + 1));
            const int c = tc.taps[i];
            tapCategory(scene, tc.kind, c);
            const CategoryFacts& f = facts(tc.kind)[c - 1];
            EXPECT_EQ(item(scene, tc.kind, c).picture(), numbered(f.picture, tc.shown[i]));
            EXPECT_TRUE(item(scene, tc.kind, c).isVisible());
            EXPECT_EQ(store(tc.kind)[f.storeIndex], tc.shown[i]);
        }
    }
}

// The hair tap comes first so that the dress gets 3, and both of its pictures must show that
// number. The groom's first tap then gives 2, not 4: the bride's count does not carry over to his
// scene.
TEST_F(DressUpPatternTest, BothDressPicturesTakeTheSameNumber) {
    auto& bride = enterReady<girl_dressup>();
    tapCategory(bride, Kind::Bride, 1);
    tapCategory(bride, Kind::Bride, 2);
    EXPECT_EQ(bride.dress1Sprite->picture(), "GD_dress_1_3.png");
    EXPECT_EQ(bride.dress2Sprite->picture(), "GD_dress_2_3.png");

    auto& groom = enterReady<boy_dressup>();
    tapCategory(groom, Kind::Groom, 1);
    EXPECT_EQ(groom.dress1Sprite->picture(), "BD_dress_1_2.png");
    EXPECT_EQ(groom.dress2Sprite->picture(), "BD_dress_2_2.png");
}

TEST_F(DressUpPatternTest, SceneIsBuiltFromTheStoredChoices) {
    titleReset();
    // Plain enter() is enough in this test: the pictures are set when the scene comes up, and no
    // tap is made that would need the listeners.
    auto& fresh = enter<girl_dressup>();
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(item(fresh, Kind::Bride, c).picture(), numbered(facts(Kind::Bride)[c - 1].picture, 1));

    // Entry 0 is padding, so the index is both slot and category, which are equal for the bride.
    // No choice is 1, the value after a reset, so a picture that ignored the store would be
    // noticed.
    const int brideChoice[] = {0, 4, 9, 2, 7, 5, 10};
    for (int i = 1; i <= 6; ++i) DressUpItem[i] = brideChoice[i];
    auto& bride = enter<girl_dressup>();
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(item(bride, Kind::Bride, c).picture(),
                  numbered(facts(Kind::Bride)[c - 1].picture, brideChoice[c]));
    EXPECT_EQ(bride.dress2Sprite->picture(), "GD_dress_2_9.png");

    // The groom's beard is the salon's, never the one picked in this scene.
    boydressUpItem[1] = 6;
    // A decoy in this array's beard slot: the picture expected below is 4, from WhichBeard.
    boydressUpItem[2] = 7;
    boydressUpItem[3] = 3;
    boydressUpItem[4] = 8;
    WhichBeard = 4;
    auto& groom = enter<boy_dressup>();
    EXPECT_EQ(groom.dress1Sprite->picture(), "BD_dress_1_6.png");
    EXPECT_EQ(groom.dress2Sprite->picture(), "BD_dress_2_6.png");
    EXPECT_EQ(groom.dressPinSprite->picture(), "BD_dressPin_3.png");
    EXPECT_EQ(groom.shoesSprite->picture(), "BD_shoes_8.png");
    EXPECT_EQ(groom.beardSprite->picture(), "Boy_Beard_4.png");
}

// The tap shows beard 2 and stores 2 in the scene's own array, while WhichBeard keeps its 6, the
// number the next visit is built from.
TEST_F(DressUpPatternTest, GroomBeardTapLeavesTheSalonsBeardAlone) {
    WhichBeard = 6;
    auto& groom = enterReady<boy_dressup>();
    tapCategory(groom, Kind::Groom, 3);
    EXPECT_EQ(groom.beardSprite->picture(), "Boy_Beard_2.png");
    EXPECT_EQ(boydressUpItem[2], 2);
    EXPECT_EQ(WhichBeard, 6);
}

TEST_F(DressUpPatternTest, BrideCompletesAtTheSixthDifferentCategoryInAnyOrder) {
    const std::vector<int> orders[] = {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {3, 1, 5, 2, 6, 4}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        auto& bride = enterReady<girl_dressup>();
        // Effect counts add up over the test, so each order has to start from none.
        clearSounds();
        for (size_t i = 0; i < order.size(); ++i) {
            // Repeats of categories already changed never count twice.
            if (i == 3) tapCategory(bride, Kind::Bride, order[0]);
            // The repeat makes six taps of only five categories by i == 5, so a plain count of
            // taps would already have completed here.
            EXPECT_FALSE(completed(bride)) << "before tap " << i + 1;
            tapCategory(bride, Kind::Bride, order[i]);
        }
        EXPECT_TRUE(completed(bride));
        EXPECT_GT(bride.nextButton->scale(), 0.85f);
        EXPECT_EQ(effectCount("ViewDone.mp3"), 1);
        // Completion goes by this tag on the sprite, which is why a repeated category adds
        // nothing.
        EXPECT_EQ(bride.hairSprite->tag(), DressUpScene::kCounted);
        // Going on choosing never celebrates again.
        tapCategory(bride, Kind::Bride, order[0]);
        tapCategory(bride, Kind::Bride, order[1]);
        EXPECT_EQ(effectCount("ViewDone.mp3"), 1);
    }
}

TEST_F(DressUpPatternTest, ManyTapsOnOneCategoryNeverComplete) {
    for (Kind k : {Kind::Bride, Kind::Groom, Kind::Cake}) {
        SCOPED_TRACE(kindName(k));
        titleReset();
        DressUpScene& scene = enterScene(k);
        // Twelve taps run past the wrap: the bride and the groom go from 2 to 10 and then 2, 3, 4,
        // and the cake goes through 2 to 5 three times.
        for (int i = 0; i < 12; ++i) tapCategory(scene, k, 1);
        EXPECT_FALSE(completed(scene));
        EXPECT_EQ(scene.nextButton->scale(), 0);
        EXPECT_EQ(effectCount("ViewDone.mp3"), 0);
    }
}

TEST_F(DressUpPatternTest, BrideNeedsSixNewTapsOnEveryVisit) {
    auto& first = enterReady<girl_dressup>();
    for (int c = 1; c <= 6; ++c) tapCategory(first, Kind::Bride, c);
    ASSERT_TRUE(completed(first));

    // The first visit left its numbers in DressUpItem, yet the new scene starts with nothing
    // counted, so five categories are not enough.
    auto& again = enterReady<girl_dressup>();
    EXPECT_EQ(again.nextButton->scale(), 0);
    for (int c = 1; c <= 5; ++c) tapCategory(again, Kind::Bride, c);
    EXPECT_FALSE(completed(again));
    tapCategory(again, Kind::Bride, 6);
    EXPECT_TRUE(completed(again));
}

// The groom and the cake count what is stored, so their taps add up across visits, and they
// celebrate once until the title screen resets them.
TEST_F(DressUpPatternTest, GroomAndCakeCompleteAcrossVisitsOnceUntilTheTitleScreen) {
    for (Kind k : {Kind::Groom, Kind::Cake}) {
        SCOPED_TRACE(kindName(k));
        titleReset();
        DressUpScene& first = enterScene(k);
        // These three are now stored as 2, 3 and 4, no longer the 1 of a reset, so the second
        // visit lacks only category 4.
        for (int c = 1; c <= 3; ++c) tapCategory(first, k, c);
        EXPECT_FALSE(completed(first));

        DressUpScene& second = enterScene(k);
        EXPECT_EQ(store(k)[5], 1);
        tapCategory(second, k, 4);
        EXPECT_TRUE(completed(second));
        EXPECT_EQ(store(k)[5], 2);

        clearSounds();
        DressUpScene& third = enterScene(k);
        // Eight taps over all four categories bring no celebration, because the marker already
        // stands at 2.
        for (int round = 0; round < 2; ++round)
            for (int c = 1; c <= 4; ++c) tapCategory(third, k, c);
        EXPECT_FALSE(completed(third));
        EXPECT_EQ(third.nextButton->scale(), 0);
        EXPECT_EQ(effectCount("ViewDone.mp3"), 0);

        titleReset();
        EXPECT_EQ(store(k)[5], 1);
        DressUpScene& fourth = enterScene(k);
        for (int c = 1; c <= 4; ++c) {
            EXPECT_FALSE(completed(fourth));
            tapCategory(fourth, k, c);
        }
        EXPECT_TRUE(completed(fourth));
    }
}

// A tap on the top colour, category 2, is counted only when the next tap comes, whichever category
// that is. Tapped last, as in 1, 3, 4, 2, it leaves the cake incomplete with all four changed, and
// the fifth tap completes it; tapped earlier, the delay does not show.
TEST_F(DressUpPatternTest, CakeTopColourCountsOneTapLate) {
    struct Case {
        std::vector<int> taps;
        size_t completesAt;  // 1-based tap that completes
    };
    const Case cases[] = {
        {{2, 3, 4, 1}, 4},
        {{1, 2, 4, 3}, 4},
        {{1, 3, 4, 2, 1}, 5},
        {{1, 3, 4, 2, 3}, 5},
        {{1, 3, 4, 2, 2}, 5},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(::testing::PrintToString(tc.taps));
        titleReset();
        auto& cake = enterReady<cakeDecoration>();
        for (size_t i = 0; i < tc.taps.size(); ++i) {
            tapCategory(cake, Kind::Cake, tc.taps[i]);
            // Each row ends on its completing tap, so completion is expected after the last tap
            // and no sooner.
            EXPECT_EQ(completed(cake), i + 1 >= tc.completesAt) << "after tap " << i + 1;
        }
        EXPECT_EQ(cakeItem[5], 2);
    }
}

// A category wrapped to picture 1 by the beard or the decoration counts as unchanged.
TEST_F(DressUpPatternTest, PictureOneAfterTheZeroWrapDoesNotComplete) {
    // The nine taps below show 2 to 10 and leave the dress at 9, the pin at 3 and the beard at 10.
    // The counter is then 0, so the shoes get 1, the same as after a reset, and only their second
    // tap, giving 2, completes.
    titleReset();
    auto& groom = enterReady<boy_dressup>();
    // The ninth tap, on the beard, shows 10; shoes are the last category still unchanged.
    for (int c : {1, 2, 1, 1, 1, 1, 1, 1, 3}) tapCategory(groom, Kind::Groom, c);
    ASSERT_EQ(groom.beardSprite->picture(), "Boy_Beard_10.png");
    tapCategory(groom, Kind::Groom, 4);
    EXPECT_EQ(boydressUpItem[4], 1);
    EXPECT_FALSE(completed(groom));
    tapCategory(groom, Kind::Groom, 4);
    EXPECT_EQ(boydressUpItem[4], 2);
    EXPECT_TRUE(completed(groom));

    titleReset();
    auto& cake = enterReady<cakeDecoration>();
    // The same course in the cake's shorter range: these show 2, 3, 4 and 5, the top then gets 1,
    // and its second tap completes.
    for (int c : {1, 2, 1, 3}) tapCategory(cake, Kind::Cake, c);
    ASSERT_EQ(cake.decorationSprite->picture(), "CD_decoration_5.png");
    tapCategory(cake, Kind::Cake, 4);
    EXPECT_EQ(cakeItem[4], 1);
    EXPECT_FALSE(completed(cake));
    tapCategory(cake, Kind::Cake, 4);
    EXPECT_TRUE(completed(cake));
}

TEST_F(DressUpPatternTest, ButtonIgnoresItsOwnSecondTapWhilePressed) {
    auto& bride = enterReady<girl_dressup>();
    clearSounds();
    tap(*bride.toolSprites[1]);
    ASSERT_EQ(bride.hairSprite->picture(), "GD_hair_2.png");
    wait(0.3f);
    tap(*bride.toolSprites[1]);  // 0.33 s into its 0.4 s press
    // The ignored tap does not move the counter either: the dress tapped next gets 3 and the hair
    // after it 4.
    EXPECT_EQ(bride.hairSprite->picture(), "GD_hair_2.png");
    EXPECT_EQ(effectCount("TapItem.mp3"), 1);
    EXPECT_EQ(effectCount("Sparkle_5.mp3"), 1);
    // Another button is free meanwhile.
    tap(*bride.toolSprites[2]);
    EXPECT_EQ(bride.dress1Sprite->picture(), "GD_dress_1_3.png");
    // About 0.4 s have passed since the first press began; this brings it to 0.5 s, so the hair
    // button is surely free.
    wait(0.1f);
    tap(*bride.toolSprites[1]);
    EXPECT_EQ(bride.hairSprite->picture(), "GD_hair_4.png");
}

// Each tap adds its trail; a trail that has run its course leaves the scene, so taps do not pile
// up nodes.
TEST_F(DressUpPatternTest, EveryTapAddsATrailThatGoesOnceSpent) {
    auto& bride = enterReady<girl_dressup>();
    const int before = emitterCount(bride);
    int expected = before;
    for (int c : {1, 2}) {
        tapCategory(bride, Kind::Bride, c);
        // The taps are about half a second apart and a trail emits for a second, so the first
        // trail must still be there when the second is counted.
        ASSERT_EQ(emitterCount(bride), ++expected) << "a trail for the tap on " << c;
    }
    EXPECT_EQ(effectCount("Sparkle_5.mp3"), 2);
    for (const auto& child : bride.children()) {
        auto* emitter = dynamic_cast<eng::ParticleEmitter*>(child.get());
        if (!emitter) continue;
        EXPECT_EQ(emitter->texture() ? emitter->texture()->name() : "", "ToolCompletion.png");
        EXPECT_FLOAT_EQ(emitter->settings().life, 0.3f);
        EXPECT_FLOAT_EQ(emitter->settings().duration, 1.0f);
        EXPECT_LT(emitter->zOrder(), 100);  // under the toolbar
    }
    // Emitting for a second; a particle lives 0.3 s give or take the preset's second.
    wait(2.4f);
    // At the longest, 1 s of emitting and 1.3 s for the last particle make 2.3 s, which the wait
    // covers.
    EXPECT_EQ(emitterCount(bride), before);
    for (int round = 0; round < 3; ++round)
        for (int c = 1; c <= 6; ++c) tapCategory(bride, Kind::Bride, c);
    wait(2.4f);
    // The bride's own celebration may still be going; no trail is left.
    int trails = 0;
    // The eighteen taps also complete the bride, whose celebration may have emitters of its own,
    // so trails are told apart by picture instead of using emitterCount().
    for (const auto& child : bride.children()) {
        auto* emitter = dynamic_cast<eng::ParticleEmitter*>(child.get());
        trails += emitter && emitter->pictureName() == "ToolCompletion.png";
    }
    EXPECT_EQ(trails, 0);
}

TEST_F(DressUpPatternTest, TrailRunsOverTheChangedPart) {
    auto& bride = enterReady<girl_dressup>();
    tap(*bride.toolSprites[6]);  // necklace: (353, 831), (384, 760), (421, 831)
    eng::ParticleEmitter* trail = nullptr;
    for (const auto& child : bride.children())
        if (auto* e = dynamic_cast<eng::ParticleEmitter*>(child.get())) trail = e;
    ASSERT_NE(trail, nullptr);
    wait(1.0f);
    EXPECT_NEAR(trail->x(), 421, 0.5f);
    EXPECT_NEAR(trail->y(), 831, 0.5f);
}

// Slots 0 and 7 to 9 get values that no tap can store, since pictures end at 10. Twelve taps then
// take the counter past its wrap as well.
TEST_F(DressUpPatternTest, BrideLeavesTheUnusedIndicesAlone) {
    DressUpItem[0] = 42;
    for (int i = 7; i <= 9; ++i) DressUpItem[i] = 40 + i;
    auto& bride = enterReady<girl_dressup>();
    for (int round = 0; round < 2; ++round)
        for (int c = 1; c <= 6; ++c) tapCategory(bride, Kind::Bride, c);
    EXPECT_EQ(DressUpItem[0], 42);
    for (int i = 7; i <= 9; ++i) EXPECT_EQ(DressUpItem[i], 40 + i);
}

// enter() leaves out the 2 s that enterReady() waits. The tap at about 1.9 s is dropped, not kept
// for later, and does not advance the counter: the next one shows 2, not 3.
TEST_F(DressUpPatternTest, TapsBeforeTheListenersComeOnAreLost) {
    auto& bride = enter<girl_dressup>();
    wait(1.9f);
    tap(*bride.toolSprites[1]);
    EXPECT_EQ(bride.hairSprite->picture(), "GD_hair_1.png");
    wait(0.1f);
    tap(*bride.toolSprites[1]);
    EXPECT_EQ(bride.hairSprite->picture(), "GD_hair_2.png");
}

}  // namespace
