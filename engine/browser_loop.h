// The frame loop in a web page. The browser calls us once per animation frame, at the monitor's rate (60,
// 120, 144 Hz or whatever it is); the game counts all motion per frame, so the frames are paced to the
// configured rate in real time here.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "backend.h"

struct SDL_Window;

namespace engine {

// Decides how many frames are due at each animation callback: the elapsed real time is owed as frames of
// 1000/fps ms each. A callback that comes a little early takes its frame and the next ones pay it back, so
// a 60 Hz monitor gives exactly one frame per callback despite jitter, and the long-run rate is exact.
// A callback runs at most max_burst frames; a late callback's backlog is caught up over the next ones, but
// of a long stall (a hidden tab) only a few frames are made up and the rest is forgiven. Six frames a
// callback keep a page that manages only 10 pictures a second (software WebGL on a busy machine) at the
// game's speed.
class FramePacer {
public:
    explicit FramePacer(int fps, int max_burst = 6)
        : period_ms_(1000.0 / (fps > 0 ? fps : 60)), max_burst_(max_burst > 0 ? max_burst : 1) {}

    // Frames to run now; now_ms is any monotonic clock in milliseconds. The first call gives one frame.
    int FramesDue(double now_ms) {
        if (!started_) {
            started_ = true;
            last_ms_ = now_ms;
            return 1;
        }
        // A clock that steps back owes nothing, rather than a debt that would freeze the game.
        const double elapsed = now_ms > last_ms_ ? now_ms - last_ms_ : 0.0;
        last_ms_ = now_ms;
        owed_ms_ += elapsed;
        int due = 0;
        while (owed_ms_ >= period_ms_ - Slack() && due < max_burst_) {
            owed_ms_ -= period_ms_;
            ++due;
        }
        // A hiccup's backlog (up to two more bursts, some 130 ms at 60 frames a second) is carried to the
        // next callbacks; the rest of a longer stall (a hidden tab) is forgiven rather than raced through.
        owed_ms_ = std::min(owed_ms_, 2 * max_burst_ * period_ms_);
        return due;
    }

    double PeriodMs() const { return period_ms_; }

private:
    double Slack() const { return period_ms_ / 4; }

    double period_ms_;
    int max_burst_;
    bool started_ = false;
    double last_ms_ = 0;
    double owed_ms_ = 0;
};

#ifdef __EMSCRIPTEN__
// Wraps the window backend for a web page. Its RunLoop hands the loop to the browser and does not return
// to its caller (the stack of main() is unwound; the page keeps the program alive): frame() runs from the
// page's animation frames, paced by FramePacer. When a callback owes several frames, only the last one is
// drawn: the others would never be seen, and drawing them would make the next callback later still. When
// the loop ends the engine shuts itself down, as the code after System_Start does on the desktop, and the
// page's Module.onGameEnd is called. The page reads the frames run so far in Module.burstifyFrames.
std::unique_ptr<Backend> MakeBrowserBackend(std::unique_ptr<Backend> window);

// Sizes the window (the canvas's backing store) to the pixels the page asks for in Module.canvasPixels,
// [width, height]: 1024 x 768 for the 1x screen, device pixels for sharp rendering. The page shows the
// canvas in a CSS box of its own, so SDL maps the cursor and touches from that box to these pixels.
void FollowPageCanvas(SDL_Window* window);

// Puts the page into its error state (Module.onStartFailed) with the reason the game cannot start.
void TellPageStartFailed(const std::string& reason);
#endif

}  // namespace engine
