// A small scene drawn headless and compared with a reference picture kept beside this file.
// MP_WRITE_REFERENCE=1 rewrites the reference (look at it before committing).
#include <cmath>
#include <cstdlib>

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "tests/render/pixel_support.h"

namespace {

using namespace eng;
using pixels::RGBA;

class Screenshot : public pixels::PixelTest {};

// A soft-edged disc with straight colour c, premultiplied.
Ref<Texture> disc(int side, RGBA c) {
    return pixels::picture(side, side, [side, c](int x, int y) -> RGBA {
        float r = side / 2.0f, dx = x + 0.5f - r, dy = y + 0.5f - r;
        float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        return {int(c[0] * a + 0.5f), int(c[1] * a + 0.5f), int(c[2] * a + 0.5f), int(255 * a + 0.5f)};
    });
}

// An arrow pointing up, so turns and flips read at a glance.
Ref<Texture> arrow(int side) {
    return pixels::picture(side, side, [side](int x, int y) -> RGBA {
        int mid = side / 2;
        bool head = y < side / 2 && std::abs(x - mid) <= y / 2 + 1;
        bool shaft = y >= side / 2 && std::abs(x - mid) <= side / 8;
        return head || shaft ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 0};
    });
}

TEST_F(Screenshot, SmallSceneMatchesTheReference) {
    auto scene = run();
    scene->addChild(ColorLayer::create({40, 60, 120, 255}));

    auto sun = Sprite::createWithTexture(disc(24, {255, 200, 40, 255}));
    sun->setPosition(18, 46);
    scene->addChild(sun);

    auto ghost = Sprite::createWithTexture(disc(20, {255, 255, 255, 255}));
    ghost->setPosition(28, 40);
    ghost->setOpacity(128);
    ghost->setColor({255, 120, 160});
    scene->addChild(ghost);

    // Turned 90° clockwise: points right.
    auto turned = Sprite::createWithTexture(arrow(16));
    turned->setPosition(48, 48);
    turned->setRotation(90);
    turned->setColor({120, 255, 120});
    scene->addChild(turned);

    // Flipped upside down: points down.
    auto flipped = Sprite::createWithTexture(arrow(16));
    flipped->setPosition(48, 20);
    flipped->setFlipY(true);
    scene->addChild(flipped);

    // A canvas with a hole erased out of it, shown as a node.
    auto card = Canvas::create(20, 20);
    card->clear({0.9f, 0.2f, 0.2f, 1});
    auto hole = Sprite::createWithTexture(disc(10, {255, 255, 255, 255}));
    hole->setPosition(14, 6);
    hole->setBlendFunc(BlendFunc::erase());
    card->drawNode(hole.get());
    card->setPosition(16, 16);
    scene->addChild(card);

    Image got = frame();
    std::string ref = std::string(MP_SOURCE_DIR) + "/tests/render/reference/small_scene.png";
    if (const char* w = std::getenv("MP_WRITE_REFERENCE"); w && *w == '1') {
        ASSERT_TRUE(savePNG(got, ref));
        GTEST_SKIP() << "reference written to " << ref;
    }
    Image want;
    std::string error;
    ASSERT_TRUE(loadPNG(ref, want, error)) << error;
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);

    // Rasterisers differ a little on edges: a few pixels may be off, none by much on average.
    int off = 0;
    double total = 0;
    for (size_t i = 0; i < got.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 4; ++k) {
            int d = std::abs(int(got.rgba[i + k]) - int(want.rgba[i + k]));
            worst = std::max(worst, d);
            total += d;
        }
        off += worst > 12;
    }
    int pixelsCount = got.width * got.height;
    EXPECT_LE(off, pixelsCount / 100) << off << " pixels differ by more than 12";
    EXPECT_LE(total / double(got.rgba.size()), 1.5);
}

}  // namespace
