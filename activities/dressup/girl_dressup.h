/*
 * Declares the bride scene, which adds only its set-up and references to the figure's nodes;
 * tapping, storing and completion come from DressUpScene.
 */
#pragma once
// Level 3: the bride dress-up.
#include "activities/dressup/dressup_pattern.h"

class girl_dressup : public DressUpScene {
public:
    girl_dressup();
    SCENE_CLASS_FUNCS(girl_dressup)

    eng::Ref<eng::Layer> figureLayer, headLayer;
    eng::Ref<eng::Sprite> bodySprite, handSprite;
    eng::Ref<eng::Sprite> dress1Sprite, dress2Sprite;
    eng::Ref<eng::Sprite> necklaceSprite, braceletSprite;
    eng::Ref<eng::Sprite> eyeBackSprite, eyeBallSprite, faceSprite;
    eng::Ref<eng::Sprite> nathadiSprite, hairSprite, earringSprite;

protected:
    bool setUpScene() override;
};
