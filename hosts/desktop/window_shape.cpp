/*
 * Fits a 3:5 window into a share of the usable screen, by height first and by width when that is
 * too wide.
 */
#include "hosts/desktop/window_shape.h"

#include <algorithm>
#include <cmath>

WindowShape firstWindowShape(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return kWindowWithoutScreen;
    // 3 across for 5 up.
    float h = std::floor(float(usableHeight) * kWindowShareOfScreen);
    float w = std::round(h * 3 / 5);
    const float maxW = std::floor(float(usableWidth) * kWindowShareOfScreen);
    // On a 500x1000 area, 540x900 exceeds the 450 allowed across, so it becomes 450x750.
    if (w > maxW) {
        w = maxW;
        h = std::round(w * 5 / 3);
    }
    return {std::max(1, int(w)), std::max(1, int(h))};
}
