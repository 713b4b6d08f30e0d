#pragma once
// The application object the platform starts: design area, launch state, music and the first
// scene. It holds no state of its own.
#include "engine/base/application.h"

class GameApp : public eng::Application {
public:
    GameApp();
    ~GameApp() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
