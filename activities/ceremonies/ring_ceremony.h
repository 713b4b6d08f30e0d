#pragma once
// Level 8, the ring exchange: on the first page the bride's hand brings ring 1 to the groom's
// hand, on the second page the groom's hand brings ring 2 to the bride's. The next button needs
// two presses: the first turns the page behind a black cover, the second leaves.
#include <array>

#include "activities/frame/activity_frame.h"

class RingCeremony : public ActivityFrame {
public:
    SCENE_CLASS_FUNCS(RingCeremony)
    RingCeremony();

    // Half the side of the square around a ring's base that a tap must land in.
    static constexpr float kRingReach = 100;
    static constexpr int kSecondPressDue = 10;  // nextButton's tag after the first press

    std::array<eng::Ref<eng::Sprite>, 3> ring1Parts;
    std::array<eng::Ref<eng::Sprite>, 3> ring2Parts;
    std::array<eng::Ref<eng::Sprite>, 2> boyHands;
    std::array<eng::Ref<eng::Sprite>, 2> girlHands;

protected:
    bool setUpScene() override;
    void onTouchBegan(eng::Vec2 point) override;
    bool onNextFirstPress() override;

private:
    // Puts the ring on when the tap lands in its square and it is still waiting.
    bool tryRing(eng::Sprite& ring, eng::Sprite& boyHand, eng::Sprite& girlHand, float ringTravel, eng::Vec2 point);
    void swapPages();
};
