#pragma once
// Level 9: the couple as dressed in the earlier levels, the cake on a table and a backdrop that
// cycles. The camera button takes the picture of the couple and opens the camera scene.
#include "activities/frame/activity_frame.h"

class PhotoShoot1 : public ActivityFrame {
public:
    SCENE_CLASS_FUNCS(PhotoShoot1)
    PhotoShoot1();

    // The couple, the table and the cake from the game state, read once.
    void CreatePlayArea();
    // Writes the two figures on a transparent ground to "saveImage.png", in the background; a
    // failed write leaves no file, so the camera never shows a stale couple.
    void saveCouplePicture();

    eng::Ref<eng::Sprite> changeButton;
    eng::Ref<eng::Sprite> cameraViewButton;
    eng::Ref<eng::Layer> groomLayer, groomHeadLayer, brideLayer, brideHeadLayer, cakeLayer;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;

private:
    void tapHome();
    void tapChange();
    void tapCamera();
};
