#pragma once
// Draws nothing but counts batches exactly as the GL backend would.
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    const char* backendName() const override { return "null"; }
    bool hasPixels() const override { return false; }
    void beginFrame(const WindowFrame& frame) override;
    void endFrame() override;
    void drawQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) override;
    void flush() override;
    void beginTarget(Texture& target) override;
    void clearTarget(Color4F colour) override;
    void endTarget() override;
    bool readTarget(Texture& target, Image& out) override;
    bool readFrame(Image& out) override;

private:
    // Counts quads let through, a change of texture or blend closing the batch (a draw call).
    void batchQuads(const Texture* texture, BlendFunc blend, size_t quadCount);
    void closeBatch();
    // The area being drawn (the design area, or a canvas), for leaving out quads beyond it.
    Size bounds_;
    std::vector<Size> boundsStack_;
    const Texture* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    bool batchOpen_ = false;
};

}  // namespace eng
