/*
 * Assembles the bride, groom, cake and rings from picture parts at fixed design points and returns
 * references to the nodes made. Within a group the parts share one z-order, so creation order is
 * drawing order and moving a line changes what covers what. The numbers of the exchangeable parts
 * come from global game state at the moment of the call. Each figure also has a function listing
 * its pictures; a part added to a builder must be added there too, and the two agree only while
 * the state stays the same between the calls.
 */
#include "activities/dressup/figures.h"

#include <cstdio>

#include "app/game_state.h"
#include "app/helpers.h"

namespace figures {

namespace {

eng::Ref<eng::Layer> makeGroup(eng::Node* parent, const Placement& placement, const std::string& name) {
    auto group = eng::Layer::create();
    parent->addChild(group, placement.zOrder);
    group->setPosition(placement.position);
    group->setScale(placement.scale);
    if (!name.empty()) group->setName(name);
    return group;
}

eng::Ref<eng::Sprite> part(eng::Node* parent, const std::string& picture, eng::Vec2 position,
                           const std::string& name) {
    auto sprite = createSprite(parent, picture, position, 0, 1, 1);
    if (!name.empty()) sprite->setName(name);
    return sprite;
}

}  // namespace

BrideNames BrideNames::none() {
    // Entries match the struct's fields by position. A field added there without one more entry
    // here would keep its default name instead of staying unnamed.
    return {"", "", "", "", "", "", "", "", "", "", "", "", "", ""};
}

GroomNames GroomNames::none() {
    return {"", "", "", "", "", "", "", "", "", "", "", ""};
}

CakeNames CakeNames::none() {
    return {"", "", "", "", "", ""};
}

Bride buildBride(eng::Node* parent, const Placement& placement, const BrideNames& n,
                 const std::function<void(eng::Layer& figure)>& beforeHead) {
    Bride b;
    b.figure = makeGroup(parent, placement, n.figure);
    eng::Node* f = b.figure.get();
    // The dress is two pictures so that the hand lies between its back and its front.
    b.body = part(f, "GD_body.png", {383, 460}, n.body);
    // One number dresses both halves: DressUpItem[2] at 4 gives GD_dress_2_4.png here and
    // GD_dress_1_4.png in front of the hand.
    b.dress2 = part(f, numbered("GD_dress_2_%d.png", DressUpItem[2]), {397, 418}, n.dress2);
    b.hand = part(f, "GD_hand.png", {407, 694}, n.hand);
    b.dress1 = part(f, numbered("GD_dress_1_%d.png", DressUpItem[2]), {397, 417}, n.dress1);
    b.necklace = part(f, numbered("GD_necklase_%d.png", DressUpItem[6]), {381, 791}, n.necklace);
    b.bracelet = part(f, numbered("GD_bracelet_%d.png", DressUpItem[3]), {352, 613}, n.bracelet);
    // Nodes the hook adds at z-order 0 land between the bracelet and the head; at a higher one
    // they would draw over the head.
    if (beforeHead) beforeHead(*b.figure);

    // The default placement puts the head at (0, 0) with scale 1, so its parts use the same
    // coordinates as the body's, yet can be moved as one.
    b.head = makeGroup(f, {}, n.head);
    eng::Node* h = b.head.get();
    b.eyeBack = part(h, "GD_eyeback.png", {385, 910}, n.eyeBack);
    b.eyeBall = part(h, "GD_eyeball.png", {385.5f, 910}, n.eyeBall);
    b.face = part(h, "GD_face.png", {386, 908}, n.face);
    b.nathadi = part(h, numbered("GD_nathadi_%d.png", DressUpItem[5]), {397, 881}, n.nathadi);
    b.hair = part(h, numbered("GD_hair_%d.png", DressUpItem[1]), {386, 909}, n.hair);
    b.earring = part(h, numbered("GD_earring_%d.png", DressUpItem[4]), {383, 874}, n.earring);
    return b;
}

std::vector<std::string> bridePictures() {
    return {"GD_body.png",
            "GD_hand.png",
            "GD_eyeback.png",
            "GD_eyeball.png",
            "GD_face.png",
            numbered("GD_dress_1_%d.png", DressUpItem[2]),
            numbered("GD_dress_2_%d.png", DressUpItem[2]),
            numbered("GD_necklase_%d.png", DressUpItem[6]),
            numbered("GD_bracelet_%d.png", DressUpItem[3]),
            numbered("GD_nathadi_%d.png", DressUpItem[5]),
            numbered("GD_hair_%d.png", DressUpItem[1]),
            numbered("GD_earring_%d.png", DressUpItem[4])};
}

Groom buildGroom(eng::Node* parent, const Placement& placement, const GroomNames& n) {
    Groom g;
    g.figure = makeGroup(parent, placement, n.figure);
    eng::Node* f = g.figure.get();
    g.body = part(f, "BD_body.png", {376, 452}, n.body);
    g.shoes = part(f, numbered("BD_shoes_%d.png", boydressUpItem[4]), {388, 44}, n.shoes);
    // The two halves are the other way round from the bride's: here dress1 lies behind the hand
    // and dress2 in front of it.
    g.dress1 = part(f, numbered("BD_dress_1_%d.png", boydressUpItem[1]), {371, 465}, n.dress1);
    g.hand = part(f, "BD_hand.png", {392, 711}, n.hand);
    g.dress2 = part(f, numbered("BD_dress_2_%d.png", boydressUpItem[1]), {371, 465}, n.dress2);
    g.dressPin = part(f, numbered("BD_dressPin_%d.png", boydressUpItem[3]), {438, 738}, n.dressPin);

    // The salon's full-size head, shrunk onto the body; the beard is always the salon's.
    g.head = makeGroup(f, {kGroomHeadPosition, kGroomHeadScale}, n.head);
    eng::Node* h = g.head.get();
    // These points are in the salon's full-size space. The eyes at y 667 and the beard at y 417
    // are 250 apart there, which the 0.26 scale brings to 65 on the figure.
    g.eyeWhite = part(h, "Boy_EyeWhite.png", {388, 667}, n.eyeWhite);
    g.eyeBall = part(h, "Boy_EyeBall.png", {389, 669}, n.eyeBall);
    g.face = part(h, "Boy_Face.png", {384, 719}, n.face);
    g.beard = part(h, numbered("Boy_Beard_%d.png", WhichBeard), {389, 417}, n.beard);
    return g;
}

// Reads boydressUpItem slots 1, 3 and 4 and WhichBeard, as buildGroom does; neither uses slot 2.
std::vector<std::string> groomPictures() {
    return {"BD_body.png",
            "BD_hand.png",
            "Boy_EyeWhite.png",
            "Boy_EyeBall.png",
            "Boy_Face.png",
            numbered("BD_shoes_%d.png", boydressUpItem[4]),
            numbered("BD_dress_1_%d.png", boydressUpItem[1]),
            numbered("BD_dress_2_%d.png", boydressUpItem[1]),
            numbered("BD_dressPin_%d.png", boydressUpItem[3]),
            numbered("Boy_Beard_%d.png", WhichBeard)};
}

Cake buildCake(eng::Node* parent, const Placement& placement, bool showItems, const CakeNames& n) {
    Cake c;
    c.layer = makeGroup(parent, placement, n.layer);
    eng::Node* l = c.layer.get();
    c.cake = part(l, "CD_cake.png", {402, 557}, n.cake);
    c.pattern = part(l, numbered("CD_pattern_%d.png", cakeItem[1]), {409, 669}, n.pattern);
    c.topColor = part(l, numbered("CD_topColor_%d.png", cakeItem[2]), {409, 720}, n.topColor);
    c.decoration = part(l, numbered("CD_decoration_%d.png", cakeItem[3]), {405, 672}, n.decoration);
    c.top = part(l, numbered("CD_top_%d.png", cakeItem[4]), {427, 879}, n.top);
    // Hidden parts are still created, so the cake scene has sprites to hand to setItemSprites; the
    // first tap on a category swaps its picture and makes it visible.
    for (auto* item : {c.pattern.get(), c.topColor.get(), c.decoration.get(), c.top.get()})
        item->setVisible(showItems);
    return c;
}

std::vector<std::string> cakePictures() {
    return {"CD_cake.png", numbered("CD_pattern_%d.png", cakeItem[1]), numbered("CD_topColor_%d.png", cakeItem[2]),
            numbered("CD_decoration_%d.png", cakeItem[3]), numbered("CD_top_%d.png", cakeItem[4])};
}

// Ring and part count from 0 in the code and from 1 in the picture names, while design is used as
// it is: (1, 0, 3) gives RD_Ring_2_1_3.png.
std::string ringPicture(int ring, int part, int design) {
    // Three ints of at most 11 characters, 14 fixed characters and the terminating zero make 48,
    // so 64 holds any result.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "RD_Ring_%d_%d_%d.png", ring + 1, part + 1, design);
    return buffer;
}

RingParts buildRing(eng::Node* parent, int ring, eng::Vec2 position, unsigned int zOrder) {
    // Where parts 2 and 3 sit on each ring's base picture, in the base's own space.
    static constexpr eng::Vec2 kPartOffsets[2][2] = {{{170.5f, 114}, {163.5f, 96}},
                                                    {{201.5f, 130}, {197.5f, 130}}};
    RingParts parts;
    const std::string field = ring == 0 ? "ring1Parts" : "ring2Parts";
    // The base comes first because it is the parent of the other two parts. The ring must be 0 or
    // 1, as it indexes kPartOffsets and WhichRing unchecked.
    parts[0] = createSprite(parent, ringPicture(ring, 0, WhichRing[ring][0]), position, zOrder, 1, 1);
    parts[0]->setName(field + "[0]");
    for (int p = 1; p < 3; ++p) {
        // Part 0 has no offset entry, hence p - 1: for ring 1, part 2 sits at (197.5, 130) on the
        // base.
        parts[p] = createSprite(parts[0].get(), ringPicture(ring, p, WhichRing[ring][p]),
                                kPartOffsets[ring][p - 1], 0, 1, 1);
        parts[p]->setName(field + "[" + std::to_string(p) + "]");
    }
    return parts;
}

// Gives six names, ring by ring. With chosen true and WhichRing[1][2] at 4, the last is
// RD_Ring_2_3_4.png; with false it is RD_Ring_2_3_1.png.
std::vector<std::string> ringsPictures(bool chosen) {
    std::vector<std::string> out;
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 3; ++p) out.push_back(ringPicture(r, p, chosen ? WhichRing[r][p] : 1));
    return out;
}

}  // namespace figures
