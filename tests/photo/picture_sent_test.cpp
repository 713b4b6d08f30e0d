// The sign a saved or shared picture shows: the picture of where it went, a sparkle round it,
// one at a time, and gone again after a moment. (A photo that could not be written shows none:
// photo_test.cpp's unwritable save.)
#include <string>

#include "activities/photo/Photoshoot.h"
#include "app/picture_sent.h"
#include "screens/main_screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"

namespace {

class PictureSentTest : public GameFixture {
protected:
    // The photo and the shared screen are read back.
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();
        GameFixture::SetUp();
    }
    void openCameraWithPhoto() {
        go("PhotoShoot1");
        wait(2.1f);
        tapNode("cameraViewButton");
        ASSERT_TRUE(waitForScene("Photoshoot", 4));
        wait(1.6f);
        tapNode("shutterButton");
        wait(2.2f);
    }
    // The sign on the running scene's layer, or null.
    eng::Sprite* sign() const {
        eng::Node* layer = layerAs<eng::Node>();
        return layer ? dynamic_cast<eng::Sprite*>(layer->childByTag(kPictureSentTag)) : nullptr;
    }
    bool sparkled() const { return layerAs<eng::Node>()->childByName("sparkleBurst") != nullptr; }
};

struct SignCase {
    const char* name;
    const char* scene;
    const char* button;
    const char* picture;
};

class EachSign : public PictureSentTest, public ::testing::WithParamInterface<SignCase> {};

TEST_P(EachSign, ShowsWhereThePictureWentThenLeaves) {
    const SignCase& c = GetParam();
    if (std::string(c.scene) == "Photoshoot") {
        openCameraWithPhoto();
    } else {
        go(c.scene);
        wait(2.0f);
    }
    ASSERT_EQ(sign(), nullptr);
    tapNode(c.button);
    // Sharing reaches out: a grown-up passes the parent's gate first.
    if (std::string(c.button) == "shareButton") passParentGate();
    step();
    ASSERT_NE(sign(), nullptr) << "no sign after " << c.button;
    EXPECT_EQ(sign()->picture(), c.picture);
    EXPECT_TRUE(sparkled());
    // Above the photo and its buttons, inside the design area.
    const eng::Vec2 at = sign()->position();
    EXPECT_GT(at.x, 60.0f);
    EXPECT_LT(at.x, 708.0f);
    EXPECT_LT(at.y, 1024.0f - 60.0f);
    wait(1.0f);
    EXPECT_NE(sign(), nullptr) << "the sign went before a child could see it";
    wait(1.5f);
    EXPECT_EQ(sign(), nullptr) << "the sign stays";
}

INSTANTIATE_TEST_SUITE_P(Signs, EachSign,
                         ::testing::Values(SignCase{"CameraSave", "Photoshoot", "saveButton", "sign_saved.png"},
                                           SignCase{"CameraShare", "Photoshoot", "shareButton", "sign_shared.png"},
                                           SignCase{"TitleShare", "MainScreen", "shareButton", "sign_shared.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureSentTest, TwoSavesInARowShowOneSign) {
    openCameraWithPhoto();
    tapNode("saveButton");
    step();
    // The toolbar's gate opens again after a second; the first sign still shows.
    wait(1.1f);
    ASSERT_NE(sign(), nullptr);
    tapNode("saveButton");
    step();
    int saves = 0;
    for (const auto& call : activityCalls()) saves += call.find("saveToGallary") != std::string::npos;
    ASSERT_EQ(saves, 2);
    int signs = 0;
    for (const auto& child : layerAs<eng::Node>()->children()) signs += child->tag() == kPictureSentTag;
    EXPECT_EQ(signs, 1);
}

}  // namespace
