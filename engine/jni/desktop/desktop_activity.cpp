/*
 * Answers the game's static activity calls on a desktop by opening pages through a child process
 * and copying pictures from the writable directory into a gallery folder. Each call is first
 * looked up in a fixed table, and only a match reaches the page or picture step. The returned bool
 * says that the method exists, not that its work succeeded; a picture's outcome goes out through
 * the log and the announce callback. At installation the built-in defaults come first and the
 * settings file is laid over them, all before the backend takes the configuration over.
 */
#include "engine/jni/desktop/desktop_activity.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/jni/desktop/user_dirs.h"

// POSIX leaves this for the program to declare. Through it the child gets the game's own
// environment, which holds the session variables xdg-open relies on.
extern char** environ;

namespace eng::jni {

namespace {

// Compared as a whole string, in JNI's slash form; the same name written with dots would not be
// found.
constexpr const char* kActivityClass = "org/korvel/cpp/AppActivity";

// In a JNI signature "()V" is no argument and no result. known() takes any other signature in the
// table as one string argument.
struct Method {
    const char* name;
    const char* signature;
};

// The activity's static methods, as the Android activity declares them.
constexpr Method kMethods[] = {
    {"openURL", "()V"},
    {"openPrivacyPolicy", "()V"},
    {"RateUs", "()V"},
    {"requestNewInterstitial", "()V"},
    {"ShowFullScreenAd", "()V"},
    {"ShowRewardedVideo", "()V"},
    {"openShare", "()V"},
    {"saveToGallary", "(Ljava/lang/String;)V"},
};

// Carriage returns count as blanks, so a settings file with CRLF line ends reads the same. For " a
// b\r" b is 1 and e is 3, and substr(1, 3) gives "a b"; a string of blanks alone gives "".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string userPicturesDir() { return picturesFolder() + "/Mandapora/"; }

// What a person can do about it: the three causes a player meets by name, anything else as the
// system words it.
std::string failureFor(int error) {
    switch (error) {
        case EROFS:
        case EACCES:
        case EPERM: return "the folder is read-only";
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "the disk is full";
        case ENOENT:
        case ENOTDIR: return "the folder is missing";
        case EEXIST: return "too many pictures were saved in one second";
        default: return std::strerror(error);
    }
}

}  // namespace

bool openWithDesktop(const std::string& target) {
#if defined(__EMSCRIPTEN__)
    // A page has no programs to start (the web activity opens a tab instead).
    log("AppActivity: cannot start a program from a page to open %s", target.c_str());
    return false;
#else
    std::string program = "xdg-open";
    // argv wants writable char pointers, hence the std::string for the program and the cast for
    // the target; posix_spawnp changes neither. The nullptr ends the list.
    std::vector<char*> argv = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH, and returns the error number instead of setting errno, so rc is what strerror
    // gets. Zero means only that the child was started: xdg-open may still fail later, and the
    // caller is told true all the same.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log("AppActivity: could not start %s: %s", program.c_str(), std::strerror(rc));
        return false;
    }
    // Reap it without holding the game up.
    std::thread([pid] {
        // An exited child stays a zombie until it is waited for. Only a wait interrupted by a
        // signal is repeated; another error ends the loop, so the thread cannot spin.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

std::string galleryName(bool toShare, std::time_t when, int copy) {
    std::tm local{};
    // Fills the caller's own tm, where localtime would use a static one shared between threads.
    localtime_r(&when, &local);
    char stamp[32];
    // The stamp takes 19 characters and its NUL, well inside the 32. Dots divide the time because
    // some file systems, FAT among them, refuse a colon in a name.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    // The leading "Mandapora " is also the prefix installDesktopActivity hands to clearLeftovers,
    // so the two must change together.
    std::string name = std::string("Mandapora ") + (toShare ? "picture to share " : "photo ") + stamp;
    if (copy > 1) name += " (" + std::to_string(copy) + ")";
    return name + ".png";
}

// A folder from the settings file may lack its last '/', which SavedPicture::folder promises: a
// listener may cut the folder's length off the path to get the bare name, as the web activity
// does.
DesktopActivity::DesktopActivity(DesktopActivityConfig config) : config_(std::move(config)) {
    if (!config_.picturesDir.empty() && config_.picturesDir.back() != '/') config_.picturesDir += '/';
}

bool DesktopActivity::known(const std::string& classPath, const std::string& method, const std::string& signature,
                            bool withString) const {
    if (classPath != kActivityClass) {
        log("JNI: class %s not found, %s skipped", classPath.c_str(), method.c_str());
        return false;
    }
    for (const auto& m : kMethods) {
        if (method == m.name && signature == m.signature) {
            // The kind of call must fit too: callStatic with "saveToGallary" and its string
            // signature matches the entry but has withString false, so it ends as not found
            // instead of running without its argument.
            bool takesString = std::strcmp(m.signature, "()V") != 0;
            if (takesString == withString) return true;
        }
    }
    log("JNI: method %s.%s%s not found, skipped", classPath.c_str(), method.c_str(), signature.c_str());
    return false;
}

bool DesktopActivity::callStatic(const std::string& classPath, const std::string& method,
                                 const std::string& signature) {
    if (!known(classPath, method, signature, false)) return false;
    // Adverts come often and do nothing here: a detail.
    const bool advert = method == "requestNewInterstitial" || method == "ShowFullScreenAd" || method == "ShowRewardedVideo";
    if (advert)
        logDetail("AppActivity.%s()", method.c_str());
    else
        log("AppActivity.%s()", method.c_str());
    if (method == "openURL") {
        openPage("the other-apps page", config_.otherAppsURL);
    } else if (method == "openPrivacyPolicy") {
        openPage("the privacy policy", config_.privacyPolicyURL);
    } else if (method == "RateUs") {
        openPage("the store page", config_.rateUsURL);
    } else if (method == "openShare") {
        // openShare carries no argument, so the name is fixed here; the game must have written
        // this file before the call, as it is read at once.
        keepPicture("imageNameToSave.png", true);
    }
    // Adverts are logged, never shown; a rewarded video therefore never reports an outcome.
    return true;
}

bool DesktopActivity::callStaticString(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const std::string& argument) {
    if (!known(classPath, method, signature, true)) return false;
    log("AppActivity.%s(%s)", method.c_str(), argument.c_str());
    // The table's one entry with a string signature, so known() lets no other method get this far.
    if (method == "saveToGallary") keepPicture(argument, false);
    return true;
}

void DesktopActivity::openPage(const char* what, const std::string& url) {
    if (url.empty()) {
        log("AppActivity: no address set for %s", what);
        return;
    }
    if (!config_.openBrowser) {
        log("AppActivity: would open %s", url.c_str());
        return;
    }
    // Only success is logged here, as an opener logs its own failure.
    const bool opened = config_.openAddress ? config_.openAddress(url) : openWithDesktop(url);
    if (opened) log("AppActivity: opened %s", url.c_str());
}

void DesktopActivity::keepPicture(const std::string& fileName, bool toShare) {
    SavedPicture picture{{}, config_.picturesDir, toShare, {}};
    const char* what = toShare ? "the picture to share" : "the photo";
    // Returns void, so "return failed(...)" logs, announces and leaves in one statement. It holds
    // references to this call's locals and must not outlive it.
    auto failed = [&](const std::string& why) {
        log("AppActivity: %s could not be saved in %s: %s", what, config_.picturesDir.c_str(), why.c_str());
        picture.failure = why;
        if (config_.announce) config_.announce(picture);
    };
    const std::string source = Files::writableFile(fileName);
    if (source.empty()) {
        log("AppActivity: refused file name \"%s\"", fileName.c_str());
        return;
    }
    std::vector<uint8_t> bytes;
    // Read whole before the gallery is touched, so an unreadable source leaves no new folder or
    // file behind.
    if (!Files::readFile(source, bytes)) return failed("it could not be read back from " + source);
    std::error_code ec;
    // A folder that is already there returns false with ec clear, so ec is tested and not the
    // result.
    std::filesystem::create_directories(config_.picturesDir, ec);
    if (ec) return failed(failureFor(ec.value()));
    // A new name every time, claimed atomically: an earlier picture, or one another copy of the
    // game saves this very second, is never replaced.
    const std::time_t now = config_.clock ? config_.clock() : std::time(nullptr);
    int error = 0;
    // The clock was read once above, so the candidate names share one stamp and differ only in the
    // copy number. An empty path back means no copy, with the cause in error.
    picture.path = Files::writeFileAsNew(
        config_.picturesDir, [&](int n) { return galleryName(toShare, now, n); }, kCopiesPerSecond, bytes.data(),
        bytes.size(), &error);
    if (picture.path.empty()) return failed(failureFor(error));
    log(toShare ? "AppActivity: shared picture kept at %s" : "AppActivity: saved to the gallery as %s", picture.path.c_str());
    // Last, because the listener may remove the file, as the web activity's does.
    if (config_.announce) config_.announce(picture);
}

// Keys found overwrite the caller's values, so defaults must be set before the call. When a key is
// repeated the last line wins, and one with nothing after '=' sets an empty value.
void readDesktopSettings(const std::string& path, DesktopActivityConfig& config) {
    std::ifstream in(path);
    if (!in) return;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first '=', so an address may hold more of them: "rateUsURL = x?id=5" gives
        // the value "x?id=5". Likewise '#' counts only at the start of a line, and one inside an
        // address stays.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            log("AppActivity: %s:%d: expected key = value", path.c_str(), lineNo);
            continue;
        }
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "otherAppsURL")
            config.otherAppsURL = value;
        else if (key == "privacyPolicyURL")
            config.privacyPolicyURL = value;
        else if (key == "rateUsURL")
            config.rateUsURL = value;
        else if (key == "picturesDir")
            config.picturesDir = value;
        else
            log("AppActivity: %s:%d: unknown key %s", path.c_str(), lineNo, key.c_str());
    }
}

void installDesktopActivity(bool headless, std::function<void(const SavedPicture&)> announce) {
    DesktopActivityConfig config;
    config.announce = std::move(announce);
    config.openBrowser = !headless;
    config.picturesDir = headless ? Files::writablePath() + "gallery/" : userPicturesDir();
    readDesktopSettings(Files::writablePath() + "activity.cfg", config);
    // The headless host keeps its pictures inside the data directory, whatever the settings say.
    if (headless) config.picturesDir = Files::writablePath() + "gallery/";
    // Copies a kill cut short; older versions left theirs as "Mandapora ....png.tmp".
    Files::clearLeftovers(config.picturesDir, "Mandapora ");
    // config is moved from here, so whatever still needs it has to come before.
    setBackend(std::make_unique<DesktopActivity>(std::move(config)));
}

}  // namespace eng::jni
