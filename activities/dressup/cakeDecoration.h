#pragma once
// Level 6: the cake decoration. Two pages of two category buttons on a panel, page arrows, and
// item pictures that stay hidden until their category changes in the visit.
#include "activities/dressup/dressup_pattern.h"

class cakeDecoration : public DressUpScene {
public:
    cakeDecoration();
    SCENE_CLASS_FUNCS(cakeDecoration)

    eng::Ref<eng::Layer> cakeLayer;
    eng::Ref<eng::Sprite> cakeSprite;
    eng::Ref<eng::Sprite> patternSprite, topColorSprite, decorationSprite, topSprite;
    eng::Ref<eng::Sprite> panelSprite;
    // Opacity 255 usable, 150 dimmed and ignored.
    eng::Ref<eng::Sprite> prevPageButton, nextPageButton;

    static constexpr int kArrowUsable = 255;
    static constexpr int kArrowDimmed = 150;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;

private:
    // Shows buttons shownFirst and shownFirst + 1, hides the other page, swaps the arrows.
    void turnPage(int shownFirst, int hiddenFirst, eng::Sprite* arrowNowUsable, eng::Sprite* arrowNowDimmed);
};
