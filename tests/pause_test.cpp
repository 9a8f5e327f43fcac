// Pausing while the window is minimised or unfocused: no frame runs and the game's clock stands still, so
// that the game resumes exactly where it stopped, as if the pause had never been.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_internal.h"
#include "game_support.h"
#include "headless.h"

namespace {

int g_calls = 0;
std::vector<std::int64_t> g_seen;  // hgeClock in each frame function call

bool CountingFrame() {
    ++g_calls;
    g_seen.push_back(hgeClock());
    return false;
}

class Pause : public testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        g_calls = 0;
        g_seen.clear();
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_FRAMEFUNC, CountingFrame);
        ASSERT_TRUE(hge->System_Initiate());
    }
    void TearDown() override {
        hge->System_Shutdown();
        hge->Release();
    }
    // One poll at the given time on the virtual clock.
    static void FrameAt(std::int64_t ms) {
        headless::SetClock(ms);
        headless::RunFrame();
    }
    HGE* hge = nullptr;
};

TEST_F(Pause, NoFrameRunsAndTheClockStandsStillUntilTheWindowComesBack) {
    FrameAt(1000);
    FrameAt(1017);
    headless::SetPaused(true);
    for (std::int64_t t = 1034; t < 61034; t += 17) {
        headless::PressKey(HGEK_LBUTTON);  // what reaches a paused window is not played
        FrameAt(t);
        EXPECT_EQ(hgeClock(), 1034);
    }
    EXPECT_EQ(g_calls, 2);
    headless::SetPaused(false);
    FrameAt(61040);
    EXPECT_EQ(hge->Input_GetKey(), 0);
    FrameAt(61057);
    // The frame after the pause sees the time the first paused poll had, and time runs on from there.
    EXPECT_EQ(g_seen, (std::vector<std::int64_t>{1000, 1017, 1034, 1051}));
    EXPECT_EQ(hgeClock(), 1051);

    // Paused again later: the second pause adds to the first.
    headless::SetPaused(true);
    FrameAt(70000);
    headless::SetPaused(false);
    FrameAt(90000);
    EXPECT_EQ(g_seen.back(), 70000 - 61040 + 1034);
}

TEST_F(Pause, APauseBetweenTwoPollsCountsFromThePreviousPoll) {
    // A hidden browser tab gets no animation frame: it is hidden and shown again between two polls.
    FrameAt(500);
    headless::SetPaused(true);
    headless::SetPaused(false);
    FrameAt(30000);
    FrameAt(30020);
    EXPECT_EQ(g_seen, (std::vector<std::int64_t>{500, 500, 520}));
}

TEST_F(Pause, ClosingAPausedWindowStillEndsTheLoop) {
    headless::SetPaused(true);
    headless::SetFrameStep(17);
    headless::SetFrameLimit(1000);
    headless::SetBeforeFrame([](int frame) {
        if (frame == 10) headless::RequestQuit();
    });
    EXPECT_TRUE(hge->System_Start());
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(headless::Clock(), 11 * 17);
}

// The game played twice from the same start with the same clicks: once straight through, once with a
// minute-long pause in the middle of play. Every game frame draws the same quads and the random numbers
// are drawn alike: no rocket, firework or spark timer moved.
class PausedGame : public game_test::Game {
protected:
    static constexpr int kFrames = 360;
    static constexpr int kPauseAt = 150;

    // The quads of every game frame; pause_polls paused polls come before frame kPauseAt.
    static std::vector<std::vector<headless::Quad>> Play(int pause_polls, int* next_random) {
        std::vector<std::vector<headless::Quad>> frames;
        Enter_Play();
        std::int64_t now = 2000;
        for (int i = 0; i < kFrames; ++i) {
            if (i == kPauseAt && pause_polls > 0) {
                headless::SetPaused(true);
                for (int p = 0; p < pause_polls; ++p) {
                    headless::SetClock(now += 17);
                    headless::SetMouse(5, 5);
                    headless::PressKey(HGEK_LBUTTON);
                    Frame();
                }
                headless::SetPaused(false);
            }
            headless::SetClock(now += 17);
            headless::SetMouse(static_cast<float>((i / 23 % 7 + 1) * 128), 300);
            if (i % 23 == 0) headless::PressKey(HGEK_LBUTTON);
            const int presented = headless::FramesPresented();
            Frame();
            EXPECT_EQ(headless::FramesPresented(), presented + 1);
            frames.push_back(headless::FrameQuads());
        }
        *next_random = hge->Random_Int(0, 1 << 30);
        return frames;
    }
};

TEST_F(PausedGame, PlayResumesAsIfThePauseHadNeverBeen) {
    int straight_random = 0;
    const auto straight = Play(0, &straight_random);
    TearDown();
    SetUp();
    int paused_random = 0;
    const auto paused = Play(60 * 60, &paused_random);

    ASSERT_TRUE(game_test::Same_Frames(paused, straight));
    EXPECT_EQ(paused_random, straight_random);
    // The play was busy enough to show the pause moving something if it did.
    EXPECT_GT(straight[kPauseAt + 30].size(), 60u);
}

}  // namespace
