#pragma once
// The game launched as GameFixture launches it, drawn through the shared headless GL renderer in
// a quarter-size window (so the frame fits its pbuffer; the design area stays 768 x 1024), and a
// lost context the way a device loses it: for real, its GL names gone with it.
#include <gtest/gtest.h>

#include "engine/base/application.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/stage.h"
#include "tests/render/lost_context.h"
#include "tests/render/pixel_support.h"
#include "tests/support/game_fixture.h"

class GLGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gl = pixels::sharedGL();
        ASSERT_NE(gl, nullptr) << pixels::noGL();
        launch(192, 256);
        eng::Stage::shared().setRenderer(gl);  // before any scene with a canvas is built
    }

    // Background (the touch is cancelled, the game pauses), the context destroyed and a new one
    // made, foreground. No frame runs in between, as none runs on a device in the background.
    void loseContextInBackground() {
        eng::Stage::shared().input().cancelActiveTouch();
        eng::Application::instance()->applicationDidEnterBackground();
        pixels::loseContextForReal(*gl);
        eng::Application::instance()->applicationWillEnterForeground();
    }

    eng::Renderer* gl = nullptr;
};
