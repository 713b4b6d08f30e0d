/*
 * Draws textured quads through GLES 2 with one shader, gathering neighbours that share a texture
 * and a blend into one batch. Quads come in through drawQuads and wait, either as kept window
 * quads, in the list of a deferred frame or in batch_, until flush uploads the texture if needed
 * and sends them. Anything that changes the target, the projection or the bound texture therefore
 * flushes first, or waiting quads would land in the wrong place. The current framebuffer,
 * viewport, texture, blend and scissor are mirrored in fields to skip repeated GL calls, so code
 * that changes GL state must keep the mirror true. Each texture's handle leads to a slot holding
 * its GL names; storage let go passes through a small list of spares before it is deleted. Entry
 * points call init themselves, which is how everything is rebuilt after a lost context.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"

namespace eng {

namespace {

// 16-bit indices: a batch longer than this goes out in several draws.
constexpr size_t kMaxQuadsPerDraw = 16383;

// Positions go to clip space by one scale and one offset, so a change of target needs two uniforms
// and no matrix.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_uv;
varying vec4 v_col;
void main() {
    v_uv = a_uv;
    v_col = a_col;
    gl_Position = vec4(a_pos * u_scale + u_offset, 0.0, 1.0);
}
)";

// The vertex colour tints the texel; over the white texel it comes out unchanged, which is how
// plain colour is drawn.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_col;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_col;
}
)";

GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
    }
    return GL_ONE;
}

// Returns 0 with error filled in when the shader cannot be made; the failed shader object is
// deleted here, so the caller has nothing to free.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    if (!s) {
        error = "glCreateShader failed";
        return 0;
    }
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        error = info;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Test hook: MP_GL_BREAK_SHADER=1 feeds the compiler a broken shader, so the failure path runs.
bool shaderBreakRequested() {
    const char* v = std::getenv("MP_GL_BREAK_SHADER");
    return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

GLRenderer::GLRenderer(GLuint frameBuffer) : frameBuffer_(frameBuffer), currentFbo_(frameBuffer) {}

GLRenderer::~GLRenderer() { dropAll(); }

// On failure it leaves program_ at 0, which applyProjection and dropAll take to mean there is no
// program.
bool GLRenderer::buildProgram() {
    std::string error;
    const char* fragment = shaderBreakRequested() ? "this is not a shader" : kFragmentShader;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) {
        log("GL: vertex shader failed to compile: %s", error.c_str());
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        log("GL: fragment shader failed to compile: %s", error.c_str());
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // The locations are fixed before linking, since they take effect at the link. drawBatch and
    // init use the numbers 0, 1 and 2 directly.
    glBindAttribLocation(program_, 0, "a_pos");
    glBindAttribLocation(program_, 1, "a_uv");
    glBindAttribLocation(program_, 2, "a_col");
    glLinkProgram(program_);
    // The attached shaders live on with the program; deleting them now means that deleting the
    // program later frees them as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program_, sizeof info - 1, nullptr, info);
        log("GL: shader program failed to link: %s", info);
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    uScale_ = glGetUniformLocation(program_, "u_scale");
    uOffset_ = glGetUniformLocation(program_, "u_offset");
    uTex_ = glGetUniformLocation(program_, "u_tex");
    return true;
}

// Does nothing once ready_. After a failed build ready_ stays false, so the next entry point that
// calls it tries again.
bool GLRenderer::init() {
    if (ready_) return true;
    if (!buildProgram()) return false;

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The indices are the same for each batch, so they are built once for the longest draw: 16383
    // quads have 65532 corners, and the highest index, 65531, still fits 16 bits.
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        uint16_t b = uint16_t(q * 4);
        // Corners come lower-left, lower-right, upper-left, upper-right.
        uint16_t* i = &indices[q * 6];
        // Two triangles share the edge between lower-right and upper-left. Quad 2 starts at corner
        // 8 and gives 8, 9, 10 and 10, 9, 11.
        i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
        i[3] = uint16_t(b + 2); i[4] = uint16_t(b + 1); i[5] = uint16_t(b + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    // Plain colour draws through a white texel, so one shader serves both.
    const uint8_t white[4] = {255, 255, 255, 255};
    // Sampled as pictures are: one state fewer for the driver (a 1 x 1 texel filters to itself).
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    pictureSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    boundTex_ = white_;

    glUseProgram(program_);
    // The sampler reads texture unit 0 and that unit stays active, so the single field boundTex_
    // is enough to tell what is bound.
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    blendOn_ = true;
    scissorOn_ = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A new context has its own blend function, so boundBlend_ counts for nothing until applyDraw
    // has set one.
    blendKnown_ = false;
    // A projection set while there was no program was merely remembered in proj_; it reaches the
    // uniforms here, after glUseProgram, as glUniform acts on the program in use.
    applyProjection(proj_);
    // Must be set before the warm-up below: warmUp calls init again, and ready_ is what ends that
    // round.
    ready_ = true;
    // Rebuilt after a lost context: the driver's code went with it, and no splash runs now.
    if (warmedOnce_) warmUp(std::numeric_limits<double>::infinity());
    return true;
}

// Counts the textures held by slots. Spares and those waiting to be deleted are not included.
size_t GLRenderer::textureCount() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.tex != 0;
    return n;
}

void GLRenderer::pictureSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// True means there is nothing more to wait for, and so it is also returned when the shader cannot
// be built. False asks the caller to come again with more time.
bool GLRenderer::warmUp(double budgetMs) {
    makeCurrent();
    if (!init()) return true;
    if (warmUp_.done()) return true;
    // Quads still waiting are real drawing, so they go out before warming_ is set and are noted in
    // played_.
    flush();
    warming_ = true;
    // note skips a state equal to the last one, but warming_ has just switched which list it
    // fills. Without the reset, a state last noted in played_ would be missed when the warm-up
    // draws it first; the reset after the run does the same for the way back.
    lastNoted_ = UINT32_MAX;
    const bool done = warmUp_.run(*this, budgetMs);
    warming_ = false;
    lastNoted_ = UINT32_MAX;
    warmedOnce_ = warmedOnce_ || done;
    return done;
}

// played_ outlives a lost context while warmed_ is emptied by dropAll, so the answer compares what
// has been drawn so far with what the present context has warmed.
std::vector<std::string> GLRenderer::statesNotWarmed() const {
    std::vector<std::string> out;
    for (const DrawState& s : played_)
        if (std::find(warmed_.begin(), warmed_.end(), s) == warmed_.end()) out.push_back(s.name());
    return out;
}

void GLRenderer::note(const DrawState& s) {
    const uint32_t code = s.code();
    // Consecutive draws tend to share a state; this spares them the search through the list.
    if (code == lastNoted_) return;
    lastNoted_ = code;
    std::vector<DrawState>& seen = warming_ ? warmed_ : played_;
    if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
}

DrawState::Target GLRenderer::boundTarget() const {
    // Compared with frameBuffer_ and not with 0, because a headless window may be a framebuffer
    // object itself.
    return currentFbo_ == frameBuffer_ ? DrawState::Target::Window : DrawState::Target::Canvas;
}

DrawState GLRenderer::drawState(DrawState::Target target, BlendFunc blend, int texWidth, int texHeight) const {
    DrawState s = DrawState::draw(target, blend, DrawState::sidesOf(texWidth, texHeight));
    s.scissor = scissorOn_;
    return s;
}

// The GL calls are made just where the wanted state differs from the mirrored one. While blending
// is off the function is left alone, so boundBlend_ still tells what GL holds when blending comes
// back.
void GLRenderer::applyDraw(const DrawState& s) {
    if (s.blending != blendOn_) {
        if (s.blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        blendOn_ = s.blending;
    }
    if (s.blending && (!blendKnown_ || !(s.blend == boundBlend_))) {
        glBlendFunc(glFactor(s.blend.src), glFactor(s.blend.dst));
        boundBlend_ = s.blend;
        blendKnown_ = true;
    }
    note(s);
}

// At most kMaxQuadsPerDraw quads, the length of the index buffer. The vertices are uploaded from
// the start of vbo_, so each call begins again at index 0.
void GLRenderer::drawBatch(const Vertex* vertices, size_t quads) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Giving the buffer new storage each time lets the driver go on reading the previous batch
    // without making this one wait.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads * 4 * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, x));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, u));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, r));
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
}

void GLRenderer::clearBound(float r, float g, float b, float a) {
    note(DrawState::clear(boundTarget(), scissorOn_));
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::setScissor(bool on, int w, int h, int x, int y) {
    // The rectangle is set even when the scissor is already on, as it may have moved; the early
    // return below skips just the switch.
    if (on) glScissor(x, y, w, h);
    if (on == scissorOn_) return;
    if (on) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
    scissorOn_ = on;
}

// Leaves the projection as it was; the caller sets one that suits the new size.
void GLRenderer::bindTarget(GLuint fbo, int w, int h) {
    currentFbo_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    viewX_ = viewY_ = 0;
    viewW_ = w;
    viewH_ = h;
    glViewport(0, 0, w, h);
}

// The framebuffer, viewport and projection change together: quads are placed by the last two, so a
// saved target is of use only as a whole.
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

// The scissor is not part of a TargetState, so it is simply turned off. Binding the white texel
// makes boundTex_ agree with GL again, whatever was bound in between.
void GLRenderer::restore(const TargetState& b) {
    setScissor(false);
    bindSaved(b);
    glBindTexture(GL_TEXTURE_2D, white_);
    boundTex_ = white_;
}

void GLRenderer::applyProjection(const Projection& p) {
    // Kept even without a program, so that init can send it later.
    proj_ = p;
    if (program_) {
        glUniform2f(uScale_, p.sx, p.sy);
        glUniform2f(uOffset_, p.ox, p.oy);
    }
}

// Needs frame_ to be set already and the scissor to be off, or the first clear would not reach the
// bands.
void GLRenderer::bindWindow() {
    currentFbo_ = frameBuffer_;
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    // The bands, then black under the frame: two clears, no drawing.
    const Color3B b = frame_.bands;
    clearBound(float(b.r) / 255, float(b.g) / 255, float(b.b) / 255, 1);
    const Rect& f = frame_.frame;
    viewX_ = int(f.minX());
    // The frame is measured from the window's top. In a window 900 high, a frame from y 40 to y
    // 840 has its lower edge at 840, so its viewport starts at row 60.
    viewY_ = int(frame_.window.height - f.maxY());  // GL counts rows from the bottom
    viewW_ = int(f.size.width);
    viewH_ = int(f.size.height);
    // glClear ignores the viewport, so the scissor is what keeps the black inside the frame.
    setScissor(true, viewW_, viewH_, viewX_, viewY_);
    clearBound(0, 0, 0, 1);
    setScissor(false);
    // Design points, y up, stretched over the frame.
    glViewport(viewX_, viewY_, viewW_, viewH_);
    float w = frame_.design.width > 0 ? frame_.design.width : 1, h = frame_.design.height > 0 ? frame_.design.height : 1;
    // Sends x from 0 to w onto -1 to 1. With w at 960, x 480 gives 480 * 2 / 960 - 1 = 0, the
    // middle. A design size of 0 counts as 1 to avoid dividing by zero.
    applyProjection({2 / w, 2 / h, -1, -1});
}

void GLRenderer::beginFrame(const WindowFrame& frame) {
    makeCurrent();
    if (!init()) return;
    // Leftover quads belong to the old target, projection and frame list, all of which are
    // replaced below.
    flush();
    targets_.clear();
    startWindowFrame(frame.design);
    frame_ = frame;
    inFrame_ = true;
    if (deferFrames_) {
        frameVertices_.clear();
        frameBatches_.clear();
        frameBatchOpen_ = false;
        // Nothing is drawn yet: readFrame or drawPendingFrame draws the list, and the next
        // beginFrame throws away a list that neither asked for.
        framePending_ = true;
        // Drawn later as bindWindow draws it, with its two clears.
        note(DrawState::clear(DrawState::Target::Window, false));
        note(DrawState::clear(DrawState::Target::Window, true));
        return;
    }
    bindWindow();
}

void GLRenderer::endFrame() {
    makeCurrent();
    flush();
    inFrame_ = false;
    finishWindowFrame();
    // Every frame: a dead canvas (the camera makes two a zoom step) must not hold its GL pixels
    // for long.
    ++frameCount_;
    // Before deleteDoomed, so storage pushed out by this frame's sweep is already in the queue it
    // works through.
    sweepDeadTextures();
    // A scene that leaves frees a dozen textures or more, each taking llvmpipe up to 0.6 ms:
    // a few a frame, more while many wait.
    deleteDoomed(std::max<size_t>(2, doomed_.size() / 8));
}

void GLRenderer::drawQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) {
    if (quadCount == 0 || !vertices) return;
    // A picture with no pixels (an empty sprite) shows nothing.
    if (texture && texture->image().empty() && !texture->handle) return;
    // Tested before batching, so quads out of sight neither split a batch nor cause their texture
    // to be uploaded.
    if (outsideTarget(vertices, quadCount)) return;
    // Quads for a canvas do not take this path, as targets_ is not empty while one is open:
    // canvases draw at once.
    if (inFrame_ && targets_.empty() && keepWindowQuads(texture, blend, vertices, quadCount)) return;
    if (deferFrames_ && inFrame_ && targets_.empty()) {
        // Batches split exactly where drawing them now would split them.
        if (!frameBatchOpen_ || frameBatches_.back().texture != texture || !(frameBatches_.back().blend == blend)) {
            // The shared pointer keeps the texture from the sweep until the frame is drawn. One
            // not owned by a shared_ptr gives null here, and the batch has its raw pointer alone.
            std::shared_ptr<const Texture> keep = texture ? texture->weak_from_this().lock() : nullptr;
            // first counts quads, not vertices: with 12 vertices already kept, the new batch
            // starts at quad 3.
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
    // Draw order matters for blending, so a batch is sent as soon as the texture or blend changes,
    // not sorted together with later ones.
    if (!batch_.empty() && (texture != batchTexture_ || !(blend == batchBlend_))) flush();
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
    // Kept window quads come back through drawQuads and may land in batch_, so this has to precede
    // the test for an empty batch.
    sendKeptQuads([this](const Texture* t, BlendFunc b, const Vertex* v, size_t n) { GLRenderer::drawQuads(t, b, v, n); });
    // The next deferred quads start a new batch even with the same texture, as a flush would have
    // split them in direct drawing.
    frameBatchOpen_ = false;
    if (batch_.empty()) return;
    makeCurrent();
    if (!init()) {
        // Dropped, as the quads cannot be drawn and would otherwise pile up with each frame.
        batch_.clear();
        return;
    }
    GLuint tex = white_;
    int texWidth = 1, texHeight = 1;
    if (batchTexture_) {
        // Uploading can bind textures and clear a new target, so it comes before the binding and
        // blending for this draw are settled.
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
    // 20000 quads go out as one draw of 16383 and one of 3617.
    for (size_t first = 0; first < quads; first += kMaxQuadsPerDraw) {
        drawBatch(&batch_[first * 4], std::min(kMaxQuadsPerDraw, quads - first));
        ++drawCalls_;
    }
    quads_ += int(quads);
    batch_.clear();
    batchTexture_ = nullptr;
}

// Null means the texture has to be uploaded into a new slot. The pointer is good until slots_
// grows, which newSlot may cause.
GLRenderer::Slot* GLRenderer::slotFor(const Texture& texture) {
    uint32_t h = texture.handle;
    if (h == 0 || h > slots_.size()) return nullptr;
    Slot& s = slots_[h - 1];
    // A handle from another renderer, or from before a lost context, names someone else's slot.
    if (s.owner != &texture || !s.tex) return nullptr;
    // The address alone proves little once the old owner has died, since another texture may have
    // been made at the same place.
    if (s.tracked && s.alive.expired()) return nullptr;
    return &s;
}

// Brings the texture's storage up to its present version in one go and returns the slot. With
// pixels it sends them; without, it makes a transparent surface of the texture's size, which is
// also how a canvas gets its target.
GLRenderer::Slot& GLRenderer::ensureUploaded(const Texture& texture) {
    Slot* found = slotFor(texture);
    if (found && found->version == texture.version) return *found;
    if (!found) found = &newSlot(texture);
    Slot& s = *found;
    // Pixels let go after an earlier upload come back from the file (after a lost context).
    Image reloaded;
    if (texture.pixelsDropped()) texture.reloadPixels(reloaded);
    const Image& img = texture.pixelsDropped() ? reloaded : texture.image();
    glBindTexture(GL_TEXTURE_2D, s.tex);
    boundTex_ = s.tex;
    pictureSampling();
    bool sized = !img.empty() && img.rgba.size() >= size_t(img.width) * size_t(img.height) * 4;
    if (sized) {
        // Storage of the right size is written over, whether it is the slot's own or a spare.
        // takeSpare may replace s.tex, hence the second binding.
        if ((s.width == img.width && s.height == img.height) || takeSpare(s, img.width, img.height)) {
            glBindTexture(GL_TEXTURE_2D, s.tex);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.rgba.data());
        }
        s.width = img.width;
        s.height = img.height;
    } else {
        // A target with no kept pixels starts transparent: cleared where it is drawn, rather than
        // sent a screenful of zeros from here.
        int w = std::max(1, texture.width()), h = std::max(1, texture.height());
        // A spare still holds its last user's picture and new storage is undefined, so both are
        // cleared through a framebuffer below.
        if (!takeSpare(s, w, h)) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        s.width = w;
        s.height = h;
        if (!s.fbo) glGenFramebuffers(1, &s.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            const GLuint bound = currentFbo_;
            // clearBound notes its state by asking boundTarget, which reads currentFbo_; for this
            // moment that has to name the texture's framebuffer, or the clear would be noted as
            // one of the current target.
            currentFbo_ = s.fbo;
            clearBound(0, 0, 0, 0);
            currentFbo_ = bound;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    }
    s.version = texture.version;
    s.rowsDone = s.height;
    // The GPU holds the picture now; a file-backed one need not keep a second copy.
    if (sized) const_cast<Texture&>(texture).dropPixels();
    return s;
}

// A slot uploaded from pixels has no framebuffer yet, as pictures do without one; it is made when
// the texture is first drawn into or read back, and kept with the slot.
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

// Targets nest: the one in use is pushed here and endTarget puts it back. Each call needs its
// endTarget.
void GLRenderer::beginTarget(Texture& target) {
    makeCurrent();
    if (!init()) return;
    // Must precede the push. The waiting quads belong to the outer target, and drawQuads tells
    // window from canvas by whether targets_ is empty.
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
    // In a canvas 200 high, y 200 gives 200 * -2 / 200 + 1 = -1, which is GL's row 0, and y 0
    // gives 1, the last row.
    applyProjection({2 / w, -2 / h, -1, 1});
}

// The flush puts earlier quads beneath the clear. Half-transparent (1, 0.5, 0, 0.5) is stored as
// (0.5, 0.25, 0, 0.5).
void GLRenderer::clearTarget(Color4F colour) {
    makeCurrent();
    if (!init()) return;
    flush();
    // The canvas keeps premultiplied colour.
    clearBound(colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a);
}

void GLRenderer::endTarget() {
    makeCurrent();
    // The last quads of the canvas go out while it is still bound. An endTarget with nothing open
    // stops after this.
    flush();
    if (targets_.empty()) return;
    const TargetState t = targets_.back();
    targets_.pop_back();
    bindSaved(t);
}

// The rows need no turning, since beginTarget has the canvas drawn with its top row first. The
// bytes stay premultiplied.
bool GLRenderer::readTarget(Texture& target, Image& out) {
    makeCurrent();
    if (!init()) return false;
    flush();
    Slot& s = ensureTarget(target);
    out.width = s.width;
    out.height = s.height;
    out.rgba.assign(size_t(s.width) * size_t(s.height) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    return glGetError() == GL_NO_ERROR;
}

// Plays back the kept window frame, then puts back the target, viewport and projection that were
// in use. Callers see to it that the frame has ended.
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
        drawQuads(b.texture, b.blend, &frameVertices_[b.first * 4], b.quads);
        // One flush a batch keeps the splits recorded by drawQuads.
        flush();
    }
    deferFrames_ = true;
    frameBatches_.clear();
    // These quads and draws were counted when they were kept, so playing them back must not count
    // them twice.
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
    // A frame still under way is left alone, as its list is not complete.
    if (framePending_ && !inFrame_) drawDeferredFrame();
}

bool GLRenderer::readFrame(Image& out) {
    makeCurrent();
    if (!ready_ || frame_.window.width <= 0 || frame_.window.height <= 0) return false;
    flush();
    // In deferred mode this is where the frame is really drawn; framePending_ then goes false, so
    // reading the same frame twice draws it once.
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
    // With 3 rows, row 0 of the picture comes from row 2 of what GL returned.
    for (int y = 0; y < h; ++y) std::memcpy(&out.rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
    // A screen shows no alpha: where a sprite erased or replaced it, the shot stays opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

// Takes a free slot or adds one, which can move slots_ and so end references and pointers to other
// slots. The new slot has a texture name but no storage, and version and rowsDone start at 0.
GLRenderer::Slot& GLRenderer::newSlot(const Texture& texture) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s = Slot{};
    s.owner = &texture;
    s.alive = texture.weak_from_this();
    // A texture not owned by a shared_ptr has nothing to watch, so sweepDeadTextures passes it
    // over and releaseTexture has to free its slot.
    s.tracked = !s.alive.expired();
    glGenTextures(1, &s.tex);
    // Handles are the index plus one, so that 0 can mean not uploaded.
    const_cast<Texture&>(texture).handle = index + 1;
    return s;
}

// Uploads a picture in bands ahead of its first use. False means rows are left for another call;
// true means it is finished or there are no complete pixels to send. budgetBytes is lowered by
// what was sent, so one budget can serve several textures in a row.
bool GLRenderer::prepareTexture(const Texture& texture, size_t& budgetBytes) {
    makeCurrent();
    const Image& img = texture.image();
    if (!init() || img.empty() || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) return true;
    Slot* found = slotFor(texture);
    if (found && found->version == texture.version) return true;
    // Uploading rebinds the texture unit: whatever is batched goes out first.
    flush();
    if (!found || found->width != img.width || found->height != img.height) {
        if (!found) found = &newSlot(texture);
        const bool spare = takeSpare(*found, img.width, img.height);
        glBindTexture(GL_TEXTURE_2D, found->tex);
        pictureSampling();
        if (!spare) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        found->width = img.width;
        found->height = img.height;
        found->rowsDone = 0;
        found->version = 0;
    }
    Slot& s = *found;
    glBindTexture(GL_TEXTURE_2D, s.tex);
    boundTex_ = s.tex;
    const size_t row = size_t(img.width) * 4;
    // A picture 100 pixels wide has rows of 400 bytes, so a budget of 1000 sends 2 rows and leaves
    // 200. At least one row goes even when the budget is smaller, so repeated calls do finish.
    const int rows = std::min(img.height - s.rowsDone, std::max(1, int(budgetBytes / row)));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, s.rowsDone, img.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    &img.rgba[size_t(s.rowsDone) * row]);
    s.rowsDone += rows;
    budgetBytes -= std::min(budgetBytes, size_t(rows) * row);
    if (s.rowsDone < img.height) return false;
    // Set after the last band: until then the versions differ, and drawing the texture early makes
    // ensureUploaded send the whole picture.
    s.version = texture.version;
    const_cast<Texture&>(texture).dropPixels();
    return true;
}

void GLRenderer::releaseTexture(Texture& texture) {
    makeCurrent();
    uint32_t h = texture.handle;
    // The owner is checked because the handle may have been given by another renderer, whose slot
    // numbers mean nothing here.
    if (h == 0 || h > slots_.size() || slots_[h - 1].owner != &texture) return;
    flush();  // kept window quads may draw it
    // Taken after the flush, which may upload textures and so move slots_.
    Slot& s = slots_[h - 1];
    if (boundTex_ == s.tex) boundTex_ = 0;
    keepSpare(s);
    s = Slot{};
    freeSlots_.push_back(h - 1);
    texture.handle = 0;
}

// Finds slots whose texture has been destroyed without releaseTexture. Textures in a pending
// deferred frame are held by its batches and do not count as dead.
void GLRenderer::sweepDeadTextures() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.tex || !s.tracked || !s.alive.expired()) continue;
        if (boundTex_ == s.tex) boundTex_ = 0;
        keepSpare(s);
        s = Slot{};
        freeSlots_.push_back(uint32_t(i));
    }
    dropSpares(false);
}

// Passes the GL names on to spares_ or doomed_. The caller must reset the slot straight after, or
// the same names would be deleted twice.
void GLRenderer::keepSpare(Slot& s) {
    if (!s.tex) return;
    // Only storage of a known size, fully made (a band upload may have stopped half way: its
    // rows are simply written again by the next user).
    if (s.width <= 0 || s.height <= 0) {
        doomed_.push_back({s.tex, s.fbo});
        return;
    }
    spares_.push_back({s.tex, s.fbo, s.width, s.height, frameCount_});
    // New spares go to the back, so the one pushed out is the oldest.
    if (spares_.size() > kMaxSpares) {
        doomed_.push_back({spares_.front().tex, spares_.front().fbo});
        spares_.erase(spares_.begin());
    }
}

// Deletes from the front, the longest waiting first. The framebuffer goes with its texture when it
// has one.
void GLRenderer::deleteDoomed(size_t count) {
    count = std::min(count, doomed_.size());
    for (size_t i = 0; i < count; ++i) {
        if (doomed_[i].fbo) glDeleteFramebuffers(1, &doomed_[i].fbo);
        glDeleteTextures(1, &doomed_[i].tex);
    }
    doomed_.erase(doomed_.begin(), doomed_.begin() + ptrdiff_t(count));
}

// Sizes must match exactly. On success the slot's own storage is deleted and the spare's texture
// and framebuffer move in as a pair, since one is attached to the other. The contents are the last
// user's, so the caller has to overwrite or clear them.
bool GLRenderer::takeSpare(Slot& s, int w, int h) {
    for (size_t i = 0; i < spares_.size(); ++i) {
        const Spare sp = spares_[i];
        if (sp.width != w || sp.height != h) continue;
        spares_.erase(spares_.begin() + ptrdiff_t(i));
        if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
        if (s.tex) glDeleteTextures(1, &s.tex);
        // GL drops the binding of a deleted texture and may give its name out again, so the mirror
        // must not go on claiming that it is bound.
        if (boundTex_ == s.tex) boundTex_ = 0;
        s.tex = sp.tex;
        s.fbo = sp.fbo;
        s.width = w;
        s.height = h;
        return true;
    }
    return false;
}

void GLRenderer::dropSpares(bool all) {
    std::erase_if(spares_, [&](const Spare& sp) {
        // A spare let go at frame 300 is kept through frame 419 and given up at 420.
        if (!all && frameCount_ - sp.since < kSpareFrames) return false;
        doomed_.push_back({sp.tex, sp.fbo});
        return true;
    });
    if (all) deleteDoomed(doomed_.size());
}

// Can be called again without harm: names are set to zero and lists emptied as it goes. It expects
// the renderer's own context to be current.
void GLRenderer::dropAll() {
    batch_.clear();
    batchTexture_ = nullptr;
    for (Slot& s : slots_) {
        if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
        if (s.tex) glDeleteTextures(1, &s.tex);
        // Only textures known to live are touched; they upload again when next drawn.
        if (s.tracked) {
            // Reached through the weak pointer, as owner may point to a texture already destroyed.
            // Handle 0 sends the texture through newSlot when it is next uploaded.
            if (auto t = s.alive.lock()) const_cast<Texture&>(*t).handle = 0;
        }
    }
    slots_.clear();
    freeSlots_.clear();
    // Also deletes what was already waiting in doomed_, not just the spares.
    dropSpares(true);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (program_) glDeleteProgram(program_);
    white_ = vbo_ = ibo_ = program_ = 0;
    boundTex_ = 0;
    blendKnown_ = false;
    // Makes the next init build the program, buffers and white texel again.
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
    // Matches currentFbo_, which dropAll has just reset, in case a canvas was bound.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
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
