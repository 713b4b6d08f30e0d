/*
 * Builds paths inside the asset and writable directories and reads, replaces and removes files.
 * The two directories and the change hook live in function-local statics, so they exist from their
 * first use. join answers a bad name with an empty path, and the file operations here treat an
 * empty path as failure, so callers can pass its result straight on. Successful writes and
 * removals end in changed, which runs the hook if one is set.
 */
#include "engine/base/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/base/log.h"

namespace eng {
namespace {
std::function<void()>& changeHook() {
    static std::function<void()> hook;
    return hook;
}
void changed() {
    if (changeHook()) changeHook()();
}
std::string& writableDir() {
    static std::string d;
    return d;
}
std::string& assetDirectory() {
    static std::string d;
    return d;
}
std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

bool Files::setWritableDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The outcome is judged by whether the directory exists now, so one that was already there
    // passes. On failure the earlier setting stays in place.
    if (!std::filesystem::is_directory(dir, ec)) return false;
    writableDir() = withSeparator(dir);
    return true;
}

const std::string& Files::writablePath() { return writableDir(); }

void Files::setAssetDir(const std::string& dir) { assetDirectory() = withSeparator(dir); }

const std::string& Files::assetDir() { return assetDirectory(); }

std::string Files::join(const std::string& dir, const std::string& name) {
    if (name.empty() || name == "." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    // With "data" or "data/" as the directory, "a.txt" gives "data/a.txt". An empty directory
    // gives the bare name.
    return withSeparator(dir) + name;
}

bool Files::exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Files::readFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, so the two are told apart here.
    // After an error, out may hold part of the file.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool Files::writeFileAtomic(const std::string& path, const void* data, size_t size) {
    if (path.empty()) {
        log("files: refused to write a file with no valid name");
        return false;
    }
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("files: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    // The data is forced to disk before the rename, so the target name does not come to stand for
    // contents that are not yet stored.
    if (ok) ok = ::fsync(fileno(f)) == 0;
    const int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        log("files: cannot write %s: %s", path.c_str(), std::strerror(err ? err : errno));
        std::remove(tmp.c_str());
    }
    if (ok) changed();
    return ok;
}

bool Files::remove(const std::string& path) {
    const bool ok = !path.empty() && std::remove(path.c_str()) == 0;
    if (ok) changed();
    return ok;
}

void Files::setChangeHook(std::function<void()> hook) { changeHook() = std::move(hook); }

}  // namespace eng
