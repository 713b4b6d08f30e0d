/*
 * Supplies the data and the figure for a dress-up scene whose behaviour comes from DressUpScene.
 * The constructor passes the base four item categories and the store for the choices. setUpScene
 * then builds the groom, keeps his parts in fields and tells the base which sprites each category
 * changes.
 */
#include "activities/dressup/boy_dressup.h"

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "engine/base/registry.h"

namespace {

// Categories count from 1, so this is the third row of groomCategories.
constexpr int kBeard = 3;

// Row order is the category number, shared with kBeard and the setItemSprites calls; moving a row
// means changing both.
std::vector<DressUpCategory> groomCategories() {
    return {
        {"BD_tool_1.png", {90, 655}, {"BD_dress_1_%d.png", "BD_dress_2_%d.png"}, 1,
         {{251, 124}, {485, 244}, {260, 435}, {498, 561}, {252, 699}, {503, 829}}},
        {"BD_tool_2.png", {90, 376}, {"BD_dressPin_%d.png"}, 3,
         {{393, 776}, {437, 707}, {468, 777}, {478, 704}}},
        {"BD_tool_3.png", {678, 655}, {"Boy_Beard_%d.png"}, 2,
         {{345, 896}, {381, 847}, {400, 901}, {414, 857}, {437, 891}}},
        {"BD_tool_4.png", {678, 376}, {"BD_shoes_%d.png"}, 4,
         {{280, 101}, {343, 32}, {384, 92}, {425, 29}, {477, 79}}},
    };
}

std::vector<std::string> dressUpPictures() {
    return joined({{"BD_bg.png", "ToolCompletion.png", "star1.png"},
                   figures::groomPictures(),
                   numberedRange("BD_tool_%d.png", 1, 4)});
}

const ActivityFrame::Values kValues{.level = 4, .nextScene = "RingDecoration", .pictures = dressUpPictures};

}  // namespace

ENG_REGISTER_SCENE(boy_dressup, ActivityFrame::facts(kValues));

boy_dressup::boy_dressup()
    : DressUpScene(kValues,
                   {.store = boydressUpItem,
                    .lastPicture = 10,
                    .zeroWrapCategory = kBeard,
                    .completion = DressUpValues::Completion::Marker},
                   groomCategories()) {}

bool boy_dressup::setUpScene() {
    background = createSprite(this, "BD_bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");

    figures::Groom groom = figures::buildGroom(this);
    figureLayer = groom.figure;
    headLayer = groom.head;
    bodySprite = groom.body;
    shoesSprite = groom.shoes;
    dress1Sprite = groom.dress1;
    handSprite = groom.hand;
    dress2Sprite = groom.dress2;
    dressPinSprite = groom.dressPin;
    faceSprite = groom.face;
    beardSprite = groom.beard;

    // Category 1 has two picture patterns, so it gets two sprites, listed in the same order as the
    // patterns; the other three have one of each.
    setItemSprites(1, {dress1Sprite, dress2Sprite});
    setItemSprites(2, {dressPinSprite});
    setItemSprites(3, {beardSprite});
    setItemSprites(4, {shoesSprite});
    buildToolButtons();
    return true;
}
