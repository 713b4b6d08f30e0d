// mandapora: the desktop window by default, the scripted headless driver with --headless.
#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/render/picture_writer.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/headless/headless_host.h"
#include "hosts/host_common.h"

// What --help adds to the usage: every option, the keys, the exit status. The man page says the
// same (packaging/mandapora.6); install_layout_and_run checks the two name the same options.
constexpr const char* kHelp =
    "\n"
    "A children's dress-up game around an Indian wedding, in a window; or, with --headless,\n"
    "a driver script run without one. A value follows its option or an '='\n"
    "(--size 600x1000, --size=600x1000).\n"
    "\n"
    "  --size WxH          the window's size in pixels (default: 3:5, as large as fits the\n"
    "                      screen; headless 768x1024)\n"
    "  --fullscreen        starts in full screen\n"
    "  --data-dir DIR      where the settings are kept (default: $XDG_DATA_HOME/mandapora,\n"
    "                      else ~/.local/share/mandapora); photos go to the Pictures folder\n"
    "  --assets DIR        the pictures and sounds (default: next to the program, then\n"
    "                      ../share/mandapora/assets from it)\n"
    "  --seed N            seeds the random choices (0 to 4294967295), for a game that\n"
    "                      plays the same way again\n"
    "  --verbose           also prints the log's details to stderr (touches, advert calls)\n"
    "  --headless          no window: runs the --script FILE, then exits\n"
    "  --script FILE       the driver script to run headless (tap, drag, wait, expect, shot...)\n"
    "  --frame-times FILE  headless: writes each frame's CPU and wall time, draw calls,\n"
    "                      texture memory and scene to FILE, frames paced at 1/60 s\n"
    "  --version           prints the version and exits\n"
    "  -h, --help          prints this help and exits\n"
    "\n"
    "Keys: Escape or Backspace is the back key (on the title screen it asks whether to leave);\n"
    "F11 switches full screen on and off. The mouse is a finger.\n"
    "\n"
    "Exit status: 0 when done; 1 when the game cannot start (no display, no pictures, a data\n"
    "folder that cannot be made) or a script's expect fails; 2 for a bad command line or script.\n";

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
        std::fputs(kHelp, stdout);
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
