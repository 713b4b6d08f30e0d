#include "engine/base/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace eng {
namespace {
std::function<void(const std::string&)>& changeHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
void changed(const std::string& path) {
    if (changeHook()) changeHook()(path);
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
    return withSeparator(dir) + name;
}

bool Files::exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int64_t Files::fileSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

bool Files::readFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (n > limit - out.size()) {
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    if (!ok) std::vector<uint8_t>().swap(out);
    return ok;
}

namespace {
bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// A rename is durable only once the directory that holds it is on disk.
bool syncDirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

bool Files::writeFileAtomic(const std::string& path, const void* data, size_t size) {
    if (path.empty()) {
        log("files: refused to write a file with no valid name");
        return false;
    }
    const std::string tmp = path + ".tmp";
    // A leftover that is not a plain file (a directory, a link, a device) would refuse every
    // later write: it is ours, so it goes.
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(tmp, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::none) {
        std::filesystem::remove_all(tmp, ec);
        if (ec) {
            log("files: cannot write %s: %s is in the way and cannot be removed: %s", path.c_str(), tmp.c_str(),
                ec.message().c_str());
            return false;
        }
        log("files: cleared %s out of the way", tmp.c_str());
    }
    // A new file, never one reached through a leftover link.
    if (type == std::filesystem::file_type::regular) ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        log("files: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* failed = tmp.c_str();
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
#ifdef __EMSCRIPTEN__
    // The page's in-memory file system (emscripten 3.1's MEMFS) keeps a file that a rename
    // replaces in its table of names for good: a couple picture saved a thousand times kept a
    // thousand copies. There is no disk to keep whole there, so the old file goes first.
    if (ok) ::unlink(path.c_str());
#endif
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
        failed = path.c_str();
    }
    if (!ok) {
        log("files: cannot write %s: %s", failed, std::strerror(err));
        std::remove(tmp.c_str());
        return false;
    }
    // The new file is in place; a directory that will not sync only weakens the guarantee.
    if (!syncDirectoryOf(path)) log("files: wrote %s but could not sync its directory: %s", path.c_str(), std::strerror(errno));
    changed(path);
    return true;
}

bool Files::remove(const std::string& path) {
    const bool ok = !path.empty() && std::remove(path.c_str()) == 0;
    if (ok) changed(path);
    return ok;
}

void Files::setChangeHook(std::function<void(const std::string& path)> hook) { changeHook() = std::move(hook); }

}  // namespace eng
