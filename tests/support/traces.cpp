/*
 * Filters the engine's log history and the audio backend's recorded calls by their text. The
 * counting functions work on the lists the others return, and each call scans afresh, so results
 * follow whatever has been recorded by then.
 */
#include "tests/support/traces.h"

#include <algorithm>

#include "engine/base/log.h"

namespace traces {

std::vector<std::string> logLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& line : eng::logHistory())
        if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

int logCount(const std::string& text) { return int(logLines(text).size()); }

std::vector<std::string> effectsPlayed(const eng::RecordingAudio& audio) {
    std::vector<std::string> files;
    const std::string prefix = "playEffect ";
    for (const auto& call : audio.calls()) {
        // Searching backwards from position 0 can match only at the start.
        if (call.rfind(prefix, 0) != 0) continue;
        std::string rest = call.substr(prefix.size());
        // "playEffect a.ogg loop=0" yields "a.ogg"; without " loop=" the whole rest is kept.
        files.push_back(rest.substr(0, rest.find(" loop=")));
    }
    return files;
}

int effectCount(const eng::RecordingAudio& audio, const std::string& file) {
    const auto played = effectsPlayed(audio);
    return int(std::count(played.begin(), played.end(), file));
}

std::vector<std::string> activityCalls() {
    std::vector<std::string> calls;
    for (const auto& line : eng::logHistory())
        if (line.rfind("AppActivity.", 0) == 0) calls.push_back(line);
    return calls;
}

int advertCount() {
    const auto calls = activityCalls();
    // Compares whole lines, so one with anything after the brackets is not counted.
    return int(std::count(calls.begin(), calls.end(), "AppActivity.ShowFullScreenAd()"));
}

}  // namespace traces
