#pragma once
// Storage and memory faults that hold even for root, who passes every permission check: a device
// that fills up, a directory that refuses new files and removals, and a phone's little memory.
#include <sys/resource.h>

#include <csignal>
#include <string>

// While it lives, a write that would take a file of this process past `bytes` fails with
// EFBIG, as a full device fails it with ENOSPC.
class FullDevice {
public:
    explicit FullDevice(rlim_t bytes = 0);
    ~FullDevice();
    FullDevice(const FullDevice&) = delete;
    FullDevice& operator=(const FullDevice&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

// While it lives, nothing can be created, renamed or removed in dir: the immutable flag for
// root, the permissions otherwise. ok() is false where neither works (some file systems).
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(std::string dir);
    ~ReadOnlyDirectory();
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = false, immutable_ = false;
};

// While it lives, this process can map only `extraBytes` more than it has now, as on a phone
// with little memory left. No limit under the address sanitizer, whose shadow memory needs room.
class MemoryLimit {
public:
    explicit MemoryLimit(size_t extraBytes);
    ~MemoryLimit();
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;

private:
    rlimit saved_{};
};
