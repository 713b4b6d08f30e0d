// The beard salon played headless: the popup and its timing, the rising panel, each tool's stroke
// and completion rule, the pick-up waits, the trimmer's loop and what the scene leaves behind.
#include "activities/grooming/BoyBeardSalon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/helpers.h"
#include "engine/base/registry.h"
#include "tests/frame/scene_driver.h"

namespace {

using eng::Vec2;
using scenetest::SceneDriver;

enum { Scissors, Trimmer, Cream, Razor, Rubber, Forceps };

class SalonTest : public SceneDriver {
protected:
    void SetUp() override {
        SceneDriver::SetUp();
        scene_ = BoyBeardSalon::createScene();
        ASSERT_FALSE(scene_->children().empty());
        s = std::dynamic_pointer_cast<BoyBeardSalon>(scene_->children().front());
        ASSERT_TRUE(s);
        runScene(scene_);
    }

    Vec2 centre(const eng::Ref<eng::Sprite>& node) const { return centreIn(*s, *node); }
    void tapNode(const eng::Ref<eng::Sprite>& node) { tap(*s, centre(node)); }

    // Choose a beard, confirm, and wait until the scissors can be picked up.
    void reachTools(int beard = 3) {
        wait(2.0f);
        tapNode(s->beardChoices[size_t(beard - 1)]);
        wait(0.35f);  // the arrow grows into view
        tapNode(s->confirmButton);
        wait(1.0f + 1.05f);  // the panel rises, then setTool(1) blocks pick-up for 1.0 s
        ASSERT_EQ(s->homeButton->opacity(), 255);
    }

    // The offered tool, picked up from the panel; returns where the finger is.
    Vec2 pickUp(int index) {
        const Vec2 at = centre(s->panelTools[size_t(index)]);
        down(*s, at);
        EXPECT_EQ(s->whichTool, index);
        return at;
    }
    // Moves the finger so that the tool's working point lands on p (the rubbing tool works with
    // its position).
    void moveTipTo(int index, Vec2 p) {
        const Vec2 offset = s->toolTip(index) - s->touchPoint;
        move(*s, p - offset);
    }
    void lift() { up(*s, s->touchPoint); }
    // Waits out the flight back and the pick-up wait of the next tool.
    void nextTool() { wait(0.45f + 1.05f); }

    int tagged(int tag) const {
        return int(std::count_if(s->foamSpots.begin(), s->foamSpots.end(), [&](auto& f) { return f->tag() == tag; }));
    }
    void passOverAllSpots(int index) {
        for (size_t i = 0; i < 35 && s->whichTool == index; ++i) moveTipTo(index, s->foamSpots[i]->position());
    }
    // Every spot but `left`, each touched at the corner of its box that lies farthest from
    // `left`, so that the spots' overlaps cannot mark `left` by the way.
    void passOverAllSpotsBut(int index, size_t left) {
        const Vec2 away = s->foamSpots[left]->position();
        for (size_t i = 0; i < 35 && s->whichTool == index; ++i) {
            if (i == left) continue;
            const eng::Rect box = s->foamSpots[i]->boundingBox();
            const Vec2 c = box.center();
            moveTipTo(index, {c.x >= away.x ? box.maxX() - 1 : box.minX() + 1,
                              c.y >= away.y ? box.maxY() - 1 : box.minY() + 1});
        }
    }
    void cutAllHairs() {
        pickUp(Scissors);
        for (int guard = 0; guard < 60 && !s->beardHairs.empty(); ++guard) {
            moveTipTo(Scissors, centre(s->beardHairs.front()));
            wait(0.2f);
        }
        lift();
    }
    void rubAway() {
        pickUp(Rubber);
        for (size_t c = 0; c < 2; ++c)
            for (int k = 0; k < 60 && s->razorCuts[c]->opacity() > 0; ++k)
                moveTipTo(Rubber, s->razorCuts[c]->position() + Vec2(float(k % 2), 0));
        lift();
    }
    void pluckAll() {
        pickUp(Forceps);
        for (int guard = 0; guard < 200 && !s->eyebrowHairs.empty(); ++guard) {
            moveTipTo(Forceps, centre(s->eyebrowHairs.front()));
            wait(0.2f);
        }
        lift();
    }

    eng::Ref<eng::Scene> scene_;
    std::shared_ptr<BoyBeardSalon> s;
};

TEST_F(SalonTest, LayoutIsBuiltInOrderWithItsZOrders) {
    EXPECT_EQ(whichLevel, 1);
    const auto& kids = s->children();
    std::vector<std::string> order;
    for (const auto& k : kids) order.push_back(k->pictureName().empty() ? k->className() : k->pictureName());
    // z 0 in insertion order, then the panel (5), the hand-held tools (10), the toolbar (100).
    ASSERT_GE(order.size(), 8u);
    const std::vector<std::string> first = {"BS_Bg.png",          "Boy_EyeWhite.png",   "Boy_EyeBall.png",
                                            "Boy_Face.png",       "BS_RazorInjury.png", "BS_RazorInjury.png",
                                            "Boy_Beard_0.png",    "Canvas"};
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 8), first);
    EXPECT_EQ(order[8], "BS_Beard_Hair.png");
    // Long hairs over the canvas; foam and eyebrows (z 1) over them; the panel (z 5) over those.
    auto index = [&](const eng::Node* n) {
        return std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == n; }) - kids.begin();
    };
    EXPECT_LT(index(s->coverCanvas.get()), index(s->beardHairs[0].get()));
    EXPECT_LT(index(s->beardHairs[25].get()), index(s->foamSpots[0].get()));
    EXPECT_LT(index(s->eyebrowHairs[32].get()), index(s->toolPanel.get()));
    EXPECT_LT(index(s->toolPanel.get()), index(s->useTools[0].get()));
    EXPECT_LT(index(s->useTools[5].get()), index(s->homeButton.get()));

    ASSERT_EQ(s->beardHairs.size(), 26u);
    ASSERT_EQ(s->foamSpots.size(), 35u);
    ASSERT_EQ(s->eyebrowHairs.size(), 33u);
    // Everything but the panel's tools is the scene's own; foam and cuts wait unseen.
    for (const auto* group : {&s->beardHairs, &s->foamSpots, &s->eyebrowHairs, &s->razorCuts, &s->useTools})
        for (const auto& n : *group) EXPECT_EQ(n->parent(), s.get()) << n->name();
    for (const auto& f : s->foamSpots) EXPECT_EQ(f->opacity(), 0);
    for (const auto& c : s->razorCuts) EXPECT_EQ(c->opacity(), 0);
    const eng::Rect screen{0, 0, designWidth(), designHeight()};
    for (int i = 0; i < 6; ++i) {
        // On the panel, shrunk to nothing until it arrives; in the hand, parked off the screen.
        EXPECT_EQ(s->panelTools[size_t(i)]->parent(), s->toolPanel.get());
        EXPECT_EQ(s->panelTools[size_t(i)]->scale(), 0.0f);
        EXPECT_FALSE(s->useTools[size_t(i)]->boundingBox().intersects(screen)) << i;
        EXPECT_EQ(s->useTools[size_t(i)]->name(), "useTools[" + std::to_string(i) + "]");
    }
    EXPECT_EQ(s->useTools[Trimmer]->numberOfRunningActions(), 1);  // buzzing all visit
    EXPECT_EQ(s->whichTool, -1);
    // The canvas covers the screen; the panel waits below it.
    EXPECT_EQ(s->coverCanvas->boundingBox().origin, screen.origin);
    EXPECT_EQ(s->coverCanvas->boundingBox().size, screen.size);
    EXPECT_LE(s->convertToWorldSpace({0, s->toolPanel->boundingBox().maxY()}).y, 0);
}

TEST_F(SalonTest, BuildingForgetsAnEarlierBeard) {
    WhichBeard = 6;
    auto again = BoyBeardSalon::create();
    ASSERT_TRUE(again);
    EXPECT_EQ(WhichBeard, 0);
    EXPECT_EQ(again->chosenBeard, 0);
}

TEST_F(SalonTest, PopupOpensAt1_8AndATapBefore2_0IsLost) {
    frames(107);
    EXPECT_FALSE(s->childByTag(333));
    frames(2);  // 1.8 s
    ASSERT_TRUE(s->childByTag(333));
    ASSERT_TRUE(s->childByTag(334));
    ASSERT_EQ(s->beardChoices.size(), 10u);
    EXPECT_EQ(s->childByTag(333)->zOrder(), 500);
    frames(2);
    tapNode(s->beardChoices[2]);  // about 1.87 s
    EXPECT_EQ(s->chosenBeard, 0);
    wait(0.15f);
    tapNode(s->beardChoices[2]);
    EXPECT_EQ(s->chosenBeard, 3);
    EXPECT_EQ(effectCount("TapItem.mp3"), 1);
}

TEST_F(SalonTest, PopupFacesCarryTheirBeardsOnTheGrid) {
    wait(2.8f);
    const Vec2 c = screenCenter();
    // Where the big face carries its beard, relative to the face.
    const Vec2 beardOnFace = s->beardSprite->position() - s->faceSprite->position();
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (size_t i = 0; i < 10; ++i) {
        const auto& face = s->beardChoices[i];
        EXPECT_LT(face->scale(), 0.5f) << "a small face";
        EXPECT_EQ(face->zOrder(), 500);
        EXPECT_EQ(face->opacity(), 255);  // faded in
        low = {std::min(low.x, face->x()), std::min(low.y, face->y())};
        high = {std::max(high.x, face->x()), std::max(high.y, face->y())};
        // Read in order: each face right of the one before it in its row, or on a lower row.
        if (i > 0) {
            const Vec2 before = s->beardChoices[i - 1]->position();
            EXPECT_TRUE(face->y() < before.y || (face->y() == before.y && face->x() > before.x)) << i;
        }
        // No face covers another's middle.
        for (size_t j = 0; j < 10; ++j) {
            if (j == i) continue;
            EXPECT_FALSE(face->boundingBox().containsPoint(s->beardChoices[j]->position())) << i << " and " << j;
        }
        ASSERT_EQ(face->children().size(), 3u);
        // Eyes behind the face, the beard on it, as the big face carries them, scaled down.
        EXPECT_EQ(face->children()[0]->zOrder(), -1);
        EXPECT_EQ(face->children()[1]->zOrder(), -1);
        const auto& beard = face->children()[2];
        EXPECT_EQ(beard->pictureName(), "Boy_Beard_" + std::to_string(i + 1) + ".png");
        const Vec2 world = face->convertToWorldSpace(beard->position());
        const Vec2 expected = s->convertToWorldSpace(face->position() + beardOnFace * face->scale());
        EXPECT_NEAR(world.x, expected.x, 0.05);
        EXPECT_NEAR(world.y, expected.y, 0.05);
    }
    // The grid stands round the screen's centre.
    EXPECT_NEAR((low.x + high.x) / 2, c.x, 0.01);
    EXPECT_NEAR((low.y + high.y) / 2, c.y, 0.01);
}

TEST_F(SalonTest, TheArrowCannotBeHitBeforeAChoice) {
    wait(2.0f);
    const float panelY = s->toolPanel->y();
    const Vec2 arrowSpot = s->confirmButton->position();
    tap(*s, arrowSpot);
    wait(1.5f);
    EXPECT_EQ(s->confirmButton->scale(), 0.0f);
    EXPECT_EQ(s->homeButton->opacity(), 255);
    EXPECT_EQ(s->toolPanel->y(), panelY) << "the panel stays below the screen";
    EXPECT_TRUE(s->childByTag(333));
    EXPECT_EQ(effectCount("TapButton.mp3"), 0);
}

TEST_F(SalonTest, TheSecondChoiceWinsAndTheArrowKeepsItsPulse) {
    wait(2.0f);
    tapNode(s->beardChoices[1]);
    wait(0.1f);
    tapNode(s->beardChoices[4]);
    EXPECT_EQ(s->chosenBeard, 5);
    EXPECT_EQ(s->confirmButton->numberOfRunningActions(), 1);
    const eng::Color3B tint{200, 200, 150}, white{255, 255, 255};
    for (size_t i = 0; i < 10; ++i) {
        const auto expected = i == 4 ? tint : white;
        EXPECT_EQ(s->beardChoices[i]->color(), expected) << i;
        for (const auto& part : s->beardChoices[i]->children()) EXPECT_EQ(part->color(), expected) << i;
    }
    wait(0.3f);
    tapNode(s->confirmButton);
    wait(1.05f);
    EXPECT_EQ(s->beardSprite->picture(), "Boy_Beard_5.png");
}

TEST_F(SalonTest, ConfirmClosesThePopupAndThePanelRises) {
    wait(2.0f);
    tapNode(s->beardChoices[7]);
    wait(0.35f);
    tapNode(s->confirmButton);
    tapNode(s->confirmButton);  // a second quick tap changes nothing
    EXPECT_EQ(effectCount("TapButton.mp3"), 1);
    EXPECT_EQ(s->homeButton->opacity(), 254);
    // A face tapped while the popup fades still picks the beard that goes on.
    wait(0.3f);
    tapNode(s->beardChoices[0]);
    EXPECT_EQ(s->chosenBeard, 1);
    wait(0.7f);
    EXPECT_FALSE(s->childByTag(333));
    EXPECT_FALSE(s->childByTag(334));
    EXPECT_FALSE(s->confirmButton->parent());
    for (const auto& face : s->beardChoices) EXPECT_FALSE(face->parent());
    EXPECT_NEAR(s->toolPanel->y(), -130, 0.01);
    EXPECT_NEAR(s->toolPanel->x(), 384, 0.01);
    EXPECT_EQ(s->beardSprite->picture(), "Boy_Beard_1.png");
    wait(0.95f);
    EXPECT_EQ(s->panelTools[Scissors]->scale(), 1.0f);
    EXPECT_EQ(s->homeButton->opacity(), 255);  // 1.5 s after the confirm
}

TEST_F(SalonTest, PickUpWaitsOneSecondAfterSetToolAndHalfASecondAfterPutBack) {
    wait(2.0f);
    tapNode(s->beardChoices[0]);
    wait(0.35f);
    tapNode(s->confirmButton);
    wait(1.0f);  // the panel has arrived: setTool(1)
    wait(0.9f);
    const Vec2 at = centre(s->panelTools[Scissors]);
    tap(*s, at);
    EXPECT_EQ(s->whichTool, -1);
    wait(0.15f);
    down(*s, at);
    EXPECT_EQ(s->whichTool, Scissors);
    EXPECT_EQ(s->panelTools[Scissors]->opacity(), 0);
    EXPECT_EQ(s->useTools[Scissors]->position(), s->touchPoint + Vec2(0, 80));
    up(*s, at);
    EXPECT_EQ(s->whichTool, -1);
    wait(0.45f);
    EXPECT_EQ(s->panelTools[Scissors]->opacity(), 255);  // home again
    EXPECT_FALSE(s->useTools[Scissors]->boundingBox().intersects({0, 0, designWidth(), designHeight()}))
        << "parked off the screen again";
    tap(*s, at);  // still within 0.5 s of the put-back
    EXPECT_EQ(effectCount("TapItem.mp3"), 2);
    wait(0.05f);
    down(*s, at);
    EXPECT_EQ(s->whichTool, Scissors);
    up(*s, at);
}

TEST_F(SalonTest, ScissorsCutOneHairPerMoveAndPerFifthOfASecond) {
    reachTools();
    pickUp(Scissors);
    const auto first = s->beardHairs.front();
    moveTipTo(Scissors, centre(first));
    EXPECT_EQ(s->beardHairs.size(), 25u);
    EXPECT_FALSE(first->parent());
    EXPECT_EQ(effectCount("scissor cut.mp3"), 1);
    moveTipTo(Scissors, centre(s->beardHairs.front()));  // the cut animation still runs
    EXPECT_EQ(s->beardHairs.size(), 25u);
    wait(0.2f);
    moveTipTo(Scissors, centre(s->beardHairs.front()));
    EXPECT_EQ(s->beardHairs.size(), 24u);

    // Where two hairs overlap, one move still cuts only one.
    wait(0.2f);
    bool found = false;
    for (size_t a = 0; a < s->beardHairs.size() && !found; ++a)
        for (size_t b = a + 1; b < s->beardHairs.size() && !found; ++b) {
            const eng::Rect ra = s->beardHairs[a]->boundingBox(), rb = s->beardHairs[b]->boundingBox();
            if (!ra.intersects(rb)) continue;
            const Vec2 p{(std::max(ra.minX(), rb.minX()) + std::min(ra.maxX(), rb.maxX())) / 2,
                         (std::max(ra.minY(), rb.minY()) + std::min(ra.maxY(), rb.maxY())) / 2};
            const auto before = s->beardHairs.size();
            // List order decides: the first hair whose box holds the tip.
            const auto expectCut = *std::find_if(s->beardHairs.begin(), s->beardHairs.end(),
                                                 [&](auto& h) { return h->boundingBox().containsPoint(p); });
            moveTipTo(Scissors, p);
            EXPECT_EQ(s->beardHairs.size(), before - 1);
            EXPECT_FALSE(expectCut->parent());
            found = true;
        }
    EXPECT_TRUE(found) << "no two long hairs overlap with these pictures";
}

TEST_F(SalonTest, ACutHairFallsOffTheScreenAndGoes) {
    reachTools();
    pickUp(Scissors);
    const size_t before = s->children().size();
    moveTipTo(Scissors, centre(s->beardHairs.front()));
    EXPECT_EQ(s->children().size(), before);  // one hair out, one falling copy in
    const auto fallen = std::find_if(s->children().begin(), s->children().end(), [](auto& k) {
        return k->pictureName() == "BS_Beard_Hair.png" && k->name().empty();
    });
    ASSERT_NE(fallen, s->children().end());
    auto copy = *fallen;
    EXPECT_EQ(copy->scaleX(), 1.0f);  // a mirrored hair falls unmirrored
    wait(3.05f);
    EXPECT_FALSE(copy->parent());
}

TEST_F(SalonTest, TrimmerFinishesWhenItsTipHasPassedAllSpots) {
    reachTools();
    cutAllHairs();
    nextTool();
    ASSERT_EQ(s->panelTools[Trimmer]->scale(), 1.0f);
    pickUp(Trimmer);
    const auto& playing = recording().playing();
    const auto loop = std::find_if(playing.begin(), playing.end(), [](auto& e) { return e.file == "Trimmer.mp3"; });
    ASSERT_NE(loop, playing.end());
    EXPECT_TRUE(loop->loop);
    EXPECT_EQ(loop->id, s->trimmerSoundId);

    passOverAllSpotsBut(Trimmer, 17);
    EXPECT_EQ(tagged(10), 34);
    EXPECT_NE(s->foamSpots[17]->tag(), 10);
    EXPECT_EQ(s->whichTool, Trimmer);
    moveTipTo(Trimmer, s->foamSpots[17]->position());
    EXPECT_EQ(tagged(10), 35);
    EXPECT_EQ(s->whichTool, -1);
    EXPECT_FALSE(eng::audio().isEffectPlaying(s->trimmerSoundId));
    lift();
    nextTool();
    EXPECT_EQ(s->panelTools[Cream]->scale(), 1.0f);
    EXPECT_EQ(s->panelTools[Trimmer]->scale(), 0.0f);
}

TEST_F(SalonTest, LiftingTheTrimmerStopsItsSoundAndPickingItUpRestartsIt) {
    reachTools();
    cutAllHairs();
    nextTool();
    pickUp(Trimmer);
    const uint32_t first = s->trimmerSoundId;
    moveTipTo(Trimmer, s->foamSpots[0]->position());
    const int marked = tagged(10);
    EXPECT_GE(marked, 1);
    lift();
    EXPECT_FALSE(eng::audio().isEffectPlaying(first));
    wait(0.55f);
    pickUp(Trimmer);
    EXPECT_NE(s->trimmerSoundId, first);
    EXPECT_TRUE(eng::audio().isEffectPlaying(s->trimmerSoundId));
    EXPECT_EQ(tagged(10), marked);  // progress kept
    lift();
}

TEST_F(SalonTest, CreamFoamsOnlyTrimmedSpotsAndRazorShowsTheCuts) {
    reachTools();
    cutAllHairs();
    nextTool();
    pickUp(Trimmer);
    passOverAllSpots(Trimmer);
    lift();
    nextTool();

    pickUp(Cream);
    moveTipTo(Cream, s->foamSpots[3]->position());
    EXPECT_EQ(s->foamSpots[3]->tag(), 1);
    EXPECT_EQ(s->foamSpots[3]->opacity(), 255);
    EXPECT_EQ(s->foamSpots[3]->numberOfRunningActions(), 1);  // popping up
    wait(0.5f);
    EXPECT_NEAR(s->foamSpots[3]->scale(), 1.0f, 1e-4);
    passOverAllSpots(Cream);
    EXPECT_EQ(tagged(1), 35);
    EXPECT_EQ(s->whichTool, -1);
    // At most one cream sound per 0.52 s.
    EXPECT_LT(effectCount("cream put.mp3"), 35);
    EXPECT_GE(effectCount("cream put.mp3"), 2);
    lift();
    wait(0.45f);  // setTool(4): the foam goes into the canvas, the cuts get their strength
    for (const auto& f : s->foamSpots) EXPECT_EQ(f->opacity(), 0);
    for (const auto& c : s->razorCuts) {
        EXPECT_GE(c->opacity(), 200);
        EXPECT_LE(c->opacity(), 255);
        EXPECT_GE(c->rotation(), 45.0f);
        EXPECT_LT(c->rotation(), 315.0f);
        EXPECT_GE(c->scale(), 0.6f);
        EXPECT_LT(c->scale(), 1.0f);
    }
    wait(1.05f);

    pickUp(Razor);
    passOverAllSpotsBut(Razor, 5);
    EXPECT_EQ(s->whichTool, Razor);
    EXPECT_EQ(tagged(1), 1);
    moveTipTo(Razor, s->foamSpots[5]->position());
    EXPECT_EQ(tagged(10), 35);
    EXPECT_EQ(s->whichTool, -1);
    lift();
}

TEST_F(SalonTest, ACutAt200VanishesOnThe39thMoveAndOneAt255OnThe50th) {
    reachTools();
    s->setTool(5);
    wait(1.05f);
    s->razorCuts[0]->setOpacity(200);
    s->razorCuts[1]->setOpacity(255);
    pickUp(Rubber);
    EXPECT_EQ(s->panelTools[Rubber]->opacity(), 254);  // stays on the panel, not pickable twice
    const struct {
        size_t cut;
        int vanishesOn;
    } cases[] = {{0, 39}, {1, 50}};
    for (const auto& c : cases) {
        const Vec2 p = s->razorCuts[c.cut]->position();
        for (int k = 1; k < c.vanishesOn; ++k) moveTipTo(Rubber, p + Vec2(float(k % 2), 0));
        EXPECT_GE(s->razorCuts[c.cut]->opacity(), 10) << c.cut;
        moveTipTo(Rubber, p + Vec2(float(c.vanishesOn % 2), 0));
        EXPECT_EQ(s->razorCuts[c.cut]->opacity(), 0) << c.cut;
    }
    EXPECT_EQ(s->whichTool, -1);  // both gone: done
    lift();
}

TEST_F(SalonTest, ForcepsPluckOneHairPerMove) {
    reachTools();
    s->setTool(6);
    wait(1.05f);
    pickUp(Forceps);
    moveTipTo(Forceps, centre(s->eyebrowHairs.front()));
    EXPECT_EQ(s->eyebrowHairs.size(), 32u);
    moveTipTo(Forceps, centre(s->eyebrowHairs.front()));
    EXPECT_EQ(s->eyebrowHairs.size(), 32u);
    wait(0.2f);
    moveTipTo(Forceps, centre(s->eyebrowHairs.front()));
    EXPECT_EQ(s->eyebrowHairs.size(), 31u);
    EXPECT_EQ(effectCount("p3_forcep sound on eyebrow.mp3"), 2);
    lift();
}

TEST_F(SalonTest, LeavingEarlyLeavesWhichBeardAtZero) {
    reachTools(4);
    pickUp(Scissors);
    moveTipTo(Scissors, centre(s->beardHairs.front()));
    lift();
    tapNode(s->homeButton);
    wait(1.5f);
    EXPECT_EQ(WhichBeard, 0);
}

TEST_F(SalonTest, PlayedToTheEndItStoresTheBeardAndShowsNext) {
    reachTools(9);
    cutAllHairs();
    EXPECT_TRUE(s->beardHairs.empty());
    nextTool();
    pickUp(Trimmer);
    passOverAllSpots(Trimmer);
    lift();
    nextTool();
    pickUp(Cream);
    passOverAllSpots(Cream);
    lift();
    nextTool();
    pickUp(Razor);
    passOverAllSpots(Razor);
    lift();
    nextTool();
    rubAway();
    nextTool();
    EXPECT_EQ(WhichBeard, 0);
    pluckAll();
    EXPECT_TRUE(s->eyebrowHairs.empty());
    EXPECT_EQ(effectCount("ViewDone.mp3"), 0);
    for (int i = 0; i < 30 && WhichBeard == 0; ++i) frames(1);  // the forceps fly home
    EXPECT_EQ(WhichBeard, 9);
    EXPECT_EQ(effectCount("ViewDone.mp3"), 1);
    wait(0.3f);
    EXPECT_NEAR(s->nextButton->scale(), 0.9f, 0.02);
    EXPECT_EQ(s->nextButton->numberOfRunningActions(), 1);
    wait(1.0f);
    for (const auto& tool : s->panelTools) EXPECT_EQ(tool->scale(), 0.0f);

    isAdRequested = true;
    tapNode(s->nextButton);
    EXPECT_FALSE(isAdRequested);
    wait(0.45f);
    if (!eng::SceneRegistry::has("HairDesign")) { EXPECT_EQ(logCount("HairDesign is not built yet"), 1); }
    wait(1.0f);
    const char* expected = eng::SceneRegistry::has("HairDesign") ? "HairDesign" : "LevelScreen";
    if (eng::SceneRegistry::has(expected)) { EXPECT_EQ(runningLayerClass(), expected); }
    EXPECT_EQ(WhichBeard, 9);
}

}  // namespace
