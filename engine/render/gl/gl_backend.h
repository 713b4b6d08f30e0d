#pragma once
// The GLES 2 renderer itself; gl_renderer.h has the entry points the hosts use.
#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "engine/render/gl/gl_warmup.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace eng {

// 16-bit indices: a batch longer than this goes out in several draws.
inline constexpr size_t kMaxQuadsPerDraw = 16383;

class GLRenderer : public Renderer {
public:
    // frameBuffer: what a frame draws into (0 for a window or a pbuffer).
    explicit GLRenderer(GLuint frameBuffer = 0);
    ~GLRenderer() override;
    // Builds the shader and buffers. False, with the reason logged, when the shader fails.
    bool init();

    const char* backendName() const override { return "gl"; }
    bool hasPixels() const override { return true; }
    void beginFrame(const WindowFrame& frame) override;
    void endFrame() override;
    void drawQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) override;
    void flush() override;
    void beginTarget(Texture& target) override;
    void clearTarget(Color4F colour) override;
    void endTarget() override;
    bool readTarget(Texture& target, Image& out) override;
    bool readFrame(Image& out) override;
    bool prepareTexture(const Texture& texture, size_t& budgetBytes) override;
    void releaseTexture(Texture& texture) override;
    void loseContext() override;
    bool warmUp(double budgetMs) override;
    std::vector<std::string> statesNotWarmed() const override;

    // The sampling every texture is drawn with (the one bound now): one state for all.
    static void pictureSampling();

    // Live GL textures (for tests and statistics).
    size_t textureCount() const;
    // The states the warm-up has drawn with since the context was made (for tests).
    const std::vector<DrawState>& statesWarmed() const { return warmed_; }
    // Headless: window frames are kept as a list of batches and drawn only when read back, so
    // scripted runs do not fill every frame in software. Canvases still draw at once.
    void setDeferredFrames(bool on) { deferFrames_ = on; }
    // Draws a kept window frame into the window now (a page about to hand its canvas to the
    // browser between scripted frames).
    void drawPendingFrame();

protected:
    // Lets every GL object go; textures that still live are told to upload again. contextGone:
    // the objects went with a lost context, so nothing is deleted (their names mean nothing in a
    // new context, or name its own objects); else each is deleted in the current context.
    void dropAll(bool contextGone);
    // Headless renderers own their context and make it current before touching GL.
    virtual void makeCurrent() {}
    // False while the context is gone and not yet back: GL then draws nothing and its errors
    // say nothing (no context, or WebGL's one CONTEXT_LOST_WEBGL), so no read-back is trusted.
    virtual bool contextAvailable() const;
    // What a window frame is drawn into, for a renderer whose new context made it anew.
    void setFrameBuffer(GLuint fbo) { frameBuffer_ = currentFbo_ = fbo; }

private:
    friend class GLWarmUp;
    struct Slot {
        const Texture* owner = nullptr;
        std::weak_ptr<const Texture> alive;
        bool tracked = false;  // alive is meaningful
        GLuint tex = 0, fbo = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        int rowsDone = 0;  // of an upload done in bands; version is set once all are up
    };
    struct Projection {
        float sx, sy, ox, oy;
    };
    // The storage of textures just gone, kept a little while for the next picture or canvas of
    // the same size: making and clearing new storage costs llvmpipe (and some phone drivers)
    // milliseconds for a full-screen picture, and scenes come and go with pictures of one size.
    struct Spare {
        GLuint tex = 0, fbo = 0;
        int width = 0, height = 0;
        uint64_t since = 0;  // frame it was let go
    };
    static constexpr size_t kMaxSpares = 3;
    static constexpr uint64_t kSpareFrames = 120;
    std::vector<Spare> spares_;
    uint64_t frameCount_ = 0;
    void keepSpare(Slot& s);
    // Gives s the storage of a spare w x h texture, if one is kept.
    bool takeSpare(Slot& s, int w, int h);
    void dropSpares(bool all);
    // Textures (and their framebuffers) let go, deleted a few a frame.
    struct Doomed {
        GLuint tex = 0, fbo = 0;
    };
    std::vector<Doomed> doomed_;
    void deleteDoomed(size_t count);
    struct TargetState {
        GLuint fbo;
        int vx, vy, vw, vh;
        Projection proj;
    };

    struct FrameBatch {
        std::shared_ptr<const Texture> keep;  // alive until the frame is drawn
        const Texture* texture;
        BlendFunc blend;
        size_t first, quads;
    };

    Slot* slotFor(const Texture& texture);
    void bindWindow();
    // The frame leaves some of the window to the bands.
    bool hasBands() const;
    // Black under a frame with bands round it, owed from the frame's start until the first of
    // its quads is drawn: then drawn as a quad in a state the warm-up has (plain colour), not a
    // scissored clear, a state of its own (llvmpipe: 40 ms to build, on the first window frame),
    // or not at all where covered (an opaque quad kept for the frame covers all of it).
    void payUnderlay(bool covered);
    bool underlayOwed_ = false;
    void drawDeferredFrame();
    Slot& ensureUploaded(const Texture& texture);
    Slot& newSlot(const Texture& texture);
    // Quads wholly beyond the current target draw nothing.
    bool outsideTarget(const Vertex* quads, size_t quadCount) const;
    Slot& ensureTarget(Texture& texture);
    void applyProjection(const Projection& p);
    // What is bound for drawing, so the warm-up can put it back.
    TargetState bindings() const { return {currentFbo_, viewX_, viewY_, viewW_, viewH_, proj_}; }
    void restore(const TargetState& b);
    // Binds a saved target, its viewport and projection.
    void bindSaved(const TargetState& t);
    // Draws into fbo from its lower-left corner, w x h pixels.
    void bindTarget(GLuint fbo, int w, int h);
    // The scissor, from the lower-left corner.
    void setScissor(bool on, int w = 0, int h = 0, int x = 0, int y = 0);
    DrawState::Target boundTarget() const;
    // The state of a draw into target with this blend and a texture of this size (all draws,
    // those kept for a later window frame too, take their state from here).
    DrawState drawState(DrawState::Target target, BlendFunc blend, int texWidth, int texHeight) const;
    // Every draw's blending is set here, and its state noted.
    void applyDraw(const DrawState& s);
    // Sends quads with what is bound (no batching, not counted).
    void drawBatch(const Vertex* vertices, size_t quads);
    // The frame's band pictures, over the whole window (bindWindow, after the bands' clear).
    void drawBandPictures();
    // Clears what is bound (within the scissor when it is on), noting the state.
    void clearBound(float r, float g, float b, float a);
    void note(const DrawState& s);
    void sweepDeadTextures();
    // Adds quads already let through (drawQuads' tests, or the window-quad store) to the batch,
    // or to the deferred frame; a change of texture or blend sends the batch first.
    void batchQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount);
    // Draws the batch (no kept window quads).
    void submitBatch();
    bool buildProgram();
    // Empties GL's error flags (those the old context's names left), so the next check sees only
    // what follows.
    void drainErrors();

    GLuint frameBuffer_;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    GLint uScale_ = -1, uOffset_ = -1, uTex_ = -1;
    bool ready_ = false;

    GLWarmUp warmUp_;
    bool warming_ = false, warmedOnce_ = false;
    bool blendOn_ = true, scissorOn_ = false;
    // States drawn with while warming and otherwise; the code of the last one noted, to skip repeats.
    std::vector<DrawState> warmed_, played_;
    uint32_t lastNoted_ = UINT32_MAX;

    std::vector<Slot> slots_;  // index = Texture::handle - 1
    std::vector<uint32_t> freeSlots_;
    std::vector<TargetState> targets_;
    GLuint currentFbo_ = 0;
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;  // the viewport
    Projection proj_{1, 1, 0, 0};
    WindowFrame frame_;  // the window frame under way, or the last one

    std::vector<Vertex> batch_;
    const Texture* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    GLuint boundTex_ = 0;
    BlendFunc boundBlend_;
    bool blendKnown_ = false;

    bool inFrame_ = false;
    bool deferFrames_ = false, frameBatchOpen_ = false, framePending_ = false;
    std::vector<Vertex> frameVertices_;
    std::vector<FrameBatch> frameBatches_;

    // The window frame's quads until flush (what later opaque quads hide left out).
};

}  // namespace eng
