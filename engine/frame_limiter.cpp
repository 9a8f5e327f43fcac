#include "frame_limiter.h"

namespace engine {

FrameLimiter::FrameLimiter(int fps, Clock::time_point start)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::nanoseconds(1'000'000'000LL / (fps > 0 ? fps : 60)))),
      deadline_(start + period_) {}

FrameLimiter::Clock::time_point FrameLimiter::Next(Clock::time_point now) {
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

}  // namespace engine
