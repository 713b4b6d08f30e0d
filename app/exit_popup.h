#pragma once
// Asks whether to leave the game; a layer the title screen adds over itself (tag 333).
#include "app/scene_class.h"
#include "engine/input/input.h"

class ExitPopup : public eng::Layer {
public:
    static eng::Ref<ExitPopup> create() { return createLayer<ExitPopup>(); }
    bool init();
    std::string className() const override { return "ExitPopup"; }

    void setTouchRegister();
    void HoldTouchOFF(float seconds);
    void DisableTouch();
    void EnableTouch();

    eng::Vec2 touchPoint;
    eng::Ref<eng::Sprite> popupPanel;
    eng::Ref<eng::Sprite> noButton;
    eng::Ref<eng::Sprite> yesButton;

    // Ends the process after Yes; tests put their own here so the test binary lives on. Where the
    // platform cannot end it (a page: processEnds false) it asks to leave instead (an installed
    // app closes its window, a tab goes back) and the game shows its end screen meanwhile, which
    // stays where leaving is not possible.
    static void (*terminateProcess)(int status);
    static bool processEnds;
    static constexpr const char* kEndScreen = "EndScreen";

private:
    bool touchBegan(const eng::Touch& touch);
    void touchFollow(const eng::Touch& touch);
    eng::Ref<eng::TouchListener> touchListener_;
    eng::Ref<eng::KeyListener> keyListener_;
};
