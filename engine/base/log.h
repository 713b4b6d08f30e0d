#pragma once
// The debug log: one line per call on stdout, flushed at once. Lines are kept so the driver can
// check them; a host that runs for hours bounds how many are kept.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The lines kept, oldest first: every line since start (or since clearLogHistory) unless a limit
// is set. A copy, taken under the log's lock, so other threads may go on logging.
std::vector<std::string> logHistory();
// Lines logged since start (or since clearLogHistory), kept or not: an index into the history.
size_t logLineCount();
// The kept lines from index first (as logLineCount counts) on.
std::vector<std::string> logLinesSince(size_t first);
void clearLogHistory();
// Keeps only the last maxLines lines (0: all of them).
void setLogHistoryLimit(size_t maxLines);
// Lines are also printed to stdout unless this is switched off (tests stay quiet).
void setLogEcho(bool echo);

}  // namespace eng
