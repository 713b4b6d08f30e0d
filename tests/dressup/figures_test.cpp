// The shared figure builders: assembled from the game state, placed as a group, named as the
// caller's fields, with the groom's head at 0.26 and the rings' parts riding on their base.
#include <string>

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "tests/dressup/dressup_harness.h"

namespace {

// The builders read the game-state globals when they are called, so a test that checks pictures
// stores its choices first and builds afterwards.
class FiguresTest : public DressUpHarness {
protected:
    void SetUp() override {
        DressUpHarness::SetUp();
        root = eng::Layer::create();
    }
    // Where a point of `node`'s parent lands in `ancestor`'s space.
    static eng::Vec2 inSpaceOf(const eng::Node& ancestor, const eng::Node& node) {
        // position() is given in the parent's space, so the way out to the world starts at the
        // parent and the way back in ends at the ancestor. It works however many levels lie
        // between them, but the node must have a parent.
        return ancestor.convertToNodeSpace(node.parent()->convertToWorldSpace(node.position()));
    }
    eng::Ref<eng::Layer> root;
};

TEST_F(FiguresTest, GroomHeadSitsOnTheBodyAtQuarterSize) {
    WhichBeard = 7;
    boydressUpItem[3] = 5;
    figures::Groom groom = figures::buildGroom(root.get());
    EXPECT_EQ(groom.head->parent(), groom.figure.get());
    EXPECT_FLOAT_EQ(groom.head->scale(), 0.26f);
    EXPECT_EQ(groom.head->position(), eng::Vec2(6, 366));
    // These numbers join the head's placement to the face's own place in it. If the head scales
    // about (384, 512), as the figure does in the placement test, a face at (384, 719) in the head
    // lands at y = 366 + 512 + 0.26 * (719 - 512) = 931.82.
    const eng::Vec2 face = inSpaceOf(*groom.figure, *groom.face);
    EXPECT_NEAR(face.x, 390.0f, 0.01f);
    EXPECT_NEAR(face.y, 931.82f, 0.01f);
    const eng::Vec2 beard = inSpaceOf(*groom.figure, *groom.beard);
    EXPECT_NEAR(beard.x, 391.3f, 0.01f);
    EXPECT_NEAR(beard.y, 853.3f, 0.01f);
    EXPECT_EQ(groom.beard->picture(), "Boy_Beard_7.png");
    EXPECT_EQ(groom.dressPin->picture(), "BD_dressPin_5.png");
    EXPECT_EQ(groom.face->name(), "faceSprite");
    EXPECT_EQ(groom.eyeWhite->name(), "");
}

TEST_F(FiguresTest, PlacementMovesAndScalesTheWholeFigure) {
    // As the tilak ceremony places the couple.
    figures::Groom groom = figures::buildGroom(root.get(), {{-150, 44}, 0.8f, 3});
    figures::Bride bride = figures::buildBride(root.get(), {{65, 5}, 0.85f});
    EXPECT_EQ(groom.figure->zOrder(), 3);
    // The figure scales about this centre, not its origin, and the offset is added on top. The
    // groom's body at x = 376 lands at -150 + 384 + 0.8 * (376 - 384) = 227.6.
    const eng::Vec2 c{384, 512};
    const eng::Vec2 body = inSpaceOf(*root, *groom.body);
    EXPECT_NEAR(body.x, -150 + c.x + 0.8f * (376 - c.x), 0.01f);
    EXPECT_NEAR(body.y, 44 + c.y + 0.8f * (452 - c.y), 0.01f);
    // 390 and 931.82 are the face's place within the figure, with the head's 0.26 already applied;
    // the figure's 0.8 then acts on them in turn.
    const eng::Vec2 face = inSpaceOf(*root, *groom.face);
    EXPECT_NEAR(face.x, -150 + c.x + 0.8f * (390.0f - c.x), 0.01f);
    EXPECT_NEAR(face.y, 44 + c.y + 0.8f * (931.82f - c.y), 0.01f);
    const eng::Vec2 hair = inSpaceOf(*root, *bride.hair);
    EXPECT_NEAR(hair.x, 65 + c.x + 0.85f * (386 - c.x), 0.01f);
    EXPECT_NEAR(hair.y, 5 + c.y + 0.85f * (909 - c.y), 0.01f);
}

TEST_F(FiguresTest, BrideIsDrawnInLayersFromTheStoredChoices) {
    // Slots count from 1, so choice[0] is a filler. The six values differ, so a part that reads
    // another part's slot shows a wrong number; slot 2 feeds two pictures, both halves of the
    // dress.
    const int choice[] = {0, 3, 8, 5, 2, 9, 6};
    for (int i = 1; i <= 6; ++i) DressUpItem[i] = choice[i];
    eng::Ref<eng::Sprite> veil;
    // The hook fills veil by reference while the bride is being built, so veil is declared before
    // the call and can be compared by address below.
    figures::Bride bride = figures::buildBride(root.get(), {}, {}, [&](eng::Layer& figure) {
        veil = eng::Sprite::create("TJ_chunri.png");
        figure.addChild(veil);
    });
    EXPECT_EQ(bride.hair->picture(), "GD_hair_3.png");
    EXPECT_EQ(bride.dress1->picture(), "GD_dress_1_8.png");
    EXPECT_EQ(bride.dress2->picture(), "GD_dress_2_8.png");
    EXPECT_EQ(bride.bracelet->picture(), "GD_bracelet_5.png");
    EXPECT_EQ(bride.earring->picture(), "GD_earring_2.png");
    EXPECT_EQ(bride.nathadi->picture(), "GD_nathadi_9.png");
    EXPECT_EQ(bride.necklace->picture(), "GD_necklase_6.png");

    // Back of the dress, hand, front of the dress; the hook's picture between body and head.
    const auto& parts = bride.figure->children();
    // Stops the test on a wrong count: the loop below runs to parts.size() and would read past the
    // end of order if there were more than eight children.
    ASSERT_EQ(parts.size(), 8u);
    const eng::Node* order[] = {bride.body.get(), bride.dress2.get(), bride.hand.get(), bride.dress1.get(),
                                bride.necklace.get(), bride.bracelet.get(), veil.get(), bride.head.get()};
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].get(), order[i]) << i;
    const eng::Node* head[] = {bride.eyeBack.get(), bride.eyeBall.get(), bride.face.get(),
                               bride.nathadi.get(), bride.hair.get(), bride.earring.get()};
    ASSERT_EQ(bride.head->children().size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(bride.head->children()[i].get(), head[i]) << i;
    EXPECT_EQ(bride.figure->name(), "figureLayer");
    EXPECT_EQ(bride.nathadi->name(), "nathadiSprite");
}

TEST_F(FiguresTest, CallersNameTheNodesAsTheirFields) {
    // Starting from none() leaves the names not set here empty, which the loop over the head's
    // children and the failed search for hairSprite confirm.
    figures::BrideNames names = figures::BrideNames::none();
    names.figure = "brideLayer";
    names.head = "brideHeadLayer";
    figures::Bride bride = figures::buildBride(root.get(), {{89, -30}}, names);
    EXPECT_EQ(bride.figure->name(), "brideLayer");
    EXPECT_EQ(bride.head->name(), "brideHeadLayer");
    for (const auto& child : bride.head->children()) EXPECT_EQ(child->name(), "");
    EXPECT_EQ(root->findByName("hairSprite"), nullptr);

    figures::Groom groom = figures::buildGroom(
        root.get(), {}, {.figure = "groomGroup", .head = "groomFaceGroup", .face = "groomFace", .beard = "groomBeard"});
    EXPECT_EQ(root->findByName("groomFaceGroup"), groom.head.get());
    EXPECT_EQ(root->findByName("groomBeard"), groom.beard.get());
}

TEST_F(FiguresTest, CakeShowsItsItemsOnlyWhenAsked) {
    cakeItem[1] = 3;
    cakeItem[2] = 4;
    cakeItem[3] = 5;
    cakeItem[4] = 2;
    // Both cakes are built from the same stored choices, so the flag is what decides whether the
    // four items show.
    figures::Cake plain = figures::buildCake(root.get(), {}, false);
    figures::Cake dressed = figures::buildCake(root.get(), {{-10, -40}, 0.45f}, true, figures::CakeNames::none());
    for (auto* item : {plain.pattern.get(), plain.topColor.get(), plain.decoration.get(), plain.top.get()})
        EXPECT_FALSE(item->isVisible());
    for (auto* item : {dressed.pattern.get(), dressed.topColor.get(), dressed.decoration.get(), dressed.top.get()})
        EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(plain.cake->isVisible());
    EXPECT_EQ(dressed.pattern->picture(), "CD_pattern_3.png");
    EXPECT_EQ(dressed.topColor->picture(), "CD_topColor_4.png");
    EXPECT_EQ(dressed.decoration->picture(), "CD_decoration_5.png");
    EXPECT_EQ(dressed.top->picture(), "CD_top_2.png");
    EXPECT_FLOAT_EQ(dressed.layer->scale(), 0.45f);
    EXPECT_EQ(dressed.layer->name(), "");
    EXPECT_EQ(plain.layer->name(), "cakeLayer");
}

TEST_F(FiguresTest, RingPartsRideOnTheirBase) {
    // The first index is the ring and the second the part, both from 0, while picture names count
    // them from 1 and take the design as stored: WhichRing[1][0] = 3 gives RD_Ring_2_1_3.png.
    WhichRing[1][0] = 3;
    WhichRing[1][1] = 5;
    WhichRing[1][2] = 2;
    figures::RingParts ring = figures::buildRing(root.get(), 1, {1351, 534}, 1);
    EXPECT_EQ(ring[0]->parent(), root.get());
    EXPECT_EQ(ring[0]->zOrder(), 1);
    EXPECT_EQ(ring[1]->parent(), ring[0].get());
    EXPECT_EQ(ring[2]->parent(), ring[0].get());
    // Measured in the base's own space, so the base's place at (1351, 534) does not enter into it.
    EXPECT_EQ(ring[1]->position(), eng::Vec2(201.5f, 130));
    EXPECT_EQ(ring[2]->position(), eng::Vec2(197.5f, 130));
    EXPECT_EQ(ring[0]->picture(), "RD_Ring_2_1_3.png");
    EXPECT_EQ(ring[1]->picture(), "RD_Ring_2_2_5.png");
    EXPECT_EQ(ring[2]->picture(), "RD_Ring_2_3_2.png");
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ring[p]->name(), "ring2Parts[" + std::to_string(p) + "]");

    // Scaled and turned as the ring exchange does, the parts go along.
    const eng::Vec2 before = inSpaceOf(*root, *ring[1]) - ring[0]->position();
    ring[0]->setScale(0.15f);
    ring[0]->setRotation(-90);
    const eng::Vec2 after = inSpaceOf(*root, *ring[1]) - ring[0]->position();
    // A turn keeps the length of the offset, so this rests on the scale: the part ends at 0.15 of
    // its former distance, under the limit of 0.2. A part that stayed behind would keep its
    // distance.
    EXPECT_LT(after.length(), before.length() * 0.2f);

    figures::RingParts first = figures::buildRing(root.get(), 0, {395, 523});
    EXPECT_EQ(first[1]->position(), eng::Vec2(170.5f, 114));
    EXPECT_EQ(first[2]->position(), eng::Vec2(163.5f, 96));
    EXPECT_EQ(first[0]->name(), "ring1Parts[0]");
    EXPECT_EQ(figures::ringPicture(0, 2, 4), "RD_Ring_1_3_4.png");
}

}  // namespace
