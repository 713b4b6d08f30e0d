#pragma once
// The writable directory and the asset directory. Names from the game are fixed, but no name may
// escape its directory: anything with a path separator or "..", or an empty name, is refused.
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
    // Bytes in a regular file, or -1 when there is none.
    static int64_t fileSize(const std::string& path);
    // False when the file cannot be read, or holds more than limit bytes (nothing past the limit
    // is read, so a huge file costs no memory).
    static bool readFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);
    // Writes to a temporary file beside the target, syncs it, renames it over the target and
    // syncs the directory, so a power cut leaves the old file or the new one. Whatever is left at
    // the temporary's name (a directory, a link, a device) is cleared out of the way first.
    // False (and logged, naming the file that failed) when the directory is read-only or full.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size);
    static bool remove(const std::string& path);
    // Runs after every file written or removed, with its path (the web page then writes that one
    // file to the browser's storage, or removes it there).
    static void setChangeHook(std::function<void(const std::string& path)> hook);
};

}  // namespace eng
