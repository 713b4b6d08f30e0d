/*
 * Lets the player decorate a cake from four category buttons, shown two at a time on a panel.
 * setUpScene hides the four item pictures, hands their sprites to the dress-up base by category
 * number and then builds the buttons. A touch goes to the page arrows first; if neither takes it,
 * tapCategory swaps a picture and tests for completion. The chosen numbers live in cakeItem, whose
 * slot 5 marks a celebration already given.
 */
#include "activities/dressup/cakeDecoration.h"

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "app/helpers.h"
#include "app/touch_target.h"
#include "engine/action/action.h"
#include "engine/base/registry.h"

namespace {

constexpr int kTopColor = 2;
// When a tap here reaches picture 5, the shared counter goes back to 0 and the next tap on any
// category shows picture 1; from the other categories it goes back to 1 and the next tap shows 2.
constexpr int kDecoration = 3;

std::vector<DressUpCategory> cakeCategories() {
    // One trail for every category: it sweeps over the whole cake.
    const std::vector<eng::Vec2> trail = {{125, 489}, {279, 894}, {423, 464}, {536, 891}, {644, 520}};
    return {
        {"CD_tool_1.png", {239, 160}, {"CD_pattern_%d.png"}, 1, trail},
        {"CD_tool_2.png", {502, 160}, {"CD_topColor_%d.png"}, 2, trail},
        {"CD_tool_3.png", {239, 160}, {"CD_decoration_%d.png"}, 3, trail},
        {"CD_tool_4.png", {502, 160}, {"CD_top_%d.png"}, 4, trail},
    };
}

std::vector<std::string> decorationPictures() {
    return joined({{"CD_bg.png", "CD_next.png", "CD_panel.png", "CD_prev.png", "ToolCompletion.png", "star1.png"},
                   figures::cakePictures(),
                   numberedRange("CD_tool_%d.png", 1, 4)});
}

// The list is stored as a function, so cakeItem is read when the pictures are asked for, not when
// this constant is made.
const ActivityFrame::Values kValues{.level = 6, .nextScene = "tilakJal", .pictures = decorationPictures};

}  // namespace

ENG_REGISTER_SCENE(cakeDecoration, ActivityFrame::facts(kValues));

// A press lasts 2 x 0.1 = 0.2 s and touches stay off for 0.3 s, so no press can still be scaling a
// button back to 1 when turnPage sets it to 0.
cakeDecoration::cakeDecoration()
    : DressUpScene(kValues,
                   {.store = cakeItem,
                    .lastPicture = 5,
                    .zeroWrapCategory = kDecoration,
                    .lateStoreCategory = kTopColor,
                    .completion = DressUpValues::Completion::Marker,
                    .pressSeconds = 0.1f,
                    .holdAfterTap = 0.3f},
                   cakeCategories()) {}

bool cakeDecoration::setUpScene() {
    background = createSprite(this, "CD_bg.png", screenCenter(), 0, 1, 1);
    background->setName("background");

    // Every visit starts from the plain cake, whatever cakeItem holds.
    figures::Cake cake = figures::buildCake(this, {}, false);
    cakeLayer = cake.layer;
    cakeSprite = cake.cake;
    patternSprite = cake.pattern;
    topColorSprite = cake.topColor;
    decorationSprite = cake.decoration;
    topSprite = cake.top;

    panelSprite = createSprite(this, "CD_panel.png", {384, 10}, 0, 1, 1);
    panelSprite->setName("panelSprite");
    prevPageButton = createSprite(this, "CD_prev.png", {58, 155}, 0, 1, 1);
    prevPageButton->setName("prevPageButton");
    prevPageButton->setOpacity(kArrowDimmed);
    nextPageButton = createSprite(this, "CD_next.png", {708, 154}, 0, 1, 1);
    nextPageButton->setName("nextPageButton");
    nextPageButton->setOpacity(kArrowUsable);

    setItemSprites(1, {patternSprite});
    setItemSprites(2, {topColorSprite});
    setItemSprites(3, {decorationSprite});
    setItemSprites(4, {topSprite});
    buildToolButtons();
    // Buttons 3 and 4 share the positions of 1 and 2, and tapCategory knows no pages: scale alone
    // decides which pair is on show. buildToolButtons has to run first, since it fills
    // toolSprites.
    toolSprites[3]->setScale(0);
    toolSprites[4]->setScale(0);
    return true;
}

void cakeDecoration::turnPage(int shownFirst, int hiddenFirst, eng::Sprite* arrowNowUsable,
                              eng::Sprite* arrowNowDimmed) {
    TapButton();
    // Outlasts the 0.3 s growth below, so the page can't turn back while its buttons are still
    // being scaled.
    HoldTouchOFF(0.4f);
    toolSprites[hiddenFirst]->setScale(0);
    toolSprites[hiddenFirst + 1]->setScale(0);
    // The buttons coming in are busy while they grow, so they ignore taps until then.
    toolSprites[shownFirst]->runAction(eng::scaleTo(0.3f, 1.0f));
    toolSprites[shownFirst + 1]->runAction(eng::scaleTo(0.3f, 1.0f));
    arrowNowUsable->setOpacity(kArrowUsable);
    arrowNowDimmed->setOpacity(kArrowDimmed);
}

void cakeDecoration::onTouchBegan(eng::Vec2 point) {
    if (hitsTarget(*nextPageButton, point) && nextPageButton->opacity() == kArrowUsable) {
        turnPage(3, 1, prevPageButton.get(), nextPageButton.get());
        return;
    }
    if (hitsTarget(*prevPageButton, point) && prevPageButton->opacity() == kArrowUsable) {
        turnPage(1, 3, nextPageButton.get(), prevPageButton.get());
        return;
    }
    tapCategory(point);
}
