// mandapora: the desktop window by default, the scripted headless driver with --headless.
#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/render/picture_writer.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/headless/headless_host.h"
#include "hosts/host_common.h"

// Stands in until the desktop host is linked in; the real definition replaces this one.
__attribute__((weak)) int runDesktopHost(const HostOptions&) {
    std::fprintf(stderr, "mandapora: desktop window not built yet; use --headless --script FILE\n");
    return 1;
}

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "mandapora: %s\n%s", error.c_str(), kHostUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kHostUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("mandapora %s\n", kHostVersion);
        return 0;
    }
    eng::setLogVerbose(options.verbose);
    const int status = options.headless ? runHeadlessHost(options) : runDesktopHost(options);
    // A photo saved in the last frames is still being written: finish it before exiting.
    eng::PictureWriter::shared().waitIdle();
    return status;
}
