/*
 * Answers the game's calls to the Android activity on a desktop. A call is first checked against
 * the table of known methods, then logged, then turned into a page opened in the browser, a
 * picture copied into the pictures folder, or nothing more for adverts. installDesktopActivity
 * builds the configuration from defaults and the settings file and hands the finished object to
 * setBackend.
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

// POSIX leaves it to the program to declare this; it passes the game's own environment on to the
// browser.
extern char** environ;

namespace eng::jni {

namespace {

constexpr const char* kActivityClass = "org/korvel/cpp/AppActivity";

// One entry of the lookup table. A call must match both strings exactly, so the spellings here
// have to stay the same as the callers'.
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

// Strips both ends and keeps inner spaces; text of nothing but whitespace gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Tries XDG_PICTURES_DIR, then Pictures under HOME, then the writable directory; a variable set to
// nothing counts as unset. With only HOME=/home/u the result is /home/u/Pictures/Mandapora/.
std::string userPicturesDir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/Pictures";
    else
        base = Files::writablePath() + "gallery";
    return base + "/Mandapora/";
}

// Runs the browser with the address as its one argument; nothing goes through a shell.
bool spawnBrowser(const std::string& url) {
#if defined(__EMSCRIPTEN__)
    // A page has no programs to start; the web activity opens a tab instead.
    log("AppActivity: cannot start a browser from a page (%s)", url.c_str());
    return false;
#else
    std::string program = "xdg-open";
    // The list must end in a null pointer. It borrows the strings' memory, which outlives the
    // spawn call.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number itself, so rc goes to strerror and
    // errno is not read. Zero means only that the program was started, not that a page appeared.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log("AppActivity: could not start %s: %s", program.c_str(), std::strerror(rc));
        return false;
    }
    // Reap it without holding the game up.
    std::thread([pid] {
        // The thread outlives this function, hence the pid captured by value. Without the wait
        // each finished browser launcher would stay behind as a zombie; a signal merely restarts
        // it.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace

DesktopActivity::DesktopActivity(DesktopActivityConfig config) : config_(std::move(config)) {
    // keepPicture appends the file name directly, so the folder must end in a slash: "/a/b" would
    // otherwise give "/a/bMandapora_...". An empty folder stays empty, as a slash would make it
    // the root.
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
            // The entry point has to fit the signature too: saveToGallary through callStatic
            // matches the table, but it takes a string and withString is false, so it is reported
            // as not found.
            bool takesString = std::strcmp(m.signature, "()V") != 0;
            if (takesString == withString) return true;
        }
    }
    log("JNI: method %s.%s%s not found, skipped", classPath.c_str(), method.c_str(), signature.c_str());
    return false;
}

bool DesktopActivity::callStatic(const std::string& classPath, const std::string& method,
                                 const std::string& signature) {
    // False means only that the method is unknown. A page that did not open or a picture that was
    // not kept is logged, and the call still returns true.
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
        // The call carries no file name, so the picture must already lie in the writable directory
        // under this one.
        std::string kept = keepPicture("imageNameToSave.png");
        if (!kept.empty()) {
            log("AppActivity: shared picture kept at %s", kept.c_str());
            pictureKept(kept, true);
        }
    }
    // Adverts are logged, never shown; a rewarded video therefore never reports an outcome.
    return true;
}

bool DesktopActivity::callStaticString(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const std::string& argument) {
    if (!known(classPath, method, signature, true)) return false;
    log("AppActivity.%s(%s)", method.c_str(), argument.c_str());
    if (method == "saveToGallary") {
        std::string kept = keepPicture(argument);
        // An empty path has been logged by keepPicture, and pictureKept is not told.
        if (!kept.empty()) {
            log("AppActivity: saved to the gallery as %s", kept.c_str());
            pictureKept(kept, false);
        }
    }
    return true;
}

bool DesktopActivity::showPage(const std::string& url) { return spawnBrowser(url); }

void DesktopActivity::openPage(const char* what, const std::string& url) {
    // Checked before openBrowser, so a missing address is reported in a headless run too.
    if (url.empty()) {
        log("AppActivity: no address set for %s", what);
        return;
    }
    if (!config_.openBrowser) {
        log("AppActivity: would open %s", url.c_str());
        return;
    }
    if (showPage(url)) log("AppActivity: opened %s", url.c_str());
}

std::string DesktopActivity::keepPicture(const std::string& fileName) {
    std::string source = Files::writableFile(fileName);
    if (source.empty()) {
        log("AppActivity: refused file name \"%s\"", fileName.c_str());
        return {};
    }
    std::vector<uint8_t> bytes;
    // Read before the folder is created, so a missing picture leaves no empty folder behind.
    if (!Files::readFile(source, bytes)) {
        log("AppActivity: cannot read %s", source.c_str());
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(config_.picturesDir, ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        log("AppActivity: cannot create %s: %s", config_.picturesDir.c_str(), ec.message().c_str());
        return {};
    }
    // "imageNameToSave.png" splits into "imageNameToSave" and ".png", so the first copy is
    // Mandapora_imageNameToSave_0001.png and the next ends in _0002.png. The stem leaves out any
    // directory part.
    std::string stem = std::filesystem::path(fileName).stem().string();
    std::string ext = std::filesystem::path(fileName).extension().string();
    // A new name every time: an earlier picture is never replaced.
    for (int n = 1; n < 100000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "Mandapora_%s_%04d%s", stem.c_str(), n, ext.c_str());
        std::string target = config_.picturesDir + name;
        if (std::filesystem::exists(target, ec)) continue;
        if (!Files::writeFileAtomic(target, bytes.data(), bytes.size())) {
            log("AppActivity: cannot write %s", target.c_str());
            return {};
        }
        return target;
    }
    log("AppActivity: no free name in %s", config_.picturesDir.c_str());
    return {};
}

void readDesktopSettings(const std::string& path, DesktopActivityConfig& config) {
    std::ifstream in(path);
    // The file is optional: without it the configuration stays as passed in, and nothing is
    // logged.
    if (!in) return;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the logged number matches the
        // file.
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first equals sign, so a value may contain more: "rateUsURL = a?b=c" gives
        // "a?b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            log("AppActivity: %s:%d: expected key = value", path.c_str(), lineNo);
            continue;
        }
        // An empty value is stored as well and replaces the default; a repeated key takes the last
        // value.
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

void installDesktopActivity(bool headless) {
    DesktopActivityConfig config;
    config.openBrowser = !headless;
    // Defaults come first, as the settings file replaces only the keys it names. It has no key for
    // openBrowser, so a headless run cannot be made to start one.
    config.picturesDir = headless ? Files::writablePath() + "gallery/" : userPicturesDir();
    readDesktopSettings(Files::writablePath() + "activity.cfg", config);
    // The headless host keeps its pictures inside the data directory, whatever the settings say.
    if (headless) config.picturesDir = Files::writablePath() + "gallery/";
    setBackend(std::make_unique<DesktopActivity>(std::move(config)));
}

}  // namespace eng::jni
