#pragma once
// Level 4: the groom dress-up. The head is the beard salon's, small, with the salon's beard.
#include "activities/dressup/dressup_pattern.h"

class boy_dressup : public DressUpScene {
public:
    boy_dressup();
    SCENE_CLASS_FUNCS(boy_dressup)

    eng::Ref<eng::Layer> figureLayer, headLayer;
    eng::Ref<eng::Sprite> bodySprite, handSprite;
    eng::Ref<eng::Sprite> dress1Sprite, dress2Sprite;
    eng::Ref<eng::Sprite> faceSprite;
    eng::Ref<eng::Sprite> shoesSprite, dressPinSprite, beardSprite;

protected:
    bool setUpScene() override;
};
