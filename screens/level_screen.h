#pragma once
// The level map: a page on a road for each level the scenes register, one level button each; a
// tap opens that level's scene.
#include <vector>

#include "app/scene_class.h"
#include "engine/input/input.h"

class PagedScrollLayer;

class LevelScreen : public eng::Layer {
public:
    SCENE_CLASS_FUNCS(LevelScreen)
    bool init();

    void HoldTouchOFF(float seconds);
    void DisableTouch();
    void EnableTouch();

    eng::Vec2 touchPoint;
    float topShift = 0;
    int touchLogCounter = 0;
    eng::Ref<PagedScrollLayer> scrollLayer;
    std::vector<eng::Ref<eng::Sprite>> levelButtons;  // from 1 to the level count
    eng::Ref<eng::Sprite> carSprite;
    eng::Ref<eng::Sprite> cloudSprite;
    eng::Ref<eng::Sprite> sunSprite;
    eng::Ref<eng::Sprite> tyreSprite;
    eng::Ref<eng::Sprite> homeButton;
    eng::Vec2 tapStart{100000, 100000};

private:
    void registerListeners();
    bool touchBegan(const eng::Touch& touch);
    void touchMoved(const eng::Touch& touch);
    void touchEnded(const eng::Touch& touch);
    void keyReleased(eng::KeyCode key);
    bool buttonContains(int level, eng::Vec2 world) const;
    eng::Ref<eng::TouchListener> touchListener_;
    eng::Ref<eng::KeyListener> keyListener_;
};
