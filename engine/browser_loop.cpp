// The browser's frame loop (see browser_loop.h). Built into the web version only.
#include "browser_loop.h"

#include <SDL.h>
#include <emscripten.h>

#include <utility>

#include "hge.h"

namespace engine {
namespace {

// What the page sees of the loop (webpage/page.js).
EM_JS(void, PublishFrames, (double frames), { Module['burstifyFrames'] = frames; });
EM_JS(void, TellPageGameEnded, (), {
    if (Module['onGameEnd']) Module['onGameEnd']();
});
EM_JS(void, PageStartFailed, (const char* reason), {
    if (Module['onStartFailed']) Module['onStartFailed'](UTF8ToString(reason));
});

// The backing store the page wants, as width << 16 | height; 0 when it names none or a bad one.
EM_JS(int, PageCanvasPixels, (), {
    var pixels = Module['canvasPixels'];
    if (!Array.isArray(pixels)) return 0;
    function valid(n) { return Number.isInteger(n) && n > 0 && n < 32768; }
    return valid(pixels[0]) && valid(pixels[1]) ? pixels[0] * 65536 + pixels[1] : 0;
});

class BrowserBackend final : public Backend {
public:
    explicit BrowserBackend(std::unique_ptr<Backend> window) : window_(std::move(window)) {}

    bool Open(const WindowConfig& config, std::string* error) override {
        fps_ = config.fps;
        if (window_->Open(config, error)) return true;
        TellPageStartFailed(*error);
        return false;
    }
    void Close() override { window_->Close(); }
    void Poll(RawInput* input) override { window_->Poll(input); }
    bool CreateTexture(HTEXTURE handle, const Image& image, std::string* error) override {
        return window_->CreateTexture(handle, image, error);
    }
    void DestroyTexture(HTEXTURE handle) override { window_->DestroyTexture(handle); }
    int MaxTextureSide() const override { return window_->MaxTextureSide(); }
    bool WantsDoubleArt() const override { return window_->WantsDoubleArt(); }

    void BeginFrame() override {
        if (shown_) window_->BeginFrame();
    }
    void Clear(std::uint32_t argb) override {
        if (shown_) window_->Clear(argb);
    }
    void DrawQuads(HTEXTURE texture, int blend, const hgeVertex* vertices, std::size_t quad_count) override {
        if (shown_) window_->DrawQuads(texture, blend, vertices, quad_count);
    }
    void Present() override {
        if (shown_) window_->Present();
    }

    void RunLoop(const std::function<bool()>& frame) override;

    std::int64_t NowMs() override { return window_->NowMs(); }

    void SetShown(bool shown) { shown_ = shown; }

private:
    std::unique_ptr<Backend> window_;
    int fps_ = 60;
    bool shown_ = true;
};

struct LoopState {
    BrowserBackend* backend;
    std::function<bool()> frame;  // a copy: the caller's stack is unwound once the loop is handed over
    FramePacer pacer;
    double frames = 0;
};

LoopState* g_loop = nullptr;

// The loop has ended: do what the code after System_Start does on the desktop, which the unwound stack of
// main() can no longer do, then let the page offer another game.
void EndLoop() {
    emscripten_cancel_main_loop();
    delete g_loop;
    g_loop = nullptr;
    if (HGE* hge = hgeCreate(HGE_VERSION)) {
        hge->System_Shutdown();  // destroys the backend
        hge->Release();          // ours
        hge->Release();          // the one WinMain would have dropped after System_Start
    }
    TellPageGameEnded();
}

void OnAnimationFrame() {
    if (!g_loop) return;
    const int due = g_loop->pacer.FramesDue(emscripten_get_now());
    for (int i = 0; i < due; ++i) {
        g_loop->backend->SetShown(i == due - 1);
        if (g_loop->frame()) {
            EndLoop();
            return;
        }
        g_loop->frames += 1;
    }
    PublishFrames(g_loop->frames);
}

void BrowserBackend::RunLoop(const std::function<bool()>& frame) {
    delete g_loop;
    g_loop = new LoopState{this, frame, FramePacer(fps_), 0};
    // fps 0: the browser's animation frames; 1: unwind main() now instead of returning to it.
    emscripten_set_main_loop(&OnAnimationFrame, 0, 1);
}

}  // namespace

void FollowPageCanvas(SDL_Window* window) {
    const int packed = PageCanvasPixels();
    if (!window || packed == 0) return;
    const int width = packed >> 16;
    const int height = packed & 0xffff;
    int now_width = 0;
    int now_height = 0;
    SDL_GetWindowSize(window, &now_width, &now_height);
    if (width != now_width || height != now_height) SDL_SetWindowSize(window, width, height);
}

std::unique_ptr<Backend> MakeBrowserBackend(std::unique_ptr<Backend> window) {
    return std::make_unique<BrowserBackend>(std::move(window));
}

// The program then returns from main() without a word to the page, whose runtime stays alive.
void TellPageStartFailed(const std::string& reason) {
    PageStartFailed(reason.c_str());
}

}  // namespace engine
