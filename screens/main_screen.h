#pragma once
// The title screen: the couple, the title with its voice and sparkle trail, play, sound, other
// apps, share and privacy. The back key opens and closes the exit popup.
#include "app/scene_class.h"
#include "engine/input/input.h"

class MainScreen : public eng::Layer {
public:
    SCENE_CLASS_FUNCS(MainScreen)
    bool init();

    void titleAction();
    void setTouchRegister();
    void HoldTouchOFF(float seconds);
    void DisableTouch();
    void EnableTouch();

    eng::Vec2 touchPoint;
    float topShift = 0;
    int touchLogCounter = 0;
    eng::Ref<eng::Sprite> background;
    eng::Ref<eng::Sprite> playButton;
    eng::Ref<eng::Sprite> characterSprite;
    eng::Ref<eng::Sprite> titleSprite;
    eng::Ref<eng::Sprite> soundButton;
    eng::Ref<eng::Sprite> moreAppsButton;
    eng::Ref<eng::Sprite> shareButton;
    eng::Ref<eng::Sprite> privacyButton;

private:
    bool touchBegan(const eng::Touch& touch);
    void touchMoved(const eng::Touch& touch);
    void touchEnded(const eng::Touch& touch);
    void keyReleased(eng::KeyCode key);
    void shareScreenshot();
    void toggleSound();
    eng::Ref<eng::TouchListener> touchListener_;
    eng::Ref<eng::KeyListener> keyListener_;
};
