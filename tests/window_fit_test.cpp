// Where the windowed game goes: on small laptops, big monitors, desktops with panels and second monitors,
// the whole window, title bar included, lies in the usable area.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "window_fit.h"

namespace {

using engine::DesktopArea;
using engine::FitWindow;
using engine::Frame;
using engine::WindowPlace;

// Prints a place as width x height + x + y, so a failed comparison shows the whole place at a
// glance.
std::string Show(const WindowPlace& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + "+" + std::to_string(p.x) + "+" +
           std::to_string(p.y);
}

// For 1280x720 with this frame, 720 - 24 = 696 rows are left, and 4:3 makes that 928 wide.
// Centring 928 + 2 framed pixels in 1280 gives x = 175 + 1 = 176, and y is just the 23-pixel title
// bar.
TEST(WindowFit, LargestWholeWindowThatFitsCentredWithItsFrame) {
    // A 23-pixel title bar with 1-pixel edges, so the framed window is 2 pixels wider and 24
    // taller than its client area.
    const Frame openbox{23, 1, 1, 1};
    struct Case {
        const char* what;
        DesktopArea usable;
        Frame frame;
        WindowPlace expected;
    };
    const Case cases[] = {
        {"1280x1024: the screen's own size", {0, 0, 1280, 1024}, openbox, {128, 139, 1024, 768}},
        {"1280x720: 4:3 in what is left under the title bar", {0, 0, 1280, 720}, openbox, {176, 23, 928, 696}},
        {"1366x768", {0, 0, 1366, 768}, openbox, {187, 23, 992, 744}},
        {"1366x768 with a 32-pixel top panel", {0, 32, 1366, 736}, openbox, {208, 55, 949, 712}},
        {"exactly 1024x768 with its frame", {0, 0, 1026, 792}, openbox, {1, 23, 1024, 768}},
        {"a second monitor left of the first", {-1920, 0, 1920, 1080}, openbox, {-1472, 167, 1024, 768}},
        {"the assumed frame before the window manager says", {0, 0, 1280, 720}, engine::kAssumedFrame,
         {188, 40, 904, 678}},
        {"no window manager, no frame", {0, 0, 1280, 720}, {}, {160, 0, 960, 720}},
        {"a tall narrow screen: width limits", {0, 0, 600, 1000}, openbox, {1, 287, 598, 448}},
        {"a display smaller than the frame", {0, 0, 10, 10}, Frame{40, 2, 2, 2}, {4, 40, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlace place = FitWindow(c.usable, c.frame, 1024, 768);
        EXPECT_EQ(place, c.expected) << Show(place);
        // The 10x10 display is left out here, because its frame alone is bigger than the screen.
        if (c.usable.w > 100) {
            // The framed window lies wholly in the usable area.
            EXPECT_GE(place.x - c.frame.left, c.usable.x);
            EXPECT_GE(place.y - c.frame.top, c.usable.y);
            EXPECT_LE(place.x + place.width + c.frame.right, c.usable.x + c.usable.w);
            EXPECT_LE(place.y + place.height + c.frame.bottom, c.usable.y + c.usable.h);
        }
    }
}

// Each side of a remembered size is clamped on its own to the room left by the frame, 1364 x 744
// on this laptop, so the aspect may change. A side below a quarter of 1024x768 (256 or 192) is
// replaced by the fitted 4:3 size instead.
TEST(WindowFit, RememberedPlaceIsKeptWhereItFitsAndMendedWhereNot) {
    const Frame frame{23, 1, 1, 1};
    const DesktopArea laptop{0, 0, 1366, 768};
    struct Case {
        const char* what;
        WindowPlace remembered;
        WindowPlace expected;
    };
    // A title bar above y = 23 or a right edge past 1366 centres the window: for 800x500, x =
    // (1366 - 802) / 2 + 1 = 283 and y = (768 - 524) / 2 + 23 = 145.
    const Case cases[] = {
        {"fits: kept as it was, any aspect", {50, 40, 800, 500}, {50, 40, 800, 500}},
        {"title bar above the top: centred", {50, 10, 800, 500}, {283, 145, 800, 500}},
        {"off to the right: centred", {900, 40, 800, 500}, {283, 145, 800, 500}},
        {"from a bigger monitor: shrunk and centred", {100, 100, 1600, 1200}, {1, 23, 1364, 744}},
        {"on a monitor no longer there", {-1500, 100, 1024, 768}, {171, 23, 1024, 744}},
        {"a quarter of the screen each way: kept", {50, 40, 256, 192}, {50, 40, 256, 192}},
        {"a sliver from a corrupt file: fitted, centred", {-999999, 999999, 999999, 3}, {187, 23, 992, 744}},
        {"too narrow: fitted, centred as its place no longer fits", {10, 30, 255, 700}, {187, 23, 992, 744}},
        {"too short, room below it: the fitted size at its place", {1, 23, 1000, 100}, {1, 23, 992, 744}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlace place = FitWindow(laptop, frame, 1024, 768, c.remembered);
        EXPECT_EQ(place, c.expected) << Show(place);
    }
}

}  // namespace
