#include "hosts/desktop/window_shape.h"

#include <algorithm>
#include <cmath>

WindowShape firstWindowShape(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return kWindowWithoutScreen;
    // Whole units of 3 across for 5 up, so the presentation frame fills it to the pixel.
    const float unit = std::floor(std::min(float(usableWidth) * kWindowShareOfScreen / 3,
                                           float(usableHeight) * kWindowShareOfScreen / 5));
    const float w = unit * 3, h = unit * 5;
    return {std::max(1, int(w)), std::max(1, int(h))};
}
