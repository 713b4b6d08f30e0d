#pragma once
// The key-value settings store: booleans and floats by key, kept in the writable directory.
// A damaged file reads as empty with one log line; flush is atomic, and two copies of the game
// flushing one store at once both succeed (each through a temporary of its own), the store whole
// as one of them wrote it.
#include <map>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    static Settings& shared();

    // Reads the store at path (missing: empty; damaged: empty, logged once).
    void load(const std::string& path);
    bool getBool(const std::string& key, bool fallback = false) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    void setBool(const std::string& key, bool value);
    void setFloat(const std::string& key, float value);
    bool has(const std::string& key) const;
    // Writes a temporary file and renames it over the store. False (and logged) on failure;
    // the values stay in memory and the game goes on.
    bool flush();
    void clear();

private:
    std::string path_;
    std::map<std::string, std::variant<bool, float>> values_;
};

}  // namespace eng
