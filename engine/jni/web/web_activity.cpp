#include "engine/jni/web/web_activity.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

extern "C" {
void mp_page_download(const uint8_t* data, int size, const char* name);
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
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    return std::string("Mandapora ") + what + " " + stamp + ".png";
}

bool readPicture(const std::string& fileName, std::vector<uint8_t>& bytes) {
    const std::string path = Files::writableFile(fileName);
    if (path.empty()) {
        log("AppActivity: refused file name \"%s\"", fileName.c_str());
        return false;
    }
    if (!Files::readFile(path, bytes) || bytes.empty()) {
        log("AppActivity: cannot read %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WebActivity::showPage(const std::string& url) {
    if (mp_page_open_tab(url.c_str())) return true;
    log("AppActivity: the browser did not open a tab for %s", url.c_str());
    return false;
}

void WebActivity::sharePicture() {
    std::vector<uint8_t> bytes;
    if (!readPicture("imageNameToSave.png", bytes)) return;
    const std::string name = friendlyName("picture");
    if (mp_page_share(bytes.data(), int(bytes.size()), name.c_str())) {
        log("AppActivity: shared picture offered to the share sheet as %s", name.c_str());
        return;
    }
    mp_page_download(bytes.data(), int(bytes.size()), name.c_str());
    log("AppActivity: shared picture kept at %s (downloaded)", name.c_str());
}

void WebActivity::saveToGallery(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!readPicture(fileName, bytes)) return;
    const std::string name = friendlyName("photo");
    mp_page_download(bytes.data(), int(bytes.size()), name.c_str());
    log("AppActivity: saved to the gallery as %s (downloaded)", name.c_str());
}

void installWebActivity(const std::string& settingsPath) {
    DesktopActivityConfig config;
    config.openBrowser = true;
    readDesktopSettings(settingsPath, config);
    setBackend(std::make_unique<WebActivity>(std::move(config)));
}

}  // namespace eng::jni
