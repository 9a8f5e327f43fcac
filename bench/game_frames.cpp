/*
 * Records real game frames by wrapping the window backend in a Recorder that passes every call
 * through and, while its frames pointer is set, copies each clear and quad batch into the current
 * frame; it also keeps a copy of every texture image by handle. Start installs the recorder
 * factory and the virtual clock g_clock, and Record then plays the menu and the heavy play moment
 * into a Recording. Replay, Capture and Resize drive the inner window backend directly, so what
 * they draw is never recorded. RunPaced instead runs the engine's own loop on real time, and Stop
 * frees the world and the engine.
 */
#include "game_frames.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine_internal.h"
#include "heavy_play.h"
#include "main.h"
#include "sdl_backend.h"

namespace game_frames {
namespace {

// Virtual time in milliseconds, read by the engine through SetClockSource and through NowMs. It
// moves only in Set_Up_Menu and in paced menu frames.
std::int64_t g_clock = 0;
float g_mouse_x = 0;
float g_mouse_y = 0;

// The window backend with the recording around it: the cursor is scripted (stray pointer events of the
// X server never reach the game) and the clock is virtual.
class Recorder final : public engine::Backend {
public:
    std::unique_ptr<engine::Backend> inner = engine::sdl_testing::MakeWindowBackend();
    std::map<HTEXTURE, engine::Image> textures;
    std::vector<Frame>* frames = nullptr;  // where frames go while recording

    bool Open(const engine::WindowConfig& config, std::string* error) override {
        return inner->Open(config, error);
    }
    void Close() override { inner->Close(); }
    // The inner backend is still polled so the window handles its events, but its input is thrown
    // away; only the mouse position of the caller's input is written.
    void Poll(engine::RawInput* input) override {
        engine::RawInput ignored;
        inner->Poll(&ignored);
        input->mouse_x = g_mouse_x;
        input->mouse_y = g_mouse_y;
    }
    bool CreateTexture(HTEXTURE handle, const engine::Image& image, std::string* error) override {
        // An image is kept only once the inner backend has accepted it. DestroyTexture leaves the
        // copy in place, which Record relies on to re-create freed pictures.
        if (!inner->CreateTexture(handle, image, error)) return false;
        textures[handle] = image;
        return true;
    }
    void DestroyTexture(HTEXTURE handle) override { inner->DestroyTexture(handle); }
    int MaxTextureSide() const override { return inner->MaxTextureSide(); }
    bool WantsDoubleArt() const override { return inner->WantsDoubleArt(); }
    void BeginFrame() override {
        // Each frame starts as an empty list. Clear and DrawQuads append to back(), so while
        // recording they need a BeginFrame first.
        if (frames) frames->emplace_back();
        inner->BeginFrame();
    }
    void Clear(std::uint32_t argb) override {
        if (frames) frames->back().push_back(Call{true, argb, 0, 0, {}});
        inner->Clear(argb);
    }
    void DrawQuads(HTEXTURE texture, int blend, const hgeVertex* vertices, std::size_t quad_count) override {
        // Four vertices are copied per quad: quad_count 3 stores 12.
        if (frames) frames->back().push_back(Call{false, 0, texture, blend, {vertices, vertices + quad_count * 4}});
        inner->DrawQuads(texture, blend, vertices, quad_count);
    }
    void Present() override { inner->Present(); }
    void RunLoop(const std::function<bool()>& frame) override { inner->RunLoop(frame); }
    std::int64_t NowMs() override { return g_clock; }
};

// Points into the recorder owned by the engine through the unique_ptr the factory returns, and is
// cleared by Stop.
Recorder* g_recorder = nullptr;

std::unique_ptr<engine::Backend> MakeRecorder() {
    auto recorder = std::make_unique<Recorder>();
    g_recorder = recorder.get();
    return recorder;
}

void Set_Up_Menu() {
    Reset_World();
    Load_World();
    // Each frame below moves the clock on by 1000 ms, so the clock ends 2000 ms ahead.
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    g_mouse_x = 152;  // hovering "Start Game"
    g_mouse_y = 82;
    // Two fireworks, one a second.
    for (int i = 0; i < 2; ++i) {
        g_clock += 1000;
        engine::RunOneFrame();
    }
}

// The heavy moment with the cursor over a box without a click: every rule runs and everything is drawn.
void Set_Up_Play() {
    Reset_World();
    heavy_play::Enter();
    g_mouse_x = 384;
    g_mouse_y = 275;
}

}  // namespace

bool Start(bool windowed) {
    // Relative data paths resolve from the data directory. The factory and clock are set before
    // hgeCreate and System_Initiate, and the random seed is fixed so the sparks repeat from run to
    // run.
    std::filesystem::current_path(BURSTIFY_DATA_DIR);
    engine::SetBackendFactory(&MakeRecorder);
    engine::SetClockSource([] { return g_clock; });
    engine::SeedRandom(1);
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_SCREENWIDTH, 1024);
    hge->System_SetState(HGE_SCREENHEIGHT, 768);
    hge->System_SetState(HGE_WINDOWED, windowed);
    hge->System_SetState(HGE_HIDEMOUSE, false);
    hge->System_SetState(HGE_FPS, 60);
    hge->System_SetState(HGE_TITLE, "Burstify 3 render frames");
    if (!hge->System_Initiate()) {
        hge->Release();
        hge = nullptr;
        return false;
    }
    return true;
}

void Record(int frames, Recording* recording) {
    Set_Up_Menu();
    // The frames pointer is set only around the recorded loops, so frames run during setup are not
    // recorded.
    g_recorder->frames = &recording->menu;
    for (int i = 0; i < frames; ++i) engine::RunOneFrame();
    g_recorder->frames = nullptr;

    Set_Up_Play();
    g_recorder->frames = &recording->play;
    for (int i = 0; i < frames; ++i) {
        // Hold restores the moment before every frame, so each recorded play frame shows the same
        // crowd.
        heavy_play::Hold();
        engine::RunOneFrame();
    }
    g_recorder->frames = nullptr;

    // The menu's pictures were freed when play was set up; give the window every recorded picture again
    // under its handle, so that any recorded frame replays.
    std::string error;
    // Calls the inner backend directly, so the map is not written again; errors are ignored.
    for (const auto& [handle, image] : g_recorder->textures) g_recorder->inner->CreateTexture(handle, image, &error);
    recording->textures = g_recorder->textures;
}

SDL_Window* Window() {
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

SDL_Renderer* Renderer() {
    SDL_Window* window = Window();
    return window ? SDL_GetRenderer(window) : nullptr;
}

engine::Backend& Backend() {
    return *g_recorder->inner;
}

// Bypasses the recorder, so a replay is never recorded even while frames is set. vertices.size() /
// 4 recovers the quad count.
void Replay(const Frame& frame) {
    engine::Backend& window = Backend();
    window.BeginFrame();
    for (const Call& call : frame) {
        if (call.clear) {
            window.Clear(call.colour);
        } else {
            window.DrawQuads(call.texture, call.blend, call.vertices.data(), call.vertices.size() / 4);
        }
    }
    window.Present();
}

Picture Capture(const Frame& frame) {
    Picture picture;
    // The hook runs inside Replay just before its Present. It reads ARGB8888 and then drops the
    // alpha byte, leaving 0xRRGGBB.
    engine::sdl_testing::SetBeforePresent([&picture](SDL_Renderer* renderer) {
        SDL_GetRendererOutputSize(renderer, &picture.width, &picture.height);
        picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(), picture.width * 4);
        for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
    });
    Replay(frame);
    // Clearing the hook keeps later presents from writing into a picture that no longer exists.
    engine::sdl_testing::SetBeforePresent(nullptr);
    return picture;
}

bool Resize(int width, int height, const Frame& frame) {
    SDL_Window* window = Window();
    // A width of 0 selects desktop full screen, and the height is then ignored.
    const bool fullscreen = width == 0;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen) SDL_SetWindowSize(window, width, height);
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    const int want_w = fullscreen ? mode.w : width;
    const int want_h = fullscreen ? mode.h : height;
    // The window manager may report the size before the drawable follows: keep drawing for a few frames
    // after the size is right.
    for (int i = 0; i < 500; ++i) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(Renderer(), &w, &h);
        // i >= 10 forces at least ten replays, about 100 ms at 10 ms apart, even when the size is
        // already right.
        if (w == want_w && h == want_h && i >= 10) return true;
        Replay(frame);
        SDL_Delay(10);
    }
    // The size was not reached within 500 tries, roughly 5 s plus the drawing time.
    return false;
}

namespace {
using PacedClock = std::chrono::steady_clock;
PacedClock::time_point g_paced_end;
std::function<void()> g_on_frame;
bool g_paced_play = false;

PacedClock::time_point g_paced_start;
std::int64_t g_paced_base = 0;

bool Paced_Frame() {
    // on_frame runs first, so a timestamp it takes marks the frame's start.
    g_on_frame();
    if (g_paced_play) {
        heavy_play::Hold();
        Game_Loop();
    } else {
        // The menu runs on real time, sending up a firework every second as it does in the game.
        g_clock = g_paced_base +
                  std::chrono::duration_cast<std::chrono::milliseconds>(PacedClock::now() - g_paced_start).count();
        FrameFunc();
    }
    // Returning true, once real time passes the end, stops the engine's loop.
    return PacedClock::now() >= g_paced_end;
}
}  // namespace

void RunPaced(bool play, double seconds, const std::function<void()>& on_frame) {
    if (play) {
        Set_Up_Play();
    } else {
        Set_Up_Menu();
    }
    g_paced_play = play;
    g_on_frame = on_frame;
    g_paced_start = PacedClock::now();
    // Taken after setup, so the menu's clock goes on from where Set_Up_Menu left it.
    g_paced_base = g_clock;
    g_paced_end = g_paced_start +
                  std::chrono::duration_cast<PacedClock::duration>(std::chrono::duration<double>(seconds));
    hge->System_SetState(HGE_FRAMEFUNC, Paced_Frame);
    // System_Start blocks until Paced_Frame returns true.
    hge->System_Start();
}

void Stop() {
    // Does nothing when the engine was never started, failed to start or is already stopped.
    if (!hge) return;
    Reset_World();
    hge->System_Shutdown();
    hge->Release();
    hge = nullptr;
    g_recorder = nullptr;
}

}  // namespace game_frames
