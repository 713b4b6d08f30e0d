#pragma once
// The camera scene: the couple picture in front of the chosen backdrop, a camera on a stand whose
// display shows a miniature of the view, a wandering focus mark and a zoom wheel. The shutter
// shows the photo in a spinning frame, from which it can be shared, saved or closed. A zoom step
// only marks the miniature out of date; it is drawn again once a frame at most, before the frame
// is drawn, into the same canvas each time: the scene straight at the display's size, then cut to
// the display's shape.
#include <initializer_list>

#include "activities/frame/activity_frame.h"
#include "engine/render/canvas.h"

// Built on the activity frame for its construction, listeners (on after 1.0 s) and touch gate
// (homeButton's opacity), with a toolbar and a back key of its own; whichLevel is left alone.
class Photoshoot : public ActivityFrame {
public:
    SCENE_CLASS_FUNCS(Photoshoot)
    Photoshoot();

    void CreateCharacter();
    void opencameraView();
    void takeCameraViewPart();
    void closecameraView();
    void cameraClick();

    static constexpr int kPreviewTag = 123456;
    // The backdrop's zoom for the couple's: 1.0 at 1.0 up to 1.25 at 2.0, never below 1.0.
    static float backdropScaleFor(float coupleScale);
    // What the camera's display shows (null until the view first opens).
    eng::Canvas* previewCanvas() const { return previewCanvas_.get(); }
    // Times the miniature was drawn.
    int previewDraws() const { return previewDraws_; }

    eng::Ref<eng::Sprite> backButton;
    eng::Ref<eng::Layer> characterLayer;
    eng::Ref<eng::Sprite> blackPartSprite, cameraStand, focusMark, shutterButton, zoomWheel;
    eng::Ref<eng::Sprite> photoFrame, dimOverlay;
    eng::Ref<eng::Sprite> closeButton, shareButton, saveButton;
    eng::Vec2 zoomDragPoint;

    void update(float dt) override;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;
    void onTouchMoved(eng::Vec2 point, eng::Vec2 previous) override;
    void leaveByBackKey() override;

private:
    void zoomStep();
    void tapHome();
    void tapBack();
    void tapShutter();
    void tapClose();
    void tapShare();
    // After the parent's gate: the picture to the share sheet.
    void share();
    void tapSave();
    // Leaving by the back button or the back key: every sixth such exit shows an interstitial.
    void countExit();
    // The scene layer unsqueezed, drawn into a design-size canvas, without the given buttons.
    eng::Ref<eng::Canvas> captureView(std::initializer_list<eng::Sprite*> hidden);
    eng::Sprite* cameraView(int i) const;
    // Draws the miniature into the kept canvas, made again only when its size differs.
    void drawPreview();

    // Kept so the preview and the photo can be rebuilt after a lost GL context, and so a zoom
    // step draws into a canvas that already exists.
    eng::Ref<eng::Canvas> previewCanvas_, photoCanvas_;
    // The display's shape, made before the cache is emptied so no preview has to read it again.
    eng::Ref<eng::Sprite> displayMask_;
    // Clear where the display shows, opaque round it: erases what falls outside the display.
    eng::Ref<eng::Canvas> outsideDisplay_;
    bool previewStale_ = false;
    int previewDraws_ = 0;
};
