#pragma once
// A window frame's quads, kept until the frame ends or something needs them drawn sooner (a switch
// to a canvas, a read-back, an upload: the backend's flush), then sent on in order without what a
// GPU would only fill to overwrite:
// - a quad wholly under a later opaque one (normal or opaque blend, full opacity, square to the
//   axes; a picture through its opaque parts) is left out, and a quad square to the axes that one
//   covers in part is cut round it, the rest keeping its texture coordinates;
// - a black shade (a plain rectangle square to the axes) is not drawn; what was drawn under it is
//   darkened instead, quads across its edge cut there (MP_FOLD_SHADES=0 draws it: see
//   window_quads.cpp).
// Both backends hand their window quads here, so the null renderer counts what GL draws; what is
// sent goes straight into the backend's batch, so a quad passes the backend's drawQuads once.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

class WindowQuads {
public:
    using Send = std::function<void(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount)>;

    // A window frame over [0, w] x [0, h] of the design area starts.
    void start(Size area);
    // It has ended: nothing more is kept.
    void stop();
    // True when the quads are kept (sent later); false when they are to be drawn now: no frame
    // under way, or drawing as asked (drawAsAsked).
    bool keep(const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount);
    // Sends everything kept, in order (a run of one texture and blend a call, none wholly outside
    // the area), and forgets it.
    void send(const Send& to);
    // The area of what was sent since the frame started (its quads' areas within the design area,
    // summed), for the renderer's count of layers.
    double sentArea() const { return sentArea_; }
    // Whether black shades are folded (from the next frame); on unless MP_FOLD_SHADES=0 at start.
    static void setFoldShades(bool on);
    static bool foldsShades();

    // A rectangle in design points.
    struct Box {
        float x0, y0, x1, y1;
    };

private:
    struct Run {
        std::shared_ptr<const Texture> hold;  // alive until sent
        const Texture* texture;
        BlendFunc blend;
        size_t first, count;  // quads
        bool changed;         // some of its quads are left out or cut
    };
    // What becomes of a kept quad: drawn whole (count < 0), or as count quads of pieces_ from first.
    struct Fate {
        uint32_t first = 0;
        int32_t count = -1;
    };

    bool foldShade(const Texture* texture, BlendFunc blend, const Vertex* quad, size_t quadCount);
    void leaveOutCovered();
    Fate fateOf(const Vertex* quad);
    void addOccluders(const Run& run, const Vertex* quad);
    void addOccluder(Box box);

    void sendRun(const Send& to, const Texture* texture, BlendFunc blend, const Vertex* vertices, size_t quadCount);

    Size area_;
    double sentArea_ = 0;
    bool active_ = false, sending_ = false, foldShades_ = false;
    // Nothing of the frame is drawn yet, and every quad kept blends normally: what a shade may be
    // folded into.
    bool untouched_ = false, onlyNormal_ = false;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<Box> occluders_;
    std::vector<Fate> fates_;
    std::vector<Vertex> pieces_, scratch_, folded_;
};

}  // namespace eng
