#pragma once
// The writable directory and the asset directory. Names from the game are fixed, but no name may
// escape its directory: anything with a path separator or "..", or an empty name, is refused, and
// no link inside the writable directory is followed when reading.
// Every write goes through a temporary of a unique, hidden name beside its target
// (".<name>.mp-tmp-XXXXXX"), locked while it is written, so two copies of the game writing the
// same file never meet in one temporary, and a leftover of a killed write can be told from one
// in progress.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    // Creates the directory if needed; false when it cannot be created.
    static bool setWritableDir(const std::string& dir);
    // Ends with a separator, so the game appends a file name to it.
    static const std::string& writablePath();
    static void setAssetDir(const std::string& dir);
    static const std::string& assetDir();

    // Full path of a name inside a directory, or "" when the name would escape it.
    static std::string join(const std::string& dir, const std::string& name);
    static std::string assetPath(const std::string& name) { return join(assetDir(), name); }
    static std::string writableFile(const std::string& name) { return join(writablePath(), name); }

    static bool exists(const std::string& path);
    // Bytes in a regular file, or -1 when there is none (a link inside the writable directory is
    // none).
    static int64_t fileSize(const std::string& path);
    // False when the file cannot be read, is not a plain file (a pipe never blocks it), or holds
    // more than limit bytes (nothing past the limit is read, so a huge file costs no memory).
    static bool readFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);
    // Writes to a temporary file beside the target, syncs it, renames it over the target and
    // syncs the directory, so a power cut leaves the old file or the new one. False (and logged,
    // naming the file that failed) when the directory is read-only or full.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size);
    // Writes a new file in dir under the first of name(1), name(2), ... (up to `tries`) that no
    // file holds, claimed atomically: a name taken meanwhile by another writer is never
    // replaced. The new path; "" with errno's value in *error (EEXIST: every name taken) and
    // nothing logged, so the caller says once what failed.
    static std::string writeFileAsNew(const std::string& dir, const std::function<std::string(int)>& name, int tries,
                                      const void* data, size_t size, int* error);
    // Removes what killed writes of ours left in dir: temporaries no writer holds, and the plain
    // files an older version left as "<prefix>...tmp" (prefix "" for any). Links and folders are
    // never touched. The number removed.
    static int clearLeftovers(const std::string& dir, const std::string& oldPrefix);
    static bool remove(const std::string& path);
    // The names in a directory, in no order ("." and ".." left out); none when it cannot be read.
    static std::vector<std::string> list(const std::string& dir);
    // Runs after every file written or removed, with its path (the web page then writes that one
    // file to the browser's storage, or removes it there).
    static void setChangeHook(std::function<void(const std::string& path)> hook);
};

}  // namespace eng
