// The desktop frame limiter: deadlines on a steady clock to sleep to, and a check that
// tells whether vsync really holds frames to the display's rate.
#pragma once

#include <chrono>

namespace engine {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // fps of 0 or less is taken as 60: a loop without a rate would spin a core.
    FrameLimiter(int fps, Clock::time_point start);

    // Called when a frame has ended at `now`; returns when the next frame should start (now or earlier
    // means at once). A loop that falls a whole frame or more behind drops the missed frames and starts a
    // fresh schedule instead of racing to catch up.
    Clock::time_point Next(Clock::time_point now);

    Clock::duration Period() const { return period_; }

private:
    Clock::duration period_;
    Clock::time_point deadline_;
};

// Watches the intervals between presented frames while vsync is on. Some drivers and compositors accept
// vsync but do not block (a minimised window, a remote display); the loop would then spin a core and the
// game, which counts motion per frame, would race.
class VsyncCheck {
public:
    explicit VsyncCheck(FrameLimiter::Clock::duration period) : period_(period) {}

    // Records one frame interval; false once frames have come too fast for long enough to distrust vsync.
    bool Holds(FrameLimiter::Clock::duration interval);

private:
    static constexpr int kFastFramesAllowed = 30;
    FrameLimiter::Clock::duration period_;
    int fast_in_a_row_ = 0;
};

// Watches the frame rate of presented frames; says when it has stayed under the wanted rate (less 5%
// for jitter) for a few whole seconds. A gap longer than a frame could take (a pause, a minimised window,
// a stall) starts the count again.
class SlowFrames {
public:
    explicit SlowFrames(int fps = 60) : slower_than_(0.95 * (fps > 0 ? fps : 60)) {}

    // Records a frame presented at `now`; true once the rate has been low for kSeconds seconds in a row.
    bool Presented(FrameLimiter::Clock::time_point now);
    void Reset();

    static constexpr int kSeconds = 3;

private:
    double slower_than_;
    bool started_ = false;
    FrameLimiter::Clock::time_point last_;
    FrameLimiter::Clock::time_point second_;
    int frames_ = 0;
    int slow_seconds_ = 0;
};

}  // namespace engine
