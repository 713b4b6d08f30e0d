#pragma once
// What a run leaves behind to look at, for every fixture: the lines logged, the effects the
// recording audio backend was asked to play, and the desktop activity's calls (which it logs).
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace traces {

// Lines logged since the history was last cleared that contain text.
std::vector<std::string> logLines(const std::string& text);
int logCount(const std::string& text);

// Effect files started, in order, and how often one file was.
std::vector<std::string> effectsPlayed(const eng::RecordingAudio& audio);
int effectCount(const eng::RecordingAudio& audio, const std::string& file);

// The desktop activity's calls as logged ("AppActivity.openURL()"), and the full-screen adverts
// among them.
std::vector<std::string> activityCalls();
int advertCount();

}  // namespace traces
