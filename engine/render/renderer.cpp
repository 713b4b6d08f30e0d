#include "engine/render/renderer.h"

#include <cmath>

#include "engine/render/window_quads.h"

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

namespace {
// The rectangle round a quad's corners: x0, y0, x1, y1.
void quadBounds(const Vertex q[4], float& x0, float& y0, float& x1, float& y1) {
    x0 = x1 = q[0].x;
    y0 = y1 = q[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = q[i].x < x0 ? q[i].x : x0;
        x1 = q[i].x > x1 ? q[i].x : x1;
        y0 = q[i].y < y0 ? q[i].y : y0;
        y1 = q[i].y > y1 ? q[i].y : y1;
    }
}
}  // namespace

bool quadOutside(const Vertex q[4], float w, float h) {
    if (w <= 0 || h <= 0) return false;  // no area known yet: draw as asked
    float x0, y0, x1, y1;
    quadBounds(q, x0, y0, x1, y1);
    return x1 < 0 || y1 < 0 || x0 > w || y0 > h;
}

bool quadsOutside(const Vertex* quads, size_t quadCount, float w, float h) {
    for (size_t i = 0; i < quadCount; ++i)
        if (!quadOutside(quads + i * 4, w, h)) return false;
    return quadCount > 0;
}

namespace {
// Keeps the part of a convex polygon on one side of an axis line: coordinate axis (0 x, 1 y) at
// least (keepAbove) or at most at.
int clipPolygon(Vec2* poly, int n, int axis, float at, bool keepAbove) {
    Vec2 out[8];
    int m = 0;
    auto coord = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return keepAbove ? coord(p) >= at : coord(p) <= at; };
    for (int i = 0; i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        const bool ina = inside(a), inb = inside(b);
        if (ina) out[m++] = a;
        if (ina != inb) {
            const float t = (at - coord(a)) / (coord(b) - coord(a));
            Vec2 p = a + (b - a) * t;
            (axis == 0 ? p.x : p.y) = at;
            out[m++] = p;
        }
    }
    for (int i = 0; i < m; ++i) poly[i] = out[i];
    return m;
}
}  // namespace

float quadAreaWithin(const Vertex q[4], float w, float h) {
    if (w <= 0 || h <= 0) return 0;
    float x0, y0, x1, y1;
    quadBounds(q, x0, y0, x1, y1);
    if (x1 <= 0 || y1 <= 0 || x0 >= w || y0 >= h) return 0;
    // Wholly inside (most are): the parallelogram's area.
    if (x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h)
        return std::abs((q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x));
    // The quad as a polygon (its corners come in a Z), cut by each edge of the area in turn: a
    // convex quad gains at most one corner a cut.
    Vec2 poly[8] = {{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[3].x, q[3].y}, {q[2].x, q[2].y}};
    int n = 4;
    n = clipPolygon(poly, n, 0, 0, true);
    n = clipPolygon(poly, n, 0, w, false);
    n = clipPolygon(poly, n, 1, 0, true);
    n = clipPolygon(poly, n, 1, h, false);
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(std::abs(twice) / 2);
}

Renderer::Renderer() : windowQuads_(std::make_unique<WindowQuads>()) {}
Renderer::Renderer(Renderer&&) noexcept = default;
Renderer& Renderer::operator=(Renderer&&) noexcept = default;
Renderer::~Renderer() = default;

void Renderer::startWindowFrame(Size design) {
    drawCalls_ = quads_ = 0;
    statsArea_ = design;
    covered_ = 0;
    windowQuads_->start(design);
}

bool Renderer::keepWindowQuads(const Texture* texture, BlendFunc blend, const Vertex* v, size_t quadCount) {
    if (windowQuads_->keep(texture, blend, v, quadCount)) return true;
    countCovered(v, quadCount);
    return false;
}

void Renderer::countCovered(const Vertex* v, size_t quadCount) {
    for (size_t i = 0; i < quadCount; ++i) covered_ += quadAreaWithin(v + i * 4, statsArea_.width, statsArea_.height);
}

void Renderer::sendKeptQuads(const DrawKept& draw) { windowQuads_->send(draw); }

void Renderer::finishWindowFrame() {
    covered_ += windowQuads_->sentArea();
    windowQuads_->stop();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    const double area = double(statsArea_.width) * statsArea_.height;
    lastLayers_ = area > 0 ? float(covered_ / area) : 0;
}

}  // namespace eng
