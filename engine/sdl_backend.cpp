// The desktop backend: an SDL2 window, full screen on the desktop's own mode or a window. The logical
// screen keeps its aspect between black bars. In the 1x modes it is drawn 1:1, straight into the window
// where the window shows it at exactly its size, otherwise into a texture that is scaled into the window,
// so that what the window shows is exactly what the headless rasteriser shows, only larger; in sharp mode
// every vertex is placed at the output's resolution instead. The loop is held at the wanted rate by vsync
// where the display runs at that rate, otherwise by sleeping to deadlines.
#include "sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine_internal.h"
#include "frame_limiter.h"
#include "screen_fit.h"
#include "sdl_draw.h"
#include "window_fit.h"

#ifdef __EMSCRIPTEN__
#include "browser_loop.h"
#endif

namespace engine {
namespace {

bool g_fast_path = true;
std::optional<RenderMode> g_mode_override;
std::function<void(SDL_Renderer*)> g_before_present;

// Software rasterisers fill every pixel on the processor, so drawing at the output's resolution costs
// frames there; the renderer's name says so for SDL's own, GL_RENDERER for a software OpenGL.
bool SoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name == "software") return true;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* gl = get_string ? get_string(kGlRenderer) : nullptr;
    if (!gl) return false;
    const std::string gl_renderer = reinterpret_cast<const char*>(gl);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (gl_renderer.find(soft) != std::string::npos) return true;
    }
    return false;
}

// From this scale of the screen on, sharp drawing uses the twice-size pictures (1920 x 1080 shows the
// screen at 1.41).
constexpr float kDoubleArtScale = 1.4f;

int KeyCode(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) return HGEK_ESCAPE;
    if (key == SDLK_SPACE) return HGEK_SPACE;
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return 0;
}

bool IsSet(const char* value) {
    return value && *value;
}

// The video subsystem refuses to start when there is no display to open a window on; say which one the
// environment names, since that is what the player can fix.
std::string NoDisplayReason() {
    std::string reason = "no display to open it on (";
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!IsSet(x11) && !IsSet(wayland)) {
        reason += "DISPLAY and WAYLAND_DISPLAY are not set";
    } else {
        reason += IsSet(x11) ? std::string("DISPLAY=") + x11 : std::string("WAYLAND_DISPLAY=") + wayland;
        reason += " does not answer";
    }
    return reason + "; SDL: " + SDL_GetError() + ")";
}

// Starts SDL's video on a driver that shows a window. Left to itself SDL falls back to an off-screen
// driver when there is no display, and the game would run unseen, with no way to close it, until killed.
// A driver the player names in SDL_VIDEODRIVER is used as given.
bool StartVideo() {
#ifndef __EMSCRIPTEN__
    if (!IsSet(SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const std::string name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
            // Without a compositor to name, the Wayland library only prints a complaint of its own.
            if (name == "wayland" && !IsSet(SDL_getenv("WAYLAND_DISPLAY"))) continue;
            drivers += (drivers.empty() ? "" : ",") + name;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return started;
    }
#endif
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override { Close(); }

    bool Open(const WindowConfig& config, std::string* error) override {
        if (config.width <= 0 || config.height <= 0) {
            *error = "the screen size " + std::to_string(config.width) + " x " +
                     std::to_string(config.height) + " is not valid";
            return false;
        }
        if (!StartVideo()) {
            *error = NoDisplayReason();
            return false;
        }
        video_ = true;
        config_ = config;
        const bool fullscreen = !config.windowed;
#ifdef __EMSCRIPTEN__
        // In a page the window is the canvas's backing store, whose size the page chooses (FollowPageCanvas);
        // the page's CSS shows it letterboxed at any page size, so SDL must not size it after the page.
        const Uint32 flags = 0;
#else
        // Hidden until the renderer is made: an OpenGL renderer re-creates the window, and showing it twice
        // under a window manager can leave SDL waiting for ever for the second window to be mapped.
        const Uint32 flags =
            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
        place_ = config.place;
#ifndef __EMSCRIPTEN__
        const WindowPlace start = fullscreen ? WindowPlace{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                            config.width, config.height}
                                              : WindowedPlace(kAssumedFrame);
#else
        const WindowPlace start{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height};
#endif
        window_ = SDL_CreateWindow(config.title.c_str(), start.x, start.y, start.width, start.height, flags);
        if (!window_) return Fail("can't create the window", error);
        // Fitted again once the window manager has framed the window and said how thick the frame is.
        refit_polls_ = fullscreen ? 0 : kRefitPolls;
#ifdef __EMSCRIPTEN__
        // The page's canvas size now, so that the pictures are chosen for the output they will be drawn on.
        FollowPageCanvas(window_);
#endif

        vsync_ = DisplayRunsAt(config.fps);
        renderer_ = SDL_CreateRenderer(
            window_, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail("can't create a renderer", error);
        SDL_ShowWindow(window_);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC))
            vsync_ = false;

        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    config.width, config.height);
        if (!screen_ || SDL_SetRenderTarget(renderer_, screen_) != 0) {
            return Fail("the renderer can't draw the screen off screen", error);
        }
        // The screen is copied as it is; the bars around it stay black whatever alpha the game cleared with.
        SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
        screen_nearest_ = true;
        SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, nullptr);

        const bool software = SoftwareRasteriser(renderer_);
        mode_ = config.render;
        if (mode_ == RenderMode::kAuto) mode_ = software ? RenderMode::kSmooth : RenderMode::kSharp;
        slow_frames_ = SlowFrames(config.fps);

        SDL_ShowCursor(config.hide_mouse ? SDL_DISABLE : SDL_ENABLE);
        draw_ = std::make_unique<SdlDraw>(renderer_);
        return true;
    }

    void Close() override {
        if (window_ && renderer_) {
            const bool windowed = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
            if (windowed) RememberPlace();
            ReportWindow({windowed, false, place_});
        }
        for (auto& entry : textures_) draw_->Destroy(&entry.second);
        textures_.clear();
        draw_.reset();
        if (screen_) SDL_DestroyTexture(screen_);
        screen_ = nullptr;
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
    }

    void Poll(RawInput* input) override {
#ifdef __EMSCRIPTEN__
        FollowPageCanvas(window_);
#endif
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    input->quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    OnWindowEvent(event.window.event);
                    break;
                case SDL_MOUSEMOTION:
                    MapMouse(event.motion.x, event.motion.y, input);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    MapMouse(event.button.x, event.button.y, input);
                    if (event.button.button == SDL_BUTTON_LEFT) input->key_downs.push_back(HGEK_LBUTTON);
                    if (event.button.button == SDL_BUTTON_RIGHT) input->key_downs.push_back(HGEK_RBUTTON);
                    if (event.button.button == SDL_BUTTON_MIDDLE) input->key_downs.push_back(HGEK_MBUTTON);
                    break;
                case SDL_KEYDOWN: {
                    if (event.key.repeat) break;
                    const SDL_Keycode key = event.key.keysym.sym;
                    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                        ToggleFullscreen();
                    } else if (alt && key == SDLK_F4) {
                        // Window managers usually close the window themselves; without one this still works.
                        input->quit = true;
                    } else if (const int code = KeyCode(key)) {
                        input->key_downs.push_back(code);
                    }
                    break;
                }
                default:
                    break;
            }
        }
        // A resize or a switch to full screen moves the screen under a resting cursor without any motion
        // event; re-map where the cursor is now while it is over the window.
        if (SDL_GetMouseFocus() == window_) {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            MapMouse(x, y, input);
        }
        if (refit_polls_ > 0) Refit();
        input->paused = Paused();
        input->was_paused = was_paused_ || input->paused;
        was_paused_ = false;
    }

    bool CreateTexture(HTEXTURE handle, const Image& image, std::string* error) override {
        DrawTexture texture;
        if (!draw_->Upload(image, &texture, error)) return false;
        if (const auto found = textures_.find(handle); found != textures_.end()) {
            draw_->Destroy(&found->second);
        }
        textures_[handle] = texture;
        return true;
    }

    void DestroyTexture(HTEXTURE handle) override {
        if (const auto found = textures_.find(handle); found != textures_.end()) {
            draw_->Destroy(&found->second);
            textures_.erase(found);
        }
    }
    int MaxTextureSide() const override { return draw_ ? draw_->MaxTextureSide() : 0; }

    // Chooses this frame's path by the output's size: straight into the window when the output is the
    // screen's own size or the picture is placed vertex by vertex (sharp); otherwise 1:1 into the screen
    // texture, copied into the window by Present. (Drawn 1:1 between bars, the window's picture would be
    // the same shifted, but the rasteriser's rounding moves with the position: some blended pixels came
    // out one level apart, so that case keeps the texture.)
    void BeginFrame() override {
        pending_clear_.reset();
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        fit_ = FitScreen(width, height, config_.width, config_.height);
        bars_ = fit_.x > 0 || fit_.y > 0 || fit_.width < width || fit_.height < height;
        const RenderMode mode = Mode();
        const bool screen_sized = width == config_.width && height == config_.height;
        direct_ = mode == RenderMode::kSharp || (g_fast_path && screen_sized);
        if (!direct_) {
            where_ = Placement{};
            SDL_SetRenderTarget(renderer_, screen_);
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        where_ = Placement{mode == RenderMode::kSharp ? fit_.scale : 1.0f, 0, 0};
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        ClearBars();
        // The viewport places the screen between the bars and keeps whatever the game draws beyond its
        // edge off them, as the screen texture's edge does in the other path.
        const SDL_Rect screen{fit_.x, fit_.y, fit_.width, fit_.height};
        SDL_RenderSetViewport(renderer_, &screen);
        const SDL_Rect all{0, 0, fit_.width, fit_.height};
        SDL_RenderSetClipRect(renderer_, &all);
    }

    void Clear(std::uint32_t argb) override {
        // Held back until the frame's next batch: an opaque picture over the whole screen hides it anyway,
        // and a software rasteriser pays for every pixel it clears.
        if (g_fast_path && where_.scale == 1.0f) {
            pending_clear_ = argb;
            return;
        }
        ClearNow(argb);
    }

    void ClearNow(std::uint32_t argb) {
        if (!direct_ || !bars_) {
            draw_->Clear(argb);
            return;
        }
        // A clear fills the whole window whatever the clip; the game's clear covers only its screen.
        SetDrawColour(renderer_, argb);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, nullptr);
    }

    void DrawQuads(HTEXTURE texture, int blend, const hgeVertex* vertices, std::size_t quad_count) override {
        const auto found = textures_.find(texture);
        const DrawTexture* drawn = found == textures_.end() ? nullptr : &found->second;
        if (pending_clear_ &&
            !SdlDraw::CoversOpaquely(drawn, vertices, quad_count, config_.width, config_.height)) {
            ClearNow(*pending_clear_);
        }
        pending_clear_.reset();
        draw_->Quads(drawn, blend, vertices, quad_count, where_, g_fast_path);
    }

    void Present() override {
        if (pending_clear_) ClearNow(*pending_clear_);
        pending_clear_.reset();
        if (!direct_) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            // Whole scales magnify each pixel into a square of pixels; anything else needs smoothing,
            // unless the player chose the cheaper nearest copy.
            const bool nearest = fit_.whole || Mode() == RenderMode::kFast;
            if (nearest != screen_nearest_) {
                screen_nearest_ = nearest;
                SDL_SetTextureScaleMode(screen_, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            }
            if (g_fast_path) {
                ClearBars();
            } else {
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderClear(renderer_);
            }
            const SDL_Rect where{fit_.x, fit_.y, fit_.width, fit_.height};
            SDL_RenderCopy(renderer_, screen_, nullptr, &where);
        } else {
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        if (g_before_present) g_before_present(renderer_);
        SDL_RenderPresent(renderer_);
        WatchFrameRate();
    }

    void RunLoop(const std::function<bool()>& frame) override {
        RunDesktopLoop(frame);
    }

    std::int64_t NowMs() override {
        return static_cast<std::int64_t>(SDL_GetTicks64());
    }

private:
    bool Fail(const char* what, std::string* error) {
        *error = std::string(what) + ": " + SDL_GetError();
        Close();
        return false;
    }

    // Vsync paces only when the display refreshes at exactly the wanted rate (a virtual display reports 0).
    bool DisplayRunsAt(int fps) const {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window_);
        return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate == fps;
    }

    // Blackens the bars around the screen alone: the screen itself is drawn or copied over whole, and a
    // software rasteriser pays for every pixel it clears.
    void ClearBars() {
        if (!bars_) return;
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const SDL_Rect bars[4] = {{0, 0, width, fit_.y},
                                  {0, fit_.y + fit_.height, width, height - fit_.y - fit_.height},
                                  {0, fit_.y, fit_.x, fit_.height},
                                  {fit_.x + fit_.width, fit_.y, width - fit_.x - fit_.width, fit_.height}};
        SDL_Rect drawn[4];
        int count = 0;
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) drawn[count++] = bar;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRects(renderer_, drawn, count);
    }

    // Sharp drawing shows the twice-size pictures where the screen is shown at about 1.5 times its size or
    // more: on the window's output, or on the desktop that full screen (Alt+Enter) would fill, since the
    // pictures are loaded once.
    bool WantsDoubleArt() const override {
        if (!renderer_ || mode_ != RenderMode::kSharp) return false;
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        float scale = FitScreen(width, height, config_.width, config_.height).scale;
#ifndef __EMSCRIPTEN__
        SDL_DisplayMode desktop{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
            scale = std::max(scale, FitScreen(desktop.w, desktop.h, config_.width, config_.height).scale);
        }
#endif
        return scale >= kDoubleArtScale;
    }

    RenderMode Mode() const {
        return g_mode_override ? *g_mode_override : mode_;
    }

    // Left to choose, on a software rasteriser, the engine gives up the smoothed copy for the cheaper
    // nearest one once scaled frames have missed 60 a second for a few seconds.
    void WatchFrameRate() {
        if (config_.render != RenderMode::kAuto || mode_ != RenderMode::kSmooth || g_mode_override) return;
        if (fit_.width == config_.width && fit_.height == config_.height) {
            slow_frames_.Reset();
            return;
        }
        if (!slow_frames_.Presented(FrameLimiter::Clock::now())) return;
        mode_ = RenderMode::kFast;
        Log("Scaled frames stay below 60 a second on this software renderer: scaling with the "
                   "faster nearest filter from now on (--render=smooth keeps the smoothed picture)");
    }

    // The picture is fitted into the window's pixels, which on a scaled desktop are more than the
    // window's points that the mouse reports; scale the point into pixels first. (The renderer's output
    // size would give the screen texture's size while it is the render target.)
    void MapMouse(int window_x, int window_y, RawInput* input) const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        int out_w = width;
        int out_h = height;
        SDL_GetWindowSizeInPixels(window_, &out_w, &out_h);
        // Only a scaled desktop's clear ratio (1.25 or more) is taken: on X11, where pixels are points, the
        // two sizes were seen to disagree around a switch to full screen, and the window's own size is the
        // one the mouse is reported in. (The fit is proportional, so points map within a pixel anyway.)
        const bool scaled = static_cast<long long>(out_w) * 4 >= static_cast<long long>(width) * 5 &&
                            static_cast<long long>(out_h) * 4 >= static_cast<long long>(height) * 5;
        if (!scaled || width <= 0 || height <= 0) {
            out_w = width = std::max(width, 1);
            out_h = height = std::max(height, 1);
        }
        const float x = static_cast<float>(window_x) * static_cast<float>(out_w) / static_cast<float>(width);
        const float y = static_cast<float>(window_y) * static_cast<float>(out_h) / static_cast<float>(height);
        const ScreenFit fit = FitScreen(out_w, out_h, config_.width, config_.height);
        WindowToLogical(fit, out_w, out_h, config_.width, config_.height, x, y, &input->mouse_x,
                        &input->mouse_y);
    }

    // Asks the window itself which mode it is in: a flag of our own could lose step with it.
    void ToggleFullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        if (!fullscreen) {
            RememberPlace();
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
#ifdef __EMSCRIPTEN__
            SDL_SetWindowSize(window_, config_.width, config_.height);
#else
            Place(WindowedPlace(frame_.top > 0 ? frame_ : kAssumedFrame));
            refit_polls_ = kRefitPolls;
#endif
        }
        ReportWindow({fullscreen, true, place_});
    }

    // The window's place on the display it is on (or the remembered one's), fitted with the given frame.
    WindowPlace WindowedPlace(const Frame& frame) const {
        int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
        if (display < 0 && place_) {
            const SDL_Point centre{place_->x + place_->width / 2, place_->y + place_->height / 2};
            display = SDL_GetPointDisplayIndex(&centre);
        }
        if (display < 0) display = 0;
        SDL_Rect usable{0, 0, config_.width, config_.height};
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
        return FitWindow({usable.x, usable.y, usable.w, usable.h}, frame, config_.width, config_.height,
                         place_);
    }

    // Puts the window at a place of ours. That place is what is remembered until the window has settled
    // there: while the window manager is still moving it (several quick Alt+Enter presses), the window's
    // own size and position are passing states.
    void Place(const WindowPlace& place) {
        SDL_SetWindowSize(window_, place.width, place.height);
        SDL_SetWindowPosition(window_, place.x, place.y);
        place_ = place;
        placed_at_ = SDL_GetTicks64();
    }

    // While the window manager has not yet said how thick its frame is, the window was placed for an
    // assumed frame; once it has, place the window again for the real one. Then hold that place until the
    // window has stayed there a moment: a window manager still undoing full screen (quick Alt+Enter
    // presses) may put back a size of its own afterwards. A desktop without a window manager never says
    // anything: give up after a while.
    void Refit() {
        --refit_polls_;
        if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED |
                                             SDL_WINDOW_MAXIMIZED)) != 0) {
            refit_polls_ = 0;
            return;
        }
        Frame frame;
        if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
            frame.top <= 0) {
            return;
        }
        if (frame.top != frame_.top || frame.left != frame_.left || frame.bottom != frame_.bottom ||
            frame.right != frame_.right || !place_) {
            frame_ = frame;
            Place(WindowedPlace(frame));
            steady_polls_ = 0;
            return;
        }
        WindowPlace now;
        SDL_GetWindowPosition(window_, &now.x, &now.y);
        SDL_GetWindowSize(window_, &now.width, &now.height);
        if (now.x == place_->x && now.y == place_->y && now.width == place_->width &&
            now.height == place_->height) {
            if (++steady_polls_ >= kSteadyPolls) refit_polls_ = 0;
            return;
        }
        steady_polls_ = 0;
        // Asked again now and then, not every poll: the window manager needs a moment to answer.
        if (refit_polls_ % kReplaceEvery == 0) Place(*place_);
    }

    // The window's inside on the desktop, kept while it is windowed for the next switch and the settings.
    void RememberPlace() {
        if (placed_at_ != 0 && SDL_GetTicks64() - placed_at_ < kSettleMs) return;
        WindowPlace place;
        SDL_GetWindowPosition(window_, &place.x, &place.y);
        SDL_GetWindowSize(window_, &place.width, &place.height);
        if (place.width > 0 && place.height > 0) place_ = place;
    }

    // A window that cannot be seen or played (minimised, hidden, another window has the keyboard) pauses
    // the game. It starts as playable: some desktops never tell a new window that it has the focus.
    void OnWindowEvent(Uint8 what) {
        switch (what) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimised_ = false;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                hidden_ = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                hidden_ = false;
                break;
            default:
                break;
        }
        if (Paused()) was_paused_ = true;
    }

    bool Paused() const { return !focused_ || minimised_ || hidden_; }

    // The desktop loop. The browser's loop is driven by the page instead.
    void RunDesktopLoop(const std::function<bool()>& frame) {
        using Clock = FrameLimiter::Clock;
        FrameLimiter limiter(config_.fps, Clock::now());
        VsyncCheck vsync_check(limiter.Period());
        Clock::time_point last = Clock::now();
        while (!frame()) {
            if (Paused()) {
                // Nothing to do until the window comes back: sleep on the event queue (without taking the
                // event, which the next poll reads), and start a fresh schedule afterwards.
                SDL_WaitEventTimeout(nullptr, 500);
                limiter = FrameLimiter(config_.fps, Clock::now());
                vsync_check = VsyncCheck(limiter.Period());
                last = Clock::now();
                continue;
            }
            const Clock::time_point now = Clock::now();
            const Clock::duration interval = now - last;
            last = now;
            if (vsync_) {
                if (vsync_check.Holds(interval)) continue;
                // Vsync was accepted but does not block: pace by the clock from here on.
                vsync_ = false;
                SDL_RenderSetVSync(renderer_, 0);
                limiter = FrameLimiter(config_.fps, now);
            }
            std::this_thread::sleep_until(limiter.Next(now));
        }
    }

    WindowConfig config_;
    bool video_ = false;
    bool vsync_ = false;
    bool screen_nearest_ = true;
    RenderMode mode_ = RenderMode::kSmooth;  // never kAuto once open
    SlowFrames slow_frames_;
    // This frame's path (BeginFrame).
    ScreenFit fit_;
    bool bars_ = false;
    bool direct_ = false;
    Placement where_;
    std::optional<std::uint32_t> pending_clear_;  // a clear not drawn yet (Clear)
    std::optional<WindowPlace> place_;  // the last windowed place, or the remembered one
    static constexpr int kRefitPolls = 300;
    int refit_polls_ = 0;
    int steady_polls_ = 0;  // polls in a row that found the window where it was placed
    static constexpr int kSteadyPolls = 30;
    static constexpr int kReplaceEvery = 15;
    Frame frame_;  // the window manager's frame, once it has said (a full screen window has none)
    static constexpr Uint64 kSettleMs = 1000;
    Uint64 placed_at_ = 0;
    bool focused_ = true;
    bool minimised_ = false;
    bool hidden_ = false;
    bool was_paused_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;  // the logical screen, drawn 1:1
    std::unique_ptr<SdlDraw> draw_;
    std::unordered_map<HTEXTURE, DrawTexture> textures_;
};

std::unique_ptr<Backend> MakeSdlBackend() {
#ifdef __EMSCRIPTEN__
    // In a page the browser drives the frames (browser_loop.h).
    return MakeBrowserBackend(std::make_unique<SdlBackend>());
#else
    return std::make_unique<SdlBackend>();
#endif
}

}  // namespace

void UseSdlBackend() {
    SetBackendFactory(&MakeSdlBackend);
}

namespace sdl_testing {
std::unique_ptr<Backend> MakeWindowBackend() {
    return std::make_unique<SdlBackend>();
}
void SetFastPath(bool on) {
    g_fast_path = on;
}
void OverrideRenderMode(std::optional<RenderMode> mode) {
    g_mode_override = mode;
}
void SetBeforePresent(std::function<void(SDL_Renderer*)> hook) {
    g_before_present = std::move(hook);
}
}  // namespace sdl_testing

}  // namespace engine
