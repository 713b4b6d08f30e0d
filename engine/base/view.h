#pragma once
// The platform's drawing view and the presentation frame: window pixels to design points.
//
// Every layout is portrait, so the game is shown in a portrait frame whose proportions are the
// window's, clamped between 9:16 and 3:5 (width : height). A window in that range is the frame;
// any other gets the largest frame of the nearest proportion, centred, and the rest of the window
// (the bands) is filled with a calm colour. The design area is stretched over the frame, each
// axis separately; the game reads the frame's size as its window's, so no window shape chooses
// the landscape design area. Hosts set the window size and nothing else; the stage sets the
// design size, draws into the frame, and its input takes touches through the view.
#include <string>

#include "engine/base/geometry.h"

namespace eng {

// Drawing-surface attributes handed over by the application.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// Window pixels (y down) in a frame to design points (y up) stretched over it, and back; no
// clamping. An empty frame (or design area, back) leaves the point as it is.
Vec2 frameToDesign(Rect frame, Size design, Vec2 windowPixels);
Vec2 designToFrame(Rect frame, Size design, Vec2 designPoints);

class View {
public:
    explicit View(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // The whole drawable, in pixels.
    Size windowSize() const { return windowSize_; }
    void setWindowSize(Size pixels) { windowSize_ = pixels; }
    // The frame in window pixels: origin at the window's top left, y down, whole pixels.
    Rect frameRect() const;
    // The frame's size: what the game takes for the window's size.
    Size frameSize() const { return frameRect().size; }
    // Whether a window pixel lies in the frame (edges included); the nearest pixel of the frame.
    bool frameContains(Vec2 windowPixels) const;
    Vec2 clampToFrame(Vec2 windowPixels) const;
    // The rule itself, for a window of any size.
    static Rect portraitFrame(Size window);
    static constexpr float kWidestFrame = 3.0f / 5, kTallestFrame = 9.0f / 16;

    // The design area in points stretched over the frame; the stage's (Stage::setDesignSize).
    Size designSize() const { return designSize_; }
    void setDesignSize(Size points) { designSize_ = points; }
    // Window pixels to design points through the frame; a pixel in a band counts as the nearest
    // pixel of the frame's edge.
    Vec2 windowToDesign(Vec2 windowPixels) const;
    // Design points to window pixels (not clamped).
    Vec2 designToWindow(Vec2 designPoints) const;

    // The frame is the whole window instead, whatever its shape: how a host presenting the
    // landscape design area would show it. No host does; tests of the engine at arbitrary sizes
    // and of the game's landscape layouts use it.
    void setFillsWindow(bool on) { fillsWindow_ = on; }
    bool fillsWindow() const { return fillsWindow_; }

    static void setContextAttributes(const ContextAttributes& a);
    static const ContextAttributes& contextAttributes();

private:
    std::string name_;
    Size windowSize_{768, 1024};
    Size designSize_{768, 1024};
    bool fillsWindow_ = false;
};

}  // namespace eng
