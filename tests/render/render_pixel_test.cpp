// What the GL renderer puts on screen: tint and opacity, flips, blending, z-order, colour layers,
// the fade cover, batching and a lost context.
#include <unistd.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/particles/emitter.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/null_renderer.h"
#include "engine/render/texture_cache.h"
#include "tests/render/pixel_support.h"
#include "tests/support/traces.h"

namespace {

using namespace eng;
using pixels::at;
using pixels::near;
using pixels::RGBA;

// The table-driven tests here call the fixture's SetUp again inside their loops. That resets the
// shared stage and puts back its 64 x 64 sizes and the shared renderer, so no case sees the scene
// of the one before.
class RenderPixels : public pixels::PixelTest {};

// The position is the sprite's centre: a 16 x 16 picture at (32, 32) covers 24..40 on both axes.
// The expected pixels below are worked out from that.
Ref<Sprite> sprite(const Ref<Texture>& t, Vec2 pos) {
    auto s = Sprite::createWithTexture(t);
    s->setPosition(pos);
    return s;
}

// Texels are given premultiplied, so tint and opacity both scale the colour, and opacity scales
// alpha too. For tint {255, 128, 0} at opacity 128, red is 255 · 128 / 255 = 128 and green is 128
// · 128 / 255 = 64. Alpha still reads 255, because the sprite lies over an opaque black
// background.
TEST_F(RenderPixels, TintAndOpacityArePremultiplied) {
    struct Case {
        const char* what;
        RGBA texel;
        Color3B tint;
        int opacity;
        bool whiteBehind;
        RGBA want;
    } cases[] = {
        {"plain", {255, 255, 255, 255}, {255, 255, 255}, 255, false, {255, 255, 255, 255}},
        {"red tint", {255, 255, 255, 255}, {255, 0, 0}, 255, false, {255, 0, 0, 255}},
        {"tint and half opacity", {255, 255, 255, 255}, {255, 128, 0}, 128, false, {128, 64, 0, 255}},
        {"transparent", {255, 255, 255, 255}, {255, 255, 255}, 0, false, {0, 0, 0, 255}},
        {"half-alpha picture", {128, 128, 128, 128}, {255, 255, 255}, 255, false, {128, 128, 128, 255}},
        // Over white: source + white · (1 − alpha), so half-opaque red is pink, not dark red.
        {"half opacity over white", {255, 255, 255, 255}, {255, 0, 0}, 128, true, {255, 127, 127, 255}},
        {"half-alpha picture over white", {0, 0, 128, 128}, {255, 255, 255}, 255, true, {127, 127, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto scene = run();
        if (c.whiteBehind) scene->addChild(ColorLayer::create({255, 255, 255, 255}));
        auto s = sprite(pixels::solid(16, 16, c.texel), {32, 32});
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        scene->addChild(s);
        Image img = frame();
        // The default tolerance of 2 a channel absorbs the rounding of the 128 / 255 products; a
        // missing or doubled multiplication by alpha would be off by far more.
        EXPECT_TRUE(near(at(img, 32, 32), c.want));
        // Outside the sprite only the background shows.
        EXPECT_TRUE(near(at(img, 5, 5), c.whiteBehind ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 255}));
    }
}

TEST_F(RenderPixels, FlipsMirrorThePictureNotItsPlace) {
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    auto quads = pixels::picture(16, 16, [](int x, int y) -> RGBA {
        // Row 0 is the top of the picture, while the samples below count y up from the bottom.
        // That is why the top quadrants are read at y 36 and the bottom ones at y 28.
        if (y < 8) return x < 8 ? RGBA{255, 0, 0, 255} : RGBA{0, 255, 0, 255};
        return x < 8 ? RGBA{0, 0, 255, 255} : RGBA{255, 255, 255, 255};
    });
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    struct Case {
        bool fx, fy;
        RGBA topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {false, false, red, green, blue, white},
        {true, false, green, red, white, blue},
        {false, true, blue, white, red, green},
        {true, true, white, blue, green, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.fx << " flipY " << c.fy);
        SetUp();
        auto scene = run();
        auto s = sprite(quads, {32, 32});  // covers 24..40 both ways
        s->setFlipX(c.fx);
        s->setFlipY(c.fy);
        scene->addChild(s);
        Image img = frame();
        // The four samples lie 4 pixels in from the sprite's edges, in the middle of each 8 x 8
        // quadrant, so filtering at the seams cannot reach them.
        EXPECT_TRUE(near(at(img, 28, 36), c.topLeft));
        EXPECT_TRUE(near(at(img, 36, 36), c.topRight));
        EXPECT_TRUE(near(at(img, 28, 28), c.bottomLeft));
        EXPECT_TRUE(near(at(img, 36, 28), c.bottomRight));
        // Two pixels left of the sprite's edge at 24: a flip that mirrored about the wrong axis
        // and pushed the sprite left would leave colour here.
        EXPECT_TRUE(near(at(img, 22, 32), {0, 0, 0, 255}));
    }
}

// The source is premultiplied {128, 0, 0, 128} over opaque white. Normal gives 128 + 127 = 255 red
// and 127 elsewhere, additive clamps at 255, and erase keeps only white · (1 − 128/255) = 127. The
// destination's alpha is full here, so masking by it leaves the source unchanged, the same colour
// as opaque.
TEST_F(RenderPixels, BlendFactorsPerSprite) {
    // A white layer behind, then a half-alpha red square under each blend.
    struct Case {
        const char* what;
        BlendFunc blend;
        RGBA want;
    } cases[] = {
        {"normal", BlendFunc::normal(), {255, 127, 127, 255}},
        {"additive", BlendFunc::additive(), {255, 255, 255, 255}},
        // The window's alpha drops too, but a shot of the screen is opaque.
        {"opaque replaces", BlendFunc::opaque(), {128, 0, 0, 255}},
        {"erase", BlendFunc::erase(), {127, 127, 127, 255}},
        {"destination alpha", BlendFunc::maskByDestination(), {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto scene = run();
        scene->addChild(ColorLayer::create({255, 255, 255, 255}));
        // An opacity of 255 and no tint are left in place, so the blend factors alone decide the
        // result.
        auto s = sprite(pixels::solid(16, 16, {128, 0, 0, 128}), {32, 32});
        s->setBlendFunc(c.blend);
        scene->addChild(s);
        Image img = frame();
        EXPECT_TRUE(near(at(img, 32, 32), c.want));
    }
}

TEST_F(RenderPixels, ZOrderDecidesWhatIsOnTop) {
    auto scene = run();
    auto parent = sprite(pixels::solid(20, 20, {255, 0, 0, 255}), {32, 32});  // 22..42
    scene->addChild(parent);
    // In the parent's space: its content rectangle starts at its lower-left corner.
    auto behind = sprite(pixels::solid(30, 6, {0, 255, 0, 255}), {10, 4});   // z −1: under the parent
    // In the parent's space this one spans x 7..13 and "second" spans 10..16, so they overlap in
    // 10..13. The parent's corner is at 22, which the samples below add to each coordinate.
    auto first = sprite(pixels::solid(6, 6, {0, 0, 255, 255}), {10, 16});
    auto second = sprite(pixels::solid(6, 6, {255, 255, 0, 255}), {13, 16});  // same z, added later: on top
    // This spans x 1..7 and "lowered" 3..9: x 5 is covered by both, x 8 by "lowered" alone.
    auto lifted = sprite(pixels::solid(6, 6, {0, 255, 255, 255}), {4, 10});
    auto lowered = sprite(pixels::solid(6, 6, {255, 0, 255, 255}), {6, 10});
    parent->addChild(behind, -1);
    parent->addChild(second, 0);
    parent->addChild(first, 0);
    parent->addChild(lowered, 2);
    parent->addChild(lifted, 1);
    // Changed after both siblings were added, from 1 to 3, so it passes "lowered" at 2. The parent
    // has to sort again; an order fixed when children are added would leave this one underneath.
    lifted->setZOrder(3);

    Image img = frame();
    // The z −1 child shows only outside the parent's picture.
    EXPECT_TRUE(near(at(img, 32, 26), {255, 0, 0, 255}));
    // The z −1 child spans x 17..47 in the window and the parent starts at 22, so 18 is in the
    // strip that sticks out on the left.
    EXPECT_TRUE(near(at(img, 18, 26), {0, 255, 0, 255}));
    // Equal z: insertion order, so "first" (added last) covers "second" where they overlap.
    EXPECT_TRUE(near(at(img, 22 + 11, 22 + 16), {0, 0, 255, 255}));
    // x 15 is past the right edge of "first" at 13, so "second" shows here, which proves it was
    // drawn and merely covered at x 11.
    EXPECT_TRUE(near(at(img, 22 + 15, 22 + 16), {255, 255, 0, 255}));
    // A re-sorted child moves above its sibling.
    EXPECT_TRUE(near(at(img, 22 + 5, 22 + 10), {0, 255, 255, 255}));
    EXPECT_TRUE(near(at(img, 22 + 8, 22 + 10), {255, 0, 255, 255}));
}

TEST_F(RenderPixels, InvisibleSubtreeIsNotDrawn) {
    auto scene = run();
    auto parent = sprite(pixels::solid(20, 20, {255, 0, 0, 255}), {32, 32});
    // The child sits at (32, 32) in the window, right on the sample, so it would show green if
    // hiding the parent did not hide its children as well.
    parent->addChild(sprite(pixels::solid(4, 4, {0, 255, 0, 255}), {10, 10}));
    scene->addChild(parent);
    parent->setVisible(false);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 32, 32), {0, 0, 0, 255}));
}

TEST_F(RenderPixels, ColourLayerFillsTheWindowWithItsAlpha) {
    auto scene = run();
    scene->addChild(ColorLayer::create({0, 0, 255, 255}));
    scene->addChild(ColorLayer::create({255, 0, 0, 128}));
    Image img = frame();
    // Half-opaque red over blue: red is 128 and blue is 255 · (1 − 128/255) = 127. Opposite
    // corners are read to show that the layer reaches the window's edges.
    EXPECT_TRUE(near(at(img, 0, 0), {128, 0, 127, 255}));
    EXPECT_TRUE(near(at(img, W - 1, H - 1), {128, 0, 127, 255}));
}

TEST_F(RenderPixels, DesignAreaStretchesOverTheWindowEachAxisApart) {
    // A 32 x 16 design area shown in a 64 x 64 window: x doubles, y quadruples.
    Stage::shared().setDesignSize({32, 16});
    auto scene = run();
    // Scaled by 2 and 4, this 8 x 4 sprite becomes a 16 x 16 pixel square in the corner. One scale
    // for both axes would leave it oblong and fail one of the samples at 15 or 17.
    auto s = sprite(pixels::solid(8, 4, {255, 255, 255, 255}), {4, 2});  // 0..8 by 0..4
    scene->addChild(s);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 15, 15), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(img, 17, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, 10, 17), {0, 0, 0, 255}));
}

TEST_F(RenderPixels, FadeCoverHalfWay) {
    auto white = Scene::create();
    white->addChild(ColorLayer::create({255, 255, 255, 255}));
    auto blue = Scene::create();
    blue->addChild(ColorLayer::create({0, 0, 255, 255}));
    Stage& stage = Stage::shared();
    stage.runWithScene(white);
    // Draws the old scene once before the fade starts, so the frames counted below all belong to
    // the fade.
    frame();
    stage.replaceSceneFade(blue, 1.0f);
    Image img;
    // Each frame steps 1/60 s, so 15 frames are a quarter of the one-second fade. The cover is
    // full at the halfway mark, where the scenes change places, and clears over the second half.
    for (int i = 0; i < 15; ++i) img = frame();
    // A quarter of the way: the old scene under a half-opaque cover.
    EXPECT_TRUE(near(at(img, 10, 10), {127, 127, 127, 255}, 3));
    for (int i = 0; i < 15; ++i) img = frame();
    EXPECT_TRUE(near(at(img, 10, 10), {0, 0, 0, 255}, 3));
    for (int i = 0; i < 15; ++i) img = frame();
    EXPECT_TRUE(near(at(img, 40, 50), {0, 0, 127, 255}, 3));
    // One frame more than a quarter, 61 in all, so that rounding in the summed 1/60 steps cannot
    // leave the fade just short of its end.
    for (int i = 0; i < 16; ++i) img = frame();
    EXPECT_TRUE(near(at(img, 40, 50), {0, 0, 255, 255}, 1));
}

TEST_F(RenderPixels, SameTextureAndBlendGoOutInOneDrawCall) {
    auto scene = run();
    auto a = pixels::solid(4, 4, {255, 0, 0, 255});
    auto b = pixels::solid(4, 4, {0, 255, 0, 255});
    for (int i = 0; i < 20; ++i) scene->addChild(sprite(a, {float(i * 3), 10}));
    frame();
    EXPECT_EQ(gl->drawCalls(), 1);
    EXPECT_EQ(gl->quads(), 20);

    // Each change of picture or blend starts a new batch.
    auto odd = sprite(b, {5, 40});
    scene->addChild(odd);
    auto additive = sprite(a, {9, 40});
    additive->setBlendFunc(BlendFunc::additive());
    scene->addChild(additive);
    scene->addChild(sprite(a, {13, 40}));
    frame();
    // Four batches in drawing order: the 20 sprites, the other picture, the additive sprite, then
    // the first picture with normal blending again. The last cannot join the first batch without
    // changing what is drawn on top. The counts are for the latest frame, not a running total.
    EXPECT_EQ(gl->drawCalls(), 4);

    // The null renderer counts the same batches.
    NullRenderer null;
    // The scene stays in place and only the renderer changes, so the same 20 + 3 sprites are
    // counted.
    Stage::shared().setRenderer(&null);
    Stage::shared().step(1.0f / 60);
    EXPECT_EQ(null.drawCalls(), 4);
    EXPECT_EQ(null.quads(), 23);
}

TEST_F(RenderPixels, EmitterDrawsInOneCall) {
    auto scene = run();
    ParticleSettings ps;
    ps.totalParticles = 300;
    // At 60000 a second, one 1/60 s step asks for 1000 particles, so the limit of 300 is reached
    // at once. With a life of 5 seconds none dies within the two frames, which keeps the count
    // exact.
    ps.emissionRate = 60000;
    ps.life = 5;
    ps.posVar = {20, 20};
    auto emitter = ParticleEmitter::create(ps);
    emitter->setTexture("no-such-star.png");
    scene->addChild(emitter);
    frame();
    frame();
    ASSERT_EQ(emitter->particleCount(), 300);
    EXPECT_EQ(gl->drawCalls(), 1);
    EXPECT_EQ(gl->quads(), 300);
}

TEST_F(RenderPixels, LostContextRebuildsPicturesFromTheirPixels) {
    auto scene = run();
    auto tex = pixels::solid(8, 8, {0, 200, 100, 255});
    scene->addChild(sprite(tex, {32, 32}));
    Image before = frame();
    ASSERT_TRUE(near(at(before, 32, 32), {0, 200, 100, 255}));
    // The cast is unchecked and relies on the shared renderer being made by
    // createHeadlessGLRenderer.
    auto* glr = static_cast<GLRenderer*>(gl);
    size_t live = glr->textureCount();
    // At least one texture must be live first, or the zero expected after the loss would prove
    // nothing.
    ASSERT_GE(live, 1u);
    gl->loseContext();
    EXPECT_EQ(glr->textureCount(), 0u);
    EXPECT_EQ(tex->handle, 0u);
    Image after = frame();
    EXPECT_TRUE(near(at(after, 32, 32), {0, 200, 100, 255}));
}

TEST_F(RenderPixels, ReplacedPicturePixelsAreUploadedAgain) {
    auto scene = run();
    auto tex = pixels::solid(8, 8, {255, 0, 0, 255});
    scene->addChild(sprite(tex, {32, 32}));
    // Uploads the red pixels first; without this frame the blue ones would simply be the first
    // upload.
    frame();
    Image blue = pixels::solid(8, 8, {0, 0, 255, 255})->image();
    tex->replaceImage(blue);
    EXPECT_TRUE(near(at(frame(), 32, 32), {0, 0, 255, 255}));
}

TEST_F(RenderPixels, DeferredFramesMatchFramesDrawnAtOnce) {
    // The headless host keeps frames as lists and draws them only when a shot reads them.
    auto deferred = createHeadlessGLRenderer(W, H, nullptr, true);
    ASSERT_NE(deferred, nullptr);
    auto red = pixels::solid(8, 8, {255, 0, 0, 255});
    auto half = pixels::solid(12, 12, {0, 64, 128, 128});
    auto build = [&] {
        auto scene = run();
        scene->addChild(ColorLayer::create({30, 30, 30, 255}));
        for (int i = 0; i < 5; ++i) scene->addChild(sprite(red, {float(8 + 10 * i), 10}));
        auto h = sprite(half, {30, 30});
        h->setRotation(30);
        scene->addChild(h);
        auto c = Canvas::create(20, 20);
        c->clear({1, 1, 0, 1});
        auto hole = sprite(red, {10, 10});
        hole->setBlendFunc(BlendFunc::erase());
        c->drawNode(hole.get());
        c->setPosition(48, 48);
        scene->addChild(c);
        scene->addChild(sprite(red, {48, 48}));
    };
    struct Result {
        Image img;
        int calls, quads;
    } results[2];
    Renderer* renderers[2] = {gl, deferred.get()};
    for (int k = 0; k < 2; ++k) {
        SetUp();
        // Must follow SetUp, which puts the shared renderer back on the stage.
        Stage::shared().setRenderer(renderers[k]);
        build();
        Stage::shared().step(1.0f / 60);
        ASSERT_TRUE(renderers[k]->readFrame(results[k].img));
        // Counted after readFrame, since the deferred renderer draws its kept list only then.
        results[k].calls = renderers[k]->drawCalls();
        results[k].quads = renderers[k]->quads();
    }
    EXPECT_EQ(results[1].calls, results[0].calls);
    EXPECT_EQ(results[1].quads, results[0].quads);
    ASSERT_EQ(results[1].img.rgba.size(), results[0].img.rgba.size());
    // No tolerance: keeping a frame for later must not change a single byte, the turned
    // half-transparent sprite's edges included.
    EXPECT_TRUE(results[1].img.rgba == results[0].img.rgba);
    // The canvas covers 38..58 and its erased hole 44..52, so 55 lies on the yellow that is left.
    // This guards against two frames that match only because both lack the canvas.
    EXPECT_TRUE(near(at(results[1].img, 48 + 7, 48 + 7), {255, 255, 0, 255}));
    // The deferred renderer is a local, destroyed before TearDown runs, so the stage is reset
    // while it still exists.
    Stage::shared().reset();
}

TEST(RenderFailures, BrokenShaderGivesNoRendererAndSaysWhy) {
    // Makes the shared renderer before the variable below is set, so it is not built with the
    // broken shader. It also shows that GL works here, so the failure expected below comes from
    // the shader.
    ASSERT_NE(pixels::sharedGL(), nullptr) << pixels::noGL();
    setenv("MP_GL_BREAK_SHADER", "1", 1);
    clearLogHistory();
    setLogEcho(false);
    GLFailure why = GLFailure::None;
    auto r = createHeadlessGLRenderer(16, 16, &why);
    setLogEcho(true);
    // Cleared before the checks, because the variable belongs to the whole process and would break
    // each renderer made by later tests.
    unsetenv("MP_GL_BREAK_SHADER");
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(why, GLFailure::Shader);
    EXPECT_GT(traces::logCount("shader failed to compile"), 0);
}

}  // namespace

namespace {

// Pictures sharing a page keep only their opaque parts there; drawn, they must not move, stretch
// or bleed into each other, however the sprite is flipped, turned or scaled.
TEST_F(RenderPixels, ASharedPageMemberDrawsAsItsOwnFileDoes) {
    // The process id in the name keeps test runs going at the same time out of each other's files.
    const std::string dir = (std::filesystem::temp_directory_path() / ("mp-page-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(dir);
    // A 24 x 20 picture clear but for a 10 x 6 patch of four colours, off centre; a neighbour
    // solid yellow, so a bleed would show.
    auto patch = [](int x, int y) -> RGBA {
        if (x < 5 || x >= 15 || y < 3 || y >= 9) return {0, 0, 0, 0};
        if (y < 6) return x < 10 ? RGBA{255, 0, 0, 255} : RGBA{0, 255, 0, 255};
        return x < 10 ? RGBA{0, 0, 255, 255} : RGBA{128, 128, 128, 128};
    };
    auto plain = pixels::picture(24, 20, patch, "patch.png");
    ASSERT_TRUE(savePNG(plain->image(), dir + "patch.png"));
    ASSERT_TRUE(savePNG(pixels::solid(12, 12, {255, 255, 0, 255})->image(), dir + "yellow.png"));
    const std::string oldAssets = Files::assetDir();
    Files::setAssetDir(dir);
    TextureCache::shared().definePage("test page", {"patch.png", "yellow.png"});
    auto member = TextureCache::shared().get("patch.png");
    ASSERT_TRUE(member->page());
    EXPECT_EQ(member->size(), Size(24, 20)) << "a member keeps its full size";
    // 38 is the width of the full 24-wide picture beside the 12-wide one with 2 pixels between.
    // Trimmed to its patch, the first needs only 10, so the page must come out narrower.
    EXPECT_LT(member->page()->width(), 24 + 2 + 12) << "the clear margins are not packed";

    struct Case {
        bool fx, fy;
        float rotation, scale;
    } cases[] = {{false, false, 0, 1}, {true, false, 0, 1}, {false, true, 0, 2}, {true, true, 90, 1.5f}, {false, false, 30, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.fx << c.fy << " turn " << c.rotation << " scale " << c.scale);
        // Draws either texture with the same place, flips, turn and scale, on a freshly reset
        // stage, so the page is the only difference between the two images.
        auto draw = [&](const Ref<Texture>& t) {
            SetUp();
            auto scene = run();
            auto s = sprite(t, {31, 29});
            s->setFlipX(c.fx);
            s->setFlipY(c.fy);
            s->setRotation(c.rotation);
            s->setScale(c.scale);
            scene->addChild(s);
            return frame();
        };
        const Image fromPage = draw(member), fromFile = draw(plain);
        // Differences are counted so that a failure reports one number, not a message per pixel.
        // The tolerance of 8 leaves room for filtering on turned and scaled edges, yet yellow
        // bleeding in would exceed it.
        int differing = 0;
        for (int y = 0; y < fromFile.height; ++y)
            for (int x = 0; x < fromFile.width; ++x)
                if (!near(at(fromPage, x, y), at(fromFile, x, y), 8)) ++differing;
        EXPECT_EQ(differing, 0);
    }
    // On the GPU the page lets its pixels go; after a lost context it is packed again.
    EXPECT_TRUE(member->page()->pixelsDropped());
    gl->loseContext();
    SetUp();
    auto scene = run();
    scene->addChild(sprite(member, {31, 29}));
    const Image restored = frame();
    // The picture's top left is at x 19, with its top row at y 38. So (26, 35) is column 7, row 3,
    // the first red row, and (26, 32) is row 6, the first blue one. A shift of one row down would
    // fail here.
    EXPECT_TRUE(near(at(restored, 31 - 12 + 7, 29 + 10 - 4), {255, 0, 0, 255})) << "red, top left of the patch";
    EXPECT_TRUE(near(at(restored, 31 - 12 + 7, 29 + 10 - 7), {0, 0, 255, 255})) << "blue, bottom left";
    // Left until after the last redraw, so the pictures' files are still in place when the page
    // has to be packed again.
    Files::setAssetDir(oldAssets);
    std::filesystem::remove_all(dir);
}

}  // namespace
