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
// fade's cover and with the black shades over the whole frame (a popup's dimming), as the frame
// does. A scene's strips are decoded ahead with its own pictures (stripsOf): named after its
// backdrop, they follow from the pictures it states. Only the part of a strip the window's bands
// can reach is kept (the columns or rows nearest the frame, in steps of kCutStep); a window grown
// past it has the strip read again, cut for the new size.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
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
    // The sides a frame of this shape in this window has bands on: left and right, bottom and
    // top, or none (it fills the window).
    static std::vector<Side> sidesShown(const Rect& frame, Size window);
    // The band strips of these pictures that exist for the sides shown, each picture's in turn;
    // the texture cache is told how much of each this window can show (stripCut).
    static std::vector<std::string> stripsOf(const std::vector<std::string>& pictures, const Rect& frame,
                                             Size window, Size design);
    // What of a side's strip the bands can show: as far as they reach beyond the frame, in the
    // pixels of a backdrop as wide as the design area, or reach (the backdrop's own points) when
    // further; a margin for the filter, rounded up.
    static ImageCut stripCut(Side side, const Rect& frame, Size window, Size design, float reach = 0);
    // A multiple of 48 is never a power of two: cut, a strip's side stays as the warmed-up
    // states have it (the driver builds code for each power-of-two case on first use).
    static constexpr int kCutStep = 48, kCutMargin = 4;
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
        ImageCut cut;                            // what it was asked for with
    };
    Strip strips_[4];
    const Texture* strip(const std::string& backdrop, Side side, ImageCut cut);
};

// The sprite a scene draws first, when it is a picture: its backdrop.
const Sprite* backdropOf(const Node* scene);
// How dark the black shades drawn over the whole design area after what the scene draws first
// make it, 0 to 1 (two at 150 of 255 each: 1 - (105/255)^2). What a popup's dimming does to the
// frame, so the bands take it too.
float shadeOver(const Node* scene, Size design);

}  // namespace eng
