// The GLES 2 renderer's life: made for a current context, its objects dropped when the context
// is lost (pictures upload again from what they keep, canvases replay). Its other jobs each have a
// file: gl_state.cpp (the shader, blend and scissor state, the states noted for the warm-up),
// gl_textures.cpp (uploads, spare storage, deletion a few a frame), gl_targets.cpp (canvases as
// draw targets), gl_batch.cpp (window frames, batching, deferred frames, read-back).
#include "engine/render/gl/gl_renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"

namespace eng {

GLRenderer::GLRenderer(GLuint frameBuffer) : frameBuffer_(frameBuffer), currentFbo_(frameBuffer) {}

GLRenderer::~GLRenderer() { dropAll(false); }

void GLRenderer::dropAll(bool contextGone) {
    batch_.clear();
    batchTexture_ = nullptr;
    for (Slot& s : slots_) {
        if (s.fbo && !contextGone) glDeleteFramebuffers(1, &s.fbo);
        if (s.tex && !contextGone) glDeleteTextures(1, &s.tex);
        // Only textures known to live are touched; they upload again when next drawn.
        if (s.tracked) {
            if (auto t = s.alive.lock()) const_cast<Texture&>(*t).handle = 0;
        }
    }
    slots_.clear();
    freeSlots_.clear();
    if (contextGone) {
        // Those waiting for deletion too: deleted later, their names would hit the new context's.
        spares_.clear();
        doomed_.clear();
    } else {
        dropSpares(true);
        if (white_) glDeleteTextures(1, &white_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
        if (program_) glDeleteProgram(program_);
    }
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
    // Nothing of the lost context is deleted: deleting its names in a new one is an error there
    // (WebGL's INVALID_OPERATION, GLES's INVALID_VALUE for a program), and a name may already be
    // the new context's. Errors left all the same would fail the next read-back.
    dropAll(true);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    drainErrors();
}

void GLRenderer::drainErrors() {
    std::string codes;
    // Bounded: a context that is still lost may answer with the same error for ever.
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        char code[16];
        std::snprintf(code, sizeof code, "%s0x%x", codes.empty() ? "" : " ", unsigned(e));
        codes += code;
    }
    if (!codes.empty()) logDetail("GL: errors left from the lost context dropped (%s)", codes.c_str());
}

bool GLRenderer::contextAvailable() const {
#ifdef __EMSCRIPTEN__
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    return context > 0 && !emscripten_is_webgl_context_lost(context);
#else
    return true;
#endif
}

// The host must have made its context current beforehand, since this renderer's makeCurrent does
// nothing. Returns null when the shader cannot be built.
std::unique_ptr<Renderer> createGLRenderer() {
    auto r = std::make_unique<GLRenderer>(0);
    if (!r->init()) return nullptr;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logDetail("GL: %s on %s", version ? version : "?", renderer ? renderer : "?");
    return r;
}

}  // namespace eng
