#pragma once
// The first scene: one full-screen picture for two seconds, then the title screen. While the
// picture stands still, the renderer warms up a step a frame (its frames may be long unseen);
// whatever is left is done before the title screen is built, or as the splash leaves early.
#include "app/scene_class.h"

class SplashScreen : public eng::Layer {
public:
    SCENE_CLASS_FUNCS(SplashScreen)
    bool init();
    void update(float dt) override;
    void onExit() override;
    // The warm-up's work a frame, in ms.
    static constexpr double kWarmUpStepMs = 8;
};
