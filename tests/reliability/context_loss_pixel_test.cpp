// Losing the GL context for real (its names gone, a new context made), as an Android device does
// when the game goes to the background and a browser does at will: in the middle of the beard
// salon's trimmer step and in the camera scene, the screen after the loss matches the screen
// before it. Canvases must come back with what was drawn into them, and the couple picture and
// the photo hold the couple however the losses fall.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "activities/grooming/BoyBeardSalon.h"
#include "activities/photo/PhotoShoot1.h"
#include "activities/photo/Photoshoot.h"
#include "app/game_state.h"
#include "engine/base/application.h"
#include "engine/base/files.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"
#include "tests/render/lost_context.h"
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

// The couple picture as the dressing writes it, read from its file once written.
eng::Image couplePicture() {
    eng::PictureWriter::shared().waitIdle();
    eng::Image img;
    std::string error;
    EXPECT_TRUE(eng::loadPNG(eng::Files::writableFile("saveImage.png"), img, error)) << error;
    return img;
}

// Opaque where each figure's body is (design points, y up), clear in the corner: the couple.
void expectCouple(const eng::Image& img) {
    ASSERT_EQ(img.width, 768);
    ASSERT_EQ(img.height, 1024);
    auto alpha = [&](int x, int y) { return int(img.rgba[(size_t(1024 - 1 - y) * 768 + size_t(x)) * 4 + 3]); };
    EXPECT_EQ(alpha(248, 444), 255) << "no groom";
    EXPECT_EQ(alpha(472, 430), 255) << "no bride";
    EXPECT_EQ(alpha(10, 1010), 0) << "not on a clear ground";
}

// When the losses fall in the dressing, around its camera button: the couple picture is the one
// made with no loss at all.
enum class Loss { BeforeTheTap, OverTheTap, ThreeInARow };

class CoupleAfterLoss : public ContextLoss, public ::testing::WithParamInterface<Loss> {};

TEST_P(CoupleAfterLoss, TheCouplePictureHoldsTheCouple) {
    go("PhotoShoot1");
    wait(2.1f);
    auto* dressing = layerAs<PhotoShoot1>();
    ASSERT_NE(dressing, nullptr);
    dressing->saveCouplePicture();
    const eng::Image unlost = couplePicture();
    expectCouple(unlost);
    std::remove(eng::Files::writableFile("saveImage.png").c_str());

    std::optional<pixels::ContextGone> gone;
    switch (GetParam()) {
        case Loss::BeforeTheTap: loseContextInBackground(); break;
        case Loss::OverTheTap: gone.emplace(*gl); break;
        case Loss::ThreeInARow:
            for (int i = 0; i < 3; ++i) {
                loseContextInBackground();
                step(2);
            }
            break;
    }
    tapNode("cameraViewButton");
    // Frames go on while the context is gone (a page's stop, a device's do not reach here).
    step(5);
    if (gone) gone->back();
    ASSERT_TRUE(waitForScene("Photoshoot", 4));
    const eng::Image after = couplePicture();
    expectCouple(after);
    const pixels::Difference d = compare(unlost, after);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
    // The camera shows it.
    auto* camera = layerAs<Photoshoot>();
    ASSERT_NE(camera, nullptr);
    auto* couple = dynamic_cast<eng::Sprite*>(camera->characterLayer->children().front().get());
    ASSERT_NE(couple, nullptr);
    EXPECT_TRUE(couple->texture());
}

std::string lossName(const ::testing::TestParamInfo<Loss>& info) {
    const char* const names[] = {"beforeTheTap", "overTheTap", "threeInARow"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Losses, CoupleAfterLoss,
                         ::testing::Values(Loss::BeforeTheTap, Loss::OverTheTap, Loss::ThreeInARow), lossName);

// Losses all through the photo: before the camera button, in the camera scene, after the shutter
// and after the save. The photo saved is the one taken with no loss.
TEST_F(ContextLoss, APhotoTakenThroughLossesIsThePhotoTakenWithout) {
    auto photo = [&](bool losses) {
        launch(192, 256);
        eng::Stage::shared().setRenderer(gl);
        go("PhotoShoot1");
        wait(2.1f);
        if (losses) loseContextInBackground();
        tapNode("cameraViewButton");
        EXPECT_TRUE(waitForScene("Photoshoot", 4));
        wait(1.6f);
        if (losses) loseContextInBackground();
        tapNode("shutterButton");
        wait(2.2f);
        if (losses) loseContextInBackground();
        tapNode("saveButton");
        if (losses) loseContextInBackground();
        step(2);
        eng::PictureWriter::shared().waitIdle();
        eng::Image img;
        std::string error;
        EXPECT_TRUE(eng::loadPNG(eng::Files::writableFile("saveImage.png"), img, error)) << error;
        return img;
    };
    const eng::Image unlost = photo(false);
    const eng::Image lost = photo(true);
    const pixels::Difference d = compare(unlost, lost);
    ASSERT_GE(d.pixels, 0) << "the photos differ in size";
    EXPECT_LE(d.pixels, 20) << "largest difference " << d.largest;
    if (const char* dir = std::getenv("MP_SHOT_DIR")) {
        eng::savePNG(unlost, std::string(dir) + "/photo_unlost.png");
        eng::savePNG(lost, std::string(dir) + "/photo_lost.png");
    }
}

}  // namespace
