// A picture wholly outside the area being drawn (a sprite parked far off-screen, a page of the
// level map beyond the window) costs no draw call and does not split a batch.
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pictures.h"

using namespace eng;

namespace {
Ref<Texture> picture(int w, int h) { return pictures::solidTexture(w, h, {255, 255, 255, 255}, "cull"); }
}  // namespace

class Culling : public EngineTest {};

TEST_F(Culling, SpritesBeyondTheWindowAreLeftOutWithoutSplittingTheBatch) {
    auto scene = runScene();
    auto a = picture(50, 50), b = picture(50, 50);
    auto first = Sprite::createWithTexture(a);
    first->setPosition(100, 100);
    auto parked = Sprite::createWithTexture(b);
    parked->setPosition(100000, 100000);
    auto last = Sprite::createWithTexture(a);
    last->setPosition(200, 100);
    scene->addChild(first);
    scene->addChild(parked);
    scene->addChild(last);
    step();
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(renderer.quads(), 2);

    // A sprite that only touches the window's edge still draws.
    parked->setPosition(768 + 24, 512);
    step();
    EXPECT_EQ(renderer.drawCalls(), 3);
    EXPECT_EQ(renderer.quads(), 3);
}
