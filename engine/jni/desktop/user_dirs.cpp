/*
 * Finds the user's pictures folder by scanning user-dirs.dirs line by line, falling back to
 * Pictures under home when the file cannot be opened or holds no usable setting.
 */
#include "engine/jni/desktop/user_dirs.h"

#include <fstream>

namespace eng::jni {

std::string picturesFolder(const std::string& home, const std::string& configHome) {
    const std::string fallback = home + "/Pictures";
    std::ifstream in((configHome.empty() ? home + "/.config" : configHome) + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(in, line)) {
        // XDG_PICTURES_DIR="$HOME/Photos" or an absolute path; anything else is not a setting.
        const std::string key = "XDG_PICTURES_DIR=\"";
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
        const size_t open = at + key.size(), close = line.find('"', open);
        if (close == std::string::npos) continue;
        std::string value = line.substr(open, close - open);
        // With home /home/u, "$HOME/Photos" becomes /home/u/Photos. The test of the sixth
        // character keeps "$HOMEX/a" from matching; it is then skipped for not starting with a
        // slash.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        found = value;  // the last setting wins
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found.empty() ? fallback : found;
}

}  // namespace eng::jni
