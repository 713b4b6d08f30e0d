#pragma once
// An off-screen render target of a size in points, one pixel a point, transparent when made.
// It is shown only over the rectangle round what was drawn into it since its last clear.
// What is drawn is recorded, so a lost context can draw it again; past a bound (about its own
// pixels' size) the record gives way to the pixels, read back once, and starts again from them.
// A node drawn into it is drawn with its own local-to-parent transform only, as if its parent were
// the canvas's lower-left corner: ancestors' squeezes do not apply. Drawing happens at once, with
// the nodes' state at that moment. As a node it shows its picture upright, centred on its
// position.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/scene/node.h"

namespace eng {

class Canvas : public Node {
public:
    static Ref<Canvas> create(int width, int height);
    Canvas(int width, int height);
    ~Canvas() override;

    void clear(Color4F colour);
    // Draw a node (and its subtree) now.
    void drawNode(Node* node);
    void begin();
    // parent: where the node's parent lies in the canvas (by default its lower-left corner), so a
    // node can be drawn straight at another size instead of through a canvas of its own.
    void visitNode(Node* node, const Affine& parent = Affine::identity());
    void end();

    // Premultiplied pixels, top row first; empty (0 x 0) when none can be read (the null
    // renderer, a lost context): never a blank picture in their place.
    Image readBack();
    // PNG with straight alpha. False, with nothing written, when it could not be read or written.
    bool saveToFile(const std::string& fullPath);
    // The same without holding up the frame: read back now, encoded and written by the picture
    // writer; done(written) runs on the engine thread a frame or more later. keepForReading: the
    // file is about to be shown, so its pixels are kept instead of decoded again. A read-back
    // that fails is tried again in the next frames (a lost context comes back and the canvas
    // replays); one that never succeeds is a failed save: nothing left at the path, done(false).
    void saveToFileLater(const std::string& fullPath, std::function<void(bool)> done, bool keepForReading = false);
    const Ref<Texture>& texture() const { return texture_; }

    // Rebuilds the target from what was drawn since the last clear (after a lost context).
    void replay();
    // Quads recorded as they were drawn: since the last clear, or since the pixels were kept.
    size_t recordedQuads() const;
    // Bytes the record holds, and the most it may hold before the pixels are kept instead.
    size_t recordBytes() const { return recordBytes_; }
    size_t recordLimit() const;
    // Times the record gave way to the pixels since the canvas was made.
    int pixelsKept() const { return pixelsKept_; }

    void draw(Renderer& renderer, const Affine& transform) override;
    std::string className() const override { return "Canvas"; }

    struct Record;

private:
    Ref<Texture> texture_;
    std::vector<Record> records_;
    size_t recordBytes_ = 0;
    // The pixels as they were when the record grew past its limit: drawn back first on a replay.
    Ref<Texture> kept_;
    int pixelsKept_ = 0;
    Color4F clearColour_{0, 0, 0, 0};
    int depth_ = 0;
    // Something was drawn or cleared: a texture without a backend handle then means a lost context.
    bool targetMade_ = false;
    bool replaying_ = false;
    // The rectangle round what was drawn since the last clear (x0, y0, x1, y1 in its points;
    // empty while x0 > x1): its texture's one part, so it is shown only there.
    float drawn_[4] = {1, 1, 0, 0};
    void setDrawnArea();
    void restoreIfLost();
    void forgetRecord();
    // The record is too large: the pixels stand in for it from now on.
    void keepPixels();
    void saveWhenRead(const std::string& fullPath, std::function<void(bool)> done, bool keepForReading, int triesLeft);
};

}  // namespace eng
