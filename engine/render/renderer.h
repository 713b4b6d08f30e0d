#pragma once
// What the scene graph draws through. Backends: null (counts, keeps nothing) and GLES 2.
// Consecutive quads with the same texture and blend go out in one draw call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/blend.h"
#include "engine/render/image.h"

namespace eng {

class Texture;
class WindowQuads;

// One corner of a quad: position in target points, texture coordinates (v = 0 at the picture's
// top row), premultiplied colour.
struct Vertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

// What a window frame is drawn into. frame is in window pixels, origin top left, y down.
struct WindowFrame {
    Size design;
    Size window;
    Rect frame;
    Color3B bands{0, 0, 0};
};

class Renderer {
public:
    Renderer();
    Renderer(Renderer&&) noexcept;
    Renderer& operator=(Renderer&&) noexcept;
    virtual ~Renderer();
    virtual const char* backendName() const = 0;
    // Whether pixels really exist (screenshots, canvas read-back).
    virtual bool hasPixels() const = 0;

    // A frame for the window: the design area stretched over frame.frame (exact fit), the bands
    // round it filled with their colour.
    virtual void beginFrame(const WindowFrame& frame) = 0;
    virtual void endFrame() = 0;

    // Quads of 4 vertices each, in the order lower-left, lower-right, upper-left, upper-right.
    // A null texture draws plain colour.
    virtual void drawQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount) = 0;
    // Sends batched quads now.
    virtual void flush() = 0;

    // Off-screen drawing into a canvas texture (one pixel a point, origin lower left). The target
    // keeps its top row first like any loaded picture (a backend flips its projection to do so),
    // so a sprite showing a canvas's texture draws it upright with ordinary texture coordinates.
    virtual void beginTarget(Texture& target) = 0;
    virtual void clearTarget(Color4F colour) = 0;
    virtual void endTarget() = 0;
    // Reads the target's pixels (premultiplied, top row first). False when there are none.
    virtual bool readTarget(Texture& target, Image& out) = 0;
    // The last finished frame of the window, or false when there are no pixels.
    virtual bool readFrame(Image& out) = 0;

    // Uploads a picture ahead of its first draw, a band of rows at a time: at most about
    // budgetBytes now (taken off the budget). True once the whole picture is up.
    virtual bool prepareTexture(const Texture& texture, size_t& budgetBytes) {
        (void)texture;
        (void)budgetBytes;
        return true;
    }
    // Forgets backend objects of a texture that is going away.
    virtual void releaseTexture(Texture& texture) { (void)texture; }
    // Drops every backend object and rebuilds it from what is kept (losing the GL context).
    virtual void loseContext() {}

    // Has the driver build its code for every state the game draws with, ahead of play: work of
    // about budgetMs now (at least one state). True once all is done. The splash calls it each
    // frame, and with an unbounded budget before the title screen.
    virtual bool warmUp(double budgetMs) {
        (void)budgetMs;
        return true;
    }
    // The states drawn with so far that the warm-up does not cover, named (tests check it).
    virtual std::vector<std::string> statesNotWarmed() const { return {}; }

    // Statistics of the last finished frame. layers: the quads drawn into the window counted as
    // full-window layers (their areas, clipped to the design area, summed, over its area), the
    // fill a GPU pays for; canvases do not count.
    int drawCalls() const { return lastDrawCalls_; }
    int quads() const { return lastQuads_; }
    float layers() const { return lastLayers_; }

protected:
    // Backends call these: at a window frame's start and end; for each call drawing into the
    // window (true: kept, see window_quads.h; false: draw it now, it is counted); and as they
    // flush, with their own batching, to send what was kept (counted as the store sends it).
    void startWindowFrame(Size design);
    void finishWindowFrame();
    bool keepWindowQuads(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount);
    using DrawKept = std::function<void(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount)>;
    void sendKeptQuads(const DrawKept& draw);

    int drawCalls_ = 0, quads_ = 0;
    int lastDrawCalls_ = 0, lastQuads_ = 0;

private:
    void countCovered(const Vertex* vertices, size_t quadCount);
    std::unique_ptr<WindowQuads> windowQuads_;
    Size statsArea_;
    double covered_ = 0;
    float lastLayers_ = 0;
};

// The area inside [0, w] x [0, h] of a quad (corners as drawQuads takes them; a parallelogram,
// as every quad the engine makes is).
float quadAreaWithin(const Vertex quad[4], float w, float h);

// Whether one quad lies wholly outside the target area [0, w] x [0, h] (in target points): it
// would draw no pixel. False while the area is unknown (w or h not positive).
bool quadOutside(const Vertex quad[4], float w, float h);
// Whether all of them do: both backends then leave the call out, and it does not split a batch.
bool quadsOutside(const Vertex* quads, size_t quadCount, float w, float h);

// Builds the quad of a node's picture: size w x h under the node-to-target transform, with flips,
// tint · opacity premultiplied.
void makeQuad(Vertex out[4], const Affine& transform, Size size, bool flipX, bool flipY, Color3B tint,
              int opacity);

}  // namespace eng
