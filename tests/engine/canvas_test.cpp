#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/picture_writer.h"
#include "engine/render/texture.h"
#include "tests/support/engine_fixture.h"

using namespace eng;

class CanvasTest : public EngineTest {};

// The null renderer has no pixels: a canvas's picture cannot be made, and no blank file is saved
// in its place, neither at once nor later; an older file at the path goes (it is not this picture).
TEST_F(CanvasTest, WithTheNullRendererNothingIsReadBackOrSaved) {
    auto canvas = Canvas::create(64, 48);
    canvas->clear({1, 0, 0, 1});
    EXPECT_TRUE(canvas->readBack().empty());
    const std::string path = Files::writableFile("imageNameToSave.png");
    EXPECT_FALSE(canvas->saveToFile(path));
    EXPECT_FALSE(Files::exists(path));

    ASSERT_TRUE(savePNG(Image{4, 4, std::vector<uint8_t>(64, 255)}, path));
    std::vector<bool> results;
    canvas->saveToFileLater(path, [&](bool written) { results.push_back(written); });
    PictureWriter::shared().waitIdle();
    step();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(Files::exists(path));
    EXPECT_TRUE(PictureWriter::shared().lastSaveFailed(path));
}

TEST_F(CanvasTest, NodesDrawWithTheirOwnTransformOnlyAndAreRecordedAsDrawn) {
    auto scene = runScene();
    auto layer = Layer::create();
    layer->setScale(0.8f);  // ancestors' squeezes do not apply
    scene->addChild(layer);
    auto sprite = Sprite::create("missing.png");  // the 32 x 32 placeholder
    sprite->setPosition(389, 417);
    layer->addChild(sprite);
    auto canvas = Canvas::create(768, 1024);
    canvas->clear({0, 0, 0, 0});
    canvas->drawNode(sprite.get());
    EXPECT_EQ(canvas->recordedQuads(), 1u);
    // The sprite moves afterwards; what was recorded stays as drawn.
    sprite->setPosition(0, 0);
    canvas->drawNode(sprite.get());
    EXPECT_EQ(canvas->recordedQuads(), 2u);
    canvas->clear({0, 0, 0, 0});
    EXPECT_EQ(canvas->recordedQuads(), 0u);
}

// Keeps the quads it is given, to see where a canvas puts a node.
class QuadProbe : public NullRenderer {
public:
    void drawQuads(const Texture* t, BlendFunc b, const Vertex* v, size_t n) override {
        NullRenderer::drawQuads(t, b, v, n);
        // A quad is four vertices, hence n * 4; assign replaces the earlier contents, so the probe
        // holds the latest call.
        last.assign(v, v + n * 4);
    }
    std::vector<Vertex> last;
};

TEST_F(CanvasTest, ASpriteOfTheLayerLandsAtItsOwnPositionInTheCanvas) {
    QuadProbe probe;
    Stage::shared().setRenderer(&probe);
    auto scene = runScene();
    auto layer = Layer::create();
    layer->setScale(0.8f);
    scene->addChild(layer);
    auto sprite = Sprite::create("missing.png");
    sprite->setPosition(389, 417);
    layer->addChild(sprite);
    auto canvas = Canvas::create(768, 1024);
    canvas->drawNode(sprite.get());
    ASSERT_EQ(probe.last.size(), 4u);
    // Vertices 0 and 3 are opposite corners, so their mean is the sprite's centre. Had the layer's
    // 0.8 about (384, 512) applied, the centre would be (388, 436) and the width 25.6.
    EXPECT_NEAR((probe.last[0].x + probe.last[3].x) / 2, 389, 1e-3);
    EXPECT_NEAR((probe.last[0].y + probe.last[3].y) / 2, 417, 1e-3);
    EXPECT_NEAR(probe.last[3].x - probe.last[0].x, 32, 1e-3);  // unscaled
    // The stage was given a pointer to a local, so the fixture's renderer goes back before the
    // probe is destroyed.
    Stage::shared().setRenderer(&renderer);
}
