#pragma once
// The debug log: one line per call on stderr, flushed at once (stdout is left to what was asked
// for). Lines are kept so the driver can check them, details too; a host that runs for hours
// bounds how many are kept.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of detail (a touch's end, an advert call, a start-up banner): kept like any other, but
// printed only when the log is verbose.
void logDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogVerbose(bool verbose);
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
// Lines are also printed to stderr unless this is switched off (tests stay quiet).
void setLogEcho(bool echo);

}  // namespace eng
