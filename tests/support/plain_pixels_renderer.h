#pragma once
// The null renderer as a backend with pixels: a canvas reads back as one opaque colour of its
// size. For the flows that save what a canvas holds (the couple picture, the photo, the shared
// screen) without GL; what those pictures show is the pixel tests' matter. On the null renderer
// itself nothing can be read back, so nothing is saved.
#include "engine/render/null_renderer.h"
#include "engine/render/texture.h"

class PlainPixelsRenderer : public eng::NullRenderer {
public:
    static constexpr uint8_t kColour[4] = {200, 60, 90, 255};

    static PlainPixelsRenderer& shared() {
        static PlainPixelsRenderer renderer;
        return renderer;
    }
    bool hasPixels() const override { return true; }
    void beginTarget(eng::Texture& target) override {
        // Held as a backend holds it: a canvas replays only after a lost context.
        if (!target.handle) target.handle = ++handles_;
        NullRenderer::beginTarget(target);
    }
    bool readTarget(eng::Texture& target, eng::Image& out) override {
        out.width = target.width();
        out.height = target.height();
        out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
        for (size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i] = kColour[i % 4];
        return !out.empty();
    }

private:
    uint32_t handles_ = 0;
};
