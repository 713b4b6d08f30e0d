#pragma once
// The writable directory and the asset directory. Names from the game are fixed, but no name may
// escape its directory: anything with a path separator or "..", or an empty name, is refused.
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
    static bool readFile(const std::string& path, std::vector<uint8_t>& out);
    // Writes to a temporary file beside the target, then renames it over the target.
    // False (and logged) when the directory is read-only or full.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size);
    static bool remove(const std::string& path);
    // Runs after every file written or removed (the web page then copies the writable directory
    // to the browser's storage).
    static void setChangeHook(std::function<void()> hook);
};

}  // namespace eng
