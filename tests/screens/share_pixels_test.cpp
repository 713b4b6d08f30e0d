// What the shared screenshot shows, drawn for real with headless GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/bridge.h"
#include "app/picture_sent.h"
#include "engine/render/canvas.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/scene/stage.h"
#include "screens/main_screen.h"
#include "tests/render/pixel_support.h"
#include "tests/support/game_fixture.h"

namespace {

class SharePixels : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Fewer llvmpipe threads: LeakSanitizer's tracer has been seen to crash walking dozens.
        setenv("LP_NUM_THREADS", "2", 0);
        gl = pixels::headlessGL(768, 1024);
        ASSERT_NE(gl, nullptr) << pixels::noGL();
        eng::Stage::shared().setRenderer(gl.get());
    }
    void TearDown() override {
        eng::Stage::shared().setRenderer(nullptr);
        GameFixture::TearDown();
        gl.reset();
    }
    eng::Image shared() {
        eng::Image image;
        std::string error;
        EXPECT_TRUE(eng::loadPNG(dataDir + "imageNameToSave.png", image, error)) << error;
        return image;
    }
    // Premultiplied RGBA at design point (x, y), y up.
    static const uint8_t* pixel(const eng::Image& image, int x, int y) {
        return &image.rgba[size_t((image.height - 1 - y) * image.width + x) * 4];
    }
    std::unique_ptr<eng::Renderer> gl;
};

TEST_F(SharePixels, BannerSqueezeDoesNotShowInThePicture) {
    auto bare = eng::Scene::create();
    auto fill = eng::ColorLayer::create({200, 0, 0, 255});
    bare->addChild(fill);
    eng::Stage::shared().replaceScene(bare);
    step();
    // Squeezed to half its height, the scene leaves the top and bottom quarters empty on screen.
    bare->setScaleY(0.5f);
    BridgeClass::openShareDialog();
    step();
    eng::Image image = shared();
    ASSERT_EQ(image.width, 768);
    ASSERT_EQ(image.height, 1024);
    for (int y : {2, 100, 512, 1000, 1021}) {
        const uint8_t* p = pixel(image, 384, y);
        EXPECT_EQ(p[0], 200) << "y " << y;
        EXPECT_EQ(p[3], 255) << "y " << y;
    }
    EXPECT_FLOAT_EQ(bare->scaleY(), 0.5f);
}

TEST_F(SharePixels, TitleScreenIsSharedUnsqueezedWithoutTheSideButtons) {
    go("MainScreen");
    wait(2.5f);
    auto* title = layerAs<MainScreen>();
    ASSERT_NE(title, nullptr);
    // Hold everything still, so that the frames the tap takes change nothing on screen.
    for (auto* emitter : nodesOfClass("ParticleEmitter")) emitter->removeFromParent();
    std::function<void(eng::Node*)> freeze = [&](eng::Node* n) {
        n->stopAllActions();
        for (const auto& child : n->children()) freeze(child.get());
    };
    freeze(scene());
    step();
    tapNode("shareButton");
    eng::Image picture = shared();

    // The same moment drawn by hand, unsqueezed, with and without the three side buttons, and
    // without the sign that the share showed after it.
    ASSERT_NE(title->childByTag(kPictureSentTag), nullptr);
    title->childByTag(kPictureSentTag)->removeFromParent();
    while (eng::Node* sparkle = title->childByName("sparkleBurst")) sparkle->removeFromParent();
    auto capture = [&](bool buttons) {
        float sy = title->scaleY();
        title->setScale(1.0f);
        title->soundButton->setVisible(buttons);
        title->shareButton->setVisible(buttons);
        title->moreAppsButton->setVisible(buttons);
        auto canvas = eng::Canvas::create(768, 1024);
        canvas->begin();
        canvas->visitNode(scene());
        canvas->end();
        title->setScale(1.0f, sy);
        title->soundButton->setVisible(true);
        title->shareButton->setVisible(true);
        title->moreAppsButton->setVisible(true);
        return canvas->readBack();
    };
    auto differing = [](const eng::Image& a, const eng::Image& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
            if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 2) ++n;
        return n;
    };
    eng::Image without = capture(false), with = capture(true);
    ASSERT_EQ(picture.rgba.size(), without.rgba.size());
    EXPECT_EQ(differing(picture, without), 0);
    EXPECT_GT(differing(picture, with), 0) << "the side buttons must not be in the picture";
}

}  // namespace
