// Where a windowed game goes on the desktop: the largest window that fits the display's usable area with
// its frame (title bar and borders), at the screen's own size when that fits and smaller with the same
// aspect when not, centred; or the remembered place, shrunk and moved back if it no longer fits.
#pragma once

#include <optional>

#include "backend.h"

namespace engine {

struct DesktopArea {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The window manager's frame around a window's inside.
struct Frame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// What a frame is taken to be before the window exists and the window manager has said: a title bar as
// tall as the tallest common ones, thin borders. The window is fitted again once the real frame is known.
constexpr Frame kAssumedFrame{40, 2, 2, 2};

// The place (of the window's inside) for a logical_w x logical_h screen on a display whose usable area is
// `usable`. A remembered place keeps its size where that fits and its position where the whole framed
// window lies in the usable area; otherwise it is shrunk and centred.
WindowPlace FitWindow(const DesktopArea& usable, const Frame& frame, int logical_w, int logical_h,
                      const std::optional<WindowPlace>& remembered = std::nullopt);

}  // namespace engine
