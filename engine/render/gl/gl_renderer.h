#pragma once
// The GLES 2 backend.
#include <memory>

#include "engine/render/renderer.h"

namespace eng {

// For a window whose GL context is current. Null (reason logged) when shaders fail to build.
std::unique_ptr<Renderer> createGLRenderer();
enum class GLFailure { None, NoContext, Shader };
// Headless drawing through an EGL pbuffer (or SDL's offscreen driver) of the given window size.
// Null, with one log line saying why, when no GL can be had; the host then uses the null renderer.
// failure, when given, tells a missing context (fall back) from a broken shader (give up).
// deferFrames: window frames are drawn only when read back (scripted runs); canvases draw at once.
std::unique_ptr<Renderer> createHeadlessGLRenderer(int width, int height, GLFailure* failure = nullptr,
                                                   bool deferFrames = false);
// Destroys a headless renderer's GL context and draws on in a new one, as a device that loses its
// GL does: every name of the old context is gone, and the renderer rebuilds what it draws
// (Renderer::loseContext). False for any other renderer, and with a log line when no new context
// can be made (nothing is drawn then).
bool replaceHeadlessContext(Renderer& renderer);

}  // namespace eng
