/*
 * Turns a command line into a running game in three steps, for a host to call in order.
 * parseHostOptions fills a HostOptions or gives an error text; prepareEngine uses it to set the
 * asset and data folders, settings, desktop activity and random seed; launchApplication then
 * starts the game at the chosen window size. The last two print their own failures to stderr and
 * return false, while the parser leaves printing to its caller. The background and foreground
 * calls pass a host's state changes on to the application, if one exists.
 */
#include "hosts/host_common.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/launch.h"
#include "engine/base/application.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/jni/desktop/desktop_activity.h"
#include "engine/jni/desktop/user_dirs.h"
#include "engine/scene/stage.h"

#ifndef MP_DEFAULT_ASSET_DIR
#define MP_DEFAULT_ASSET_DIR ""
#endif
#ifndef MP_VERSION
#error "the build defines MP_VERSION"
#endif

const char* const kHostUsage =
    "usage: mandapora [--size WxH] [--fullscreen] [--data-dir DIR] [--assets DIR] [--seed N] [--verbose]\n"
    "       mandapora --headless --script FILE [--size WxH] [--data-dir DIR] [--assets DIR] [--seed N]\n"
    "                 [--frame-times FILE] [--verbose]\n"
    "       mandapora --version | --help\n";
const char* const kHostVersion = MP_VERSION;

namespace {
// Takes decimal digits only, and leaves out untouched on failure. The digit check comes first
// because strtoull itself would accept leading spaces and a sign, turning "-1" into a huge number.
// Twenty characters is the length of the largest 64-bit value, 18446744073709551615.
bool parseUInt(const std::string& s, uint64_t max, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    // strtoull sets errno on overflow but never clears it, so an older error would otherwise
    // refuse a good number. 99999999999999999999 passes the length check and is caught here as
    // ERANGE.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end || v > max) return false;
    out = v;
    return true;
}

// The /proc link names the real executable even when argv0 is a bare name found through PATH,
// which absolute() would wrongly place in the current folder.
std::string programDir(const std::string& argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

// The user's own ($XDG_DATA_HOME, else ~/.local/share, the home from the password database when
// $HOME is unset): never a fixed folder other users could prepare.
std::string defaultDataDir() { return eng::jni::dataFolder() + "/mandapora"; }
}  // namespace

bool parseHostOptions(int argc, char** argv, HostOptions& out, std::string& error) {
    // Starts from the defaults, so nothing from an earlier call survives. A repeated option
    // overwrites the earlier one, and after a false return out may be partly filled.
    out = HostOptions{};
    out.program = argc > 0 ? argv[0] : "mandapora";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --name=value is --name value.
        std::string inlineValue;
        bool hasInline = false;
        // Cuts at the first '=' only, so --data-dir=/tmp/a=b yields /tmp/a=b. From here a is the
        // bare name, which the comparisons and the error texts rely on.
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasInline = true;
        }
        bool valueTaken = false;
        // Takes the inline value if there is one, else the next argument, moving i past it so the
        // loop does not read it as an option.
        auto value = [&](std::string& v) {
            valueTaken = true;
            if (hasInline) {
                v = inlineValue;
                return true;
            }
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--frame-times") {
            if (!value(out.frameTimes)) return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(out.assetDir)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // "1280x720" splits at index 4 into 1280 and 720. "1280x720x2" fails because the
            // second part, "720x2", is not all digits; "x720" fails on its empty width.
            const auto x = v.find('x');
            uint64_t w = 0, h = 0;
            if (x == std::string::npos || !parseUInt(v.substr(0, x), 16384, w) ||
                !parseUInt(v.substr(x + 1), 16384, h) || w == 0 || h == 0) {
                error = "--size wants WxH in pixels, got " + v;
                return false;
            }
            out.width = int(w);
            out.height = int(h);
            out.sizeGiven = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            uint64_t s = 0;
            if (!parseUInt(v, UINT32_MAX, s)) {
                error = "--seed wants an unsigned 32-bit number, got " + v;
                return false;
            }
            out.seed = uint32_t(s);
            out.seedGiven = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
        // Catches forms such as --verbose=1: the branch above has set the flag, but nobody asked
        // for the value.
        if (hasInline && !valueTaken) {
            error = a + " takes no value";
            return false;
        }
    }
    // Checked after the loop because --script may follow --headless. Help and version need no
    // script.
    if (out.headless && out.script.empty() && !out.help && !out.version) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

bool prepareEngine(const HostOptions& o, std::function<void(const eng::jni::SavedPicture&)> announce) {
#if defined(__GLIBC__)
    // Pictures and canvases are megabytes each: a fixed threshold keeps them in their own
    // mappings, handed back when freed, instead of glibc raising it and keeping freed pictures
    // in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::error_code ec;
    std::string assets = o.assetDir;
    if (assets.empty()) {
        // Next to the program, then where an installed one keeps them, then the source tree's.
        const std::filesystem::path dir = programDir(o.program);
        assets = (dir / "assets").string();  // named in the message when none is there
        // The first existing folder wins. For /usr/bin/mandapora the order is /usr/bin/assets,
        // /usr/share/mandapora/assets, then the built-in path.
        for (const std::string& candidate : {(dir / "assets").string(),
                                            (dir.parent_path() / "share/mandapora/assets").string(),
                                            std::string(MP_DEFAULT_ASSET_DIR)}) {
            if (!candidate.empty() && std::filesystem::is_directory(candidate, ec)) {
                assets = candidate;
                break;
            }
        }
    }
    // Also covers a folder given with --assets, which skips the search. Passing ec makes a failed
    // lookup count as no directory instead of throwing.
    if (!std::filesystem::is_directory(assets, ec)) {
        std::fprintf(stderr, "mandapora: the asset directory %s does not exist (build the assets target, or pass --assets DIR)\n",
                     assets.c_str());
        return false;
    }
    eng::Files::setAssetDir(assets);
    eng::logDetail("files: pictures and sounds from %s", assets.c_str());

    const std::string data = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (!eng::Files::setWritableDir(data)) {
        std::fprintf(stderr, "mandapora: cannot create the data directory %s\n", data.c_str());
        return false;
    }
    // An unwritable folder is only logged, and the start goes on.
    if (::access(data.c_str(), W_OK) != 0)
        eng::log("files: the data directory %s is read-only; nothing will be saved", data.c_str());
    eng::Files::clearLeftovers(data, "");
    // Must follow setWritableDir, since writableFile is given just a file name.
    eng::Settings::shared().load(eng::Files::writableFile("settings.txt"));
    eng::jni::installDesktopActivity(o.headless, std::move(announce));

    uint32_t seed = o.seed;
    // Without --seed the low 32 bits of the steady clock serve, so runs differ. The separate
    // seedGiven flag keeps --seed 0 a valid choice.
    if (!o.seedGiven) seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::seedRandom(seed);
    return true;
}

// True only for Launched; every other result prints a message and returns false.
bool launchApplication(const HostOptions& o) {
    LaunchPlan plan;
    plan.window = {float(o.width), float(o.height)};
    switch (launchGame(std::move(plan))) {
        case LaunchResult::Launched: return true;
        case LaunchResult::NoApplication:
            std::fprintf(stderr, "mandapora: the game created no application object\n");
            return false;
        default:
            std::fprintf(stderr, "mandapora: the game did not finish launching\n");
            return false;
    }
}

// The touch is cancelled before the application hears of the change, so no drag stays open while
// it is in the background. This happens even when there is no application.
void enterBackground() {
    eng::Stage::shared().input().cancelActiveTouch();
    if (auto* app = eng::Application::instance()) app->applicationDidEnterBackground();
}

void enterForeground() {
    if (auto* app = eng::Application::instance()) app->applicationWillEnterForeground();
}
