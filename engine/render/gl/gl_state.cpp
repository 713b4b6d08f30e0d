// The GL state every draw goes through: the one shader, blending and scissor set only when they
// change, and each state drawn with noted (while warming up, or in play) so the warm-up's table
// can be checked against what the game draws.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"

namespace eng {

namespace {

// The scale and offset map positions to clip space. With scale (0.01, -0.02) and offset (-1, 1),
// as for a 200 x 100 canvas, (0, 0) lands on (-1, 1) and (200, 100) on (1, -1). The names must
// agree with those looked up in buildProgram().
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

// The precision line is required: GLES 2 gives fragment shaders no default precision for floats.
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
    // Reached only by a value outside the enum.
    return GL_ONE;
}

// Gives a shader the caller must delete, or 0 with the reason in error and nothing left behind.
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
    // Locations take effect at the next link, so they are bound before glLinkProgram. init()
    // enables 0, 1 and 2 by number.
    glBindAttribLocation(program_, 0, "a_pos");
    glBindAttribLocation(program_, 1, "a_uv");
    glBindAttribLocation(program_, 2, "a_col");
    glLinkProgram(program_);
    // Only flagged for deletion while attached: they go with the program, whether or not the link
    // succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program_, sizeof info - 1, nullptr, info);
        log("GL: shader program failed to link: %s", info);
        glDeleteProgram(program_);
        // Back to 0, which applyProjection() and dropAll() read as no program.
        program_ = 0;
        return false;
    }
    uScale_ = glGetUniformLocation(program_, "u_scale");
    uOffset_ = glGetUniformLocation(program_, "u_offset");
    uTex_ = glGetUniformLocation(program_, "u_tex");
    return true;
}

// Cheap when ready, so drawing methods call it each time after makeCurrent(). dropAll() clears
// ready_, and the next call then rebuilds everything in the new context.
bool GLRenderer::init() {
    if (ready_) return true;
    // Without a context nothing can be built; it is built once the context is back.
    if (!contextAvailable() || !buildProgram()) return false;

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        // Indices are 16 bits wide, so kMaxQuadsPerDraw may not exceed 16384: the last corner is
        // then 16383 * 4 + 3 = 65535.
        uint16_t b = uint16_t(q * 4);
        // Corners come lower-left, lower-right, upper-left, upper-right.
        uint16_t* i = &indices[q * 6];
        // Two triangles sharing the diagonal between corners 1 and 2. Quad 1 has b = 4 and gives
        // 4, 5, 6 and 6, 5, 7.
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

    // glUniform calls act on the program in use, so this precedes the sampler below and
    // applyProjection().
    glUseProgram(program_);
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
    // These flags mirror GL's state, and applyDraw() and setScissor() skip calls by them. They
    // must change together with the GL calls.
    blendOn_ = true;
    scissorOn_ = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    blendKnown_ = false;
    // A new program's uniforms start at zero, so the projection kept in proj_ is sent again.
    applyProjection(proj_);
    // Set before warming up, because warmUp() calls init() itself and would otherwise build again
    // without end.
    ready_ = true;
    // Rebuilt after a lost context: the driver's code went with it, and no splash runs now.
    if (warmedOnce_) warmUp(std::numeric_limits<double>::infinity());
    return true;
}

void GLRenderer::pictureSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// True means there is nothing more to do, which includes a renderer that cannot be built, so a
// caller repeating it until true does not wait for ever.
bool GLRenderer::warmUp(double budgetMs) {
    makeCurrent();
    if (!init()) return true;
    if (warmUp_.done()) return true;
    // Batched draws go out first, so they are noted as played and not as warmed.
    flush();
    warming_ = true;
    // Forgotten on both sides of the run: the same state must be noted once in each list, and
    // note() would skip it as a repeat.
    lastNoted_ = UINT32_MAX;
    const bool done = warmUp_.run(*this, budgetMs);
    warming_ = false;
    lastNoted_ = UINT32_MAX;
    // Stays set through a lost context, which is how init() knows to warm up again in one go.
    warmedOnce_ = warmedOnce_ || done;
    return done;
}

// dropAll() empties warmed_ but leaves played_, so after a lost context earlier states are listed
// until the warm-up has run again.
std::vector<std::string> GLRenderer::statesNotWarmed() const {
    std::vector<std::string> out;
    for (const DrawState& s : played_)
        if (std::find(warmed_.begin(), warmed_.end(), s) == warmed_.end()) out.push_back(s.name());
    return out;
}

void GLRenderer::note(const DrawState& s) {
    const uint32_t code = s.code();
    // Runs of draws in one state stop here, without the linear search below.
    if (code == lastNoted_) return;
    lastNoted_ = code;
    std::vector<DrawState>& seen = warming_ ? warmed_ : played_;
    if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
}

DrawState::Target GLRenderer::boundTarget() const {
    // Compared with frameBuffer_ and not 0, since a headless window may itself be a framebuffer
    // object.
    return currentFbo_ == frameBuffer_ ? DrawState::Target::Window : DrawState::Target::Canvas;
}

DrawState GLRenderer::drawState(DrawState::Target target, BlendFunc blend, int texWidth, int texHeight) const {
    DrawState s = DrawState::draw(target, blend, DrawState::sidesOf(texWidth, texHeight));
    // Taken from the tracked flag, so setScissor() has to come before the state is made.
    s.scissor = scissorOn_;
    return s;
}

void GLRenderer::applyDraw(const DrawState& s) {
    if (s.blending != blendOn_) {
        if (s.blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        blendOn_ = s.blending;
    }
    // Factors are left alone while blending is off. blendKnown_ is false after init(), so the
    // first blended draw sends them whatever boundBlend_ holds.
    if (s.blending && (!blendKnown_ || !(s.blend == boundBlend_))) {
        glBlendFunc(glFactor(s.blend.src), glFactor(s.blend.dst));
        boundBlend_ = s.blend;
        blendKnown_ = true;
    }
    note(s);
}

void GLRenderer::clearBound(float r, float g, float b, float a) {
    // A clear obeys the scissor but not blending, so only target and scissor describe it.
    note(DrawState::clear(boundTarget(), scissorOn_));
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::setScissor(bool on, int w, int h, int x, int y) {
    // The box is sent even when the test is already on, as it may have moved. Note the order: size
    // first here, position first in glScissor.
    if (on) glScissor(x, y, w, h);
    if (on == scissorOn_) return;
    if (on) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
    scissorOn_ = on;
}

// Does not flush: quads still batched would be drawn with the new projection, so beginTarget() and
// endTarget() flush beforehand. Without a program the value is only kept, for init() to send.
void GLRenderer::applyProjection(const Projection& p) {
    proj_ = p;
    if (program_) {
        glUniform2f(uScale_, p.sx, p.sy);
        glUniform2f(uOffset_, p.ox, p.oy);
    }
}

}  // namespace eng
