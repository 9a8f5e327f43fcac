// The browser's frame pacing: the game counts motion per frame, so whatever rate the monitor's animation
// callbacks come at, the game must see 60 frames per second of real time, smoothly, and never a burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "browser_loop.h"

namespace {

struct Monitor {
    const char* name;
    double hz;
    double jitter_ms;      // each callback comes up to this much early or late
    int hiccup_every = 0;  // every so many callbacks the page is busy ...
    double hiccup_ms = 0;  // ... and the next callback comes this much later
};

struct Paced {
    int frames = 0;
    int most_in_one_callback = 0;
    int callbacks_without_frame = 0;
    double last_callback_ms = 0;  // after the start

    // The frames owed by the last callback: one at once, then 60 a second.
    double Owed() const { return 1 + last_callback_ms * 60 / 1000; }
};

// Drives a pacer with callbacks at the monitor's rate for the given real time.
Paced Drive(engine::FramePacer& pacer, const Monitor& monitor, double seconds, double start_ms = 0) {
    Paced run;
    const double interval = 1000.0 / monitor.hz;
    std::uint32_t noise = 12345;
    double late = 0;
    for (int i = 0;; ++i) {
        if (monitor.hiccup_every > 0 && i > 0 && i % monitor.hiccup_every == 0) late += monitor.hiccup_ms;
        const double scheduled = i * interval + late;
        if (scheduled >= seconds * 1000) break;
        noise = noise * 1664525u + 1013904223u;  // deterministic jitter in [-1, 1]
        const double wobble =
            (static_cast<double>(noise >> 8) / double(1u << 24) * 2 - 1) * monitor.jitter_ms;
        const int due = pacer.FramesDue(start_ms + scheduled + wobble);
        run.last_callback_ms = scheduled;
        run.frames += due;
        run.most_in_one_callback = std::max(run.most_in_one_callback, due);
        if (due == 0) ++run.callbacks_without_frame;
    }
    return run;
}

TEST(FramePacer, RunsSixtyFramesPerSecondWhateverTheMonitorRate) {
    const Monitor monitors[] = {
        {"60 Hz", 60, 0},   {"60 Hz with jitter", 60, 2}, {"59.94 Hz", 59.94, 0.5}, {"75 Hz", 75, 0.5},
        {"120 Hz", 120, 1}, {"144 Hz", 144, 1},           {"240 Hz", 240, 0.3},     {"165 Hz", 165, 0.5},
    };
    for (const Monitor& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        engine::FramePacer pacer(60);
        const Paced run = Drive(pacer, monitor, 10);
        EXPECT_NEAR(run.frames, 600, 2);
        // Faster monitors spread the frames; none crams two into one callback.
        EXPECT_LE(run.most_in_one_callback, monitor.hz >= 60 ? 2 : 3);
        if (monitor.hz >= 75) {
            EXPECT_EQ(run.most_in_one_callback, 1);
        }
    }
}

TEST(FramePacer, ASixtyHertzMonitorGetsExactlyOneFramePerCallbackDespiteJitter) {
    engine::FramePacer pacer(60);
    const Paced run = Drive(pacer, {"60 Hz with jitter", 60, 3}, 20);
    EXPECT_EQ(run.most_in_one_callback, 1);
    EXPECT_EQ(run.callbacks_without_frame, 0);
}

TEST(FramePacer, APageThatDrawsSlowlyStillRunsAtTheGamesSpeed) {
    struct Case {
        Monitor monitor;
        int frames_per_callback;
    };
    const Case cases[] = {
        {{"30 Hz", 30, 0.5}, 2},
        {{"10 Hz, software WebGL on a busy machine", 10, 2}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor.name);
        engine::FramePacer pacer(60);
        const Paced run = Drive(pacer, c.monitor, 10);
        EXPECT_NEAR(run.frames, run.Owed(), 2);
        EXPECT_EQ(run.most_in_one_callback, c.frames_per_callback);
    }
}

TEST(FramePacer, CatchesUpAfterHiccupsOfABusyPage) {
    // A busy page (garbage collection, a slow machine) delays a callback now and then; the game must not
    // lose that time, or it runs slow on exactly the machines that struggle.
    const Monitor monitors[] = {
        {"60 Hz, 70 ms late every half second", 60, 1, 30, 70},
        {"60 Hz, 150 ms late every second", 60, 1, 60, 150},
        {"20 Hz with 40 ms hiccups", 20, 2, 10, 40},
    };
    for (const Monitor& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        engine::FramePacer pacer(60, 4);
        const Paced run = Drive(pacer, monitor, 10);
        EXPECT_NEAR(run.frames, 600, 3);
        EXPECT_LE(run.most_in_one_callback, 4);
    }
}

TEST(FramePacer, AfterAStallRunsAFewFramesAndForgetsTheRest) {
    engine::FramePacer pacer(60, 4);
    Drive(pacer, {"60 Hz", 60, 0}, 1);
    // A hidden tab: no callbacks for a minute, then the usual ones again.
    const double resume = 1000 + 60'000;
    EXPECT_EQ(pacer.FramesDue(resume), 4);
    const double interval = 1000.0 / 60;
    int made_up = 0;
    for (int i = 1; i <= 10; ++i) made_up += pacer.FramesDue(resume + i * interval) - 1;
    EXPECT_LE(made_up, 12);  // a few frames, not the 3600 of the minute
    // And then exactly one frame per callback.
    const Paced after = Drive(pacer, {"60 Hz", 60, 0}, 2, resume + 11 * interval);
    EXPECT_NEAR(after.frames, 120, 1);
    EXPECT_EQ(after.most_in_one_callback, 1);
}

TEST(FramePacer, AClockThatStepsBackOwesNothing) {
    engine::FramePacer pacer(60);
    EXPECT_EQ(pacer.FramesDue(10'000), 1);
    EXPECT_EQ(pacer.FramesDue(5'000), 0);
    // Time counts again from the step, not from the earlier, later reading.
    EXPECT_EQ(pacer.FramesDue(5'000 + 1000.0 / 60), 1);
}

TEST(FramePacer, FirstCallbackRunsAFrameAtOnce) {
    for (const double start : {0.0, 123456.789}) {
        engine::FramePacer pacer(60);
        EXPECT_EQ(pacer.FramesDue(start), 1);
        EXPECT_EQ(pacer.FramesDue(start + 1), 0);
    }
}

TEST(FramePacer, OtherRatesAndAMissingRate) {
    struct Case {
        int fps;
        double expected_period_ms;
    };
    for (const Case& c :
         {Case{30, 1000.0 / 30}, Case{100, 10}, Case{0, 1000.0 / 60}, Case{-5, 1000.0 / 60}}) {
        SCOPED_TRACE(c.fps);
        engine::FramePacer pacer(c.fps);
        EXPECT_DOUBLE_EQ(pacer.PeriodMs(), c.expected_period_ms);
        const Paced run = Drive(pacer, {"144 Hz", 144, 0.5}, 5);
        EXPECT_NEAR(run.frames, 5 * 1000.0 / c.expected_period_ms, 2);
    }
}

}  // namespace
