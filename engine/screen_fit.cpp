/*
 * Works out where a fixed-size logical screen sits, scaled and centred, inside a window, and maps
 * window points back onto that screen. FitScreen chooses the side that limits the scale, derives
 * the other side in proportion and centres the result. WindowToLogical reverses that fit by taking
 * off its offset and dividing by its scale.
 */
#include "screen_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenFit FitScreen(int window_w, int window_h, int logical_w, int logical_h) {
    ScreenFit fit;
    if (window_w <= 0 || window_h <= 0 || logical_w <= 0 || logical_h <= 0) {
        fit.width = std::max(window_w, 0);
        fit.height = std::max(window_h, 0);
        return fit;
    }
    // Compare in integers so that an exact multiple is recognised as one.
    const bool width_limits =
        static_cast<long long>(window_w) * logical_h <= static_cast<long long>(window_h) * logical_w;
    if (width_limits) {
        fit.width = window_w;
        fit.height = static_cast<int>(static_cast<long long>(logical_h) * window_w / logical_w);
        fit.scale = static_cast<float>(window_w) / static_cast<float>(logical_w);
        fit.whole = window_w % logical_w == 0;
    } else {
        // Example: 640 x 480 in 1920 x 1080 gives 1920*480 > 1080*640, so height limits: width
        // 1440, scale 2.25, whole false, x 240, y 0.
        fit.height = window_h;
        fit.width = static_cast<int>(static_cast<long long>(logical_w) * window_h / logical_h);
        fit.scale = static_cast<float>(window_h) / static_cast<float>(logical_h);
        fit.whole = window_h % logical_h == 0;
    }
    // Integer halving puts any odd leftover pixel on the right or bottom bar.
    fit.x = (window_w - fit.width) / 2;
    fit.y = (window_h - fit.height) / 2;
    return fit;
}

void WindowToLogical(const ScreenFit& fit, int window_w, int window_h, int logical_w, int logical_h, float wx,
                     float wy, float* lx, float* ly) {
    float x = (wx - static_cast<float>(fit.x)) / fit.scale;
    float y = (wy - static_cast<float>(fit.y)) / fit.scale;
    const bool in_window =
        wx >= 0 && wy >= 0 && wx < static_cast<float>(window_w) && wy < static_cast<float>(window_h);
    if (in_window) {
        // The upper bound is logical_w itself, not logical_w minus one, so a point on the far bar
        // lands exactly on the edge.
        x = std::clamp(x, 0.0f, static_cast<float>(logical_w));
        y = std::clamp(y, 0.0f, static_cast<float>(logical_h));
    }
    *lx = x;
    *ly = y;
}

}  // namespace engine
