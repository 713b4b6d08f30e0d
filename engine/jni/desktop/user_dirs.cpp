/*
 * Finds the user's folders through GLib, or gives fixed paths in an Emscripten build. The Pictures
 * lookup first opens and reads the settings file itself, and only when that passes asks GLib,
 * which reads the file again on its own. The check therefore has to come before GLib's lookup, and
 * a file that fails it leads to "Pictures" under the home.
 */
#include "engine/jni/desktop/user_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/base/log.h"

#if !defined(__EMSCRIPTEN__)
#include <glib.h>
#endif

namespace eng::jni {

namespace {
// The file names a handful of folders; anything near this is not one.
constexpr off_t kMaxUserDirsBytes = 64 * 1024;
}  // namespace

bool userDirsUsable(const std::string& path, std::string& why) {
    // Non-blocking: a pipe at the name must not hold the game up here either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        why = std::strerror(errno);
        return false;
    }
    // Asks about the open descriptor, not the path, so the file judged is the one read below.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = std::strerror(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        why = "not a plain file";
    }
    if (ok && st.st_size > kMaxUserDirsBytes) {
        ok = false;
        why = "far larger than such a file is";
    }
    if (ok) {
        // The extra byte shows growth past the limit: with st_size 65536 the buffer holds 65537,
        // and filling it fails the check below.
        std::vector<char> bytes(size_t(st.st_size) + 1);
        size_t got = 0;
        // Declared outside the loop because its last value tells the end of the file (0) from a
        // read error (-1).
        ssize_t n = 0;
        while (got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0) got += size_t(n);
        if (n < 0 || got > size_t(kMaxUserDirsBytes)) {
            ok = false;
            why = n < 0 ? std::strerror(errno) : "far larger than such a file is";
        } else if (std::memchr(bytes.data(), '\0', got)) {
            // GLib would cut the line at it and save into a folder nobody named.
            ok = false;
            why = "it holds a NUL byte";
        }
    }
    ::close(fd);
    return ok;
}

#if !defined(__EMSCRIPTEN__)

std::string homeFolder() {
    std::string home = g_get_home_dir();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string dataFolder() { return g_get_user_data_dir(); }

std::string picturesFolder() {
    const std::string home = homeFolder();
    const std::string fallback = home + "/Pictures";
    const std::string file = std::string(g_get_user_config_dir()) + "/user-dirs.dirs";
    std::string why;
    if (!userDirsUsable(file, why)) {
        log("AppActivity: the desktop's folder settings %s are passed over (%s); pictures go to %s", file.c_str(),
            why.c_str(), fallback.c_str());
        return fallback;
    }
    // The string belongs to GLib and must not be freed; null means no such folder is set.
    const char* set = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
    std::string found = set ? set : "";
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    // Both sides have lost their trailing slashes by now, so a setting of the home with a '/'
    // after it still compares equal.
    if (found.empty() || found == home) return fallback;
    return found;
}

#else

std::string homeFolder() { return "/"; }
std::string dataFolder() { return "/data"; }
std::string picturesFolder() { return "/Pictures"; }

#endif

}  // namespace eng::jni
