#pragma once
// The desktop stand-in for the host activity: serves "org/korvel/cpp/AppActivity" natively.
// Every call is logged as "AppActivity.<method>(<argument>)". Adverts are logged, never shown;
// the two pages open in the browser (the address passed as an argument, never through a shell)
// when an address is set; the gallery is a folder.
#include <string>

#include "engine/jni/jni_support.h"

namespace eng::jni {

struct DesktopActivityConfig {
    // Where "saveToGallary" and "openShare" keep their copies.
    std::string picturesDir;
    // The headless host opens no browser.
    bool openBrowser = true;
    std::string otherAppsURL;
    std::string privacyPolicyURL;
    std::string rateUsURL;
};

class DesktopActivity : public Backend {
public:
    explicit DesktopActivity(DesktopActivityConfig config);
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature) override;
    bool callStaticString(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string& argument) override;
    const DesktopActivityConfig& config() const { return config_; }

protected:
    // What the platform does beyond this; the web page overrides both (new tabs, downloads and
    // the share sheet). Opens an address outside the game; false (logged) when it could not.
    virtual bool showPage(const std::string& url);
    // A picture just kept in the pictures folder, for the gallery or for sharing.
    virtual void pictureKept(const std::string& path, bool forSharing) {
        (void)path;
        (void)forSharing;
    }

private:
    bool known(const std::string& classPath, const std::string& method, const std::string& signature,
               bool withString) const;
    void openPage(const char* what, const std::string& url);
    // Copies a file of the writable directory into the pictures folder under a new name; the
    // new path, or "" (logged) when it could not be copied.
    std::string keepPicture(const std::string& fileName);
    DesktopActivityConfig config_;
};

// The desktop settings of the activity, read from "activity.cfg" in the writable directory
// ("otherAppsURL = ...", "privacyPolicyURL = ...", "rateUsURL = ...", "picturesDir = ...";
// '#' starts a comment). Missing keys stay as they are in `config`.
void readDesktopSettings(const std::string& path, DesktopActivityConfig& config);

// The hosts' one line: installs the desktop activity. The headless host opens no browser and
// keeps its pictures in "gallery/" inside the writable directory; the desktop host uses the
// user's pictures folder. Call after the writable directory is set.
void installDesktopActivity(bool headless);

}  // namespace eng::jni
