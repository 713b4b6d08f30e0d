#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <memory>

#include "engine/render/null_renderer.h"
#include "engine/scene/stage.h"
#include "hosts/headless/script_driver.h"

namespace {
// The null renderer until headless GL is wired in; it still reads pictures for their sizes.
std::unique_ptr<eng::Renderer> makeRenderer(const HostOptions&) { return std::make_unique<eng::NullRenderer>(); }
}  // namespace

int runHeadlessHost(const HostOptions& options) {
    ScriptDriver driver(options.script);
    if (!driver.load(options.script)) {
        std::fprintf(stderr, "%s\n", driver.message().c_str());
        return 2;
    }
    if (!prepareEngine(options)) return 1;
    static std::unique_ptr<eng::Renderer> renderer;
    renderer = makeRenderer(options);
    eng::Stage::shared().setRenderer(renderer.get());
    if (!launchApplication(options)) return 1;
    const int result = driver.run();
    std::fflush(stdout);
    return result;
}
