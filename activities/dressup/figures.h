#pragma once
// The figures the player dresses, built once here and reused wherever they appear: the bride and
// the groom (dress-up, tilak ceremony, photo shoot), the cake (cake decoration, photo shoot) and
// the rings (ring design, ring exchange). Each builder reads the game state at the moment it runs,
// so a scene shows the choices made before it was built and nothing later.
//
// How to use them:
//   - A figure lives in its own group, a plain full-window layer added to `parent`. Placement
//     gives that group's position (its lower-left corner), its scale (about the design area's
//     centre) and its z-order among the parent's children. The pictures inside sit at the dress-up
//     scenes' design points, so any placement keeps the figure assembled.
//       figures::Bride bride = figures::buildBride(this, {{65, 5}, 0.85f}, names);
//   - Names: every node the builder makes gets the name given for it in the *Names struct; an
//     empty name leaves the node unnamed. The defaults are the dress-up scenes' field names; a
//     scene with other fields passes its own (designated initialisers read well):
//       figures::BrideNames{.figure = "brideGroup", .head = "brideFaceGroup", .body = "brideBody", ...}
//     and figures::BrideNames::none() names nothing (the photo shoot names only its layers).
//   - The returned struct holds references to every node made, in the scene's own words
//     (body, dress1, ...). Copy what you keep into your fields.
//   - The bride's builder takes an optional hook, run on the figure group after the bracelet and
//     before the head group is made: whatever it adds draws above the body and under the face
//     (the tilak ceremony's veil).
//   - The groom's head is the beard salon's full-size head on a group scaled to 0.26 at (6, 366)
//     inside the figure group; its beard is "Boy_Beard_%d.png" with WhichBeard.
//   - buildCake(..., showItems): false hides the four item pictures (the cake decoration's plain
//     start), true shows them (the photo shoot).
//   - buildRing makes the base of ring 0 or 1 on `parent` at a z-order and position; parts 2 and 3
//     are children of the base in its own space, so scaling or turning the base takes them along.
//     Nodes are named "ring1Parts[0]".."ring2Parts[2]".
//   - bridePictures() and the like name the pictures each builder would show now, so a scene can
//     state what it needs before it is built.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace figures {

struct Placement {
    eng::Vec2 position{0, 0};  // the group's lower-left corner in the parent
    float scale = 1;           // about the centre of the design area
    int zOrder = 0;
};

// ---------------------------------------------------------------- bride (DressUpItem)

struct BrideNames {
    std::string figure = "figureLayer", head = "headLayer";
    std::string body = "bodySprite", dress2 = "dress2Sprite", hand = "handSprite",
                dress1 = "dress1Sprite", necklace = "necklaceSprite", bracelet = "braceletSprite";
    std::string eyeBack = "eyeBackSprite", eyeBall = "eyeBallSprite", face = "faceSprite",
                nathadi = "nathadiSprite", hair = "hairSprite", earring = "earringSprite";
    static BrideNames none();
};

struct Bride {
    eng::Ref<eng::Layer> figure, head;
    eng::Ref<eng::Sprite> body, dress2, hand, dress1, necklace, bracelet;
    eng::Ref<eng::Sprite> eyeBack, eyeBall, face, nathadi, hair, earring;
};

Bride buildBride(eng::Node* parent, const Placement& placement = {}, const BrideNames& names = {},
                 const std::function<void(eng::Layer& figure)>& beforeHead = {});
std::vector<std::string> bridePictures();

// ---------------------------------------------------------------- groom (boydressUpItem, WhichBeard)

inline constexpr float kGroomHeadScale = 0.26f;
inline constexpr eng::Vec2 kGroomHeadPosition{6, 366};

struct GroomNames {
    std::string figure = "figureLayer", head = "headLayer";
    std::string body = "bodySprite", shoes = "shoesSprite", dress1 = "dress1Sprite",
                hand = "handSprite", dress2 = "dress2Sprite", dressPin = "dressPinSprite";
    std::string eyeWhite = "", eyeBall = "", face = "faceSprite", beard = "beardSprite";
    static GroomNames none();
};

struct Groom {
    eng::Ref<eng::Layer> figure, head;
    eng::Ref<eng::Sprite> body, shoes, dress1, hand, dress2, dressPin;
    eng::Ref<eng::Sprite> eyeWhite, eyeBall, face, beard;
};

Groom buildGroom(eng::Node* parent, const Placement& placement = {}, const GroomNames& names = {});
std::vector<std::string> groomPictures();

// ---------------------------------------------------------------- cake (cakeItem)

struct CakeNames {
    std::string layer = "cakeLayer", cake = "cakeSprite", pattern = "patternSprite",
                topColor = "topColorSprite", decoration = "decorationSprite", top = "topSprite";
    static CakeNames none();
};

struct Cake {
    eng::Ref<eng::Layer> layer;
    eng::Ref<eng::Sprite> cake, pattern, topColor, decoration, top;
};

Cake buildCake(eng::Node* parent, const Placement& placement, bool showItems, const CakeNames& names = {});
// The item pictures too, hidden or not.
std::vector<std::string> cakePictures();

// ---------------------------------------------------------------- rings (WhichRing)

using RingParts = std::array<eng::Ref<eng::Sprite>, 3>;

// ring 0 or 1, part 0 to 2, design 1 to 5: "RD_Ring_<ring+1>_<part+1>_<design>.png".
std::string ringPicture(int ring, int part, int design);
// Ring `ring` with the designs in WhichRing[ring]; the base at `position` on `parent`.
RingParts buildRing(eng::Node* parent, int ring, eng::Vec2 position, unsigned int zOrder = 0);
// Both rings; chosen false: design 1 of every part, where the ring design starts each visit.
std::vector<std::string> ringsPictures(bool chosen);

}  // namespace figures
