#pragma once
// Shared by the pixel tests: one headless GL renderer for the whole test binary, a stage set up
// one pixel per point, and small picture helpers. Without GL the pixel tests fail; they never skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/stage.h"
#include "tests/support/pictures.h"

namespace pixels {

using RGBA = std::array<int, 4>;

// The pbuffer is as large as any test window; frames use its lower-left corner.
constexpr int kSurface = 256;

// The GL log line of the last headless renderer that could not be made, for the failure message.
inline std::string& glFailure() {
    static std::string why;
    return why;
}

// A headless GL renderer of its own size, for a test that draws a whole game screen; null, its
// reason kept for noGL(), when there is no GL.
inline std::unique_ptr<eng::Renderer> headlessGL(int w, int h) {
    const size_t first = eng::logLineCount();
    eng::setLogEcho(false);
    auto r = eng::createHeadlessGLRenderer(w, h);
    eng::setLogEcho(true);
    if (!r)
        for (const std::string& line : eng::logLinesSince(first))
            if (line.find("GL:") != std::string::npos) glFailure() = line;
    return r;
}

inline eng::Renderer* sharedGL() {
    static std::unique_ptr<eng::Renderer> renderer = headlessGL(kSurface, kSurface);
    return renderer.get();
}

// What a pixel test without GL fails with.
inline std::string noGL() {
    return "no headless GL: pixel tests need EGL with Mesa (libegl-mesa0, libgl1-mesa-dri); " +
           (glFailure().empty() ? std::string("no GL log line") : glFailure());
}

// Premultiplied picture from a function of (x, y), y counted from the top row.
inline eng::Ref<eng::Texture> picture(int w, int h, const std::function<RGBA(int, int)>& at,
                                      const std::string& name = "test") {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA c = at(x, y);
            for (int k = 0; k < 4; ++k) img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(k)] = uint8_t(c[k]);
        }
    return std::make_shared<eng::Texture>(std::move(img), name);
}

inline eng::Ref<eng::Texture> solid(int w, int h, RGBA c) {
    return pictures::solidTexture(w, h, {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])}, "test");
}

// A pixel by design coordinates (y up from the bottom row).
inline RGBA at(const eng::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A pixel by row from the top, as read-back images are laid out.
inline RGBA atRow(const eng::Image& img, int x, int row) {
    const uint8_t* p = &img.rgba[(size_t(row) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// How two pictures of the same size differ: pixels with a channel off by more than tolerance,
// and the largest difference of any channel; pixels is -1 when the sizes differ.
struct Difference {
    long pixels = 0;
    int largest = 0;
};

inline Difference compare(const eng::Image& a, const eng::Image& b, int tolerance) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        d.pixels = -1;
        return d;
    }
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        d.largest = std::max(d.largest, worst);
        d.pixels += worst > tolerance;
    }
    return d;
}

inline ::testing::AssertionResult near(RGBA got, RGBA want, int tolerance = 2) {
    for (int k = 0; k < 4; ++k)
        if (std::abs(got[k] - want[k]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ","
                                                 << got[3] << ") want (" << want[0] << "," << want[1] << ","
                                                 << want[2] << "," << want[3] << ")";
    return ::testing::AssertionSuccess();
}

// A stage of w x h points drawn one pixel a point through the shared GL renderer.
class PixelTest : public ::testing::Test {
protected:
    static constexpr int W = 64, H = 64;
    eng::Renderer* gl = nullptr;

    void SetUp() override {
        gl = sharedGL();
        ASSERT_NE(gl, nullptr) << noGL();
        eng::Stage& s = eng::Stage::shared();
        s.reset();
        if (!s.view()) s.setView(std::make_unique<eng::View>("test"));
        s.view()->setFillsWindow(true);
        s.view()->setWindowSize({float(W), float(H)});
        s.setDesignSize({float(W), float(H)});
        s.setRenderer(gl);
    }
    void TearDown() override {
        eng::Stage::shared().reset();
    }

    eng::Ref<eng::Scene> run() {
        auto scene = eng::Scene::create();
        eng::Stage::shared().runWithScene(scene);
        return scene;
    }
    // Steps one frame and reads what it drew.
    eng::Image frame() {
        eng::Stage::shared().step(1.0f / 60);
        eng::Image img;
        EXPECT_TRUE(gl->readFrame(img));
        return img;
    }
};

}  // namespace pixels
