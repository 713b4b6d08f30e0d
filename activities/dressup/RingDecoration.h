#pragma once
// Level 5: the ring design. Three panel buttons each cycle one part of the ring on show; the
// first next press switches to the second ring behind a black layer.
#include <array>

#include "activities/dressup/figures.h"
#include "activities/frame/activity_frame.h"

class RingDecoration : public ActivityFrame {
public:
    RingDecoration();
    SCENE_CLASS_FUNCS(RingDecoration)
    // The frame's set-up, then the next button's press marker.
    bool init();

    figures::RingParts ring1Parts, ring2Parts;
    // Tag: the design its part shows; opacity: 255 until tapped for the ring on show, then 254.
    std::array<eng::Ref<eng::Sprite>, 3> panelTools;
    int currentRing = 0;

    static constexpr int kUntapped = 255;
    static constexpr int kTapped = 254;
    // nextButton's tag: the first ring is still to be finished with it.
    static constexpr int kFirstRingDue = 1;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;
    bool runsOwnHandlingAfterToolbarHit() const override { return true; }
    bool onNextFirstPress() override;

private:
    void slidePanelIn(int k, float delay);
    void tapPanelTool(int k);
    void switchRing();
};
