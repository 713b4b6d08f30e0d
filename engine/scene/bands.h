#pragma once
// What the bands round the presentation frame show: the running scene's own backdrop going on
// beyond the frame, never a flat colour.
//
// The backdrop is what the scene draws first (a sprite's picture). It is drawn again over the
// whole window, where its own margins beyond the design area show. Where the asset generator drew
// it on further, its band strips are drawn beside it at its scale, each meeting the edge it is
// named after: NAME_left.png and NAME_right.png for windows wider than 3:5, NAME_top.png and
// NAME_bottom.png for taller ones. Where a side has none, the backdrop's outermost strip there is
// mirrored outwards over the band and softly blurred along the edge. All of it darkens with a
// fade's cover, as the frame does.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace eng {

class BandPictures {
public:
    // The band pictures of this frame (none when the frame fills the window or there is no
    // backdrop). cover: the fade's black, 0 to 1.
    std::vector<BandPicture> make(const Scene* scene, const Rect& frame, Size window, Size design, float cover);
    enum Side { Left, Right, Bottom, Top };
    // The band strip's name for a backdrop's side ("MS_bg.png", Left: "MS_bg_left.png").
    static std::string bandName(const std::string& backdrop, Side side);
    // The two sides a window of this shape shows bands on (left and right, or bottom and top);
    // false when the frame fills it.
    static bool sidesFor(const Rect& frame, Size window, Side out[2]);
    // Blur passes of the fallback, and how much of the backdrop its mirrored strip takes.
    static constexpr int kBlurPasses = 6;
    static constexpr float kStripShare = 0.06f, kBlurSpread = 0.05f;
    void clear() {
        for (auto& s : strips_) s = {};
    }

private:
    struct Strip {
        std::string lookedUp;                   // the strip last looked for on this side
        std::shared_ptr<const Texture> texture;  // it, or null when there is none
    };
    Strip strips_[4];
    const Texture* strip(const std::string& backdrop, Side side);
};

// The sprite a scene draws first, when it is a picture: its backdrop.
const Sprite* backdropOf(const Node* scene);

}  // namespace eng
