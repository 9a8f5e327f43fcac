// The desktop window backend on a real X server (ctest runs it on Xvfb at 1280 x 1024 with a window
// manager, through tests/sdl_smoke.sh): full screen on the desktop's mode, the cursor mapped over the
// letterbox bars, Alt+Enter, a rate never above 60 frames a second, and the ways the loop ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "engine_internal.h"
#include "hge.h"
#include "sdl_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

HGE* g_hge = nullptr;
int g_frames = 0;
int g_frame_limit = 0;

// A menu-like frame: a clear, a full-screen quad and a few small ones.
bool DrawFrame() {
    g_hge->Gfx_BeginScene(0);
    g_hge->Gfx_Clear(0xFFFFFFFF);
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(i * 40);
        hgeQuad quad{};
        quad.v[0] = {x, 100, 0.5f, 0xFFFF0000, 0, 0};
        quad.v[1] = {x + 30, 100, 0.5f, 0xFFFF0000, 1, 0};
        quad.v[2] = {x + 30, 130, 0.5f, 0xFFFF0000, 1, 1};
        quad.v[3] = {x, 130, 0.5f, 0xFFFF0000, 0, 1};
        quad.blend = BLEND_COLORMUL_ALPHA;
        g_hge->Gfx_RenderQuad(&quad);
    }
    g_hge->Gfx_EndScene();
    return ++g_frames >= g_frame_limit;
}

class SdlSmoke : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP()
                << "no X display to test the window on (DISPLAY is not set); ctest runs this on a virtual "
                   "X server through tests/sdl_smoke.sh";
        }
        engine::UseSdlBackend();
        engine::SetLogSink([this](const std::string& line) { log.push_back(line); });
        hge = g_hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, 1024);
        hge->System_SetState(HGE_SCREENHEIGHT, 768);
        hge->System_SetState(HGE_WINDOWED, false);
        hge->System_SetState(HGE_TITLE, "Burstify 3");
        hge->System_SetState(HGE_HIDEMOUSE, false);
        hge->System_SetState(HGE_FPS, 60);
        hge->System_SetState(HGE_FRAMEFUNC, DrawFrame);
        if (!hge->System_Initiate()) {
            GTEST_SKIP() << "the window does not open on DISPLAY=" << display << ": "
                         << (log.empty() ? "(no reason logged)" : log.back());
        }
        window = FindWindow();
        ASSERT_NE(window, nullptr);
        // The window manager makes the window full screen some time after it is mapped.
        ASSERT_TRUE(RunUntil([this] { return WindowSize() == DesktopSize(); }))
            << "window " << WindowSize().w << " x " << WindowSize().h;
    }

    void TearDown() override {
        if (hge) {
            hge->System_Shutdown();
            hge->Release();
        }
        engine::SetLogSink(nullptr);
    }

    static SDL_Window* FindWindow() {
        for (Uint32 id = 1; id < 1000; ++id) {
            if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
        }
        return nullptr;
    }

    struct Size {
        int w = 0, h = 0;
        bool operator==(const Size&) const = default;
    };
    Size WindowSize() const {
        Size size;
        SDL_GetWindowSize(window, &size.w, &size.h);
        return size;
    }
    static Size DesktopSize() {
        SDL_DisplayMode mode{};
        SDL_GetDesktopDisplayMode(0, &mode);
        return {mode.w, mode.h};
    }

    // Runs frames (about 60 a second) until done() holds or 15 seconds pass: a busy machine is slow to map
    // and resize windows, and a passing check returns at once.
    static bool RunUntil(const std::function<bool()>& done) {
        const auto give_up = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < give_up) {
            g_frames = 0;
            g_frame_limit = 1;
            engine::RunOneFrame();
            if (done()) return true;
            SDL_Delay(16);
        }
        return false;
    }

    static void PushKey(SDL_Keycode key, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    HGE* hge = nullptr;
    SDL_Window* window = nullptr;
    std::vector<std::string> log;
};

TEST_F(SdlSmoke, OpensFullScreenWithTheTitleAndTheSystemCursor) {
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Burstify 3");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SdlSmoke, CursorIsInScreenPixelsOnTheScreenAndOnTheBars) {
    ASSERT_EQ(WindowSize(), (Size{1280, 1024})) << "the cases below are for a 1280 x 1024 desktop";
    struct Case {
        const char* where;
        int wx, wy;
        float x, y;
    };
    // 1024 x 768 scaled by 1.25 is 1280 x 960, with bars of 32 pixels above and below.
    const Case cases[] = {
        {"centre", 640, 512, 512, 384},
        {"top left of the screen", 0, 32, 0, 0},
        {"bottom right of the screen", 1279, 991, 1023.2f, 767.2f},
        {"top bar", 400, 5, 320, 0},
        {"bottom bar", 1000, 1020, 800, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SDL_WarpMouseInWindow(window, c.wx, c.wy);
        float x = -1, y = -1;
        const bool arrived = RunUntil([&] {
            hge->Input_GetMousePos(&x, &y);
            return std::abs(x - c.x) < 0.01f && std::abs(y - c.y) < 0.01f;
        });
        EXPECT_TRUE(arrived) << "cursor at " << x << ", " << y << " instead of " << c.x << ", " << c.y;
    }
}

TEST_F(SdlSmoke, AltEnterSwitchesToA1024x768WindowAndBack) {
    PushKey(SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(RunUntil([this] {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 &&
               WindowSize() == Size{1024, 768};
    })) << "window "
        << WindowSize().w << " x " << WindowSize().h;

    // In a window of the screen's own size the cursor maps one to one.
    SDL_WarpMouseInWindow(window, 100, 200);
    float x = 0, y = 0;
    EXPECT_TRUE(RunUntil([&] {
        hge->Input_GetMousePos(&x, &y);
        return x == 100 && y == 200;
    })) << x
        << ", " << y;

    PushKey(SDLK_RETURN, KMOD_RALT);
    EXPECT_TRUE(RunUntil([this] {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 &&
               WindowSize() == DesktopSize();
    })) << "window "
        << WindowSize().w << " x " << WindowSize().h;
}

TEST_F(SdlSmoke, NeverRunsAboveSixtyFramesASecond) {
    g_frames = 0;
    g_frame_limit = 150;
    const auto start = Clock::now();
    EXPECT_TRUE(hge->System_Start());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = g_frames / seconds;
    RecordProperty("frames_per_second", std::to_string(rate));

    // The game counts motion per frame, so a loop running fast would speed it up. Whether it reaches 60 is
    // not judged here: a virtual display draws in software and a busy machine falls behind whatever the
    // loop does. The limiter's schedule is tested on a fake clock and its pacing measured by a benchmark.
    EXPECT_LE(rate, 60.5);
    EXPECT_LE(hge->Timer_GetFPS(), 61);
    EXPECT_GT(hge->Timer_GetFPS(), 0);
}

TEST_F(SdlSmoke, ClosingTheWindowOrAltF4EndsTheLoop) {
    struct Case {
        const char* how;
        std::function<void()> push;
    };
    const Case cases[] = {
        {"window closed",
         [] {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
        {"Alt+F4", [] { PushKey(SDLK_F4, KMOD_LALT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        g_frames = 0;
        g_frame_limit = 600;  // ten seconds if the loop does not end
        c.push();
        EXPECT_TRUE(hge->System_Start());
        EXPECT_EQ(g_frames, 0);
    }
}

}  // namespace
