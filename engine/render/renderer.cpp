#include "engine/render/renderer.h"

namespace eng {

void makeQuad(Vertex out[4], const Affine& t, Size size, bool flipX, bool flipY, Color3B tint, int opacity) {
    const float w = size.width, h = size.height;
    const float a = float(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity) / 255.0f;
    const float r = tint.r / 255.0f * a, g = tint.g / 255.0f * a, b = tint.b / 255.0f * a;
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    // v = 0 is the picture's top row, which belongs at the quad's upper edge.
    const float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    const float xs[4] = {0, w, 0, w};
    const float ys[4] = {0, 0, h, h};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {vBottom, vBottom, vTop, vTop};
    for (int i = 0; i < 4; ++i) {
        out[i].x = t.a * xs[i] + t.c * ys[i] + t.tx;
        out[i].y = t.b * xs[i] + t.d * ys[i] + t.ty;
        out[i].u = us[i];
        out[i].v = vs[i];
        out[i].r = r;
        out[i].g = g;
        out[i].b = b;
        out[i].a = a;
    }
}

}  // namespace eng
