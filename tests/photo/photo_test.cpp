// The photo-shoot dressing and the camera scene: backdrops, the couple picture, zoom, the photo,
// sharing and saving, and the advert pacing of the exits.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "activities/photo/PhotoShoot1.h"
#include "activities/photo/Photoshoot.h"
#include "app/game_state.h"
#include "app/picture_sent.h"
#include "engine/base/files.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"
#include "tests/support/storage_faults.h"

namespace {

int countOf(const std::vector<std::string>& calls, const std::string& text) {
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(text) != std::string::npos; }));
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class PhotoTest : public GameFixture {
protected:
    // The couple picture and the photo are read back from their canvases.
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();
        GameFixture::SetUp();
    }
    // The dressing scene with its listeners on.
    void openDressing() {
        go("PhotoShoot1");
        wait(2.1f);
    }
    // The camera scene, reached as the player reaches it: through the camera button.
    void openCamera() {
        openDressing();
        tapNode("cameraViewButton");
        ASSERT_TRUE(waitForScene("Photoshoot", 4));
        wait(1.6f);  // the fade's second half and the 1.0 s listener delay
    }
    Photoshoot* camera() const { return layerAs<Photoshoot>(); }
    void takePhoto() {
        tapNode("shutterButton");
        wait(2.2f);  // frame spins in, then the three buttons
    }
    void dragWheel(float dy, int moves) {
        const eng::Vec2 start = nodeCenter("zoomWheel");
        touchDown(start);
        for (int i = 1; i <= moves; ++i) touchMove(start + eng::Vec2{0, dy * float(i) / float(moves)});
        touchUp(start + eng::Vec2{0, dy});
    }
};

TEST_F(PhotoTest, BackdropsCycleFromOneOnEveryVisit) {
    BackgroundCount = 3;
    openDressing();
    auto* bg = nodeAs<eng::Sprite>("background");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->picture(), "PV_bg_3.png");
    // The cycle counter starts at 1 whatever is shown, so the next backdrop is 2.
    const char* expected[] = {"PV_bg_2.png", "PV_bg_3.png", "PV_bg_4.png", "PV_bg_5.png", "PV_bg_1.png", "PV_bg_2.png"};
    for (const char* picture : expected) {
        tapNode("changeButton");
        step();
        EXPECT_EQ(bg->picture(), picture);
    }
    EXPECT_EQ(BackgroundCount, 2);
}

TEST_F(PhotoTest, GroomWithoutSalonWearsBeardZeroAndDressedChoicesShow) {
    WhichBeard = 0;
    boydressUpItem[3] = 4;
    DressUpItem[1] = 6;
    openDressing();
    auto* groom = node("groomHeadLayer");
    ASSERT_NE(groom, nullptr);
    bool beardZero = false;
    for (auto& child : groom->children())
        if (child->pictureName() == "Boy_Beard_0.png") beardZero = true;
    EXPECT_TRUE(beardZero);
    EXPECT_FLOAT_EQ(groom->scaleX(), 0.26f);
    auto pictures = [&](eng::Node* root) {
        std::vector<std::string> out;
        for (auto& c : root->children()) out.push_back(c->pictureName());
        return out;
    };
    auto groomParts = pictures(node("groomLayer"));
    EXPECT_NE(std::find(groomParts.begin(), groomParts.end(), "BD_dressPin_4.png"), groomParts.end());
    auto brideHead = pictures(node("brideHeadLayer"));
    EXPECT_NE(std::find(brideHead.begin(), brideHead.end(), "GD_hair_6.png"), brideHead.end());
    EXPECT_FLOAT_EQ(node("cakeLayer")->scaleX(), 0.45f);
}

TEST_F(PhotoTest, DressingLogsTouchesWithTheirOffsets) {
    openDressing();
    // On the squeeze's centre line the layer's point equals the screen's.
    tap({400, 512});
    EXPECT_TRUE(logged("pos[0]=Vec2(100.00,212.00);"));
}

TEST_F(PhotoTest, CameraButtonWritesTheCouplePictureAndOpensTheCameraOnTheChosenBackdrop) {
    BackgroundCount = 4;
    openCamera();
    const std::string picture = eng::Files::writableFile("saveImage.png");
    EXPECT_TRUE(fileExists(picture));
    ASSERT_NE(camera(), nullptr);
    EXPECT_EQ(camera()->background->picture(), "PV_bg_4.png");
    // The preview sits on the camera's display while the view is open.
    eng::Node* preview = camera()->childByTag(Photoshoot::kPreviewTag);
    ASSERT_NE(preview, nullptr);
    EXPECT_FLOAT_EQ(preview->x(), 338);
    EXPECT_FLOAT_EQ(preview->y(), 191);
    EXPECT_EQ(whichLevel, 9);  // the camera scene leaves it alone
}

TEST_F(PhotoTest, ZoomHoldsAtItsLimitsAndClicksAtMostEveryFifthOfASecond) {
    openCamera();
    Photoshoot* cam = camera();
    ASSERT_NE(cam, nullptr);
    clearAudio();
    // 150 upward steps of a tiny drag: the couple stops at 2.0, the backdrop at 1.25.
    dragWheel(6.0f, 150);
    EXPECT_FLOAT_EQ(cam->characterLayer->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(cam->characterLayer->y(), -350.0f);
    EXPECT_FLOAT_EQ(cam->background->scaleX(), 1.25f);
    // 152 moves in 152 frames (about 2.5 s): one click per 0.2 s, not one per move.
    const int clicks = effectCount("plucker hair pick.mp3");
    EXPECT_GE(clicks, 11);
    EXPECT_LE(clicks, 14);

    dragWheel(-6.0f, 150);
    EXPECT_FLOAT_EQ(cam->characterLayer->scaleX(), 1.0f);
    EXPECT_EQ(cam->characterLayer->position(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(cam->background->scaleX(), 1.0f);
}

TEST_F(PhotoTest, BackdropZoomFollowsTheCoupleUpAndDown) {
    openCamera();
    Photoshoot* cam = camera();
    auto expectFollows = [&](const char* when) {
        const float c = cam->characterLayer->scaleX();
        EXPECT_NEAR(cam->background->scaleX(), 1.0f + 0.25f * (c - 1.0f), 1e-4) << when << ", couple at " << c;
        EXPECT_GE(cam->background->scaleX(), 1.0f) << when;
    };
    struct Drag {
        float dy;
        int moves;
    };
    // Past the cap and almost all the way back, then in short drags both ways.
    for (Drag d : {Drag{10.2f, 102}, Drag{-9.9f, 99}, Drag{3.0f, 30}, Drag{-4.0f, 40}, Drag{12.0f, 120},
                   Drag{-0.5f, 5}, Drag{-20.0f, 200}}) {
        const eng::Vec2 start = nodeCenter("zoomWheel");
        touchDown(start);
        float previous = cam->background->scaleX();
        for (int i = 1; i <= d.moves; ++i) {
            touchMove(start + eng::Vec2{0, d.dy * float(i) / float(d.moves)});
            expectFollows("during a drag");
            // Continuous: one step moves the backdrop by at most a quarter of a couple step.
            EXPECT_LE(std::fabs(cam->background->scaleX() - previous), 0.0026f);
            previous = cam->background->scaleX();
        }
        touchUp(start + eng::Vec2{0, d.dy});
    }
    expectFollows("at the end");
    EXPECT_FLOAT_EQ(cam->background->scaleX(), 1.0f);
}

// Each move on the wheel is one step: the couple by 0.01 and 3.5 points down, the backdrop
// following it, capped at the top and put back at the bottom.
TEST_F(PhotoTest, ZoomStepsTheCoupleAndTheBackdropMoveByMove) {
    openCamera();
    Photoshoot* cam = camera();
    struct Expected {
        float couple, y;
    };
    const eng::Vec2 start = nodeCenter("zoomWheel");
    float dy = 0;
    auto move = [&](float by, Expected want, const char* when) {
        dy += by;
        touchMove(start + eng::Vec2{0, dy});
        EXPECT_NEAR(cam->characterLayer->scaleX(), want.couple, 1e-4) << when;
        EXPECT_NEAR(cam->background->scaleX(), std::max(1.0f, 1 + 0.25f * (want.couple - 1)), 1e-4) << when;
        EXPECT_NEAR(cam->characterLayer->y(), want.y, 1e-3) << when;
        EXPECT_EQ(cam->characterLayer->x(), 0) << when;
    };
    touchDown(start);
    for (int k = 1; k <= 99; ++k) move(0.05f, {1 + 0.01f * k, -3.5f * k}, "up");
    // The hundredth step lands on 2.0 give or take a rounding; past it the zoom is held at 2.0 and
    // 1.25, however far the finger goes on.
    dy += 0.05f;
    touchMove(start + eng::Vec2{0, dy});
    for (int k = 0; k < 3; ++k) move(0.05f, {2.0f, -350}, "past the top");
    // Down again from the cap.
    for (int k = 1; k <= 60; ++k) move(-0.05f, {2 - 0.01f * k, -350 + 3.5f * k}, "down");
    // Up and down within one drag.
    move(0.05f, {1.41f, -143.5f}, "up once");
    move(-0.05f, {1.40f, -140}, "down once");
    for (int k = 1; k <= 39; ++k) move(-0.05f, {1.4f - 0.01f * k, -140 + 3.5f * k}, "on down");
    // Down to 1.0 (give or take a rounding), then past it: all back to 1.0, the couple at (0, 0).
    dy -= 0.05f;
    touchMove(start + eng::Vec2{0, dy});
    move(-0.05f, {1, 0}, "past the bottom");
    move(-0.05f, {1, 0}, "further down");
    touchUp(start + eng::Vec2{0, dy});
}

// Moves that come faster than frames each step the zoom, and the display is drawn once for them.
TEST_F(PhotoTest, ManyZoomStepsInOneFrameDrawTheDisplayOnce) {
    openCamera();
    Photoshoot* cam = camera();
    ASSERT_NE(cam->previewCanvas(), nullptr);
    const eng::Canvas* display = cam->previewCanvas();
    const eng::Vec2 start = nodeCenter("zoomWheel");
    touchDown(start);
    const int drawsBefore = cam->previewDraws();
    auto& input = eng::Stage::shared().input();
    for (int i = 1; i <= 5; ++i) input.touchMove(eng::Stage::shared().designToWindow(start + eng::Vec2{0, 0.1f * i}));
    step();
    EXPECT_NEAR(cam->characterLayer->scaleX(), 1.05f, 1e-4);
    EXPECT_EQ(cam->previewDraws(), drawsBefore + 1);
    // Nothing moved: nothing drawn.
    step();
    EXPECT_EQ(cam->previewDraws(), drawsBefore + 1);
    touchMove(start + eng::Vec2{0, 1.0f});
    EXPECT_EQ(cam->previewDraws(), drawsBefore + 2);
    touchUp(start + eng::Vec2{0, 1.0f});
    // The same canvas all along, and the display shows it.
    EXPECT_EQ(cam->previewCanvas(), display);
    auto* shown = dynamic_cast<eng::Sprite*>(cam->childByTag(Photoshoot::kPreviewTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->texture(), display->texture());
}

TEST_F(PhotoTest, ZoomWheelFramesWrapBothWays) {
    openCamera();
    Photoshoot* cam = camera();
    dragWheel(0.3f, 3);  // 1 -> 2 -> 3 -> 1
    EXPECT_EQ(cam->zoomWheel->tag(), 1);
    dragWheel(-0.1f, 1);  // 1 -> 3
    EXPECT_EQ(cam->zoomWheel->tag(), 3);
    EXPECT_EQ(cam->zoomWheel->picture(), "PSV_Zoom_scrolling_03.png");
}

TEST_F(PhotoTest, PhotoResetsTheZoomButNotTheWheelPicture) {
    openCamera();
    Photoshoot* cam = camera();
    dragWheel(0.5f, 10);
    ASSERT_GT(cam->characterLayer->scaleX(), 1.0f);
    const std::string wheel = cam->zoomWheel->picture();
    takePhoto();
    EXPECT_FLOAT_EQ(cam->characterLayer->scaleX(), 1.0f);
    EXPECT_EQ(cam->characterLayer->position(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(cam->background->scaleX(), 1.0f);
    EXPECT_EQ(cam->zoomWheel->picture(), wheel);
    EXPECT_EQ(cam->photoFrame->opacity(), 255);
    EXPECT_NEAR(cam->photoFrame->scaleX(), 0.8f, 1e-4);
    EXPECT_EQ(cam->childByTag(Photoshoot::kPreviewTag), nullptr);
}

TEST_F(PhotoTest, ShutterIsIgnoredWhileThePhotoShows) {
    openCamera();
    Photoshoot* cam = camera();
    takePhoto();
    // The shutter's fade back to 255 has finished under the photo; a tap there takes nothing.
    cam->shutterButton->setOpacity(255);
    clearAudio();
    tap(nodeCenter("shutterButton"));
    step();
    EXPECT_EQ(effectCount("camera.mp3"), 0);
}

TEST_F(PhotoTest, HomeAndBackIgnoredWhileAPhotoShowsButTheBackKeyLeaves) {
    openCamera();
    takePhoto();
    tapNode("homeButton");
    tapNode("backButton");
    wait(1.0f);
    EXPECT_EQ(sceneClass(), "Photoshoot");
    backKey();
    EXPECT_TRUE(waitForScene("PhotoShoot1", 2));
}

TEST_F(PhotoTest, EverySixthExitShowsAnInterstitialAndHomeAlwaysDoes) {
    AdCTR = 0;
    for (int exit = 1; exit <= 6; ++exit) {
        openCamera();
        const int before = adverts();
        if (exit % 2) tapNode("backButton");
        else backKey();
        ASSERT_TRUE(waitForScene("PhotoShoot1", 3));
        EXPECT_EQ(adverts() - before, exit == 6 ? 1 : 0) << "exit " << exit;
        EXPECT_EQ(AdCTR, exit == 6 ? 0 : exit);
    }
    openCamera();
    const int before = adverts();
    tapNode("homeButton");
    EXPECT_TRUE(waitForScene("LevelScreen", 3));
    EXPECT_GE(adverts() - before, 1);
    EXPECT_EQ(AdCTR, 0);
}

TEST_F(PhotoTest, SaveHandsThePhotoToTheGalleryAtFullFrameSize) {
    openCamera();
    takePhoto();
    tapNode("saveButton");
    step();
    EXPECT_EQ(countOf(activityCalls(), "AppActivity.saveToGallary(saveImage.png)"), 1);
    eng::Image saved;
    std::string error;
    ASSERT_TRUE(eng::loadPNG(eng::Files::writableFile("saveImage.png"), saved, error)) << error;
    EXPECT_EQ(saved.width, 768);
    EXPECT_EQ(saved.height, 1024);
    // The capture puts the frame and the buttons back as they were.
    Photoshoot* cam = camera();
    EXPECT_TRUE(cam->closeButton->isVisible());
    EXPECT_NEAR(cam->photoFrame->scaleX(), 0.8f, 1e-4);
}

TEST_F(PhotoTest, SaveWithAnUnwritableDirectoryCallsNoGallery) {
    openCamera();
    takePhoto();
    // A directory where the file should be makes the write fail however privileged we are.
    const std::string path = eng::Files::writableFile("saveImage.png");
    std::remove(path.c_str());
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    tapNode("saveButton");
    step();
    step();
    EXPECT_EQ(countOf(activityCalls(), "saveToGallary"), 0);
    EXPECT_TRUE(logged("nothing saved to the gallery"));
    // Nor does it say it was.
    EXPECT_EQ(camera()->childByTag(kPictureSentTag), nullptr);
    ::rmdir(path.c_str());
}

TEST_F(PhotoTest, AFailedCouplePictureLeavesNoStaleFile) {
    openDressing();
    auto* dressing = layerAs<PhotoShoot1>();
    ASSERT_NE(dressing, nullptr);
    const std::string path = eng::Files::writableFile("saveImage.png");
    dressing->saveCouplePicture();
    step();
    ASSERT_TRUE(fileExists(path));
    clearLog();
    {
        FullDevice full;
        dressing->saveCouplePicture();
        eng::PictureWriter::shared().waitIdle();
    }
    step();
    EXPECT_FALSE(fileExists(path));
    EXPECT_TRUE(logged("the camera will show no couple"));
    // Nor does the camera find the pixels of the picture that failed.
    EXPECT_FALSE(eng::PictureWriter::shared().takeWritten(path));
}

// A read-only data directory holding a couple picture from an earlier run: the dressing cannot
// replace it, and the camera shows no couple rather than that one; the photo is of the backdrop.
TEST_F(PhotoTest, ACouplePictureThisDressingDidNotWriteIsNeverShown) {
    const std::string path = eng::Files::writableFile("saveImage.png");
    eng::Image plain{16, 256, std::vector<uint8_t>(16 * 256 * 4, 200)};
    ASSERT_TRUE(eng::savePNG(plain, path));
    openDressing();
    ReadOnlyDirectory readOnly(dataDir);
    if (!readOnly.ok()) GTEST_SKIP() << "this file system cannot make a directory read-only";
    clearLog();
    tapNode("cameraViewButton");
    ASSERT_TRUE(waitForScene("Photoshoot", 4));
    EXPECT_TRUE(logged("the camera will show no couple"));
    ASSERT_TRUE(fileExists(path)) << "the older picture is still there";
    Photoshoot* cam = camera();
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->characterLayer->children().size(), 1u);
    auto* couple = dynamic_cast<eng::Sprite*>(cam->characterLayer->children().front().get());
    ASSERT_NE(couple, nullptr);
    EXPECT_FALSE(couple->texture());
    // Back and in again, with the cache emptied on the way: still nothing.
    wait(1.1f);
    backKey();
    ASSERT_TRUE(waitForScene("PhotoShoot1", 3));
    wait(2.1f);
    tapNode("cameraViewButton");
    ASSERT_TRUE(waitForScene("Photoshoot", 4));
    couple = dynamic_cast<eng::Sprite*>(camera()->characterLayer->children().front().get());
    ASSERT_NE(couple, nullptr);
    EXPECT_FALSE(couple->texture());
}

// Without pixels (the null renderer) neither the couple picture nor the photo can be made: no
// blank file stands in for either (an older couple picture goes too), the camera opens on its
// backdrop without the couple, the shutter still shows its frame, and the save hands nothing to
// the gallery.
TEST_F(PhotoTest, WithoutPixelsNothingIsSavedAndTheCameraGoesOnWithoutTheCouple) {
    launchRenderer = nullptr;
    launch();
    const std::string path = eng::Files::writableFile("saveImage.png");
    ASSERT_TRUE(eng::savePNG(eng::Image{16, 16, std::vector<uint8_t>(16 * 16 * 4, 200)}, path));
    openCamera();
    EXPECT_TRUE(logged("the camera will show no couple"));
    EXPECT_FALSE(fileExists(path));
    Photoshoot* cam = camera();
    ASSERT_NE(cam, nullptr);
    auto* couple = dynamic_cast<eng::Sprite*>(cam->characterLayer->children().front().get());
    ASSERT_NE(couple, nullptr);
    EXPECT_FALSE(couple->texture());
    takePhoto();
    EXPECT_EQ(cam->photoFrame->opacity(), 255);
    tapNode("saveButton");
    step(2);
    EXPECT_EQ(countOf(activityCalls(), "saveToGallary"), 0);
    EXPECT_TRUE(logged("nothing saved to the gallery"));
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(sceneClass(), "Photoshoot");
}

TEST_F(PhotoTest, CloseFoldsThePhotoAwayAndReopensTheView) {
    openCamera();
    takePhoto();
    Photoshoot* cam = camera();
    tapNode("closeButton");
    wait(0.45f);
    EXPECT_EQ(cam->photoFrame->opacity(), 0);
    wait(0.2f);
    EXPECT_NE(cam->childByTag(Photoshoot::kPreviewTag), nullptr);
    EXPECT_EQ(cam->shutterButton->opacity(), 255);
    wait(1.0f);
    EXPECT_EQ(cam->dimOverlay->opacity(), 0);
}

}  // namespace
