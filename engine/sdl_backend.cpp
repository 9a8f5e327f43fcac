// The desktop backend: an SDL2 window with an accelerated (or software) renderer, the logical screen
// scaled and letterboxed into it, and a frame limiter that sleeps to deadlines.
#include "sdl_backend.h"

#include <SDL.h>

#include <chrono>
#include <thread>
#include <unordered_map>

#include "sdl_draw.h"

namespace engine {
namespace {

int KeyCode(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) return HGEK_ESCAPE;
    if (key == SDLK_SPACE) return HGEK_SPACE;
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return 0;
}

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override { Close(); }

    bool Open(const WindowConfig& config, std::string* error) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = SDL_GetError();
            return false;
        }
        video_ = true;
        config_ = config;
        const Uint32 flags = config.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, flags);
        if (!window_) {
            *error = SDL_GetError();
            Close();
            return false;
        }
        // Vsync only where the display really runs at the wanted rate; otherwise the limiter paces.
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window_);
        vsync_ = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate == config.fps;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            *error = SDL_GetError();
            Close();
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && !(info.flags & SDL_RENDERER_PRESENTVSYNC)) vsync_ = false;
        SDL_RenderSetLogicalSize(renderer_, config.width, config.height);
        SDL_ShowCursor(config.hide_mouse ? SDL_DISABLE : SDL_ENABLE);
        draw_ = std::make_unique<SdlDraw>(renderer_);
        return true;
    }

    void Close() override {
        for (auto& entry : textures_) SDL_DestroyTexture(entry.second);
        textures_.clear();
        draw_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
    }

    void Poll(RawInput* input) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: input->quit = true; break;
                // With a logical size set, SDL reports mouse events in logical screen pixels.
                case SDL_MOUSEMOTION:
                    input->mouse_x = static_cast<float>(event.motion.x);
                    input->mouse_y = static_cast<float>(event.motion.y);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    input->mouse_x = static_cast<float>(event.button.x);
                    input->mouse_y = static_cast<float>(event.button.y);
                    if (event.button.button == SDL_BUTTON_LEFT) input->key_downs.push_back(HGEK_LBUTTON);
                    if (event.button.button == SDL_BUTTON_RIGHT) input->key_downs.push_back(HGEK_RBUTTON);
                    if (event.button.button == SDL_BUTTON_MIDDLE) input->key_downs.push_back(HGEK_MBUTTON);
                    break;
                case SDL_KEYDOWN:
                    if (!event.key.repeat) {
                        if (const int code = KeyCode(event.key.keysym.sym)) input->key_downs.push_back(code);
                    }
                    break;
                default: break;
            }
        }
    }

    bool CreateTexture(HTEXTURE handle, const Image& image, std::string* error) override {
        SDL_Texture* texture = draw_->Upload(image, error);
        if (!texture) return false;
        textures_[handle] = texture;
        return true;
    }

    void DestroyTexture(HTEXTURE handle) override {
        if (const auto found = textures_.find(handle); found != textures_.end()) {
            SDL_DestroyTexture(found->second);
            textures_.erase(found);
        }
    }

    void BeginFrame() override {}
    void Clear(std::uint32_t argb) override {
        // Letterbox bars stay black: clear the whole window, then the logical screen.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect screen{0, 0, config_.width, config_.height};
        SetDrawColour(renderer_, argb);
        SDL_RenderFillRect(renderer_, &screen);
    }

    void DrawQuads(HTEXTURE texture, int blend, const hgeVertex* vertices, std::size_t quad_count) override {
        const auto found = textures_.find(texture);
        draw_->Quads(found == textures_.end() ? nullptr : found->second, blend, vertices, quad_count);
    }

    void Present() override { SDL_RenderPresent(renderer_); }

    void RunLoop(const std::function<bool()>& frame) override {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::nanoseconds(1'000'000'000LL / (config_.fps > 0 ? config_.fps : 60));
        auto deadline = Clock::now() + period;
        while (!frame()) {
            if (vsync_) continue;
            const auto now = Clock::now();
            if (now > deadline + period) {
                deadline = now + period;  // fell behind: start a fresh schedule instead of racing to catch up
                continue;
            }
            std::this_thread::sleep_until(deadline);
            deadline += period;
        }
    }

    std::int64_t NowMs() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }

private:
    WindowConfig config_;
    bool video_ = false;
    bool vsync_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDraw> draw_;
    std::unordered_map<HTEXTURE, SDL_Texture*> textures_;
};

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace

void UseSdlBackend() { SetBackendFactory(&MakeSdlBackend); }

}  // namespace engine
