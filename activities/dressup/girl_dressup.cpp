/*
 * Sets up the bride's scene: six category buttons around a figure that starts out wearing the
 * numbers held in DressUpItem. The base class handles the taps; this code supplies the category
 * table, the sprites for each category and the picture list. Completion goes by tags on the
 * sprites, which are new with each scene object, so a new visit asks for all six categories to be
 * changed again.
 */
#include "activities/dressup/girl_dressup.h"

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/base/registry.h"

namespace {

// Position in this list is the category number. storeIndex has to be the slot buildBride reads for
// the same item, such as 1 for hair and 6 for the necklace, or a choice would turn up on another
// item when the bride is next built.
std::vector<DressUpCategory> brideCategories() {
    return {
        {"GD_Tool_1.png", {90, 760}, {"GD_hair_%d.png"}, 1,
         {{319, 982}, {362, 943}, {398, 1004}, {419, 933}, {447, 945}}},
        {"GD_Tool_2.png", {90, 484}, {"GD_dress_1_%d.png", "GD_dress_2_%d.png"}, 2,
         {{192, 162}, {571, 301}, {248, 464}, {541, 642}, {299, 803}}},
        {"GD_Tool_3.png", {90, 208}, {"GD_bracelet_%d.png"}, 3,
         {{375, 575}, {332, 593}, {369, 605}, {334, 641}, {392, 635}}},
        {"GD_Tool_4.png", {678, 760}, {"GD_earring_%d.png"}, 4,
         {{321, 892}, {349, 866}, {362, 885}, {414, 865}, {456, 884}}},
        {"GD_Tool_5.png", {678, 484}, {"GD_nathadi_%d.png"}, 5,
         {{379, 890}, {406, 890}, {383, 877}, {416, 876}, {386, 866}}},
        {"GD_Tool_6.png", {678, 208}, {"GD_necklase_%d.png"}, 6,
         {{353, 831}, {384, 760}, {421, 831}}},
    };
}

std::vector<std::string> dressUpPictures() {
    return joined({{"GD_bg.png", "ToolCompletion.png", "star1.png"},
                   figures::bridePictures(),
                   numberedRange("GD_Tool_%d.png", 1, 6)});
}

const ActivityFrame::Values kValues{.level = 3, .nextScene = "boy_dressup", .pictures = dressUpPictures};

}  // namespace

ENG_REGISTER_SCENE(girl_dressup, ActivityFrame::facts(kValues));

// Press and hold keep their defaults: a press takes 2 x 0.2 = 0.4 s and touches stay on, so
// another category can be tapped meanwhile.
girl_dressup::girl_dressup()
    : DressUpScene(kValues,
                   {.store = DressUpItem, .lastPicture = 10, .completion = DressUpValues::Completion::Tags},
                   brideCategories()) {}

bool girl_dressup::setUpScene() {
    background = createSprite(this, "GD_bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");

    figures::Bride bride = figures::buildBride(this);
    figureLayer = bride.figure;
    headLayer = bride.head;
    bodySprite = bride.body;
    dress2Sprite = bride.dress2;
    handSprite = bride.hand;
    dress1Sprite = bride.dress1;
    necklaceSprite = bride.necklace;
    braceletSprite = bride.bracelet;
    eyeBackSprite = bride.eyeBack;
    eyeBallSprite = bride.eyeBall;
    faceSprite = bride.face;
    nathadiSprite = bride.nathadi;
    hairSprite = bride.hair;
    earringSprite = bride.earring;

    setItemSprites(1, {hairSprite});
    // Order matters: setClothes pairs sprites with picture names by index, so dress1 must come
    // first to get GD_dress_1.
    setItemSprites(2, {dress1Sprite, dress2Sprite});
    setItemSprites(3, {braceletSprite});
    setItemSprites(4, {earringSprite});
    setItemSprites(5, {nathadiSprite});
    setItemSprites(6, {necklaceSprite});
    buildToolButtons();
    return true;
}
