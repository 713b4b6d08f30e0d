#pragma once
// A headless renderer's context lost for real, as a browser or a device loses it: the EGL context
// destroyed with every GL name in it, later a new one made, in which the host's part
// (Renderer::loseContext) runs with the old names, as a page's webglcontextrestored does.
#include <gtest/gtest.h>

#include "engine/render/gl/gl_renderer.h"

namespace pixels {

// The context is gone while this lives (nothing is drawn, nothing can be read back); back()
// brings a new one. The end of its scope brings it back too, so the renderer the tests share
// outlives a failed test.
class ContextGone {
public:
    explicit ContextGone(eng::Renderer& gl) : gl_(gl), gone_(eng::dropHeadlessContext(gl)) {
        EXPECT_TRUE(gone_) << "the context of a " << gl.backendName() << " renderer cannot be lost";
    }
    ~ContextGone() { back(); }
    ContextGone(const ContextGone&) = delete;
    ContextGone& operator=(const ContextGone&) = delete;

    void back() {
        if (!gone_) return;
        gone_ = false;
        EXPECT_TRUE(eng::restoreHeadlessContext(gl_)) << "no new context";
        gl_.loseContext();
    }

private:
    eng::Renderer& gl_;
    bool gone_;
};

// Gone and back between two frames.
inline void loseContextForReal(eng::Renderer& gl) { ContextGone(gl).back(); }

}  // namespace pixels
