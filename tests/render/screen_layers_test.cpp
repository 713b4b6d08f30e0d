// A low-end phone's GPU pays for every layer of pixels it fills: the screens that dim themselves
// under a popup or a board (the heaviest to fill) stay within two and a half full-window layers
// over every frame of their heaviest moment, as the per-screen benchmark measures it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/null_renderer.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float kMostLayers = 2.5f;

class ScreenLayers : public GameFixture {
protected:
    void SetUp() override {
        launchRenderer = &renderer;
        GameFixture::SetUp();
    }
    // The most layers of any of the next `frames` frames.
    float mostOver(int frames) {
        float most = 0;
        for (int i = 0; i < frames; ++i) {
            step();
            most = std::max(most, renderer.layers());
        }
        return most;
    }
    eng::NullRenderer renderer;
};

TEST_F(ScreenLayers, DimmedScreensStayWithinTwoAndAHalfLayers) {
    struct Moment {
        const char* what;
        std::function<void()> reach;
        int frames;
    };
    const Moment moments[] = {
        {"the beard popup fading in over the salon", [&] {
             go("BoyBeardSalon");
             wait(1.9f);
         }, 120},
        {"the hair style popup fading in", [&] {
             go("HairDesign");
             wait(1.9f);
         }, 120},
        {"the tilak board growing in over the dimmed couple", [&] {
             go("tilakJal");
             wait(2.6f);
             drag(nodeCenter("chunariPanel"), {437, 796}, 2);
             wait(2.3f);
             tapNode("kankuBowl");
             wait(0.5f);
             tapNode("chokhaBowl");
         }, 180},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        launch();
        m.reach();
        const float most = mostOver(m.frames);
        EXPECT_GT(most, 1.0f) << "nothing drawn: the moment was not reached";
        EXPECT_LE(most, kMostLayers);
    }
}

}  // namespace
