#include "engine/render/renderer.h"

namespace eng {

void makeQuad(Vertex out[4], const Affine& t, Size size, bool flipX, bool flipY, Color3B tint, int opacity) {
    const float w = size.width, h = size.height;
    constexpr float k = 1.0f / 255.0f;
    const float a = float(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity) * k;
    const float ka = k * a;
    const float r = float(tint.r) * ka, g = float(tint.g) * ka, b = float(tint.b) * ka;
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    // v = 0 is the picture's top row, which belongs at the quad's upper edge.
    const float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    // Corners written out one by one: small arrays here cost store-forwarding stalls per sprite.
    const float ax = t.a * w, bx = t.b * w, cy = t.c * h, dy = t.d * h;
    auto put = [&](Vertex& v, float x, float y, float u, float tv) {
        v.x = x;
        v.y = y;
        v.u = u;
        v.v = tv;
        v.r = r;
        v.g = g;
        v.b = b;
        v.a = a;
    };
    put(out[0], t.tx, t.ty, u0, vBottom);
    put(out[1], t.tx + ax, t.ty + bx, u1, vBottom);
    put(out[2], t.tx + cy, t.ty + dy, u0, vTop);
    put(out[3], t.tx + ax + cy, t.ty + bx + dy, u1, vTop);
}

bool quadOutside(const Vertex q[4], float w, float h) {
    if (w <= 0 || h <= 0) return false;  // no area known yet: draw as asked
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = q[i].x < x0 ? q[i].x : x0;
        x1 = q[i].x > x1 ? q[i].x : x1;
        y0 = q[i].y < y0 ? q[i].y : y0;
        y1 = q[i].y > y1 ? q[i].y : y1;
    }
    return x1 < 0 || y1 < 0 || x0 > w || y0 > h;
}

}  // namespace eng
