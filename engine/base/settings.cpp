#include "engine/base/settings.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace eng {
namespace {
// File format: a header line, then one "b KEY 0|1" or "f KEY VALUE" a line. Keys have no spaces.
constexpr const char* kHeader = "mandapora-settings 1";
// A store holds a few keys, a few hundred bytes; anything past this is damage, and reading it
// whole could exhaust memory at every launch.
constexpr int64_t kMaxStoreBytes = 1 << 20;
}  // namespace

Settings& Settings::shared() {
    static Settings* s = new Settings;
    return *s;
}

void Settings::load(const std::string& path) {
    path_ = path;
    values_.clear();
    std::vector<uint8_t> bytes;
    const int64_t size = Files::fileSize(path);
    if (size < 0) return;
    const bool tooLarge = size > kMaxStoreBytes;
    if (tooLarge || !Files::readFile(path, bytes, size_t(kMaxStoreBytes))) {
        log("settings: %s is damaged (%s), starting with empty settings", path.c_str(),
            tooLarge ? "far larger than a store can be" : "it cannot be read");
        // Replaced at once, so the next launch does not meet it again.
        if (tooLarge) flush();
        return;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    std::map<std::string, std::variant<bool, float>> read;
    bool ok = static_cast<bool>(std::getline(in, line)) && line == kHeader;
    while (ok && std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string kind, key, value, extra;
        if (!(fields >> kind >> key >> value) || (fields >> extra)) {
            ok = false;
            break;
        }
        if (kind == "b" && (value == "0" || value == "1")) {
            read[key] = value == "1";
        } else if (kind == "f") {
            char* end = nullptr;
            const float f = std::strtof(value.c_str(), &end);
            if (!end || *end != '\0') {
                ok = false;
                break;
            }
            read[key] = f;
        } else {
            ok = false;
        }
    }
    if (!ok) {
        log("settings: %s is damaged, starting with empty settings", path.c_str());
        return;
    }
    values_ = std::move(read);
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto b = std::get_if<bool>(&it->second)) return *b;
    return std::get<float>(it->second) != 0;
}

float Settings::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto f = std::get_if<float>(&it->second)) return *f;
    return std::get<bool>(it->second) ? 1.0f : 0.0f;
}

void Settings::setBool(const std::string& key, bool value) { values_[key] = value; }
void Settings::setFloat(const std::string& key, float value) { values_[key] = value; }
bool Settings::has(const std::string& key) const { return values_.count(key) != 0; }

bool Settings::flush() {
    if (path_.empty()) {
        log("settings: no store file set, not written");
        return false;
    }
    std::string text = std::string(kHeader) + "\n";
    char buf[64];
    for (const auto& [key, value] : values_) {
        // One key a line, split at spaces: a key that would not read back is left out.
        if (key.empty() || key.find_first_of(" \t\r\n") != std::string::npos) {
            log("settings: key '%s' cannot be stored, left out", key.c_str());
            continue;
        }
        if (auto b = std::get_if<bool>(&value)) {
            text += "b " + key + (*b ? " 1\n" : " 0\n");
        } else {
            std::snprintf(buf, sizeof buf, " %.9g\n", double(std::get<float>(value)));
            text += "f " + key + buf;
        }
    }
    return Files::writeFileAtomic(path_, text.data(), text.size());
}

void Settings::clear() { values_.clear(); }

}  // namespace eng
