#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <memory>

#include "engine/base/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/stage.h"
#include "hosts/headless/frame_times.h"
#include "hosts/headless/script_driver.h"

namespace {
// Headless GL when the machine has it (so `shot` works); without any GL, the null renderer, which
// still reads pictures for their sizes. A GL that is there but cannot build its shader is a fault.
std::unique_ptr<eng::Renderer> makeRenderer(const HostOptions& o, bool& broken) {
    eng::GLFailure failure = eng::GLFailure::None;
    // Frames are drawn only when a shot reads them: scripts run at the null renderer's pace.
    if (auto gl = eng::createHeadlessGLRenderer(o.width, o.height, &failure, true)) return gl;
    if (failure == eng::GLFailure::Shader) {
        broken = true;
        return nullptr;
    }
    eng::log("headless: no GL here, drawing with the null renderer (shot writes nothing)");
    return std::make_unique<eng::NullRenderer>();
}
}  // namespace

int runHeadlessHost(const HostOptions& options) {
    ScriptDriver driver(options.script);
    if (!driver.load(options.script)) {
        std::fprintf(stderr, "%s\n", driver.message().c_str());
        return 2;
    }
    if (!prepareEngine(options)) return 1;
    static std::unique_ptr<eng::Renderer> renderer;
    bool broken = false;
    renderer = makeRenderer(options, broken);
    if (broken) {
        std::fprintf(stderr, "mandapora: the GL renderer could not be built (see the GL line above)\n");
        return 1;
    }
    eng::Stage::shared().setRenderer(renderer.get());
    frametimes::start(options.frameTimes);
    if (!launchApplication(options)) return 1;
    const int result = driver.run();
    frametimes::finish();
    std::fflush(stdout);
    return result;
}
