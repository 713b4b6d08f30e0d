/*
 * Gives the desktop activity's page and picture steps to the browser. A kept picture is read back
 * from its path, then offered to the share sheet or downloaded under a dated name. A scripted run
 * sets openBrowser to false and makes pictureKept return at once.
 */
#include "engine/jni/web/web_activity.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

extern "C" {
void mp_page_download(const uint8_t* data, int size, const char* name);
// Zero means the picture was not shared, and pictureKept then downloads it.
int mp_page_share(const uint8_t* data, int size, const char* name);
int mp_page_open_tab(const char* url);
}

namespace eng::jni {

namespace {

// "Mandapora photo 2026-12-24 21.36.05.png": what a person finds in their downloads.
std::string friendlyName(const char* what) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 19 characters and a terminator. Dots separate the time because some file
    // systems refuse colons.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    return std::string("Mandapora ") + what + " " + stamp + ".png";
}

}  // namespace

bool WebActivity::showPage(const std::string& url) {
    if (mp_page_open_tab(url.c_str())) return true;
    log("AppActivity: the browser did not open a tab for %s", url.c_str());
    return false;
}

void WebActivity::pictureKept(const std::string& path, bool forSharing) {
    if (scripted_) return;
    std::vector<uint8_t> bytes;
    if (!Files::readFile(path, bytes) || bytes.empty()) {
        log("AppActivity: cannot read %s", path.c_str());
        return;
    }
    const std::string name = friendlyName(forSharing ? "picture" : "photo");
    if (forSharing && mp_page_share(bytes.data(), int(bytes.size()), name.c_str())) {
        log("AppActivity: offered to the share sheet as %s", name.c_str());
        return;
    }
    mp_page_download(bytes.data(), int(bytes.size()), name.c_str());
    log("AppActivity: downloaded as %s", name.c_str());
}

void installWebActivity(const std::string& settingsPath, bool scripted) {
    DesktopActivityConfig config;
    config.openBrowser = !scripted;
    // Read before picturesDir is assigned, so the in-memory folder wins over anything the settings
    // put there.
    readDesktopSettings(settingsPath, config);
    // In memory only: the browser's downloads are the gallery.
    config.picturesDir = "/gallery/";
    setBackend(std::make_unique<WebActivity>(std::move(config), scripted));
}

}  // namespace eng::jni
