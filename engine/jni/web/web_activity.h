#pragma once
// The web page's stand-in for the host activity: the desktop stand-in, with its calls, names and
// log lines, its pictures passing through the page's memory ("/gallery/", removed once the
// browser has them), and the browser doing the platform's part. A photo saved to the gallery is
// then downloaded under its gallery name (and the browser asked, once, to keep the saved data); the picture to share goes to the Web Share sheet where the browser can
// share files (phones) and is downloaded otherwise; the three pages open in a new tab, from the
// addresses in the "activity.cfg" served with the page.
#include <functional>
#include <string>

namespace eng::jni {

// Installs it with the addresses read from settingsPath (the desktop settings' format; a missing
// file leaves every address unset). A scripted page, like the headless host, opens no tab and,
// while scriptRunning() says its script runs, hands no picture to the browser (after it, the
// game goes on live and does).
void installWebActivity(const std::string& settingsPath, bool scripted, std::function<bool()> scriptRunning);

}  // namespace eng::jni
