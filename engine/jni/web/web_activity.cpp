#include "engine/jni/web/web_activity.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/web/web_storage.h"
#include "engine/jni/desktop/desktop_activity.h"

extern "C" {
void mp_activity_download(const uint8_t* data, int size, const char* name);
int mp_activity_share(const uint8_t* data, int size, const char* name);
int mp_activity_open_tab(const char* url);
}

namespace eng::jni {

namespace {

bool openTab(const std::string& url) {
    if (mp_activity_open_tab(url.c_str())) return true;
    log("AppActivity: the browser did not open a tab for %s", url.c_str());
    return false;
}

// The gallery's copy goes on to the browser under the same name (the browser copies the bytes),
// then leaves the page's memory: a long visit would otherwise keep every photo.
void handOver(const SavedPicture& picture) {
    std::vector<uint8_t> bytes;
    if (!Files::readFile(picture.path, bytes) || bytes.empty()) {
        log("AppActivity: cannot read %s", picture.path.c_str());
        Files::remove(picture.path);
        return;
    }
    const std::string name = picture.path.substr(picture.folder.size());
    if (picture.toShare && mp_activity_share(bytes.data(), int(bytes.size()), name.c_str())) {
        log("AppActivity: offered to the share sheet as %s", name.c_str());
    } else {
        mp_activity_download(bytes.data(), int(bytes.size()), name.c_str());
        log("AppActivity: downloaded as %s", name.c_str());
    }
    Files::remove(picture.path);
    // A player who keeps photos wants the couple picture and the settings kept too.
    if (!picture.toShare) keepWebStorage();
}

}  // namespace

void installWebActivity(const std::string& settingsPath, bool scripted, std::function<bool()> scriptRunning) {
    DesktopActivityConfig config;
    config.openBrowser = !scripted;
    readDesktopSettings(settingsPath, config);
    // In memory only: the browser's downloads are the gallery.
    config.picturesDir = "/gallery/";
    config.openAddress = openTab;
    // While a script runs nothing is handed on, and its pictures leave the page's memory all the
    // same; once it has ended the browser gets them.
    config.announce = [running = std::move(scriptRunning)](const SavedPicture& picture) {
        if (running && running())
            Files::remove(picture.path);
        else
            handOver(picture);
    };
    setBackend(std::make_unique<DesktopActivity>(std::move(config)));
}

}  // namespace eng::jni
