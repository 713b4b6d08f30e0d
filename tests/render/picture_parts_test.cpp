// Drawing a picture only where it shows anything: the rectangles found in its pixels, the quads
// made of them (flips, turns, pages, blends), a canvas's drawn area, and the pixels that result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "engine/render/canvas.h"
#include "engine/render/picture_parts.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/render/pixel_support.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace eng;

Image alphaPicture(int w, int h, const std::function<int(int, int)>& alpha) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = alpha(x, y);
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = p[3] = uint8_t(a);
        }
    return img;
}

bool inside(const PixelRect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

struct PartsCase {
    const char* name;
    int w, h;
    std::function<int(int, int)> alpha;
    std::vector<PixelRect> want;  // exactly, unless checkOnly
    bool checkOnly = false;
    // A pixel that no part may cover (a hole), or x < 0.
    int holeX = -1, holeY = -1;
};

TEST(PictureParts, CoverEveryPixelThatShowsAndItsFilteredRimInDisjointRectangles) {
    std::mt19937 random(7);
    std::vector<int> specks(300 * 300);
    for (int& s : specks) s = random() % 97 == 0 ? 200 : 0;
    const std::vector<PartsCase> cases = {
        {"wholly clear", 40, 30, [](int, int) { return 0; }, {}},
        {"opaque", 40, 30, [](int, int) { return 255; }, {{0, 0, 40, 30}}},
        {"clear border", 64, 64, [](int x, int y) { return x >= 20 && x < 30 && y >= 10 && y < 40 ? 90 : 0; },
         {{19, 9, 12, 32}}},
        {"two specks far apart", 200, 200,
         [](int x, int y) { return (x == 10 && y == 10) || (x == 190 && y == 190) ? 1 : 0; },
         {{9, 9, 3, 3}, {189, 189, 3, 3}}},
        {"two specks too small to cut apart", 40, 40,
         [](int x, int y) { return (x == 2 && y == 2) || (x == 37 && y == 37) ? 255 : 0; },
         {{1, 1, 38, 38}}},
        {"frame round a hole", 256, 256,
         [](int x, int y) { return x < 16 || x >= 240 || y < 16 || y >= 240 ? 255 : 0; }, {}, true, 128, 128},
        {"ragged specks everywhere", 300, 300, [&](int x, int y) { return specks[size_t(y) * 300 + size_t(x)]; }, {},
         true},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image img = alphaPicture(c.w, c.h, c.alpha);
        const std::vector<PixelRect> parts = visibleParts(img);
        if (!c.checkOnly) {
            EXPECT_EQ(parts, c.want);
        }
        EXPECT_LE(parts.size(), size_t(kMaxPictureParts));
        for (size_t i = 0; i < parts.size(); ++i) {
            const PixelRect& p = parts[i];
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.w > 0 && p.h > 0 && p.x + p.w <= c.w && p.y + p.h <= c.h);
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const PixelRect& q = parts[j];
                EXPECT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h)
                    << "parts " << i << " and " << j << " overlap";
            }
        }
        // Every pixel with alpha, and the eight round it, in a part.
        int missing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (c.alpha(x, y) == 0) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
                        bool covered = false;
                        for (const PixelRect& p : parts) covered = covered || inside(p, px, py);
                        missing += !covered;
                    }
            }
        EXPECT_EQ(missing, 0);
        for (const PixelRect& p : parts) {
            EXPECT_FALSE(c.holeX >= 0 && inside(p, c.holeX, c.holeY));
        }
    }
}

// Where a texel of a w x h picture lands on screen under a sprite's transform and flips.
Vec2 texelOnScreen(const Affine& t, float w, float h, bool flipX, bool flipY, float px, float py) {
    const float x = flipX ? w - px : px, y = flipY ? py : h - py;
    return t.apply({x, y});
}

struct QuadCase {
    const char* name;
    float rotation, scaleX;
    bool flipX, flipY;
    BlendFunc blend;
    size_t quads;  // how many partQuads sends
    bool whole;    // the quad over all of the picture
};

TEST(PictureParts, QuadsLandWhereTheirTexelsBelongFlippedOrTurned) {
    // 300 x 100 with two blocks far apart: two parts.
    Texture tex(alphaPicture(300, 100, [](int x, int y) {
        return y >= 20 && y < 60 && ((x >= 10 && x < 60) || (x >= 220 && x < 280)) ? 255 : 0;
    }));
    ASSERT_EQ(tex.parts().size(), 2u);
    const std::vector<QuadCase> cases = {
        {"upright", 0, 1.37f, false, false, BlendFunc::normal(), 2, false},
        {"flipped across", 0, 1.37f, true, false, BlendFunc::normal(), 2, false},
        {"flipped upside down", 0, 1.37f, false, true, BlendFunc::normal(), 2, false},
        {"mirrored by its scale", 0, -1.37f, false, true, BlendFunc::normal(), 2, false},
        {"additive, turned: one quad round both", 30, 1.37f, true, false, BlendFunc::additive(), 1, false},
        {"a quarter turn: its corners still square to the axes", 90, 1.37f, false, false, BlendFunc::normal(), 2, false},
        {"erasing", 0, 1.37f, false, false, BlendFunc::erase(), 2, false},
        {"a mask: clear pixels count, all of it", 0, 1.37f, false, false, BlendFunc::maskByDestination(), 1, true},
        {"replacing: all of it", 0, 1.37f, false, false, BlendFunc::opaque(), 1, true},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Affine t = Affine::translation(400.5f, 300.25f) * Affine::rotationClockwise(c.rotation) *
                         Affine::scaling(c.scaleX, 0.8f) * Affine::translation(-150, -50);
        Vertex quad[4], out[kMaxPictureParts * 4];
        makeQuad(quad, t, tex.size(), c.flipX, c.flipY, {255, 128, 0}, 200);
        const size_t n = tex.partQuads(quad, c.blend, out);
        ASSERT_EQ(n, c.quads);
        for (size_t i = 0; i < n * 4; ++i) {
            const Vertex& v = out[i];
            // Texture coordinates are the picture's own; each corner sits where its texel belongs.
            const Vec2 want = texelOnScreen(t, 300, 100, c.flipX, c.flipY, v.u * 300, v.v * 100);
            EXPECT_NEAR(v.x, want.x, 1e-3);
            EXPECT_NEAR(v.y, want.y, 1e-3);
            EXPECT_EQ(v.a, quad[0].a);
            EXPECT_EQ(v.r, quad[0].r);
        }
        for (int i = 0; i < 4 && c.whole; ++i) {
            EXPECT_EQ(out[i].u, quad[i].u);
            EXPECT_EQ(out[i].v, quad[i].v);
        }
        // The parts, rims included, and nothing between them; or the rectangle round both.
        float u0 = 1, u1 = 0;
        for (size_t i = 0; i < 4; ++i) u0 = std::min(u0, out[i].u), u1 = std::max(u1, out[i].u);
        if (n == 2) {
            EXPECT_NEAR(u0 * 300, 9, 1e-3);
            EXPECT_NEAR(u1 * 300, 61, 1e-3);
        } else if (!c.whole) {
            EXPECT_NEAR(u0 * 300, 9, 1e-3);
            EXPECT_NEAR(u1 * 300, 281, 1e-3);
        }
    }
    // A wholly clear picture draws nothing at all.
    Texture clear(alphaPicture(8, 8, [](int, int) { return 0; }));
    Vertex quad[4], out[kMaxPictureParts * 4];
    makeQuad(quad, Affine::identity(), clear.size(), false, false, {255, 255, 255}, 255);
    EXPECT_EQ(clear.partQuads(quad, BlendFunc::normal(), out), 0u);
}

struct OpaqueCase {
    const char* name;
    int w, h;
    std::function<int(int, int)> alpha;
    bool edgesClamped;
    std::vector<PixelRect> want;  // exactly, unless checkOnly
    bool checkOnly = false;
};

TEST(PictureParts, OpaquePartsHoldOnlySamplesOfFullAlpha) {
    const std::vector<OpaqueCase> cases = {
        {"opaque, drawn on its own: all of it", 100, 80, [](int, int) { return 255; }, true, {{0, 0, 100, 80}}},
        {"opaque, from a page: a pixel in all round", 100, 80, [](int, int) { return 255; }, false, {{1, 1, 98, 78}}},
        {"clear border: a pixel in from it", 120, 120,
         [](int x, int y) { return x >= 20 && x < 100 && y >= 8 && y < 100 ? 255 : 0; }, true, {{21, 9, 78, 90}}},
        {"nearly opaque is not", 100, 100, [](int, int) { return 254; }, true, {}},
        {"too small to be worth it", 200, 200, [](int x, int y) { return x < 60 && y < 60 ? 255 : 0; }, true, {}},
        {"a disc", 300, 300,
         [](int x, int y) { return (x - 150) * (x - 150) + (y - 150) * (y - 150) < 140 * 140 ? 255 : 100; }, true, {},
         true},
    };
    for (const OpaqueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image img = alphaPicture(c.w, c.h, c.alpha);
        const std::vector<PixelRect> parts = opaqueParts(img, c.edgesClamped);
        if (!c.checkOnly) {
            EXPECT_EQ(parts, c.want);
        }
        EXPECT_LE(parts.size(), size_t(kMaxOpaqueParts));
        int64_t area = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const PixelRect& p = parts[i];
            area += int64_t(p.w) * p.h;
            EXPECT_GE(int64_t(p.w) * p.h, kMinOpaquePixels);
            // A filtered sample anywhere inside reads texels at most one pixel out, clamped to the
            // picture where it is drawn on its own: all of them opaque.
            for (int y = p.y - 1; y <= p.y + p.h; ++y)
                for (int x = p.x - 1; x <= p.x + p.w; ++x) {
                    const bool beyond = x < 0 || y < 0 || x >= c.w || y >= c.h;
                    if (beyond && c.edgesClamped) continue;
                    ASSERT_FALSE(beyond) << "part " << i << " reaches the edge of a page member";
                    ASSERT_EQ(c.alpha(x, y), 255) << "part " << i << " samples (" << x << ", " << y << ")";
                }
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const PixelRect& q = parts[j];
                EXPECT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h);
            }
        }
        // The disc's hold most of its inscribed square (64 % of it), less the blocks' rounding.
        if (c.checkOnly) {
            EXPECT_GT(double(area), 0.58 * 3.14159 * 140 * 140);
        }
    }
}

TEST(PictureParts, APageMemberTakesItsPartsFromWhereThePageHoldsIt) {
    // The member is 100 x 80; the page holds its trimmed part (x 20..70, y 10..50 of it) at
    // (5, 7) of a 64 x 64 page; its one part is x 30..50, y 20..40.
    auto page = std::make_shared<Texture>(Image{64, 64, std::vector<uint8_t>(64 * 64 * 4, 0)}, "page");
    Texture member(Image{100, 80, {}}, "member");
    member.setPage(page, Rect(5.0f / 64, 7.0f / 64, 50.0f / 64, 40.0f / 64), Rect(0.2f, 0.125f, 0.5f, 0.5f));
    member.setParts({{30, 20, 20, 20}});
    Vertex quad[4], out[kMaxPictureParts * 4];
    makeQuad(quad, Affine::identity(), member.size(), false, false, {255, 255, 255}, 255);
    ASSERT_EQ(member.partQuads(quad, BlendFunc::normal(), out), 1u);
    // Lower left: texel (30, 40) of the member, (15, 37) of the page, at (30, 40) on screen.
    EXPECT_NEAR(out[0].u * 64, 15, 1e-4);
    EXPECT_NEAR(out[0].v * 64, 37, 1e-4);
    EXPECT_NEAR(out[0].x, 30, 1e-4);
    EXPECT_NEAR(out[0].y, 40, 1e-4);
    EXPECT_NEAR(out[3].u * 64, 35, 1e-4);
    EXPECT_NEAR(out[3].v * 64, 17, 1e-4);
    // A mask still draws only what the page holds of it, as before.
    ASSERT_EQ(member.partQuads(quad, BlendFunc::maskByDestination(), out), 1u);
    EXPECT_NEAR(out[0].u * 64, 5, 1e-4);
    EXPECT_NEAR(out[0].v * 64, 47, 1e-4);
    EXPECT_NEAR(out[0].x, 20, 1e-4);
    EXPECT_NEAR(out[0].y, 30, 1e-4);
}

class CanvasParts : public EngineTest {};

TEST_F(CanvasParts, ACanvasShowsOnlyWhatWasDrawnIntoIt) {
    runScene();
    auto canvas = Canvas::create(200, 100);
    canvas->clear({0, 0, 0, 0});
    EXPECT_TRUE(canvas->texture()->parts().empty());
    // A 10 x 10 picture in its lower-left corner: rows from the top, one clear pixel round it.
    auto dot = Sprite::createWithTexture(std::make_shared<Texture>(alphaPicture(10, 10, [](int, int) { return 255; })));
    dot->setPosition(5, 5);
    canvas->drawNode(dot.get());
    EXPECT_EQ(canvas->texture()->parts(), (std::vector<PixelRect>{{0, 89, 11, 11}}));
    // More drawn further up and right grows the area round both.
    dot->setPosition(100.5f, 60);
    canvas->drawNode(dot.get());
    EXPECT_EQ(canvas->texture()->parts(), (std::vector<PixelRect>{{0, 34, 107, 66}}));
    // Cleared to a colour, it shows all over; cleared to nothing, nowhere.
    canvas->clear({0, 0, 1, 0.5f});
    EXPECT_EQ(canvas->texture()->parts(), (std::vector<PixelRect>{{0, 0, 200, 100}}));
    canvas->clear({0, 0, 0, 0});
    EXPECT_TRUE(canvas->texture()->parts().empty());
}

// Pixels: a picture drawn in its parts looks exactly as drawn whole.
class PartsPixels : public pixels::PixelTest {};

// Draws its picture as one quad over all of it.
class WholeSprite : public Node {
public:
    explicit WholeSprite(Ref<Texture> t) : texture_(std::move(t)) {
        contentSize_ = texture_->size();
        anchor_ = {0.5f, 0.5f};
    }
    void draw(Renderer& r, const Affine& t) override {
        Vertex quad[4];
        makeQuad(quad, t, contentSize_, flipX_, flipY_, color_, opacity_);
        r.drawQuads(texture_.get(), blend_, quad, 1);
    }
    Ref<Texture> texture_;
};

TEST_F(PartsPixels, AFrameWithAHoleLooksTheSameDrawnInItsParts) {
    // 48 x 48: a soft ring with a clear hole and a clear border, and a speck in a corner.
    auto ring = pixels::picture(48, 48, [](int x, int y) -> pixels::RGBA {
        const float dx = x + 0.5f - 24, dy = y + 0.5f - 24, d = std::sqrt(dx * dx + dy * dy);
        int a = int(std::clamp(std::min(d - 8, 20 - d), 0.0f, 1.0f) * 255);
        if (x == 45 && y == 2) a = 255;
        return {a, a / 2, 255 - a / 3 < a ? 255 - a / 3 : a, a};
    });
    struct Pose {
        const char* name;
        float x, y, scale, rotation;
        bool flipX, flipY;
        int opacity;
        BlendFunc blend;
    };
    const Pose poses[] = {
        {"in place", 32, 32, 1, 0, false, false, 255, BlendFunc::normal()},
        {"half a pixel off, scaled", 31.5f, 30.25f, 1.21f, 0, true, false, 255, BlendFunc::normal()},
        {"flipped upside down, faded, tinted", 33, 31, 1, 0, false, true, 128, BlendFunc::normal()},
        {"a quarter turn, shrunk", 32, 32, 0.7f, 90, false, false, 255, BlendFunc::additive()},
        {"turned", 32.3f, 31.6f, 1.1f, 33, true, false, 255, BlendFunc::normal()},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.name);
        Image got[2];
        for (int k = 0; k < 2; ++k) {
            auto scene = run();
            scene->addChild(ColorLayer::create({30, 90, 60, 255}));
            Ref<Node> node = k == 0 ? Ref<Node>(Sprite::createWithTexture(ring)) : std::make_shared<WholeSprite>(ring);
            node->setPosition(p.x, p.y);
            node->setScale(p.scale);
            node->setRotation(p.rotation);
            node->setFlipX(p.flipX);
            node->setFlipY(p.flipY);
            node->setOpacity(p.opacity);
            node->setColor({255, 200, 120});
            node->setBlendFunc(p.blend);
            scene->addChild(node);
            got[k] = frame();
        }
        ASSERT_EQ(got[0].rgba.size(), got[1].rgba.size());
        int worst = 0;
        for (size_t i = 0; i < got[0].rgba.size(); ++i) worst = std::max(worst, std::abs(got[0].rgba[i] - got[1].rgba[i]));
        EXPECT_LE(worst, 1);
    }
}

}  // namespace
