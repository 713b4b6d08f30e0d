/*
 * Each guard changes process or directory state in its constructor and undoes it in its
 * destructor, so the fault lasts exactly one scope. The resource limits apply to the whole
 * process, so guards of the same kind must nest: each restores what it found.
 */
#include "tests/support/storage_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

FullDevice::FullDevice(rlim_t bytes) {
    // Past the limit the kernel also sends SIGXFSZ, which would end the test.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit drops; an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDevice::~FullDevice() {
    // The limit goes first, so no write can exceed it once the old signal handler is back.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

namespace {
bool setImmutable(const std::string& dir, bool on) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changing one bit of the flags just read keeps the directory's other attributes.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Whether a new file can still be made there.
bool writable(const std::string& dir) {
    const std::string probe = dir + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
}  // namespace

ReadOnlyDirectory::ReadOnlyDirectory(std::string dir) : dir_(std::move(dir)) {
    if (::geteuid() == 0) {
        immutable_ = setImmutable(dir_, true);
    } else {
        ::chmod(dir_.c_str(), 0555);
    }
    // Tried with a real file, since either call above may fail unnoticed.
    ok_ = !writable(dir_);
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
    // The flag must be cleared first: an immutable directory refuses chmod.
    if (immutable_) setImmutable(dir_, false);
    ::chmod(dir_.c_str(), 0755);
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {
// What this process has mapped now (VmSize).
size_t addressSpaceBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    size_t kb = 0;
    // Reads word by word: "VmSize: 2048 kB" gives 2048, returned as 2097152 bytes.
    while (in >> key)
        if (key == "VmSize:" && in >> kb) break;
    return kb << 10;
}
}  // namespace
#endif

MemoryLimit::MemoryLimit(size_t extraBytes) {
    getrlimit(RLIMIT_AS, &saved_);
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit = saved_;
    limit.rlim_cur = rlim_t(addressSpaceBytes() + extraBytes);
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)extraBytes;
#endif
}

MemoryLimit::~MemoryLimit() { setrlimit(RLIMIT_AS, &saved_); }
