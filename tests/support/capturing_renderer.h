#pragma once
// A null renderer that keeps the quads of the last frame (or of draws made on it directly), to
// look at what would be drawn one quad at a time.
#include <cmath>
#include <vector>

#include "engine/render/null_renderer.h"

class CapturingRenderer : public eng::NullRenderer {
public:
    std::vector<eng::Vertex> vertices;
    eng::BlendFunc blend;  // of the last batch
    int calls = 0;
    void beginFrame(const eng::WindowFrame& frame) override {
        NullRenderer::beginFrame(frame);
        vertices.clear();
        calls = 0;
    }
    void drawQuads(const eng::Texture* t, eng::BlendFunc b, const eng::Vertex* v, size_t n) override {
        NullRenderer::drawQuads(t, b, v, n);
        vertices.insert(vertices.end(), v, v + n * 4);
        blend = b;
        ++calls;
    }
    size_t quads() const { return vertices.size() / 4; }
    eng::Vec2 centre(size_t quad) const {
        const eng::Vertex* q = &vertices[quad * 4];
        return {(q[0].x + q[3].x) / 2, (q[0].y + q[3].y) / 2};
    }
    float width(size_t quad) const {
        const eng::Vertex* q = &vertices[quad * 4];
        return std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
    }
};
