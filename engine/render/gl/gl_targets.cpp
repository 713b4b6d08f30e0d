// Draw targets: canvases (framebuffers over their textures, drawn upside down so their first row
// is their top), the saved target a canvas returns to, and the projection each is drawn with.
#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"

namespace eng {

void GLRenderer::bindTarget(GLuint fbo, int w, int h) {
    currentFbo_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    viewX_ = viewY_ = 0;
    viewW_ = w;
    viewH_ = h;
    glViewport(0, 0, w, h);
}

void GLRenderer::bindSaved(const TargetState& t) {
    currentFbo_ = t.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    viewX_ = t.vx;
    viewY_ = t.vy;
    viewW_ = t.vw;
    viewH_ = t.vh;
    glViewport(viewX_, viewY_, viewW_, viewH_);
    applyProjection(t.proj);
}

void GLRenderer::restore(const TargetState& b) {
    setScissor(false);
    bindSaved(b);
    glBindTexture(GL_TEXTURE_2D, white_);
    boundTex_ = white_;
}

GLRenderer::Slot& GLRenderer::ensureTarget(Texture& texture) {
    Slot& s = ensureUploaded(texture);
    if (!s.fbo) {
        glGenFramebuffers(1, &s.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.tex, 0);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            log("GL: canvas %dx%d cannot be drawn into (framebuffer status 0x%x)", s.width, s.height, status);
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    }
    return s;
}

void GLRenderer::beginTarget(Texture& target) {
    makeCurrent();
    if (!init()) return;
    flush();
    targets_.push_back({currentFbo_, viewX_, viewY_, viewW_, viewH_, proj_});
    Slot& s = ensureTarget(target);
    currentFbo_ = s.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    viewX_ = viewY_ = 0;
    viewW_ = s.width;
    viewH_ = s.height;
    glViewport(0, 0, viewW_, viewH_);
    // Drawn upside down, so the texture's first row is the canvas's top row, as in a picture.
    float w = float(target.width() > 0 ? target.width() : 1), h = float(target.height() > 0 ? target.height() : 1);
    applyProjection({2 / w, -2 / h, -1, 1});
}

void GLRenderer::clearTarget(Color4F colour) {
    makeCurrent();
    if (!init()) return;
    flush();
    // The canvas keeps premultiplied colour.
    clearBound(colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a);
}

void GLRenderer::endTarget() {
    makeCurrent();
    flush();
    if (targets_.empty()) return;
    const TargetState t = targets_.back();
    targets_.pop_back();
    bindSaved(t);
}

bool GLRenderer::readTarget(Texture& target, Image& out) {
    makeCurrent();
    if (!contextAvailable() || !init()) return false;
    flush();
    Slot& s = ensureTarget(target);
    out.width = s.width;
    out.height = s.height;
    out.rgba.assign(size_t(s.width) * size_t(s.height) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    // Lost during the read, the context leaves the zeros in place.
    return glGetError() == GL_NO_ERROR && contextAvailable();
}

}  // namespace eng
