// Frame pacing of the real desktop backend: opens the game's window (full screen, 1024 x 768 at 60 frames a
// second), idles on a menu-like frame for some seconds and reports the intervals between frame starts
// (median, 99th percentile, worst) against the 16.67 ms period, and the processor time the program used
// per second of wall time (getrusage; the X server's own work is not counted).
//
//   tests/sdl_smoke.sh build/release/bench/frame_pacing [seconds] [windowed] [empty]     (under Xvfb)
//   build/release/bench/frame_pacing [seconds] [windowed] [empty]                        (on a desktop)
// "empty" frames draw nothing, which shows the limiter's own precision and cost where drawing in software
// (as on Xvfb) takes most of a period.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend.h"
#include "hge.h"
#include "sdl_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// The engine handle lives at namespace scope because the frame function takes no arguments; main
// sets it before the first frame runs.
HGE* g_hge = nullptr;
HTEXTURE g_background = 0;
HTEXTURE g_panel = 0;
HTEXTURE g_button = 0;
HTEXTURE g_spark = 0;
// The deadline for the run: the frame function returns true, which ends System_Start, on the first
// frame that starts at or after this point.
Clock::time_point g_end;
// One entry per call of the frame function. Its size is the frame count, and the differences
// between neighbouring entries are the intervals reported at the end.
std::vector<Clock::time_point> g_starts;
std::vector<double> g_work_ms;  // time inside the frame function, drawing and presenting included

// Builds an axis-aligned quad with the whole texture mapped to it, with corners in the order
// top-left, top-right, bottom-right, bottom-left and one colour on all four. For example, (60,
// 560, 200, 100) covers 60..260 by 560..660.
void Quad(HTEXTURE tex, float x, float y, float w, float h, std::uint32_t colour) {
    hgeQuad quad{};
    quad.v[0] = {x, y, 0.5f, colour, 0, 0};
    quad.v[1] = {x + w, y, 0.5f, colour, 1, 0};
    quad.v[2] = {x + w, y + h, 0.5f, colour, 1, 1};
    quad.v[3] = {x, y + h, 0.5f, colour, 0, 1};
    quad.tex = tex;
    quad.blend = BLEND_COLORMUL_ALPHA;
    g_hge->Gfx_RenderQuad(&quad);
}

// What the menu draws: background, translucent text panel, four buttons, a firework of sparks.
bool g_empty = false;

// The start time is taken before any input or drawing, so the intervals measure the spacing the
// engine's limiter gives frame starts, not the drawing time.
bool MenuLikeFrame() {
    const Clock::time_point start = Clock::now();
    g_starts.push_back(start);
    float x = 0, y = 0;
    g_hge->Input_GetMousePos(&x, &y);
    // In empty mode, only the input read and the bookkeeping are timed; no scene is begun or
    // drawn.
    if (g_empty) {
        g_work_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return start >= g_end;
    }
    g_hge->Gfx_BeginScene(0);
    g_hge->Gfx_Clear(0xFFFFFFFF);
    Quad(g_background, 0, 0, 1024, 768, 0xFFFFFFFF);
    Quad(g_panel, 52, 40, 920, 412, 0xAAFFFFFF);
    for (int i = 0; i < 4; ++i)
        Quad(g_button, 60.0f + 230.0f * static_cast<float>(i), 560, 200, 100, 0xAAFFFFFF);
    for (int i = 0; i < 50; ++i) {
        // t repeats every 60 frames: on the 61st frame, g_starts.size() % 60 is 1, so spark 0 has
        // t = 1 and sits at (503, 300), and spark i moves along a slope of (i % 7) / 3.
        const float t = static_cast<float>(g_starts.size() % 60 + static_cast<std::size_t>(i));
        Quad(g_spark, 500 + 3 * t, 300 + static_cast<float>(i % 7) * t, 27, 27, 0xFFFFFFFF);
    }
    g_hge->Gfx_EndScene();
    g_work_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // The frame that crosses the deadline is still drawn and counted before the loop stops.
    return start >= g_end;
}

// Returns the user plus system time of this process in seconds. Only the difference between two
// calls is used.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Takes the nearest rank by rounding on the positions 0..n-1 of a sorted copy. With 100 intervals,
// p = 99 gives 98.51, so index 98, and p = 50 gives index 50. An empty input gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    bool windowed = false;
    // atof gives 0 for text that isn't a number, and the negated test also catches NaN, so both
    // count as a usage error.
    bool usage_error = !(seconds > 0);
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        windowed |= option == "windowed";
        g_empty |= option == "empty";
        // Every argument after the seconds must be "windowed" or "empty"; a repeated one does no
        // harm.
        usage_error |= option != "windowed" && option != "empty";
    }
    if (usage_error) {
        std::fprintf(stderr, "usage: %s [seconds > 0] [windowed] [empty]\n", argv[0]);
        return 2;
    }
    engine::UseSdlBackend();
    g_hge = hgeCreate(HGE_VERSION);
    g_hge->System_SetState(HGE_SCREENWIDTH, 1024);
    g_hge->System_SetState(HGE_SCREENHEIGHT, 768);
    g_hge->System_SetState(HGE_WINDOWED, windowed);
    g_hge->System_SetState(HGE_TITLE, "Burstify 3 frame pacing");
    g_hge->System_SetState(HGE_FPS, 60);
    g_hge->System_SetState(HGE_FRAMEFUNC, MenuLikeFrame);
    // On failure the engine is released and nothing else is touched.
    if (!g_hge->System_Initiate()) {
        g_hge->Release();
        return 1;  // the engine log said why
    }
    const std::string images = std::string(BURSTIFY_DATA_DIR) + "/Images/";
    g_background = g_hge->Texture_Load((images + "B3_background.png").c_str(), 0, false);
    g_panel = g_hge->Texture_Load((images + "B3_textbg.png").c_str(), 0, false);
    g_button = g_hge->Texture_Load((images + "B3_button.png").c_str(), 0, false);
    g_spark = g_hge->Texture_Load((images + "B3_particle.png").c_str(), 0, false);

    SDL_RendererInfo info{};
    SDL_Window* window = nullptr;
    // The engine does not hand out its window, so window IDs 1..999 are scanned for the first one
    // that exists. Without a renderer, info.name stays null and prints as "?".
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (renderer) SDL_GetRendererInfo(renderer, &info);
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    int window_w = 0, window_h = 0;
    if (window) SDL_GetWindowSize(window, &window_w, &window_h);

    // Room for 70 frames a second plus 16 (10 s gives 716), so that push_back in the frame
    // function does not reallocate inside the measured frames.
    g_starts.reserve(static_cast<std::size_t>(seconds * 70) + 16);
    g_work_ms.reserve(g_starts.capacity());
    // The processor and wall clocks are sampled right around System_Start, which blocks until the
    // frame function returns true, so setup and texture loading are left out.
    const double cpu_before = CpuSeconds();
    const Clock::time_point wall_before = Clock::now();
    g_end = wall_before + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    g_hge->System_Start();
    const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
    const double cpu = CpuSeconds() - cpu_before;
    // The engine's own counter is read before shutdown.
    const int fps_counter = g_hge->Timer_GetFPS();
    g_hge->System_Shutdown();
    g_hge->Release();

    std::vector<double> intervals;
    // n frame starts give n - 1 intervals.
    for (std::size_t i = 1; i < g_starts.size(); ++i) {
        intervals.push_back(std::chrono::duration<double, std::milli>(g_starts[i] - g_starts[i - 1]).count());
    }
    const double period = 1000.0 / 60.0;
    const auto within = std::count_if(intervals.begin(), intervals.end(),
                                      [period](double ms) { return ms > period - 1 && ms < period + 1; });
    std::printf("renderer %s, display %d x %d at %d Hz, window %d x %d\n", info.name ? info.name : "?",
                mode.w, mode.h, mode.refresh_rate, window_w, window_h);
    std::printf("frames %zu in %.2f s: %.2f frames/s (engine counter %d)\n", g_starts.size(), wall,
                static_cast<double>(g_starts.size()) / wall, fps_counter);
    std::printf(
        "frame interval  median %.3f ms  p99 %.3f ms  worst %.3f ms  (period %.3f ms; %.1f%% within 1 ms)\n",
        Percentile(intervals, 50), Percentile(intervals, 99),
        intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()), period,
        intervals.empty() ? 0.0
                          : 100.0 * static_cast<double>(within) / static_cast<double>(intervals.size()));
    std::printf("frame work      median %.3f ms  p99 %.3f ms\n", Percentile(g_work_ms, 50),
                Percentile(g_work_ms, 99));
    // A ratio of 0.25 prints as 250 ms per wall second and 25% of one core.
    std::printf("cpu             %.1f ms per wall second (%.1f%% of one core)\n", 1000.0 * cpu / wall,
                100.0 * cpu / wall);
    return 0;
}
