#pragma once
// What the bands round the presentation frame show: the running scene's own backdrop going on
// beyond the frame, never a flat colour.
//
// The backdrop is what the scene draws first (a sprite's picture). It is drawn again over the
// whole window, where its own margins beyond the design area show. Where the asset generator drew
// it on further, its band picture is drawn over that at the backdrop's scale, centred on its
// centre: NAME_wide.png (the strips beside the frame, for windows wider than 3:5) or
// NAME_tall.png (above and below, for taller ones), transparent over the backdrop itself. Where
// there is none, the backdrop's outermost strip is mirrored outwards over the band and softly
// blurred along the edge. All of it darkens with a fade's cover, as the frame does.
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
    // The band picture's name for a backdrop's ("MS_bg.png", true: "MS_bg_wide.png").
    static std::string bandName(const std::string& backdrop, bool wide);
    // Blur passes of the fallback, and how much of the backdrop its mirrored strip takes.
    static constexpr int kBlurPasses = 6;
    static constexpr float kStripShare = 0.06f, kBlurSpread = 0.05f;
    void clear() { lookedUp_.clear(), band_.reset(); }

private:
    std::string lookedUp_;                   // the band picture last looked for
    std::shared_ptr<const Texture> band_;    // it, or null when there is none
};

// The sprite a scene draws first, when it is a picture: its backdrop.
const Sprite* backdropOf(const Node* scene);

}  // namespace eng
