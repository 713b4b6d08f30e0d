#pragma once
// The web page's stand-in for the host activity: the desktop stand-in's calls and log lines, with
// the platform's part done by the browser. "saveToGallary" downloads the picture as a PNG with a
// friendly name; "openShare" hands the PNG to the Web Share sheet where the browser can share
// files (phones) and downloads it otherwise; the three pages open in a new tab, from the
// addresses in "activity.cfg" served with the page.
#include <string>

#include "engine/jni/desktop/desktop_activity.h"

namespace eng::jni {

class WebActivity : public DesktopActivity {
public:
    using DesktopActivity::DesktopActivity;

protected:
    bool showPage(const std::string& url) override;
    void sharePicture() override;
    void saveToGallery(const std::string& fileName) override;
};

// Installs the web activity with the addresses read from settingsPath (the format of the desktop
// settings; a missing file leaves every address unset).
void installWebActivity(const std::string& settingsPath);

}  // namespace eng::jni
