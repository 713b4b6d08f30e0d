// The camera scene on the GL renderer: the display's miniature, drawn again and again into the
// same canvas as the wheel turns (and after a lost context), holds what a miniature made in new
// canvases holds, and shows the view as a design-size picture of it would; the saved photo is the
// frame drawn into a new canvas, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "activities/photo/Photoshoot.h"
#include "activities/photo/photo_common.h"
#include "app/picture_sent.h"
#include "engine/base/files.h"
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"
#include "tests/render/pixel_support.h"
#include "tests/support/gl_game_fixture.h"

namespace {

using eng::Vec2;

// Pixels that differ at all, and the largest difference.
pixels::Difference compare(const eng::Image& a, const eng::Image& b) { return pixels::compare(a, b, 0); }

class CameraPixels : public GLGameFixture {
protected:
    void SetUp() override {
        GLGameFixture::SetUp();
        if (HasFatalFailure()) return;
        go("PhotoShoot1");
        wait(2.1f);
        tapNode("cameraViewButton");
        ASSERT_TRUE(waitForScene("Photoshoot", 4));
        wait(1.6f);
        cam = layerAs<Photoshoot>();
        ASSERT_NE(cam, nullptr);
    }

    // Moves on the wheel, several to a frame, as a fast finger gives them.
    void turnWheel(float dy, int moves, int perFrame) {
        const Vec2 start = nodeCenter("zoomWheel");
        touchDown(start);
        auto& input = eng::Stage::shared().input();
        for (int i = 1; i <= moves; ++i) {
            input.touchMove(eng::Stage::shared().designToWindow(start + Vec2{0, dy * float(i) / float(moves)}));
            if (i % perFrame == 0) step();
        }
        touchUp(start + Vec2{0, dy});
    }

    // Hides what the camera's display leaves out of its picture while draw() runs.
    void withoutCameraView(const std::function<void()>& draw) {
        std::vector<eng::Node*> hidden = {cam->homeButton.get(),      cam->backButton.get(),  cam->focusMark.get(),
                                          cam->blackPartSprite.get(), cam->cameraStand.get(), cam->shutterButton.get(),
                                          cam->zoomWheel.get(),       cam->childByTag(Photoshoot::kPreviewTag)};
        for (eng::Node* n : hidden) n->setVisible(false);
        {
            photo::UnitScale unsqueezed(cam);
            draw();
        }
        for (eng::Node* n : hidden) n->setVisible(true);
    }

    eng::Ref<eng::Sprite> displayShape(eng::BlendFunc blend) {
        auto mask = eng::Sprite::create("PSV_whiteMaskPart.png");
        mask->setBlendFunc(blend);
        const eng::Size size = mask->contentSize();
        mask->setPosition(size.width / 2, size.height / 2);
        return mask;
    }

    // The miniature as the camera makes it, in canvases made for it now: the scene straight at the
    // display's size, then what lies outside the display's shape erased.
    eng::Image freshMiniature() {
        auto mask = displayShape(eng::BlendFunc::erase());
        const eng::Size size = mask->contentSize();
        auto outside = eng::Canvas::create(int(size.width), int(size.height));
        outside->clear({1, 1, 1, 1});
        outside->drawNode(mask.get());
        auto miniature = eng::Canvas::create(int(size.width), int(size.height));
        const float k = size.width / 768.0f;
        const eng::Affine at = eng::Affine::translation(size.width / 2, size.height / 2 + 30) *
                               eng::Affine::scaling(k, k) * eng::Affine::translation(-384, -512);
        miniature->begin();
        withoutCameraView([&] { miniature->visitNode(cam, at); });
        auto cut = eng::Sprite::createWithTexture(outside->texture());
        cut->setBlendFunc(eng::BlendFunc::erase());
        cut->setPosition(size.width / 2, size.height / 2);
        miniature->visitNode(cut.get());
        miniature->end();
        return miniature->readBack();
    }

    // The miniature the long way: the view in a design-size canvas, that canvas drawn at the
    // display's size over the display's shape, masked by it. It differs only in how the pictures
    // are sampled.
    eng::Image miniatureThroughTheView() {
        auto view = photo::designCanvas();
        withoutCameraView([&] { view->drawNode(cam); });
        auto mask = displayShape(eng::BlendFunc::opaque());
        const eng::Size size = mask->contentSize();
        auto shown = eng::Sprite::createWithTexture(view->texture());
        shown->setBlendFunc(eng::BlendFunc::maskByDestination());
        shown->setScale(size.width / 768.0f);
        shown->setPosition(mask->position() + Vec2{0, 30});
        auto miniature = eng::Canvas::create(int(size.width), int(size.height));
        miniature->begin();
        miniature->visitNode(mask.get());
        miniature->visitNode(shown.get());
        miniature->end();
        return miniature->readBack();
    }

    void expectDisplayAsFresh(const char* when) {
        ASSERT_NE(cam->previewCanvas(), nullptr) << when;
        const pixels::Difference d = compare(cam->previewCanvas()->readBack(), freshMiniature());
        ASSERT_GE(d.pixels, 0) << when << ": the miniatures differ in size";
        EXPECT_EQ(d.pixels, 0) << when << ": largest difference " << d.largest;
    }

    Photoshoot* cam = nullptr;
};

TEST_F(CameraPixels, TheDisplayDrawnIntoItsKeptCanvasesShowsWhatNewCanvasesWould) {
    const eng::Image atRest = cam->previewCanvas()->readBack();
    turnWheel(20, 40, 4);
    expectDisplayAsFresh("zoomed in");
    // The zoom shows on the display.
    EXPECT_GT(compare(atRest, cam->previewCanvas()->readBack()).pixels, 1000);
    turnWheel(-6, 12, 3);
    expectDisplayAsFresh("back a little");

    // Lost while zoomed: the kept canvases come back and are drawn into again.
    loseContextInBackground();
    step();
    expectDisplayAsFresh("after a lost context");
    turnWheel(8, 16, 5);
    expectDisplayAsFresh("zoomed after a lost context");
}

// The display drawn straight at its size shows what a design-size picture of the view shrunk to it
// would. Pictures sampled at a fraction of their size differ by up to about 35 levels at edges;
// half a pixel out of place puts about a thousand pixels beyond 40.
TEST_F(CameraPixels, TheDisplayShowsTheViewAsADesignSizePictureOfItWould) {
    const float turns[] = {0, 20, 24, 60, -30, -80};
    float zoom = 0;
    for (float dy : turns) {
        if (dy != 0) turnWheel(dy, int(std::abs(dy)) * 2, 4);
        zoom += dy;
        const pixels::Difference d = pixels::compare(cam->previewCanvas()->readBack(), miniatureThroughTheView(), 40);
        ASSERT_GE(d.pixels, 0) << "the miniatures differ in size";
        EXPECT_EQ(d.pixels, 0) << "wheel turned by " << zoom << ": largest difference " << d.largest;
    }
}

TEST_F(CameraPixels, TheSavedPhotoIsTheFrameDrawnIntoANewCanvas) {
    turnWheel(30, 60, 6);
    tapNode("shutterButton");
    wait(2.2f);
    tapNode("saveButton");
    eng::PictureWriter::shared().waitIdle();
    step();
    eng::Image saved, expected;
    std::string error;
    ASSERT_TRUE(eng::loadPNG(eng::Files::writableFile("saveImage.png"), saved, error)) << error;

    // The frame at full size without its three buttons, the layer unsqueezed, into a new canvas
    // and through the same PNG writing; without the sign that the save showed after it.
    ASSERT_NE(cam->childByTag(kPictureSentTag), nullptr);
    cam->childByTag(kPictureSentTag)->removeFromParent();
    while (eng::Node* sparkle = cam->childByName("sparkleBurst")) sparkle->removeFromParent();
    auto canvas = photo::designCanvas();
    for (eng::Sprite* s : {cam->closeButton.get(), cam->shareButton.get(), cam->saveButton.get()}) s->setVisible(false);
    {
        photo::UnitScale frameFull(cam->photoFrame.get());
        photo::UnitScale unsqueezed(cam);
        canvas->drawNode(cam);
    }
    for (eng::Sprite* s : {cam->closeButton.get(), cam->shareButton.get(), cam->saveButton.get()}) s->setVisible(true);
    const std::string path = eng::Files::writableFile("expected.png");
    ASSERT_TRUE(canvas->saveToFile(path));
    ASSERT_TRUE(eng::loadPNG(path, expected, error)) << error;
    const pixels::Difference d = compare(saved, expected);
    ASSERT_GE(d.pixels, 0) << "the photos differ in size";
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
}

}  // namespace
