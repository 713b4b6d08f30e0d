/*
 * Maps points between window pixels, y down, and design points, y up, through a frame computed
 * afresh from the window size on each call. portraitFrame decides that frame unless the view fills
 * its window; both conversions then scale each axis by itself.
 */
#include "engine/base/view.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
ContextAttributes& contextAttrs() {
    static ContextAttributes a;
    return a;
}
}  // namespace

Vec2 frameToDesign(Rect f, Size design, Vec2 px) {
    if (f.empty()) return px;
    return {(px.x - f.minX()) * design.width / f.size.width, (f.maxY() - px.y) * design.height / f.size.height};
}

Vec2 designToFrame(Rect f, Size design, Vec2 pt) {
    // Design sizes are the divisors here, as the frame's are in the opposite direction.
    if (design.width <= 0 || design.height <= 0) return pt;
    return {f.minX() + pt.x * f.size.width / design.width, f.maxY() - pt.y * f.size.height / design.height};
}

Rect View::portraitFrame(Size window) {
    const float w = window.width, h = window.height;
    if (w <= 0 || h <= 0) return {0, 0, std::max(w, 0.0f), std::max(h, 0.0f)};
    float fw = w, fh = h;
    // A 1000 x 1000 window is too wide: the frame becomes 600 x 1000 at x 200. A 500 x 1000 one is
    // too tall: it becomes 500 x 889 at y 55.
    if (w > h * kWidestFrame) fw = std::round(h * kWidestFrame);
    else if (w < h * kTallestFrame) fh = std::round(w / kTallestFrame);
    return {std::floor((w - fw) / 2), std::floor((h - fh) / 2), fw, fh};
}

Rect View::frameRect() const {
    return fillsWindow_ ? Rect(0, 0, windowSize_.width, windowSize_.height) : portraitFrame(windowSize_);
}

bool View::frameContains(Vec2 px) const { return frameRect().containsPoint(px); }

Vec2 View::clampToFrame(Vec2 px) const {
    const Rect f = frameRect();
    // std::clamp needs its upper bound no lower than its lower one; the max guarantees that.
    return {std::clamp(px.x, f.minX(), std::max(f.minX(), f.maxX())),
            std::clamp(px.y, f.minY(), std::max(f.minY(), f.maxY()))};
}

Vec2 View::windowToDesign(Vec2 px) const {
    const Rect f = frameRect();
    if (f.empty()) return px;
    return frameToDesign(f, designSize_, clampToFrame(px));
}

Vec2 View::designToWindow(Vec2 pt) const { return designToFrame(frameRect(), designSize_, pt); }

void View::setContextAttributes(const ContextAttributes& a) { contextAttrs() = a; }
const ContextAttributes& View::contextAttributes() { return contextAttrs(); }

}  // namespace eng
