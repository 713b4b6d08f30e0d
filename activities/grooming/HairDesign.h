#pragma once
// Level 2: the bride's hair design. A popup offers five hairstyles; the chosen one is built step
// by step by tracing stroke guides over the hair, and a tap on the jewel finishes it.
#include <array>
#include <vector>

#include "activities/frame/activity_frame.h"
#include "app/scene_class.h"
#include "engine/render/canvas.h"

class HairDesign : public ActivityFrame {
public:
    SCENE_CLASS_FUNCS(HairDesign)
    HairDesign();

    void selectHairStyle();
    void reSetWhichTool();
    void setTool();
    void checkPointsVisited();

    // A guide's check point k, in the scene layer's coordinates, through the guide's present
    // transform (its mirroring included).
    eng::Vec2 guidePointInScene(int guide, int k) const;

    eng::Ref<eng::Sprite> hairPicture;
    eng::Ref<eng::Sprite> jewelryTool;
    std::vector<eng::Ref<eng::Sprite>> strokeGuides;
    int chosenStyle = 0;
    std::vector<eng::Ref<eng::Sprite>> styleItems;
    eng::Ref<eng::Sprite> confirmButton;
    int currentStep = 0;
    int whichTool = -1;
    eng::Ref<eng::Canvas> brushCanvas;
    std::array<std::vector<eng::Vec2>, 3> guidePoints;
    std::vector<eng::Vec2> visitedPoints;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;
    void onTouchMoved(eng::Vec2 point, eng::Vec2 previous) override;
    void onTouchEnded(eng::Vec2 point) override;
    void onPopupTouchBegan(eng::Vec2 point) override;
    // The jewel and the guides are tried after the toolbar, hit or not.
    bool runsOwnHandlingAfterToolbarHit() const override { return true; }

private:
    void confirmStyle();
    void chooseStyle(int index);
    // Puts every guide back off-screen, unmirrored.
    void parkGuides();
    void placeGuide(int guide, eng::Vec2 position, float rotation, float scaleX, float scaleY);
    void advanceHairPicture();
    void paintTrail(eng::Vec2 current, eng::Vec2 previous);
};
