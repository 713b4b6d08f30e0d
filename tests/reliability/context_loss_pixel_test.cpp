// Losing the GL context, as an Android device does when the game goes to the background: in the
// middle of the beard salon's trimmer step and in the camera scene, the screen after the loss
// matches the screen before it. Canvases must come back with what was drawn into them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "activities/grooming/BoyBeardSalon.h"
#include "activities/photo/Photoshoot.h"
#include "app/game_state.h"
#include "engine/base/application.h"
#include "engine/base/files.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/scene/stage.h"
#include "tests/render/pixel_support.h"
#include "tests/support/gl_game_fixture.h"

namespace {

using eng::Vec2;

enum { Scissors, Trimmer };

// Pixels off by more than a rounding step, and the largest difference.
pixels::Difference compare(const eng::Image& a, const eng::Image& b) { return pixels::compare(a, b, 3); }

class ContextLoss : public GLGameFixture {
protected:
    // A frame that advances nothing, so the two shots differ only by what the loss did.
    eng::Image shot() {
        eng::Stage::shared().step(0);
        eng::Image img;
        EXPECT_TRUE(gl->readFrame(img));
        return img;
    }

    void expectSameScreen(const eng::Image& before, const eng::Image& after) {
        const pixels::Difference d = compare(before, after);
        ASSERT_GE(d.pixels, 0) << "the screenshots differ in size";
        // The whole frame is 49152 pixels; a picture or canvas that did not come back is thousands.
        EXPECT_LE(d.pixels, 20) << "largest difference " << d.largest;
    }
};

// The groom's face, eyes and beards share one page. One member that cannot be read (an empty
// beard file) must not keep the page from coming back after a lost context: the face and eyes
// look as before, and the unreadable beard shows its placeholder as it did.
TEST_F(ContextLoss, AnUnreadableBeardLeavesTheGroomsFaceWholeAfterALostContext) {
    namespace fs = std::filesystem;
    const std::string assets = dataDir + "assets/";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(eng::Files::assetDir()))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), assets + entry.path().filename().string());
    std::ofstream(assets + "Boy_Beard_3.png", std::ios::trunc).close();
    const std::string oldAssets = eng::Files::assetDir();
    eng::Files::setAssetDir(assets);
    WhichBeard = 3;
    go("boy_dressup");
    wait(0.5f);
    const eng::Image before = shot();
    loseContextInBackground();
    const eng::Image after = shot();
    expectSameScreen(before, after);
    if (const char* dir = std::getenv("MP_SHOT_DIR")) {
        eng::savePNG(before, std::string(dir) + "/beard3_before.png");
        eng::savePNG(after, std::string(dir) + "/beard3_after.png");
    }
    eng::Files::setAssetDir(oldAssets);
}

TEST_F(ContextLoss, MidTrimmerTheBeardSalonLooksTheSameAfterwards) {
    go("BoyBeardSalon");
    auto* s = layerAs<BoyBeardSalon>();
    ASSERT_NE(s, nullptr);
    auto world = [&](Vec2 layerPoint) { return s->convertToWorldSpace(layerPoint); };
    auto centre = [&](const eng::Ref<eng::Sprite>& n) { return n->parent()->convertToWorldSpace(n->boundingBox().center()); };
    // The tool's tip goes to p (in the layer), wherever the finger holds it.
    auto tipTo = [&](int tool, Vec2 p) { touchMove(world(p - (s->toolTip(tool) - s->touchPoint))); };

    wait(2.0f);
    tap(centre(s->beardChoices[0]));
    wait(0.35f);
    tap(centre(s->confirmButton));
    wait(2.05f);
    touchDown(centre(s->panelTools[Scissors]));
    for (int guard = 0; !s->beardHairs.empty() && guard < 100; ++guard) {
        tipTo(Scissors, s->beardHairs.front()->position());
        wait(0.2f);
    }
    ASSERT_TRUE(s->beardHairs.empty());
    touchUp(world(s->touchPoint));
    wait(1.5f);
    touchDown(centre(s->panelTools[Trimmer]));
    ASSERT_EQ(s->whichTool, Trimmer);
    // Half the old beard trimmed away: the cover canvas now holds the beard and the strokes.
    for (int i = 0; i < 12; ++i) tipTo(Trimmer, s->foamSpots[size_t(i)]->position());
    touchUp(world(s->touchPoint));
    wait(0.5f);

    const eng::Image canvasBefore = s->coverCanvas->readBack();
    const eng::Image before = shot();
    loseContextInBackground();
    const eng::Image after = shot();
    expectSameScreen(before, after);
    const pixels::Difference canvas = compare(canvasBefore, s->coverCanvas->readBack());
    EXPECT_EQ(canvas.pixels, 0) << "the trimmed beard came back different; largest difference " << canvas.largest;

    // The step goes on from where it was: more strokes still erase the restored canvas.
    touchDown(centre(s->panelTools[Trimmer]));
    for (int i = 12; i < 20; ++i) tipTo(Trimmer, s->foamSpots[size_t(i)]->position());
    touchUp(world(s->touchPoint));
    EXPECT_GT(compare(canvasBefore, s->coverCanvas->readBack()).pixels, 100);
}

TEST_F(ContextLoss, TheCameraSceneLooksTheSameAfterwardsWithAndWithoutThePhoto) {
    go("PhotoShoot1");
    wait(2.1f);
    tapNode("cameraViewButton");
    ASSERT_TRUE(waitForScene("Photoshoot", 4));
    wait(1.6f);
    // Zoomed in a little: the display's miniature is a canvas drawn from another canvas.
    const Vec2 wheel = nodeCenter("zoomWheel");
    touchDown(wheel);
    for (int i = 1; i <= 10; ++i) touchMove(wheel + Vec2{0, 6.0f * float(i)});
    touchUp(wheel + Vec2{0, 60});
    wait(0.5f);

    eng::Image before = shot();
    loseContextInBackground();
    expectSameScreen(before, shot());

    // The photo in its frame, once it has spun in and its buttons have come.
    tapNode("shutterButton");
    wait(2.2f);
    before = shot();
    loseContextInBackground();
    expectSameScreen(before, shot());
}

}  // namespace
