#include "window_fit.h"

#include <algorithm>

#include "screen_fit.h"

namespace engine {

WindowPlace FitWindow(const DesktopArea& usable, const Frame& frame, int logical_w, int logical_h,
                      const std::optional<WindowPlace>& remembered) {
    // Room for the window's inside once its frame is on the display too; never less than a pixel, so that
    // a display too small for anything still gets a window the player can enlarge.
    const int room_w = std::max(usable.w - frame.left - frame.right, 1);
    const int room_h = std::max(usable.h - frame.top - frame.bottom, 1);

    // A remembered size too small to play in (a corrupt settings file, or a window dragged down to a sliver)
    // is not kept: the game would open as a strip the player can hardly see, click or grab.
    const bool keep_size =
        remembered && remembered->width >= logical_w / 4 && remembered->height >= logical_h / 4;

    WindowPlace place;
    if (keep_size) {
        place.width = std::min(remembered->width, room_w);
        place.height = std::min(remembered->height, room_h);
    } else if (logical_w <= room_w && logical_h <= room_h) {
        place.width = logical_w;
        place.height = logical_h;
    } else {
        // The largest size of the screen's shape that fits, as the picture is fitted into a window.
        const ScreenFit fit = FitScreen(room_w, room_h, logical_w, logical_h);
        place.width = fit.width;
        place.height = fit.height;
    }
    place.width = std::max(place.width, 1);
    place.height = std::max(place.height, 1);

    // A remembered position is kept when the whole framed window lies in the usable area (the display may
    // have changed since).
    if (remembered && remembered->width > 0 && remembered->height > 0) {
        const int left = remembered->x - frame.left;
        const int top = remembered->y - frame.top;
        const int right = remembered->x + place.width + frame.right;
        const int bottom = remembered->y + place.height + frame.bottom;
        if (left >= usable.x && top >= usable.y && right <= usable.x + usable.w &&
            bottom <= usable.y + usable.h) {
            place.x = remembered->x;
            place.y = remembered->y;
            return place;
        }
    }
    // Centred with its frame; a frame larger than the display still keeps the title bar on it.
    place.x = usable.x + std::max((usable.w - place.width - frame.left - frame.right) / 2, 0) + frame.left;
    place.y = usable.y + std::max((usable.h - place.height - frame.top - frame.bottom) / 2, 0) + frame.top;
    return place;
}

}  // namespace engine
