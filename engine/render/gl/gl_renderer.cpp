// The GLES 2 renderer's life: made for a current context, its objects dropped when the context
// is lost (pictures upload again from what they keep, canvases replay). Its other jobs each have a
// file: gl_state.cpp (the shader, blend and scissor state, the states noted for the warm-up),
// gl_textures.cpp (uploads, spare storage, deletion a few a frame), gl_targets.cpp (canvases as
// draw targets), gl_batch.cpp (window frames, batching, deferred frames, read-back).
#include "engine/render/gl/gl_renderer.h"

#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"

namespace eng {

GLRenderer::GLRenderer(GLuint frameBuffer) : frameBuffer_(frameBuffer), currentFbo_(frameBuffer) {}

GLRenderer::~GLRenderer() { dropAll(); }

void GLRenderer::dropAll() {
    batch_.clear();
    batchTexture_ = nullptr;
    for (Slot& s : slots_) {
        if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
        if (s.tex) glDeleteTextures(1, &s.tex);
        // Only textures known to live are touched; they upload again when next drawn.
        if (s.tracked) {
            if (auto t = s.alive.lock()) const_cast<Texture&>(*t).handle = 0;
        }
    }
    slots_.clear();
    freeSlots_.clear();
    dropSpares(true);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (program_) glDeleteProgram(program_);
    white_ = vbo_ = ibo_ = program_ = 0;
    boundTex_ = 0;
    blendKnown_ = false;
    ready_ = false;
    // The driver's code for each state went with the context.
    warmUp_.forget();
    warmed_.clear();
    lastNoted_ = UINT32_MAX;
    targets_.clear();
    currentFbo_ = frameBuffer_;
}

void GLRenderer::loseContext() {
    makeCurrent();
    // Everything comes back lazily: pictures from their kept pixels, canvases when they replay.
    dropAll();
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
}

std::unique_ptr<Renderer> createGLRenderer() {
    auto r = std::make_unique<GLRenderer>(0);
    if (!r->init()) return nullptr;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logDetail("GL: %s on %s", version ? version : "?", renderer ? renderer : "?");
    return r;
}

}  // namespace eng
