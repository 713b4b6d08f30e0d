#pragma once
// Level 1: the groom's beard salon. A popup offers ten beards; then six tools, one at a time, cut
// the long hairs, trim the old beard away, lay foam, shave it, rub the two cuts away and pluck the
// eyebrows. The last tool stores the chosen beard in WhichBeard and shows the next button.
#include <cstdint>
#include <vector>

#include "activities/frame/activity_frame.h"
#include "engine/render/canvas.h"

class BoyBeardSalon : public ActivityFrame {
public:
    SCENE_CLASS_FUNCS(BoyBeardSalon)
    BoyBeardSalon();

    void selectBeard();
    void reSetWhichTool();
    // Offers tool n (1..6) on the panel and prepares the canvas for it; 7 ends the sequence.
    void setTool(int n);

    eng::Ref<eng::Sprite> faceSprite;
    eng::Ref<eng::Sprite> beardSprite;
    std::vector<eng::Ref<eng::Sprite>> razorCuts;
    std::vector<eng::Ref<eng::Sprite>> beardHairs;
    std::vector<eng::Ref<eng::Sprite>> foamSpots;
    std::vector<eng::Ref<eng::Sprite>> eyebrowHairs;
    eng::Ref<eng::Canvas> coverCanvas;
    eng::Ref<eng::Sprite> toolPanel;
    std::vector<eng::Ref<eng::Sprite>> panelTools;
    std::vector<eng::Ref<eng::Sprite>> useTools;
    int whichTool = -1;
    uint32_t trimmerSoundId = 0;
    int chosenBeard = 0;
    std::vector<eng::Ref<eng::Sprite>> beardChoices;
    eng::Ref<eng::Sprite> confirmButton;

    // The working point of hand-held tool index i, in scene space.
    eng::Vec2 toolTip(int index) const;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;
    void onTouchMoved(eng::Vec2 point, eng::Vec2 previous) override;
    void onTouchEnded(eng::Vec2 point) override;
    void onPopupTouchBegan(eng::Vec2 point) override;
    // The tool panel is tried after a toolbar hit too.
    bool runsOwnHandlingAfterToolbarHit() const override { return true; }

private:
    void pickUpTool();
    void cutHair();
    void trimBeard(eng::Vec2 point, eng::Vec2 previous);
    void layFoam();
    void shave(eng::Vec2 point, eng::Vec2 previous);
    void rubCuts();
    void pluckEyebrow();
    // Eraser marks along the move, each under the hand-held tool's centre.
    void erase(eng::Sprite& eraser, eng::Vec2 point, eng::Vec2 previous);
    // Tags the check points under the tool's tip; true when every spot is tagged 10.
    bool markCheckPoints(int index);
    void finishTool(int index);
    void putToolBack();
    eng::Vec2 panelToolInScene(int index) const;
    void dropHair(const eng::Sprite& hair, int zOrder, bool fade);

    eng::Ref<eng::Sprite> trimmerEraser_;
    eng::Ref<eng::Sprite> razorEraser_;
    bool confirmed_ = false;  // the arrow acts once, though it stays tappable while it shrinks
};
