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
// A headless renderer's context lost as a device loses it, for tests: dropHeadlessContext destroys
// the EGL context and every GL name in it (nothing draws or reads back meanwhile);
// restoreHeadlessContext makes a new one on the same surface, after which the host calls
// Renderer::loseContext() as a device's host does. False for any other renderer, or out of turn.
bool dropHeadlessContext(Renderer& renderer);
bool restoreHeadlessContext(Renderer& renderer);
// Both at once, then the renderer told (Renderer::loseContext): a context lost and back.
bool replaceHeadlessContext(Renderer& renderer);

}  // namespace eng
