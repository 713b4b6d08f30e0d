// Window frames and batching: quads of one texture and blend go out in one call, the window's
// through the window-quad store first (window_quads.h), which feeds the batch directly. Headless,
// a window frame can be kept as its batches and drawn only when it is read back.
#include <algorithm>
#include <cstring>

#include "engine/render/gl/gl_backend.h"

namespace eng {

void GLRenderer::drawBatch(const Vertex* vertices, size_t quads) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads * 4 * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, x));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, u));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, r));
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
}

void GLRenderer::bindWindow() {
    currentFbo_ = frameBuffer_;
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    const Rect& f = frame_.frame;
    viewX_ = int(f.minX());
    viewY_ = int(frame_.window.height - f.maxY());  // GL counts rows from the bottom
    viewW_ = int(f.size.width);
    viewH_ = int(f.size.height);
    // One clear of the whole window: the bands' colour, the black under the frame owed
    // (payUnderlay); a frame that fills the window is cleared black. Then the bands' pictures.
    const Color3B b = frame_.bands;
    if (hasBands()) clearBound(float(b.r) / 255, float(b.g) / 255, float(b.b) / 255, 1);
    else clearBound(0, 0, 0, 1);
    drawBandPictures();
    // Design points, y up, stretched over the frame.
    glViewport(viewX_, viewY_, viewW_, viewH_);
    float w = frame_.design.width > 0 ? frame_.design.width : 1, h = frame_.design.height > 0 ? frame_.design.height : 1;
    applyProjection({2 / w, 2 / h, -1, -1});
}

bool GLRenderer::hasBands() const {
    const Rect& f = frame_.frame;
    return f.minX() > 0 || f.minY() > 0 || f.size.width < frame_.window.width || f.size.height < frame_.window.height;
}

void GLRenderer::payUnderlay(bool covered) {
    if (!underlayOwed_) return;
    underlayOwed_ = false;
    if (covered) return;
    const float w = frame_.design.width, h = frame_.design.height;
    const Vertex quad[4] = {{0, 0, 0, 0, 0, 0, 0, 1}, {w, 0, 1, 0, 0, 0, 0, 1}, {0, h, 0, 1, 0, 0, 0, 1}, {w, h, 1, 1, 0, 0, 0, 1}};
    batchQuads(nullptr, BlendFunc::normal(), quad, 1);
}

void GLRenderer::drawBandPictures() {
    const float W = frame_.window.width, H = frame_.window.height;
    const float dw = frame_.design.width, dh = frame_.design.height;
    if (frame_.bandPictures.empty() || W <= 0 || H <= 0 || dw <= 0 || dh <= 0) return;
    // Design points over the frame as ever, but the whole window open to them.
    glViewport(0, 0, int(W), int(H));
    const Rect& f = frame_.frame;
    applyProjection({2 * f.size.width / (dw * W), 2 * f.size.height / (dh * H), 2 * float(viewX_) / W - 1,
                     2 * float(viewY_) / H - 1});
    // Straight into batches, not through the window-quad store nor a deferred frame's list.
    const bool deferred = deferFrames_;
    deferFrames_ = false;
    for (const BandPicture& p : frame_.bandPictures) {
        if (p.quads.size() < 4) continue;
        batchQuads(p.texture.get(), BlendFunc::normal(), p.quads.data(), p.quads.size() / 4);
        submitBatch();
    }
    deferFrames_ = deferred;
}

void GLRenderer::beginFrame(const WindowFrame& frame) {
    makeCurrent();
    if (!init()) return;
    flush();
    targets_.clear();
    startWindowFrame(frame.design);
    frame_ = frame;
    inFrame_ = true;
    underlayOwed_ = hasBands();
    if (deferFrames_) {
        frameVertices_.clear();
        frameBatches_.clear();
        frameBatchOpen_ = false;
        framePending_ = true;
        // Drawn later as bindWindow draws it, with its clear.
        note(DrawState::clear(DrawState::Target::Window, false));
        return;
    }
    bindWindow();
}

void GLRenderer::endFrame() {
    makeCurrent();
    flush();
    // Nothing was drawn into the window: the frame is black all the same.
    if (underlayOwed_) {
        payUnderlay(false);
        flush();
    }
    inFrame_ = false;
    finishWindowFrame();
    // Every frame: a dead canvas (the camera makes two a zoom step) must not hold its GL pixels
    // for long.
    ++frameCount_;
    sweepDeadTextures();
    // A scene that leaves frees a dozen textures or more, each taking llvmpipe up to 0.6 ms:
    // a few a frame, more while many wait.
    deleteDoomed(std::max<size_t>(2, doomed_.size() / 8));
}

void GLRenderer::drawQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) {
    if (quadCount == 0 || !vertices) return;
    // A picture with no pixels (an empty sprite) shows nothing.
    if (texture && texture->image().empty() && !texture->handle) return;
    if (outsideTarget(vertices, quadCount)) return;
    if (inFrame_ && targets_.empty()) {
        if (keepWindowQuads(texture, blend, vertices, quadCount)) return;
        payUnderlay(false);
    }
    batchQuads(texture, blend, vertices, quadCount);
}

void GLRenderer::batchQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) {
    if (deferFrames_ && inFrame_ && targets_.empty()) {
        // Batches split exactly where drawing them now would split them.
        if (!frameBatchOpen_ || frameBatches_.back().texture != texture || !(frameBatches_.back().blend == blend)) {
            std::shared_ptr<const Texture> keep = texture ? texture->weak_from_this().lock() : nullptr;
            frameBatches_.push_back({std::move(keep), texture, blend, frameVertices_.size() / 4, 0});
            frameBatchOpen_ = true;
            drawCalls_ += 1;
            // Drawn into the window later, as this state (plain colour draws the 1 x 1 texel).
            note(drawState(DrawState::Target::Window, blend, texture ? std::max(1, texture->width()) : 1,
                           texture ? std::max(1, texture->height()) : 1));
        }
        frameBatches_.back().quads += quadCount;
        frameVertices_.insert(frameVertices_.end(), vertices, vertices + quadCount * 4);
        quads_ += int(quadCount);
        return;
    }
    if (!batch_.empty() && (texture != batchTexture_ || !(blend == batchBlend_))) submitBatch();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batch_.insert(batch_.end(), vertices, vertices + quadCount * 4);
}

bool GLRenderer::outsideTarget(const Vertex* quads, size_t quadCount) const {
    // The window's area is the design area; a canvas is one pixel a point.
    if (targets_.empty()) return quadsOutside(quads, quadCount, frame_.design.width, frame_.design.height);
    return quadsOutside(quads, quadCount, float(viewW_), float(viewH_));
}

void GLRenderer::flush() {
    // The kept window quads go straight into the batch: each quad passes drawQuads once.
    sendKeptQuads([this](const Texture* t, BlendFunc b, const Vertex* v, size_t n) { batchQuads(t, b, v, n); },
                  [this](bool covered) { payUnderlay(covered); });
    frameBatchOpen_ = false;
    submitBatch();
}

void GLRenderer::submitBatch() {
    if (batch_.empty()) return;
    makeCurrent();
    if (!init()) {
        batch_.clear();
        return;
    }
    GLuint tex = white_;
    int texWidth = 1, texHeight = 1;
    if (batchTexture_) {
        Slot& s = ensureUploaded(*batchTexture_);
        if (s.tex) {
            tex = s.tex;
            texWidth = s.width;
            texHeight = s.height;
        }
    }
    if (tex != boundTex_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTex_ = tex;
    }
    applyDraw(drawState(boundTarget(), batchBlend_, texWidth, texHeight));
    size_t quads = batch_.size() / 4;
    for (size_t first = 0; first < quads; first += kMaxQuadsPerDraw) {
        drawBatch(&batch_[first * 4], std::min(kMaxQuadsPerDraw, quads - first));
        ++drawCalls_;
    }
    quads_ += int(quads);
    batch_.clear();
    batchTexture_ = nullptr;
}

void GLRenderer::drawDeferredFrame() {
    framePending_ = false;
    int calls = drawCalls_, quads = quads_;
    auto saved = targets_;
    GLuint fbo = currentFbo_;
    int vx = viewX_, vy = viewY_, vw = viewW_, vh = viewH_;
    Projection proj = proj_;
    bindWindow();
    deferFrames_ = false;
    for (const FrameBatch& b : frameBatches_) {
        batchQuads(b.texture, b.blend, &frameVertices_[b.first * 4], b.quads);
        submitBatch();
    }
    deferFrames_ = true;
    frameBatches_.clear();
    drawCalls_ = calls;
    quads_ = quads;
    targets_ = saved;
    currentFbo_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    viewX_ = vx;
    viewY_ = vy;
    viewW_ = vw;
    viewH_ = vh;
    glViewport(viewX_, viewY_, viewW_, viewH_);
    applyProjection(proj);
}

void GLRenderer::drawPendingFrame() {
    makeCurrent();
    if (!ready_) return;
    flush();
    if (framePending_ && !inFrame_) drawDeferredFrame();
}

bool GLRenderer::readFrame(Image& out) {
    makeCurrent();
    if (!contextAvailable() || !ready_ || frame_.window.width <= 0 || frame_.window.height <= 0) return false;
    flush();
    if (framePending_ && !inFrame_) drawDeferredFrame();
    // The whole window, bands included.
    int w = int(frame_.window.width), h = int(frame_.window.height);
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    // The window's rows come bottom first.
    out.width = w;
    out.height = h;
    out.rgba.resize(raw.size());
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&out.rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
    // A screen shows no alpha: where a sprite erased or replaced it, the shot stays opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR && contextAvailable();
}

}  // namespace eng
