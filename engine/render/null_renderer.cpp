#include "engine/render/null_renderer.h"

namespace eng {

void NullRenderer::beginFrame(Size, Size) {
    drawCalls_ = quads_ = 0;
    batchOpen_ = false;
}

void NullRenderer::endFrame() {
    flush();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
}

void NullRenderer::drawQuads(const Texture* texture, BlendFunc blend, const Vertex*, size_t quadCount) {
    if (quadCount == 0) return;
    if (!batchOpen_ || texture != batchTexture_ || !(blend == batchBlend_)) {
        flush();
        batchOpen_ = true;
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    quads_ += int(quadCount);
}

void NullRenderer::flush() {
    if (batchOpen_) ++drawCalls_;
    batchOpen_ = false;
}

void NullRenderer::beginTarget(Texture&) { flush(); }
void NullRenderer::clearTarget(Color4F) {}
void NullRenderer::endTarget() { flush(); }
bool NullRenderer::readTarget(Texture&, Image&) { return false; }
bool NullRenderer::readFrame(Image&) { return false; }

}  // namespace eng
