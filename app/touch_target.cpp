/*
 * Decides whether a point hits a target, widening small targets to a fingertip's size but at most
 * halfway to a visible neighbour that stands clear of them. hitsTarget takes areas and points in
 * the coordinates of the target's parent and tries the plain area first. touchArea does the
 * widening in world coordinates, so the minimum size holds however the parent is scaled.
 */
#include "app/touch_target.h"

#include <algorithm>

#include "app/helpers.h"

namespace {

eng::Affine parentToWorld(const eng::Node& n) { return n.parent() ? n.parent()->nodeToWorld() : eng::Affine::identity(); }

eng::Rect grownAbout(const eng::Rect& r, float minW, float minH) {
    const float w = std::max(r.size.width, minW), h = std::max(r.size.height, minH);
    return {r.midX() - w / 2, r.midY() - h / 2, w, h};
}

}  // namespace

eng::Rect touchArea(const eng::Node& target, const eng::Rect& area) {
    const eng::Affine toWorld = parentToWorld(target);
    const eng::Rect picture = toWorld.applyRect(area);
    // A picture at scale 0 (a button not shown yet) stays unhittable.
    if (picture.empty()) return picture;
    eng::Rect grown = grownAbout(picture, designWidth() * kFingertipWidth, designHeight() * kFingertipHeight);
    if (grown.size == picture.size || !target.parent()) return grown;
    float x0 = grown.minX(), x1 = grown.maxX(), y0 = grown.minY(), y1 = grown.maxY();
    for (const auto& other : target.parent()->children()) {
        if (other.get() == &target || !other->isVisible() || other->opacity() == 0) continue;
        const eng::Rect o = toWorld.applyRect(other->boundingBox());
        // A neighbour already overlapping the picture sets no limit, and one beyond the grown area
        // needs none.
        if (o.empty() || o.intersects(picture) || !o.intersects(grown)) continue;
        // Apart on one axis at least: cut halfway across the wider gap.
        const float gapRight = o.minX() - picture.maxX(), gapLeft = picture.minX() - o.maxX();
        const float gapUp = o.minY() - picture.maxY(), gapDown = picture.minY() - o.maxY();
        // Take a picture from x 100 to 140, grown to 80 to 160, with a neighbour in its row
        // starting at 150: gapRight is 10, so the right edge stops at 145.
        const float gx = std::max(gapRight, gapLeft), gy = std::max(gapUp, gapDown);
        if (gx >= gy) {
            if (gapRight >= gapLeft) x1 = std::min(x1, picture.maxX() + gapRight / 2);
            else x0 = std::max(x0, picture.minX() - gapLeft / 2);
        } else {
            if (gapUp >= gapDown) y1 = std::min(y1, picture.maxY() + gapUp / 2);
            else y0 = std::max(y0, picture.minY() - gapDown / 2);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool hitsTarget(const eng::Node& target, const eng::Rect& area, eng::Vec2 point) {
    if (area.containsPoint(point)) return true;
    if (area.empty()) return false;
    const eng::Rect grown = touchArea(target, area);
    // touchArea answers in world coordinates, so the point is brought there too.
    const eng::Vec2 at = parentToWorld(target).apply(point);
    return grown.containsPoint(at);
}

bool hitsTarget(const eng::Node& target, eng::Vec2 point) { return hitsTarget(target, target.boundingBox(), point); }
