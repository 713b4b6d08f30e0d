/*
 * Counts quads and draw calls without drawing. Consecutive quads that share texture and blend form
 * one batch, counted when it closes. Window quads may be held back until flush, which sends them
 * through the same counting, so a flush must come before the drawing area changes.
 */
#include "engine/render/null_renderer.h"

#include "engine/render/texture.h"

namespace eng {

void NullRenderer::beginFrame(const WindowFrame& frame) {
    bounds_ = frame.design;
    boundsStack_.clear();
    startWindowFrame(frame.design);
    batchOpen_ = false;
}

void NullRenderer::endFrame() {
    flush();
    finishWindowFrame();
}

void NullRenderer::drawQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) {
    if (quadCount == 0) return;
    if (vertices && quadsOutside(vertices, quadCount, bounds_.width, bounds_.height)) return;
    // Only quads for the window may be kept; inside a target the stack is not empty and they are
    // batched at once.
    if (boundsStack_.empty() && vertices && keepWindowQuads(texture, blend, vertices, quadCount)) return;
    batchQuads(texture, blend, quadCount);
}

void NullRenderer::batchQuads(const Texture* texture, BlendFunc blend, size_t quadCount) {
    if (!batchOpen_ || texture != batchTexture_ || !(blend == batchBlend_)) {
        closeBatch();
        batchOpen_ = true;
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    quads_ += int(quadCount);
}

void NullRenderer::flush() {
    // Kept window quads are counted as GL batches them, entering drawQuads once.
    sendKeptQuads([this](const Texture* t, BlendFunc b, const Vertex*, size_t n) { batchQuads(t, b, n); });
    // Closed last, because the kept quads just sent may have opened a batch that still has to be
    // counted.
    closeBatch();
}

void NullRenderer::closeBatch() {
    if (batchOpen_) ++drawCalls_;
    batchOpen_ = false;
}

void NullRenderer::beginTarget(Texture& target) {
    flush();
    boundsStack_.push_back(bounds_);
    bounds_ = target.size();
}
void NullRenderer::clearTarget(Color4F) {}
void NullRenderer::endTarget() {
    flush();
    // An end without a matching begin leaves the bounds alone, as there is nothing to pop.
    if (boundsStack_.empty()) return;
    bounds_ = boundsStack_.back();
    boundsStack_.pop_back();
}
bool NullRenderer::readTarget(Texture&, Image&) { return false; }
bool NullRenderer::readFrame(Image&) { return false; }

}  // namespace eng
