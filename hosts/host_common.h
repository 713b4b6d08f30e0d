#pragma once
// What every host shares: its command line, the engine set-up (files, settings, random) and the
// launch sequence the platform would run.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/jni/desktop/desktop_activity.h"

struct HostOptions {
    bool headless = false;
    bool help = false;
    bool version = false;            // --version: print "mandapora <version>" and stop
    bool verbose = false;            // --verbose: print the log's details too
    std::string script;
    int width = 768, height = 1024;  // window pixels
    bool sizeGiven = false;          // --size; else the desktop window fits the screen
    bool fullscreen = false;         // --fullscreen (desktop)
    std::string dataDir;             // empty: the user's data directory
    std::string assetDir;            // empty: next to the program
    bool seedGiven = false;
    uint32_t seed = 1;
    std::string frameTimes;  // --frame-times FILE (headless): per-frame engine CPU
    std::string program;  // argv[0]
};

extern const char* const kHostUsage;
extern const char* const kHostVersion;

// False with a reason for an unknown option or a bad value. Options with a value take it as the
// next argument or after '=' (--size 600x1000, --size=600x1000).
bool parseHostOptions(int argc, char** argv, HostOptions& out, std::string& error);
// Asset and writable directories, the settings store, the desktop activity (announcing saved
// pictures through `announce`, when given), the random seed. False after printing one clear
// message when the asset directory is missing or the data directory cannot be created.
bool prepareEngine(const HostOptions& options,
                   std::function<void(const eng::jni::SavedPicture&)> announce = {});
// The launch (app/launch.h) in a window of the options' size, its failure said on stderr.
bool launchApplication(const HostOptions& options);
// Going to the background cancels a touch in progress; both are passed on to the application.
void enterBackground();
void enterForeground();
