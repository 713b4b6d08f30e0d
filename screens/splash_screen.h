#pragma once
// The first scene: one full-screen picture for two seconds, then the title screen.
#include "app/scene_class.h"

class SplashScreen : public eng::Layer {
public:
    SCENE_CLASS_FUNCS(SplashScreen)
    bool init();
};
