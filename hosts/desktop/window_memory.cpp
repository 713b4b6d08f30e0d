/*
 * Keeps the window's size and full-screen state in a settings store, and shrinks a wanted size to
 * fit the screen. A size of 0 means none: loading leaves it so when the stored values are out of
 * range, and saving then writes only the full-screen state.
 */
#include "hosts/desktop/window_memory.h"

#include <algorithm>
#include <cmath>

#include "engine/base/settings.h"

namespace {
// Larger than any screen a window opens on: a damaged value, not a size.
constexpr int kLargestSide = 16384;
}  // namespace

RememberedWindow loadWindowMemory(const std::string& path) {
    eng::Settings store;
    store.load(path);
    RememberedWindow w;
    const float width = store.getFloat("width"), height = store.getFloat("height");
    // Checked while still floats, since converting one too large for an int is undefined; NaN
    // fails these comparisons too.
    if (width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide) {
        w.width = int(width);
        w.height = int(height);
    }
    w.fullscreen = store.getBool("fullscreen");
    return w;
}

bool saveWindowMemory(const std::string& path, const RememberedWindow& window) {
    eng::Settings store;
    store.load(path);
    if (window.width > 0 && window.height > 0) {
        store.setFloat("width", float(window.width));
        store.setFloat("height", float(window.height));
    }
    store.setBool("fullscreen", window.fullscreen);
    return store.flush();
}

WindowShape fitToScreen(WindowShape wanted, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return wanted;
    // The 1.0 keeps a small window from growing. 1200x2000 on a usable 1920x1000 gives min(1, 1.6,
    // 0.5) = 0.5, so 600x1000.
    const double scale = std::min({1.0, double(usableWidth) / wanted.width, double(usableHeight) / wanted.height});
    if (scale >= 1.0) return wanted;
    return {std::max(1, int(std::floor(wanted.width * scale))), std::max(1, int(std::floor(wanted.height * scale)))};
}
