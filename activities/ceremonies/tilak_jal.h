#pragma once
// Level 7, the tilak ceremony: the scarf onto the bride's head, then six stages of kanku and
// chokha (three for the bride, three for the groom) with an offering of coin and shrifal after
// the second stage of each, every mark shown on the close-up board.
#include "activities/frame/activity_frame.h"

class tilakJal : public ActivityFrame {
public:
    SCENE_CLASS_FUNCS(tilakJal)
    tilakJal();

    // Where a plate waits, is used, and leaves to.
    static constexpr eng::Vec2 kPlateWaiting{-440, 211};
    static constexpr eng::Vec2 kPlateInUse{360, 211};
    static constexpr eng::Vec2 kPlateGone{1260, 211};
    // The bride's head: the scarf is placed once its box touches this.
    static constexpr eng::Rect kHeadRect{412, 857, 50, 20};

    eng::Ref<eng::Layer> brideGroup, brideFaceGroup;
    eng::Ref<eng::Sprite> brideFace, brideEyeBack, brideBracelet, brideEarring, brideEyeBall, brideHair,
        brideNoseRing, brideBody, brideHand, brideDress1, brideDress2, brideNecklace;
    eng::Ref<eng::Layer> groomGroup;
    eng::Ref<eng::Sprite> groomBody, groomHand, groomDressPin, groomShoes, groomDress1, groomDress2, groomFace,
        groomBeard;
    eng::Ref<eng::Layer> groomFaceGroup;
    eng::Ref<eng::Sprite> brideChunri;
    eng::Ref<eng::Sprite> chunariPlate;
    eng::Ref<eng::Sprite> chunariPanel;  // opacity: 255 ready, 254 dragged, 253 placed
    eng::Ref<eng::Sprite> kankuPlate;    // tag: the ritual stage (1..6, 0 between and after)
    eng::Ref<eng::Sprite> kankuBowl, chokhaBowl;
    eng::Ref<eng::Sprite> offeringPlate;  // tag: the offering turn (1 bride, 2 groom, 0 none)
    eng::Ref<eng::Sprite> coinItem, shrifalItem;
    eng::Ref<eng::Layer> ritualBoard;
    eng::Ref<eng::Sprite> boardPicture, boardFrame, boardBride, boardGroom, boardBrideHand;
    eng::Ref<eng::Sprite> tilakMark2, chokhaMark2, tilakMark3, chokhaMark3, shrifalMark1, shrifalMark2, tilakMark6,
        chokhaMark6;
    eng::Ref<eng::Sprite> boardGroomHand;
    eng::Ref<eng::Sprite> tilakMark5, chokhaMark5, tilakMark1, chokhaMark1, tilakMark4, chokhaMark4, coinMark1,
        coinMark2;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;
    void onTouchMoved(eng::Vec2 point, eng::Vec2 previous) override;
    void onTouchEnded(eng::Vec2 point) override;

private:
    void buildFigures();
    void buildBoard();
    void buildPlates();

    // Does the touch (scene-layer point) hit an item on a plate, by the item's box in plate space?
    bool hitsPlateItem(const eng::Sprite& item, eng::Vec2 point) const;
    void stageTap(int stage, eng::Vec2 point);
    void offeringTap(int turn, eng::Vec2 point);
    void placeScarf();
    void swapToOfferingPlate(int stage);
    void boardChange(char change);
    void theEnd();
    void particlesAtBoard();
};
