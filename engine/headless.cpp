/*
 * Backs the engine with an in-memory backend whose state lives in one State reached through S(),
 * so the test-facing functions here and the backend object that Install registers share it. While
 * a frame is drawn, the backend records its clears and quad batches as Steps over a flat quad
 * list, and Present swaps that frame into the last completed one. Keys and the quit request are
 * consumed by the Poll that reports them. The clock moves only when set, advanced, or stepped
 * after each frame RunLoop runs. SaveFramePng replays the last frame's steps through a software
 * renderer to write a picture.
 */
#include "headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <unordered_map>

#include "backend.h"
#include "engine_internal.h"
#include "sdl_draw.h"

namespace headless {
namespace {

// One drawing step of a frame, kept so that the frame can be rasterised later.
struct Step {
    // True for a clear step, which uses only colour; a draw step leaves colour at 0.
    bool clear;
    std::uint32_t colour;  // clear colour
    // Index of the step's first quad in the frame's quad list; count quads follow it contiguously,
    // all from one DrawQuads call and so sharing its texture and blend.
    std::size_t first;     // first quad of a draw call
    std::size_t count;
};

// Install replaces this whole struct, so every setting starts from the defaults given here.
struct State {
    float mouse_x = 0;
    float mouse_y = 0;
    std::vector<int> pending_keys;
    bool quit = false;
    bool paused = false;
    // Raised by SetPaused(true) and lowered to the current paused value by each Poll, so a pause
    // that begins and ends between two polls is still reported once.
    bool was_paused = false;
    std::int64_t clock = 0;
    // Added to clock after every frame RunLoop runs; 0 keeps the clock still.
    std::int64_t frame_step = 0;
    int frame_limit = 0;
    std::function<void(int)> before_frame;
    bool fail_initiate = false;
    bool double_art = false;
    std::vector<std::string> log;

    int width = 0;
    int height = 0;
    std::unordered_map<HTEXTURE, engine::Image> textures;
    std::vector<Quad> drawing;  // the frame being drawn
    std::vector<Step> drawing_steps;
    // Receives drawing through Present's swap; drawing then holds the older frame's quads until
    // BeginFrame clears them.
    std::vector<Quad> frame;  // the last completed frame
    std::vector<Step> frame_steps;
    int frame_draw_calls = 0;
    int frames_presented = 0;
};

// A function-local static is built on first use, so every caller shares the one State whatever the
// order of static initialisation.
State& S() {
    static State state;
    return state;
}

class HeadlessBackend final : public engine::Backend {
public:
    bool Open(const engine::WindowConfig& config, std::string* error) override {
        if (S().fail_initiate) {
            *error = "no display (headless failure requested)";
            return false;
        }
        // Only the size is kept; SaveFramePng falls back to 800 x 600 when it is 0 or less.
        S().width = config.width;
        S().height = config.height;
        return true;
    }

    void Close() override { S().textures.clear(); }

    void Poll(engine::RawInput* input) override {
        input->mouse_x = S().mouse_x;
        input->mouse_y = S().mouse_y;
        // The swap hands the queued keys to the frame and takes back whatever the input held,
        // which the clear drops, so each key is reported in one poll only.
        input->key_downs.swap(S().pending_keys);
        S().pending_keys.clear();
        input->quit = S().quit;
        // Quit is one-shot: it is reported once per RequestQuit.
        S().quit = false;
        input->paused = S().paused;
        input->was_paused = S().was_paused;
        // After this poll, was_paused stays true only while the window is still paused.
        S().was_paused = S().paused;
    }

    bool CreateTexture(HTEXTURE handle, const engine::Image& image, std::string*) override {
        // A repeated handle replaces the picture stored earlier.
        S().textures[handle] = image;
        return true;
    }

    void DestroyTexture(HTEXTURE handle) override { S().textures.erase(handle); }

    void BeginFrame() override {
        S().drawing.clear();
        S().drawing_steps.clear();
    }

    void Clear(std::uint32_t argb) override { S().drawing_steps.push_back({true, argb, 0, 0}); }

    void DrawQuads(HTEXTURE texture, int blend, const hgeVertex* vertices, std::size_t quad_count) override {
        // The step records where its batch starts before the batch's quads are appended.
        S().drawing_steps.push_back({false, 0, S().drawing.size(), quad_count});
        for (std::size_t q = 0; q < quad_count; ++q) {
            Quad quad{texture, blend, {}};
            // vertices holds four per quad, so quad q takes elements 4q to 4q+3.
            std::copy(vertices + q * 4, vertices + q * 4 + 4, quad.v);
            S().drawing.push_back(quad);
        }
    }

    void Present() override {
        // The finished frame moves into place; the older completed frame lands in drawing and is
        // dropped by the next BeginFrame.
        S().frame.swap(S().drawing);
        S().frame_steps.swap(S().drawing_steps);
        S().frame_draw_calls = 0;
        // Only non-clear steps count, so a frame of two clears and three batches reports 3.
        for (const Step& step : S().frame_steps) S().frame_draw_calls += step.clear ? 0 : 1;
        ++S().frames_presented;
    }

    void RunLoop(const std::function<bool()>& frame) override {
        // A frame_limit of 0 runs until the frame function returns true; 5 runs at most frames 0
        // to 4.
        for (int n = 0; S().frame_limit == 0 || n < S().frame_limit; ++n) {
            if (S().before_frame) S().before_frame(n);
            const bool done = frame();
            // The clock advances after the last frame too: three frames with a 16 ms step leave it
            // 48 ms later.
            S().clock += S().frame_step;
            if (done) break;
        }
    }

    std::int64_t NowMs() override { return S().clock; }

    bool WantsDoubleArt() const override { return S().double_art; }
};

std::unique_ptr<engine::Backend> MakeBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace

void Install() {
    // Resetting first keeps hooks, queued keys, textures and log lines from an earlier test out of
    // the next one.
    S() = State{};
    engine::SetBackendFactory(&MakeBackend);
    engine::SetClockSource([] { return S().clock; });
    engine::SetLogSink([](const std::string& line) { S().log.push_back(line); });
    // A fixed seed makes unscripted random results repeat from run to run.
    engine::SeedRandom(1);
}

void SetMouse(float x, float y) {
    S().mouse_x = x;
    S().mouse_y = y;
}

void PressKey(int key) {
    S().pending_keys.push_back(key);
}
void RequestQuit() {
    S().quit = true;
}
void SetPaused(bool paused) {
    S().paused = paused;
    // was_paused is only ever raised here and lowered by Poll, so SetPaused(true) then
    // SetPaused(false) before a poll still reports a pause that ended.
    S().was_paused = S().was_paused || paused;
}

void SetClock(std::int64_t ms) {
    S().clock = ms;
}
void AdvanceClock(std::int64_t ms) {
    S().clock += ms;
}
std::int64_t Clock() {
    return S().clock;
}
void SetFrameStep(std::int64_t ms) {
    S().frame_step = ms;
}
void SetFrameLimit(int frames) {
    S().frame_limit = frames;
}
void SetBeforeFrame(std::function<void(int)> hook) {
    S().before_frame = std::move(hook);
}

bool RunFrame() {
    return engine::RunOneFrame();
}

void ScriptRandom(const std::vector<int>& results) {
    engine::ScriptRandom(results);
}
std::size_t ScriptedRandomLeft() {
    return engine::ScriptedRandomLeft();
}

void FailInitiate(bool fail) {
    S().fail_initiate = fail;
}

void WantDoubleArt(bool want) {
    S().double_art = want;
}

bool TexturePixels(HTEXTURE tex, int* width, int* height, std::vector<std::uint8_t>* rgba) {
    const auto found = S().textures.find(tex);
    if (found == S().textures.end()) return false;
    *width = found->second.width;
    *height = found->second.height;
    *rgba = found->second.rgba;
    return true;
}

const std::vector<Quad>& FrameQuads() {
    return S().frame;
}
int FrameDrawCalls() {
    return S().frame_draw_calls;
}
int FramesPresented() {
    return S().frames_presented;
}

const std::vector<std::string>& Log() {
    return S().log;
}
void ClearLog() {
    S().log.clear();
}

bool SaveFramePng(const char* path, std::string* error, int scale) {
    // The default size at scale 2 gives a 1600 x 1200 picture.
    const int width = (S().width > 0 ? S().width : 800) * scale;
    const int height = (S().height > 0 ? S().height : 600) * scale;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    // Drawing stays in screen units and the renderer scales it; if the scale can't be set, the
    // save gives up as it does when no renderer could be made.
    if (renderer && SDL_RenderSetScale(renderer, static_cast<float>(scale), static_cast<float>(scale)) != 0) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        *error = SDL_GetError();
        if (target) SDL_FreeSurface(target);
        return false;
    }
    engine::SdlDraw draw(renderer);
    std::unordered_map<HTEXTURE, SDL_Texture*> uploaded;
    bool ok = true;
    for (const Step& step : S().frame_steps) {
        if (step.clear) {
            draw.Clear(step.colour);
            continue;
        }
        // All quads of a step share one texture and blend, so the first quad's are used for the
        // whole batch.
        const HTEXTURE handle = S().frame[step.first].tex;
        SDL_Texture* texture = nullptr;
        if (const auto found = S().textures.find(handle); found != S().textures.end()) {
            auto& slot = uploaded[handle];
            // A texture is uploaded when a step first needs it, and the result is reused by later
            // steps; a handle with no stored pixels is drawn with a null texture.
            if (!slot) slot = draw.Upload(found->second, error);
            texture = slot;
        }
        std::vector<hgeVertex> vertices;
        // The step's quads are gathered into one contiguous vertex array, four per quad, for a
        // single Quads call.
        for (std::size_t q = step.first; q < step.first + step.count; ++q) {
            vertices.insert(vertices.end(), S().frame[q].v, S().frame[q].v + 4);
        }
        draw.Quads(texture, S().frame[step.first].blend, vertices.data(), step.count);
    }
    // Drawing is presented before saving so that it has reached the target surface.
    SDL_RenderPresent(renderer);
    if (IMG_SavePNG(target, path) != 0) {
        *error = IMG_GetError();
        ok = false;
    }
    // Textures go before the renderer that made them, and the renderer before its surface.
    for (auto& entry : uploaded) {
        if (entry.second) SDL_DestroyTexture(entry.second);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return ok;
}

}  // namespace headless
