#include "engine/render/gl/gl_warmup.h"

#include <chrono>
#include <vector>

#include "engine/render/gl/gl_backend.h"

namespace eng {

namespace {

using T = DrawState::Target;
using S = DrawState::Sides;
constexpr BlendFunc kNormal = BlendFunc::normal(), kErase = BlendFunc::erase(), kAdditive = BlendFunc::additive(),
                    kMask = BlendFunc::maskByDestination(), kOpaque = BlendFunc::opaque();

// Every state the game draws with, as recorded from the scripted runs (tests/scripts, the whole
// playthrough among them, and the monkeys); each script's `expect warmed` fails on one missing.
// A state the renderer starts to use is one row here.
constexpr DrawState kWarmStates[] = {
    // The window: cleared whole (the bands' colour; the black under the frame is a plain quad);
    // pictures, colour and fades with the normal blend, particles added.
    DrawState::clear(T::Window, false),
    DrawState::draw(T::Window, kNormal, S::Pot),
    DrawState::draw(T::Window, kNormal, S::NpotWidth),
    DrawState::draw(T::Window, kNormal, S::Npot),
    DrawState::draw(T::Window, kAdditive, S::Pot),
    DrawState::draw(T::Window, kAdditive, S::Npot),
    // Canvases: made clear; strokes, the razor's and scissors' erasing, the masks of the saved
    // pictures and their opaque copies, the camera's scene with its particles.
    DrawState::clear(T::Canvas, false),
    DrawState::draw(T::Canvas, kNormal, S::NpotWidth),
    DrawState::draw(T::Canvas, kNormal, S::Npot),
    DrawState::draw(T::Canvas, kErase, S::Npot),
    DrawState::draw(T::Canvas, kMask, S::NpotWidth),
    DrawState::draw(T::Canvas, kOpaque, S::Npot),
    DrawState::draw(T::Canvas, kAdditive, S::Pot),
};

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

const char* factorName(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return "zero";
        case BlendFactor::One: return "one";
        case BlendFactor::SrcAlpha: return "src-alpha";
        case BlendFactor::OneMinusSrcAlpha: return "one-minus-src-alpha";
        case BlendFactor::DstAlpha: return "dst-alpha";
        case BlendFactor::OneMinusDstAlpha: return "one-minus-dst-alpha";
        case BlendFactor::DstColor: return "dst-color";
        case BlendFactor::SrcColor: return "src-color";
    }
    return "?";
}

// A texture of each Sides, as small as it can be.
constexpr int kSideSizes[4][2] = {{1, 1}, {3, 2}, {2, 3}, {3, 3}};
constexpr int kCanvasSide = 4;

}  // namespace

std::span<const DrawState> warmStates() { return kWarmStates; }

DrawState::Sides DrawState::sidesOf(int width, int height) {
    const bool w = powerOfTwo(width), h = powerOfTwo(height);
    return w && h ? Sides::Pot : h ? Sides::NpotWidth : w ? Sides::NpotHeight : Sides::Npot;
}

uint32_t DrawState::code() const {
    return uint32_t(op) | uint32_t(target) << 1 | uint32_t(scissor) << 2 | uint32_t(blending) << 3 |
           uint32_t(blend.src) << 4 | uint32_t(blend.dst) << 8 | uint32_t(sides) << 12;
}

std::string DrawState::name() const {
    std::string s = target == Target::Window ? "window" : "canvas";
    s += op == Op::Clear ? " clear" : " draw";
    if (scissor) s += ", scissored";
    if (op == Op::Clear) return s;
    if (!blending) s += ", no blending";
    else s += std::string(", blend ") + factorName(blend.src) + " " + factorName(blend.dst);
    static const char* const kSides[] = {"power-of-two texture", "texture of odd width", "texture of odd height",
                                         "texture of odd width and height"};
    return s + ", " + kSides[int(sides)];
}

void GLWarmUp::make() {
    const std::vector<uint8_t> white(size_t(kCanvasSide) * kCanvasSide * 4, 255);
    for (int i = 0; i < 4; ++i) {
        glGenTextures(1, &sideTex_[i]);
        glBindTexture(GL_TEXTURE_2D, sideTex_[i]);
        GLRenderer::pictureSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSideSizes[i][0], kSideSizes[i][1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     white.data());
    }
    glGenTextures(1, &canvasTex_);
    glBindTexture(GL_TEXTURE_2D, canvasTex_);
    GLRenderer::pictureSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kCanvasSide, kCanvasSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &canvasFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvasTex_, 0);
}

void GLWarmUp::release() {
    if (canvasFbo_) glDeleteFramebuffers(1, &canvasFbo_);
    if (canvasTex_) glDeleteTextures(1, &canvasTex_);
    for (GLuint& t : sideTex_)
        if (t) glDeleteTextures(1, &t);
    canvasFbo_ = canvasTex_ = 0;
    for (GLuint& t : sideTex_) t = 0;
}

void GLWarmUp::forget() {
    release();
    next_ = 0;
}

void GLWarmUp::warm(GLRenderer& r, const DrawState& s) {
    // The window's corner is cleared again by the next frame before anything shows.
    r.bindTarget(s.target == DrawState::Target::Window ? r.frameBuffer_ : canvasFbo_, kCanvasSide, kCanvasSide);
    r.setScissor(s.scissor, kCanvasSide, kCanvasSide);
    if (s.op == DrawState::Op::Clear) {
        r.clearBound(0, 0, 0, 0);
        return;
    }
    const int i = int(s.sides);
    glBindTexture(GL_TEXTURE_2D, sideTex_[i]);
    r.boundTex_ = sideTex_[i];
    DrawState d = r.drawState(r.boundTarget(), s.blend, kSideSizes[i][0], kSideSizes[i][1]);
    d.blending = s.blending;
    r.applyDraw(d);
    const float k = float(kCanvasSide);
    const Vertex quad[4] = {{0, 0, 0, 1, 1, 1, 1, 1}, {k, 0, 1, 1, 1, 1, 1, 1}, {0, k, 0, 0, 1, 1, 1, 1}, {k, k, 1, 0, 1, 1, 1, 1}};
    r.drawBatch(quad, 1);
}

bool GLWarmUp::run(GLRenderer& r, double budgetMs) {
    if (done()) return true;
    const auto start = std::chrono::steady_clock::now();
    if (!canvasFbo_) make();
    const auto saved = r.bindings();
    r.applyProjection({2.0f / kCanvasSide, 2.0f / kCanvasSide, -1, -1});
    const auto rows = warmStates();
    while (next_ < rows.size()) {
        warm(r, rows[next_++]);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() >= budgetMs) break;
    }
    r.restore(saved);
    if (done()) release();
    return done();
}

}  // namespace eng
