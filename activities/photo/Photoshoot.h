#pragma once
// The camera scene: the couple picture in front of the chosen backdrop, a camera on a stand whose
// display shows a miniature of the view, a wandering focus mark and a zoom wheel. The shutter
// shows the photo in a spinning frame, from which it can be shared, saved or closed.
#include <initializer_list>

#include "app/scene_class.h"
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/scene/node.h"

class Photoshoot : public eng::Layer {
public:
    SCENE_CLASS_FUNCS(Photoshoot)
    bool init();

    void CreateCharacter();
    void opencameraView();
    void takeCameraViewPart();
    void closecameraView();
    void cameraClick();
    void setTouchRegister();
    void HoldTouchOFF(float seconds);
    void DisableTouch();
    void EnableTouch();

    static constexpr int kPreviewTag = 123456;

    eng::Ref<eng::TouchListener> touchListener;
    eng::Ref<eng::KeyListener> keyListener;
    eng::Vec2 touchPoint;
    float topShift = 0;
    int touchLogCounter = 0;

    eng::Ref<eng::Sprite> homeButton, backButton, background;
    eng::Ref<eng::Layer> characterLayer;
    eng::Ref<eng::Sprite> blackPartSprite, cameraStand, focusMark, shutterButton, zoomWheel;
    eng::Ref<eng::Sprite> photoFrame, dimOverlay;
    eng::Ref<eng::Sprite> closeButton, shareButton, saveButton;
    eng::Vec2 zoomDragPoint;

private:
    void touchBegan(const eng::Touch& touch);
    void touchMoved(const eng::Touch& touch);
    void touchEnded(const eng::Touch& touch);
    void keyReleased(eng::KeyCode key);
    void zoomStep();
    void tapHome();
    void tapBack();
    void tapShutter();
    void tapClose();
    void tapShare();
    void tapSave();
    // Leaving by the back button or the back key: every sixth such exit shows an interstitial.
    void countExit();
    // The scene layer unsqueezed, drawn into a design-size canvas, without the given buttons.
    eng::Ref<eng::Canvas> captureView(std::initializer_list<eng::Sprite*> hidden);
    eng::Sprite* cameraView(int i) const;

    // Kept so the preview and the photo can be rebuilt after a lost GL context.
    eng::Ref<eng::Canvas> viewCanvas_, previewCanvas_, photoCanvas_;
};
