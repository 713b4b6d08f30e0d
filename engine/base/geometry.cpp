/*
 * Composes, inverts and applies affine transforms. The members a to d form the linear part and tx,
 * ty the shift added after it.
 */
#include "engine/base/geometry.h"

#include <algorithm>
#include <numbers>

namespace eng {

// At 90 degrees b is -1 and c is 1, so the point (1, 0) goes to about (0, -1), which is clockwise
// with y pointing up.
Affine Affine::rotationClockwise(float degrees) {
    const double r = double(degrees) * std::numbers::pi / 180.0;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    Affine t;
    t.a = c;
    t.b = -s;
    t.c = s;
    t.d = c;
    return t;
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The shift of o is itself turned and scaled by this transform before its own shift is added.
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A transform with no inverse, such as a scale of 0, yields one that sends any finite point to
    // (0, 0).
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect Affine::applyRect(const Rect& r) const {
    // Rotation can make any corner the outermost, so four are compared. A 2 by 1 rectangle at the
    // origin, turned 90 degrees clockwise, gets bounds of about (0, -2) with size 1 by 2.
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                       apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng
