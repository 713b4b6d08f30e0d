#pragma once
// The GL states the game draws with, and the warm-up that draws each of them once.
//
// A driver builds code for a state the first time something is drawn with it: llvmpipe takes
// 20 to 50 ms a state on the engine thread, and phone drivers do the like. What it builds code
// for, as measured on llvmpipe: draw or clear; the target (the window's framebuffer, or a
// canvas's texture, whose formats differ); the scissor for a clear (a scissored clear is drawn
// as a quad); blending on or off and the blend factors; and whether each side of the texture
// is a power of two. Target and texture sizes beyond that, colours and pixels cost nothing new.
//
// Every draw and clear of the GL renderer notes its DrawState. kWarmStates lists the states the
// game uses; the warm-up draws (or clears) each once into a 4 x 4 canvas or a corner of the
// window, a few a frame, while the splash stands still. A state drawn in play that the list
// leaves out is named by Renderer::statesNotWarmed, which the scripted runs check. A state the
// renderer starts to use is a row, e.g. {.target = Target::Window, .blending = false, .sides =
// Sides::Npot}; GLRenderer::applyDraw sets blending from it.
#include <GLES2/gl2.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/blend.h"

namespace eng {

struct DrawState {
    enum class Op : uint8_t { Draw, Clear };
    enum class Target : uint8_t { Window, Canvas };
    // Which sides of the texture are not a power of two (plain colour draws a 1 x 1 texel).
    enum class Sides : uint8_t { Pot, NpotWidth, NpotHeight, Npot };

    Op op = Op::Draw;
    Target target = Target::Window;
    bool scissor = false;
    // Draws only; a clear keeps the defaults.
    bool blending = true;
    BlendFunc blend = BlendFunc::normal();
    Sides sides = Sides::Pot;

    constexpr bool operator==(const DrawState&) const = default;
    // One number per state, for the sets the renderer keeps.
    uint32_t code() const;
    std::string name() const;

    static Sides sidesOf(int width, int height);
    static constexpr DrawState draw(Target t, BlendFunc b, Sides s) {
        DrawState d;
        d.target = t;
        d.blend = b;
        d.sides = s;
        return d;
    }
    static constexpr DrawState clear(Target t, bool scissored) {
        DrawState d;
        d.op = Op::Clear;
        d.target = t;
        d.scissor = scissored;
        return d;
    }
};

// The states the game uses, in the order they are warmed.
std::span<const DrawState> warmStates();

class GLRenderer;

// Walks warmStates on one renderer's context, a row at a time. Owned by the renderer.
class GLWarmUp {
public:
    // Warms rows until budgetMs has gone by (at least one row a call); true once all are done.
    bool run(GLRenderer& r, double budgetMs);
    bool done() const { return next_ >= warmStates().size(); }
    // The context's objects are gone (a lost context): the next run starts again.
    void forget();

private:
    void make();
    void release();
    void warm(GLRenderer& r, const DrawState& s);

    size_t next_ = 0;
    GLuint canvasTex_ = 0, canvasFbo_ = 0;
    GLuint sideTex_[4] = {};  // one small texture for each Sides
};

}  // namespace eng
