// A window frame's quads kept to its end: what later opaque quads hide is left out or cut round
// them, a flush before a canvas is drawn into keeps the order, and a folded shade looks like the
// shade drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/picture_parts.h"
#include "engine/render/texture.h"
#include "engine/render/window_quads.h"
#include "tests/render/pixel_support.h"
#include "tests/support/pictures.h"

namespace {

using namespace eng;

struct Sent {
    const Texture* texture;
    std::vector<Vertex> vertices;
};

std::vector<Sent> sendAll(WindowQuads& w) {
    std::vector<Sent> out;
    w.send([&](const Texture* t, BlendFunc, const Vertex* v, size_t n) { out.push_back({t, std::vector<Vertex>(v, v + n * 4)}); });
    return out;
}

float areaOf(const std::vector<Vertex>& v) {
    float a = 0;
    for (size_t i = 0; i < v.size(); i += 4)
        a += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 1].y - v[i].y) * (v[i + 2].x - v[i].x));
    return a;
}

// A picture opaque inside [inset, side - inset) and clear round it.
Ref<Texture> framed(int side, int inset) {
    Image img = pictures::solidImage(side, side, {0, 0, 0, 0});
    for (int y = inset; y < side - inset; ++y)
        for (int x = inset; x < side - inset; ++x)
            for (int k = 0; k < 4; ++k) img.rgba[(size_t(y) * size_t(side) + size_t(x)) * 4 + size_t(k)] = 255;
    return std::make_shared<Texture>(std::move(img), "framed");
}

struct OcclusionCase {
    const char* name;
    Ref<Texture> over;  // null: plain colour
    Affine at;          // of the 200 x 200 quad drawn over
    BlendFunc blend;
    int opacity;
    float wantUnder;  // area of the quad under it still drawn
};

TEST(WindowQuads, LaterOpaqueQuadsHideWhatTheyCoverAndNothingElse) {
    const auto opaque = pictures::solidTexture(200, 200, {255, 255, 255, 255});
    const auto translucent = pictures::solidTexture(200, 200, {200, 200, 200, 200});
    // The quad under them all: 100 x 100 of a picture, at (10, 10).
    const auto under = pictures::solidTexture(100, 100, {255, 0, 0, 255});
    const std::vector<OcclusionCase> cases = {
        {"covers it wholly", opaque, Affine::translation(0, 0), BlendFunc::normal(), 255, 0},
        {"plain colour covers it wholly", nullptr, Affine::translation(0, 0), BlendFunc::normal(), 255, 0},
        {"covers the right part of it", opaque, Affine::translation(50, -50), BlendFunc::normal(), 255, 40 * 100},
        {"covers it from above", opaque, Affine::translation(-50, 70), BlendFunc::normal(), 255, 100 * 60},
        {"lies beside it", opaque, Affine::translation(300, 0), BlendFunc::normal(), 255, 100 * 100},
        {"turned over it", opaque, Affine::translation(200, -50) * Affine::rotationClockwise(-90), BlendFunc::normal(), 255,
         100 * 100},
        {"translucent picture", translucent, Affine::translation(0, 0), BlendFunc::normal(), 255, 100 * 100},
        {"faded by its opacity", opaque, Affine::translation(0, 0), BlendFunc::normal(), 254, 100 * 100},
        {"added", opaque, Affine::translation(0, 0), BlendFunc::additive(), 255, 100 * 100},
        {"erasing", opaque, Affine::translation(0, 0), BlendFunc::erase(), 255, 100 * 100},
        {"masking", opaque, Affine::translation(0, 0), BlendFunc::maskByDestination(), 255, 100 * 100},
        {"replacing, whatever its alpha", translucent, Affine::translation(0, 0), BlendFunc::opaque(), 255, 0},
        // Opaque only in [40, 160): one pixel in from there, at (-31, -31), it hides [10, 128].
        {"its opaque middle holds it", framed(200, 40), Affine::translation(-31, -31), BlendFunc::normal(), 255, 0},
        {"its opaque middle, a pixel short", framed(200, 40), Affine::translation(-30, -31), BlendFunc::normal(), 255,
         1 * 100},
    };
    for (const OcclusionCase& c : cases) {
        SCOPED_TRACE(c.name);
        WindowQuads w;
        w.start({768, 1024});
        Vertex q[4];
        makeQuad(q, Affine::translation(10, 10), {100, 100}, false, false, {255, 255, 255}, 255);
        ASSERT_TRUE(w.keep(under.get(), BlendFunc::normal(), q, 1));
        makeQuad(q, c.at, {200, 200}, false, false, {255, 255, 255}, c.opacity);
        ASSERT_TRUE(w.keep(c.over.get(), c.blend, q, 1));
        const std::vector<Sent> sent = sendAll(w);
        float drawnUnder = 0;
        for (const Sent& s : sent)
            if (s.texture == under.get()) drawnUnder += areaOf(s.vertices);
        EXPECT_NEAR(drawnUnder, c.wantUnder, 0.01f);
        // What is drawn of it keeps the picture where it was: u and v are still (x - 10) / 100.
        for (const Sent& s : sent) {
            if (s.texture != under.get()) continue;
            for (const Vertex& v : s.vertices) {
                EXPECT_NEAR(v.u, (v.x - 10) / 100, 1e-5);
                EXPECT_NEAR(v.v, 1 - (v.y - 10) / 100, 1e-5);
            }
        }
        // The quad drawn over is never changed.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().texture, c.over.get());
        EXPECT_NEAR(areaOf(sent.back().vertices), 200 * 200, 0.01f);
    }
}

TEST(WindowQuads, NothingIsKeptOutsideAFrameOrWhenDrawingAsAsked) {
    WindowQuads w;
    Vertex q[4];
    makeQuad(q, Affine::identity(), {10, 10}, false, false, {255, 255, 255}, 255);
    EXPECT_FALSE(w.keep(nullptr, BlendFunc::normal(), q, 1));
    w.start({100, 100});
    EXPECT_TRUE(w.keep(nullptr, BlendFunc::normal(), q, 1));
    w.stop();
    EXPECT_FALSE(w.keep(nullptr, BlendFunc::normal(), q, 1));
    setDrawAsAsked(true);
    w.start({100, 100});
    EXPECT_FALSE(w.keep(nullptr, BlendFunc::normal(), q, 1));
    setDrawAsAsked(false);
}

// A black shade over the left 300 points: folded into what was kept under it (darkened inside,
// cut at its edge) only where that gives the shade's picture; otherwise sent as drawn, with
// nothing under it changed.
TEST(WindowQuads, AShadeIsFoldedOnlyWhereDarkeningGivesTheSamePicture) {
    struct Case {
        const char* name;
        Affine at;           // of the 100 x 100 picture under the shade
        BlendFunc blend;     // the picture's
        bool flushedBefore;  // part of the frame was sent before (a canvas drawn into mid-frame)
        bool folded;
    };
    const Case cases[] = {
        {"wholly under it", Affine::translation(50, 50), BlendFunc::normal(), false, true},
        {"across its edge", Affine::translation(250, 50), BlendFunc::normal(), false, true},
        {"beside it", Affine::translation(400, 50), BlendFunc::normal(), false, true},
        {"turned, wholly under it", Affine::translation(100, 300) * Affine::rotationClockwise(45), BlendFunc::normal(),
         false, true},
        {"turned, across its edge", Affine::translation(280, 300) * Affine::rotationClockwise(45), BlendFunc::normal(),
         false, false},
        {"after part of the frame was sent", Affine::translation(50, 50), BlendFunc::normal(), true, false},
        {"over an added picture", Affine::translation(50, 50), BlendFunc::additive(), false, false},
    };
    const auto picture = pictures::solidTexture(100, 100, {255, 255, 255, 255});
    const auto earlier = pictures::solidTexture(10, 10, {255, 255, 255, 255});
    constexpr float kShadeRight = 300;
    constexpr int kShadeAlpha = 128;
    const float keep = float(255 - kShadeAlpha) / 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowQuads w;
        w.start({768, 1024});
        Vertex q[4];
        if (c.flushedBefore) {
            makeQuad(q, Affine::translation(600, 600), {10, 10}, false, false, {255, 255, 255}, 255);
            ASSERT_TRUE(w.keep(earlier.get(), BlendFunc::normal(), q, 1));
            ASSERT_EQ(sendAll(w).size(), 1u);
        }
        makeQuad(q, c.at, {100, 100}, false, false, {255, 255, 255}, 255);
        ASSERT_TRUE(w.keep(picture.get(), c.blend, q, 1));
        makeQuad(q, Affine::identity(), {kShadeRight, 1024}, false, false, {0, 0, 0}, kShadeAlpha);
        ASSERT_TRUE(w.keep(nullptr, BlendFunc::normal(), q, 1));
        const std::vector<Sent> sent = sendAll(w);

        bool shadeSent = false;
        float drawnArea = 0;
        for (const Sent& s : sent) {
            if (!s.texture) {
                shadeSent = true;
                continue;
            }
            ASSERT_EQ(s.texture, picture.get());
            drawnArea += areaOf(s.vertices);
            for (size_t i = 0; i < s.vertices.size(); i += 4) {
                // Each piece lies on one side of the shade's edge: darkened inside only, and only
                // when the shade is folded.
                float cx = 0;
                for (size_t k = 0; k < 4; ++k) cx += s.vertices[i + k].x / 4;
                const float want = c.folded && cx < kShadeRight ? keep : 1.0f;
                for (size_t k = 0; k < 4; ++k) {
                    EXPECT_NEAR(s.vertices[i + k].r, want, 1e-4) << "piece " << i / 4 << " centred at x " << cx;
                    EXPECT_NEAR(s.vertices[i + k].a, 1.0f, 1e-4);
                }
            }
        }
        EXPECT_EQ(shadeSent, !c.folded);
        // Cut or whole, the picture covers what it covered.
        EXPECT_NEAR(drawnArea, 100 * 100, 0.05f);
    }
}

class WindowQuadsPixels : public pixels::PixelTest {};

// Clears a canvas while the frame is drawn: the window quads kept so far must be drawn first.
class ClearsCanvas : public Node {
public:
    ClearsCanvas(Ref<Canvas> c, Color4F colour) : canvas_(std::move(c)), colour_(colour) {}
    void draw(Renderer&, const Affine&) override { canvas_->clear(colour_); }
    Ref<Canvas> canvas_;
    Color4F colour_;
};

TEST_F(WindowQuadsPixels, ACanvasDrawnIntoMidFrameShowsWhatItHeldWhereItWasDrawnBefore) {
    auto scene = run();
    auto canvas = Canvas::create(W, H);
    canvas->clear({1, 0, 0, 1});
    auto shown = Sprite::createWithTexture(canvas->texture());
    shown->setPosition(W / 2.0f, H / 2.0f);
    scene->addChild(shown);
    scene->addChild(std::make_shared<ClearsCanvas>(canvas, Color4F{0, 1, 0, 1}));
    EXPECT_TRUE(pixels::near(pixels::at(frame(), W / 2, H / 2), {255, 0, 0, 255}));
    // The next frame draws it green, as it now is.
    scene->removeAllChildren();
    scene->addChild(shown);
    EXPECT_TRUE(pixels::near(pixels::at(frame(), W / 2, H / 2), {0, 255, 0, 255}));
}

TEST_F(WindowQuadsPixels, AFoldedShadeLooksLikeTheShadeDrawn) {
    // A gradient picture, a soft-edged one over it, black shades (one over the whole window, one
    // over its left part, across the pictures) and a glow added over them.
    auto ground = pixels::picture(W, H, [](int x, int y) -> pixels::RGBA { return {x * 4, y * 4, 255 - x * 2, 255}; });
    auto soft = pixels::picture(32, 32, [](int x, int) -> pixels::RGBA {
        const int a = std::min(255, x * 16);
        return {a, a / 2, a / 3, a};
    });
    {
        auto scene = run();
        auto g = Sprite::createWithTexture(ground);
        g->setPosition(W / 2.0f, H / 2.0f);
        scene->addChild(g);
        auto s = Sprite::createWithTexture(soft);
        s->setPosition(30, 34);
        scene->addChild(s);
        scene->addChild(ColorLayer::create({0, 0, 0, 150}, float(W), float(H)));
        scene->addChild(ColorLayer::create({0, 0, 0, 77}, 37, float(H)));
        auto glow = Sprite::createWithTexture(soft);
        glow->setPosition(40, 20);
        glow->setBlendFunc(BlendFunc::additive());
        scene->addChild(glow);
    }
    const bool wasFolding = WindowQuads::foldsShades();
    WindowQuads::setFoldShades(false);
    const Image drawn = frame();
    const float drawnLayers = gl->layers();
    WindowQuads::setFoldShades(true);
    const Image folded = frame();
    const float foldedLayers = gl->layers();
    WindowQuads::setFoldShades(wasFolding);
    EXPECT_NEAR(drawnLayers - foldedLayers, 1 + 37.0f / W, 1e-3);
    // The same colours: the shader rounds a colour times a texel one level away from where the
    // blend rounds a shade over it, at a few pixels.
    ASSERT_EQ(drawn.rgba.size(), folded.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); ++i) worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(folded.rgba[i])));
    EXPECT_LE(worst, 2);
}

}  // namespace
