#include "engine/base/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#if !defined(__EMSCRIPTEN__)
#include <sys/file.h>
#endif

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
// Links in the writable directory are never followed: whoever could plant one there must not
// make the game read or overwrite what it points at.
bool insideWritable(const std::string& path) {
    const std::string& w = writableDir();
    return !w.empty() && path.compare(0, w.size(), w) == 0;
}
constexpr const char* kTempMark = ".mp-tmp-";
constexpr size_t kTempRandom = 6;  // mkstemp's XXXXXX
// A temporary no writer holds and older than this is a killed write's.
constexpr int kLeftoverSeconds = 10;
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

bool Files::exists(const std::string& path) { return fileSize(path) >= 0; }

int64_t Files::fileSize(const std::string& path) {
    struct stat st {};
    if (path.empty()) return -1;
    const int rc = insideWritable(path) ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (rc != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

bool Files::readFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    if (path.empty()) return false;
    // Non-blocking, so a pipe planted at the name cannot hold the game up before the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (insideWritable(path) ? O_NOFOLLOW : 0));
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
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

namespace {
// Writes data to a new hidden temporary beside path and syncs it; the temporary stays open and
// locked in fd until the caller has put it in place. 0, or errno's value with nothing left behind
// (failed then names what failed).
int writeTemporary(const std::string& path, const void* data, size_t size, std::string& tmp, int& fd) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = dir + "." + base + kTempMark + std::string(kTempRandom, 'X');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    tmp = name;
    if (fd < 0) return errno;
#if !defined(__EMSCRIPTEN__)
    // Held until the file is in place: clearLeftovers leaves it alone while its writer lives.
    ::flock(fd, LOCK_EX);
#endif
    // mkstemp makes it private; pictures and settings are read by the user's other programs.
    errno = 0;
    const bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, data, size) && ::fsync(fd) == 0;
    if (ok) return 0;
    const int err = errno ? errno : EIO;
    ::unlink(tmp.c_str());
    ::close(fd);
    fd = -1;
    return err;
}

// Ends a temporary's write: closes it, and removes it when it was not put in place.
int finishTemporary(const std::string& tmp, int fd, bool placed) {
    int err = 0;
    if (!placed) ::unlink(tmp.c_str());
    if (::close(fd) != 0) err = errno;
    return err;
}

// Puts tmp at target unless something is there already; 0, EEXIST or another errno value.
int claim(const std::string& tmp, const std::string& target) {
#if !defined(__EMSCRIPTEN__)
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // File systems without the exclusive rename: a hard link is made only where no name is.
    if (::link(tmp.c_str(), target.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP && errno != EMLINK) return errno;
#endif
    // Neither (a page's memory, which no other program shares): a check, then the rename.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    return std::rename(tmp.c_str(), target.c_str()) == 0 ? 0 : errno;
}
}  // namespace

bool Files::writeFileAtomic(const std::string& path, const void* data, size_t size) {
    if (path.empty()) {
        log("files: refused to write a file with no valid name");
        return false;
    }
    std::string tmp;
    int fd = -1;
    int err = writeTemporary(path, data, size, tmp, fd);
    if (err) {
        log("files: cannot write %s: %s", tmp.c_str(), std::strerror(err));
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page's in-memory file system (emscripten 3.1's MEMFS) keeps a file that a rename
    // replaces in its table of names for good: a couple picture saved a thousand times kept a
    // thousand copies. There is no disk to keep whole there, so the old file goes first.
    ::unlink(path.c_str());
#endif
    const bool placed = std::rename(tmp.c_str(), path.c_str()) == 0;
    err = placed ? 0 : errno;
    finishTemporary(tmp, fd, placed);
    if (!placed) {
        log("files: cannot write %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    // The new file is in place; a directory that will not sync only weakens the guarantee.
    if (!syncDirectoryOf(path)) log("files: wrote %s but could not sync its directory: %s", path.c_str(), std::strerror(errno));
    changed(path);
    return true;
}

std::string Files::writeFileAsNew(const std::string& dir, const std::function<std::string(int)>& name, int tries,
                                  const void* data, size_t size, int* error) {
    auto fail = [&](int err) {
        if (error) *error = err;
        return std::string();
    };
    const std::string first = join(dir, name(1));
    if (first.empty()) return fail(EINVAL);
    std::string tmp;
    int fd = -1;
    if (const int err = writeTemporary(first, data, size, tmp, fd)) return fail(err);
    // One temporary, claimed under each name in turn until one is free.
    int err = EEXIST;
    std::string placedAt;
    for (int n = 1; n <= tries && err == EEXIST; ++n) {
        const std::string target = n == 1 ? first : join(dir, name(n));
        err = target.empty() ? EINVAL : claim(tmp, target);
        if (!err) placedAt = target;
    }
    finishTemporary(tmp, fd, !err);
    if (err) return fail(err);
    if (!syncDirectoryOf(placedAt))
        log("files: wrote %s but could not sync its directory: %s", placedAt.c_str(), std::strerror(errno));
    changed(placedAt);
    return placedAt;
}

std::vector<std::string> Files::list(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.emplace_back(e->d_name);
    ::closedir(d);
    return out;
}

int Files::clearLeftovers(const std::string& dir, const std::string& oldPrefix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    const std::string base = withSeparator(dir);
    const size_t markLen = std::strlen(kTempMark);
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const size_t mark = name.rfind(kTempMark);
        const bool temporary = name.size() > 1 && name[0] == '.' && mark != std::string::npos &&
                               name.size() == mark + markLen + kTempRandom;
        const bool old = !temporary && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
                         name.compare(0, oldPrefix.size(), oldPrefix) == 0 && name[0] != '.';
        if (!temporary && !old) continue;
        const std::string path = base + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (temporary) {
            if (now - st.st_mtime < kLeftoverSeconds) continue;
#if !defined(__EMSCRIPTEN__)
            // A writer still holds it: another copy of the game writing now.
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0) continue;
            const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (free && ::unlink(path.c_str()) == 0) ++removed;
            ::close(fd);
            continue;
#endif
        }
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    if (removed) log("files: cleared %d unfinished file%s left in %s", removed, removed == 1 ? "" : "s", dir.c_str());
    return removed;
}

bool Files::remove(const std::string& path) {
    const bool ok = !path.empty() && std::remove(path.c_str()) == 0;
    if (ok) changed(path);
    return ok;
}

void Files::setChangeHook(std::function<void(const std::string& path)> hook) { changeHook() = std::move(hook); }

}  // namespace eng
