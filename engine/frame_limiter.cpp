/*
 * Hands out frame deadlines on a steady clock, and keeps two counters over presented frames: runs
 * of too-short intervals while vsync is on, and whole seconds spent below the wanted rate.
 */
#include "frame_limiter.h"

namespace engine {

FrameLimiter::FrameLimiter(int fps, Clock::time_point start)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::nanoseconds(1'000'000'000LL / (fps > 0 ? fps : 60)))),
      deadline_(start + period_) {}

FrameLimiter::Clock::time_point FrameLimiter::Next(Clock::time_point now) {
    // Only a lag of a whole period past the due deadline restarts the schedule: with a period of
    // 16 ms and a deadline at 100 ms, a call at 110 returns 100 (start at once) and keeps the
    // grid, while a call at 120 returns 120.
    if (now >= deadline_ + period_) deadline_ = now;
    const Clock::time_point wake = deadline_;
    deadline_ += period_;
    return wake;
}

bool VsyncCheck::Holds(FrameLimiter::Clock::duration interval) {
    // A real vsync interval is close to a whole period; three quarters leaves room for jitter.
    if (interval * 4 < period_ * 3) {
        ++fast_in_a_row_;
    } else {
        fast_in_a_row_ = 0;
    }
    return fast_in_a_row_ < kFastFramesAllowed;
}

bool SlowFrames::Presented(FrameLimiter::Clock::time_point now) {
    if (!started_ || now - last_ > std::chrono::milliseconds(250)) {
        started_ = true;
        last_ = second_ = now;
        frames_ = 0;
        slow_seconds_ = 0;
        return false;
    }
    last_ = now;
    ++frames_;
    if (now - second_ < std::chrono::seconds(1)) return false;
    const double seconds = std::chrono::duration<double>(now - second_).count();
    // With 60 fps the mark is 57, so 57 frames over 1.02 s (about 55.9 per second) extends the
    // run, and any second at or above the mark ends it.
    slow_seconds_ = static_cast<double>(frames_) / seconds < slower_than_ ? slow_seconds_ + 1 : 0;
    second_ = now;
    frames_ = 0;
    return slow_seconds_ >= kSeconds;
}

void SlowFrames::Reset() {
    started_ = false;
    slow_seconds_ = 0;
}

}  // namespace engine
