#pragma once
// The web page's stand-in for the host activity: the desktop stand-in, with its calls and log
// lines, keeping its pictures in the page's memory ("/gallery/", not kept across visits), and the
// browser doing the platform's part. "saveToGallary" then downloads the picture as a PNG with a
// friendly name; "openShare" hands it to the Web Share sheet where the browser can share files
// (phones) and downloads it otherwise; the three pages open in a new tab, from the addresses in
// "activity.cfg" served with the page.
#include <string>

#include "engine/jni/desktop/desktop_activity.h"

namespace eng::jni {

class WebActivity : public DesktopActivity {
public:
    WebActivity(DesktopActivityConfig config, bool scripted)
        : DesktopActivity(std::move(config)), scripted_(scripted) {}

protected:
    bool showPage(const std::string& url) override;
    void pictureKept(const std::string& path, bool forSharing) override;

private:
    bool scripted_;
};

// Installs the web activity with the addresses read from settingsPath (the format of the desktop
// settings; a missing file leaves every address unset). A scripted page, like the headless host,
// opens no tab and hands no picture to the browser.
void installWebActivity(const std::string& settingsPath, bool scripted);

}  // namespace eng::jni
