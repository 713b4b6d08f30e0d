// Headless drawing: an EGL context on Mesa (llvmpipe when there is no GPU), drawing into a pbuffer
// or, where pbuffers are not offered, into a framebuffer object of the window's size.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_renderer.h"

namespace eng {

namespace {

// Codes outside the list get a fixed text, so a log line has something to print. eglGetError()
// hands over the last call's error and resets it, so a failure path asks once, before its clean-up
// makes further EGL calls.
const char* eglErrorName(EGLint e) {
    switch (e) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        default: return "EGL error";
    }
}

// Matches whole names in a space-separated list: a hit counts when it starts the list or follows a
// space, and ends at a space or the terminator. "EGL_EXT_platform" is thus not found in
// "EGL_EXT_platform_device". A null list, which eglQueryString gives on failure, holds nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The display is set up once per process; tests make and drop many renderers.
EGLDisplay sharedDisplay(std::string& why) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    static bool tried = false;
    if (tried) {
        why = failure;
        return display;
    }
    // Set before the attempt, so a failure is remembered too: later calls get the same text back
    // and do not probe again.
    tried = true;
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    struct Candidate {
        EGLenum platform;
        const char* extension;
    };
    // No window system: surfaceless first (Mesa picks llvmpipe when there is no GPU), then a device.
    const Candidate candidates[] = {{EGL_PLATFORM_SURFACELESS_MESA, "EGL_MESA_platform_surfaceless"},
                                    {EGL_PLATFORM_DEVICE_EXT, "EGL_EXT_platform_device"}};
    for (const Candidate& c : candidates) {
        // Both checks are needed: eglGetProcAddress may return a pointer for a function the driver
        // does not support, so the extension string has the last word.
        if (!getPlatformDisplay || !hasExtension(clientExts, c.extension)) continue;
        void* native = EGL_DEFAULT_DISPLAY;
        EGLDeviceEXT device = nullptr;
        if (c.platform == EGL_PLATFORM_DEVICE_EXT) {
            auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
            EGLint count = 0;
            // Room for one device, so the first one listed is used. With none, the loop moves on
            // and the default display below is tried.
            if (!queryDevices || !queryDevices(1, &device, &count) || count < 1) continue;
            native = device;
        }
        EGLDisplay d = getPlatformDisplay(c.platform, native, nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
            display = d;
            return display;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
        display = d;
        return display;
    }
    // The code is that of the latest failing call, so it describes the default display and not the
    // candidates before it.
    failure = std::string("no EGL display could be initialised (") + eglErrorName(eglGetError()) + ")";
    why = failure;
    return EGL_NO_DISPLAY;
}

// Shared by the first context and by restoreContext(), so a restored context is of the same kind
// as the lost one.
const EGLint kContextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

// Without a pbuffer, frames go into a texture of the window's size (8 bits a channel, which
// GLES 2 renderbuffers do not promise), through a framebuffer made for it.
void makeWindowTarget(int width, int height, GLuint& fbo, GLuint& colour) {
    // Needs its context current. The framebuffer is still bound on return, which agrees with the
    // currentFbo_ that the base constructor starts from.
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Null pixels reserve storage only: the contents are undefined until something is drawn or
    // cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
}

// Owns the context, the surface and the window target, but not the display, which other renderers
// share and which is therefore not terminated here. Either surface_ is a pbuffer and fbo_ is 0, or
// surface_ is EGL_NO_SURFACE and frames go through fbo_.
class HeadlessGLRenderer : public GLRenderer {
public:
    HeadlessGLRenderer(EGLDisplay d, EGLConfig config, EGLContext c, EGLSurface s, int width, int height, GLuint fbo,
                       GLuint colour)
        : GLRenderer(fbo), display_(d), config_(config), context_(c), surface_(s), width_(width), height_(height),
          fbo_(fbo), colour_(colour) {}
    ~HeadlessGLRenderer() override {
        makeCurrent();
        // Called here and not left to the base destructor, which runs once the context is
        // destroyed. By then every name is 0 and every list empty, so its own dropAll(false) makes
        // no GL call.
        dropAll(context_ == EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) {
            if (fbo_) glDeleteFramebuffers(1, &fbo_);
            if (colour_) glDeleteTextures(1, &colour_);
        }
        // Released first, since EGL puts off destroying a surface or context for as long as it is
        // current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    }
    const char* backendName() const override { return "gl-headless"; }
    // Nothing swaps a pbuffer, so without a flush the driver queues every frame's work (and keeps
    // every orphaned vertex buffer) for ever.
    void endFrame() override {
        GLRenderer::endFrame();
        glFlush();
    }
    // The context back, as a device's: its window target made again after the old names went.
    void loseContext() override {
        GLRenderer::loseContext();
        // fbo_ is 0 here only after dropContext(), so a call without a lost context keeps the
        // existing target. The base class has just bound the old framebuffer number, so
        // setFrameBuffer() must pass on the new one.
        if (context_ != EGL_NO_CONTEXT && surface_ == EGL_NO_SURFACE && !fbo_) {
            makeWindowTarget(width_, height_, fbo_, colour_);
            setFrameBuffer(fbo_);
        }
    }

    // A device's lost context: destroyed, and every GL name in it with it.
    bool dropContext() {
        if (context_ == EGL_NO_CONTEXT) return false;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        context_ = EGL_NO_CONTEXT;
        // Zeroed so that loseContext() sees a target to remake and the destructor deletes nothing.
        // The base class keeps its own stale names until loseContext().
        fbo_ = colour_ = 0;
        return true;
    }
    // A new context on the same surface: nothing of the old one in it.
    bool restoreContext() {
        if (context_ != EGL_NO_CONTEXT) return false;
        // The kept config matches surface_, which the new context has to be compatible with. On
        // failure context_ stays EGL_NO_CONTEXT, so the call can be repeated.
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kContextAttrs);
        if (context_ == EGL_NO_CONTEXT) {
            log("GL: no new GLES 2 context (%s)", eglErrorName(eglGetError()));
            return false;
        }
        makeCurrent();
        return true;
    }

protected:
    void makeCurrent() override {
        // Spares a switch on every call while one renderer draws. With two alive, the first call
        // on the other one finds a foreign context and switches.
        if (eglGetCurrentContext() == context_) return;
        // Without a context of its own, none: GL calls then touch nobody else's.
        if (context_ == EGL_NO_CONTEXT) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        else eglMakeCurrent(display_, surface_, surface_, context_);
    }
    // False between dropContext() and restoreContext(). readTarget() then reports failure, and a
    // renderer that is not ready builds nothing.
    bool contextAvailable() const override { return context_ != EGL_NO_CONTEXT; }

private:
    EGLDisplay display_;
    EGLConfig config_;
    EGLContext context_;
    EGLSurface surface_;
    // Kept for makeWindowTarget(), which needs the size again after a lost context.
    int width_, height_;
    GLuint fbo_, colour_;
};

}  // namespace

std::unique_ptr<Renderer> createHeadlessGLRenderer(int width, int height, GLFailure* failure, bool deferFrames) {
    GLFailure ignored;
    GLFailure& fail = failure ? *failure : ignored;
    // Set up front, so every early return below reports a missing context; only a failed init()
    // changes it to Shader.
    fail = GLFailure::NoContext;
    if (width <= 0 || height <= 0) {
        log("GL: headless drawing needs a positive size, got %dx%d", width, height);
        return nullptr;
    }
    // MP_NO_GL=1 forces the fallback: a machine whose GL misbehaves still runs scripts.
    if (const char* off = std::getenv("MP_NO_GL"); off && *off && std::strcmp(off, "0") != 0) {
        log("GL: headless drawing switched off (MP_NO_GL)");
        return nullptr;
    }
    std::string why;
    EGLDisplay display = sharedDisplay(why);
    if (display == EGL_NO_DISPLAY) {
        log("GL: headless drawing unavailable: %s", why.c_str());
        return nullptr;
    }
    // Must come before eglCreateContext, which makes a context for the API bound on the calling
    // thread. restoreContext() leans on this binding too.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log("GL: headless drawing unavailable: OpenGL ES is not offered by EGL");
        return nullptr;
    }

    // The sizes are minimums: a config with fewer than 8 bits in any channel is not accepted.
    const EGLint pbufferAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                   EGL_NONE};
    const EGLint anyAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, with a count of 0, so both results are
    // checked.
    bool pbuffer = eglChooseConfig(display, pbufferAttrs, &config, 1, &count) && count > 0;
    if (!pbuffer) {
        const char* exts = eglQueryString(display, EGL_EXTENSIONS);
        // Without this extension a context cannot be made current with no surface, which the
        // framebuffer route does below.
        if (!hasExtension(exts, "EGL_KHR_surfaceless_context") ||
            !eglChooseConfig(display, anyAttrs, &config, 1, &count) || count < 1) {
            log("GL: headless drawing unavailable: no pbuffer and no surfaceless GLES 2 configuration");
            return nullptr;
        }
    }

    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttrs);
    if (context == EGL_NO_CONTEXT) {
        log("GL: headless drawing unavailable: no GLES 2 context (%s)", eglErrorName(eglGetError()));
        return nullptr;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (pbuffer) {
        const EGLint surfaceAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surfaceAttrs);
        if (surface == EGL_NO_SURFACE) {
            log("GL: headless drawing unavailable: pbuffer %dx%d failed (%s)", width, height,
                eglErrorName(eglGetError()));
            // Until the renderer is made nothing owns the context, so each failure from here on
            // destroys by hand what exists so far.
            eglDestroyContext(display, context);
            return nullptr;
        }
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        log("GL: headless drawing unavailable: context cannot be made current (%s)", eglErrorName(eglGetError()));
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        return nullptr;
    }

    GLuint fbo = 0, colour = 0;
    if (!pbuffer) makeWindowTarget(width, height, fbo, colour);

    // The renderer owns context, surface and target from here; if init() fails, its destructor
    // frees them.
    auto r = std::make_unique<HeadlessGLRenderer>(display, config, context, surface, width, height, fbo, colour);
    if (!r->init()) {
        fail = GLFailure::Shader;
        return nullptr;
    }
    fail = GLFailure::None;
    r->setDeferredFrames(deferFrames);
    // Once per process, however many renderers are made. The strings need a current context, hence
    // the place after init().
    static bool announced = false;
    if (!announced) {
        announced = true;
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        logDetail("GL: headless %s (%s)", renderer ? renderer : "?", pbuffer ? "pbuffer" : "surfaceless");
    }
    return r;
}

bool dropHeadlessContext(Renderer& renderer) {
    // Null for another kind of renderer, which makes the result false without touching it.
    auto* headless = dynamic_cast<HeadlessGLRenderer*>(&renderer);
    return headless && headless->dropContext();
}

bool restoreHeadlessContext(Renderer& renderer) {
    auto* headless = dynamic_cast<HeadlessGLRenderer*>(&renderer);
    return headless && headless->restoreContext();
}

bool replaceHeadlessContext(Renderer& renderer) {
    // The drop comes first, so false may also mean that the old context is gone and no new one was
    // made. loseContext() waits for the new context because it makes GL calls.
    if (!dropHeadlessContext(renderer) || !restoreHeadlessContext(renderer)) return false;
    renderer.loseContext();
    return true;
}

}  // namespace eng
