#pragma once
// The desktop stand-in for the host activity: serves "org/korvel/cpp/AppActivity" natively.
// Every call is logged as "AppActivity.<method>(<argument>)". Adverts are logged, never shown;
// the two pages open in the browser (the address passed as an argument, never through a shell)
// when an address is set; the gallery is a folder: the user's Pictures folder's "Mandapora/",
// where the photo and the picture to share are copied under names a person reads
// ("Mandapora photo 2026-12-24 18.05.33.png"), each announced when the host can, and so is a copy
// that could not be made, with why (one log line either way): a save is never passed off as done.
#include <ctime>
#include <functional>
#include <string>

#include "engine/jni/jni_support.h"

namespace eng::jni {

// A picture just copied into the gallery, or one that could not be.
struct SavedPicture {
    std::string path;    // the new file ("" when it failed)
    std::string folder;  // the gallery, ending with '/'
    bool toShare = false;  // made ready to share, not saved as a photo
    std::string failure;   // why it could not be copied, for a person ("" when it was)
};

struct DesktopActivityConfig {
    // Where "saveToGallary" and "openShare" keep their copies.
    std::string picturesDir;
    // The headless host opens no browser.
    bool openBrowser = true;
    std::string otherAppsURL;
    std::string privacyPolicyURL;
    std::string rateUsURL;
    // Tells the user of a saved picture (the window host's desktop notification); unset, the
    // log line naming the file is all.
    std::function<void(const SavedPicture&)> announce;
    // Opens an address outside the game (the web page's new tab); unset, the desktop's program.
    // False (logged) when it could not.
    std::function<bool(const std::string& url)> openAddress;
    // The moment a copy is named after; unset, the wall clock.
    std::function<std::time_t()> clock;
};

class DesktopActivity : public Backend {
public:
    explicit DesktopActivity(DesktopActivityConfig config);
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature) override;
    bool callStaticString(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string& argument) override;
    const DesktopActivityConfig& config() const { return config_; }

private:
    bool known(const std::string& classPath, const std::string& method, const std::string& signature,
               bool withString) const;
    void openPage(const char* what, const std::string& url);
    // Copies a file of the writable directory into the pictures folder as "Mandapora <what>
    // <date> <time>.png" (" (2)" and on when taken), logs it and announces it, or why it failed.
    void keepPicture(const std::string& fileName, bool toShare);
    DesktopActivityConfig config_;
};

// The desktop settings of the activity, read from "activity.cfg" in the writable directory
// ("otherAppsURL = ...", "privacyPolicyURL = ...", "rateUsURL = ...", "picturesDir = ...";
// '#' starts a comment). Missing keys stay as they are in `config`.
void readDesktopSettings(const std::string& path, DesktopActivityConfig& config);

// The name a picture saved at that moment gets: "Mandapora photo 2026-12-24 18.05.33.png", or
// "Mandapora picture to share ..." (local time). A copy number above 1 adds " (2)" and so on.
std::string galleryName(bool toShare, std::time_t when, int copy = 1);
// Copies of one second that can be told apart: a thousand photos in one second is not play.
constexpr int kCopiesPerSecond = 999;

// Opens a folder or address with the desktop's own program (xdg-open), the target its one
// argument, never through a shell; does not wait for it. False (logged) when it cannot start.
bool openWithDesktop(const std::string& target);

// The hosts' one line: installs the desktop activity. The headless host opens no browser and
// keeps its pictures in "gallery/" inside the writable directory; the desktop host uses the
// user's Pictures folder and announces saves through `announce`. Call after the writable
// directory is set.
void installDesktopActivity(bool headless, std::function<void(const SavedPicture&)> announce = {});

}  // namespace eng::jni
