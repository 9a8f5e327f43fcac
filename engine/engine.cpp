// The engine core: one engine object behind hgeCreate, holding the states, the reference count, the frame
// step, the FPS count, random numbers, textures, resources, the quad batch and the log. Everything that
// touches a platform goes through the Backend.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend.h"
#include "data_file.h"
#include "engine_internal.h"

namespace engine {
namespace {

BackendFactory g_factory = nullptr;
LogSink g_log_sink;
std::function<std::int64_t()> g_clock_source;
bool g_initiate_failed = false;
RenderMode g_render_mode = RenderMode::kAuto;
std::optional<bool> g_window_override;
std::optional<WindowPlace> g_window_place;
WindowListener g_window_listener;
FrameStats g_last_stats;

// The game's clock stands still while the window is paused: hgeClock is the running clock less the time
// spent paused, and while paused it stays where it stopped.
std::int64_t g_paused_total = 0;
bool g_clock_stopped = false;
std::int64_t g_stopped_at = 0;  // running clock when it stopped

// Taken on first use, which is during static initialisation: the game reads the clock from its own static
// initialisers, which may run before this file's, so a plain global could still be unset then.
std::chrono::steady_clock::time_point ProgramStart() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

std::int64_t RunningClock() {
    if (g_clock_source) return g_clock_source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 ProgramStart())
        .count();
}

void StopClock(std::int64_t at) {
    if (g_clock_stopped) return;
    g_clock_stopped = true;
    g_stopped_at = at;
}

void RestartClock(std::int64_t now) {
    if (!g_clock_stopped) return;
    g_clock_stopped = false;
    if (now > g_stopped_at) g_paused_total += now - g_stopped_at;
}

std::mt19937 g_random{std::random_device{}()};
std::deque<int> g_scripted_random;

const char* ProgramName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return "burstify3";
#endif
}

void WriteLog(const std::string& line) {
    if (g_log_sink) {
        g_log_sink(line);
    } else {
        std::fprintf(stderr, "%s: %s\n", ProgramName(), line.c_str());
    }
}

std::string FormatV(const char* format, std::va_list args) {
    std::va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

// Swaps a decoded picture for its twice-size twin ("Images/B3_box.png" -> "Images/B3_box@2x.png") when the
// twin exists and is exactly twice the size; otherwise keeps the 1x picture, with one log line if the twin
// is there but unusable. Texture coordinates are normalised, so either draws the same rectangles.
void UseDoubleArt(const std::string& path, int max_side, Image* image) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    const std::string twin = dot == std::string::npos || dot <= name
                                 ? path + "@2x"
                                 : path.substr(0, dot) + "@2x" + path.substr(dot);
    std::error_code missing;
    if (!std::filesystem::exists(twin, missing)) return;
    std::vector<std::uint8_t> bytes;
    std::string error;
    Image twice;
    if (!ReadDataFile(twin.c_str(), kMaxPictureFileBytes, &bytes, &error) ||
        !DecodeImage(bytes.data(), bytes.size(), &twice, &error, max_side)) {
        WriteLog("Can't load texture " + twin + ": " + error + "; using " + path);
        return;
    }
    if (twice.width != 2 * image->width || twice.height != 2 * image->height) {
        WriteLog("Ignoring " + twin + ": it is " + std::to_string(twice.width) + "x" +
                 std::to_string(twice.height) + ", not twice the " + std::to_string(image->width) + "x" +
                 std::to_string(image->height) + " of " + path);
        return;
    }
    *image = std::move(twice);
}

class Engine final : public HGE {
public:
    int references = 1;

    void Release() override;
    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    void System_Log(const char* format, ...) override;

    void System_SetState(hgeBoolState state, bool value) override;
    void System_SetState(hgeFuncState state, hgeCallback value) override;
    void System_SetState(hgeIntState state, int value) override;
    void System_SetState(hgeStringState state, const char* value) override;
    bool System_GetState(hgeBoolState state) override;
    hgeCallback System_GetState(hgeFuncState state) override;
    int System_GetState(hgeIntState state) override;
    const char* System_GetState(hgeStringState state) override;

    void* Resource_Load(const char* filename, std::uint32_t* size) override;
    void Resource_Free(void* resource) override;
    int Random_Int(int min, int max) override;
    int Timer_GetFPS() override { return fps_; }
    void Input_GetMousePos(float* x, float* y) override;
    int Input_GetKey() override { return key_; }

    bool Gfx_BeginScene(HTARGET target) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_RenderQuad(const hgeQuad* quad) override;

    HTEXTURE Texture_Load(const char* filename, std::uint32_t size, bool mipmap) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool original) override;
    int Texture_GetHeight(HTEXTURE tex, bool original) override;

    // One frame of the loop: input, FPS count, the frame function. True ends the loop.
    bool Frame();

private:
    struct Texture {
        int width;
        int height;
    };

    void Flush();

    WindowConfig config_{"HGE"};
    bool use_sound_ = false;
    hgeCallback frame_func_ = nullptr;
    std::unique_ptr<Backend> backend_;

    float mouse_x_ = 0;
    float mouse_y_ = 0;
    int key_ = 0;
    std::int64_t last_poll_clock_ = 0;  // running clock at the previous poll

    int fps_ = 0;
    int frames_this_second_ = 0;
    std::int64_t second_start_ = 0;

    std::unordered_map<HTEXTURE, Texture> textures_;
    HTEXTURE next_texture_ = 1;
    std::unordered_set<void*> resources_;

    bool in_scene_ = false;
    std::vector<hgeVertex> batch_;
    HTEXTURE batch_texture_ = 0;
    int batch_blend_ = BLEND_COLORMUL_ALPHA;
    FrameStats stats_;
};

Engine* g_engine = nullptr;

void Engine::Release() {
    if (--references > 0) return;
    if (backend_) System_Shutdown();
    for (void* resource : resources_) std::free(resource);
    g_engine = nullptr;
    delete this;
}

bool Engine::System_Initiate() {
    if (backend_) return true;
    if (!g_factory) {
        WriteLog("Can't start: no engine backend was chosen");
        g_initiate_failed = true;
        return false;
    }
    auto backend = g_factory();
    config_.render = g_render_mode;
    if (g_window_override) config_.windowed = *g_window_override;
    config_.place = g_window_place;
    std::string error;
    if (!backend->Open(config_, &error)) {
        WriteLog("Can't open the window: " + error);
        g_initiate_failed = true;
        return false;
    }
    g_initiate_failed = false;
    backend_ = std::move(backend);
    // A restarted engine counts its frames afresh.
    second_start_ = backend_->NowMs();
    frames_this_second_ = 0;
    fps_ = 0;
    last_poll_clock_ = RunningClock();
    return true;
}

void Engine::System_Shutdown() {
    if (!backend_) return;
    for (const auto& entry : textures_) backend_->DestroyTexture(entry.first);
    textures_.clear();
    backend_->Close();
    backend_.reset();
    in_scene_ = false;
    batch_.clear();
}

bool Engine::System_Start() {
    if (!backend_) {
        WriteLog("System_Start called before System_Initiate");
        return false;
    }
    if (!frame_func_) {
        WriteLog("System_Start called without a frame function");
        return false;
    }
    backend_->RunLoop([this] { return Frame(); });
    return true;
}

bool Engine::Frame() {
    RawInput input;
    input.mouse_x = mouse_x_;
    input.mouse_y = mouse_y_;
    backend_->Poll(&input);
    mouse_x_ = input.mouse_x;
    mouse_y_ = input.mouse_y;
    // One code per frame: the left button wins, so a key pressed in the same frame never swallows a click.
    const bool clicked =
        std::find(input.key_downs.begin(), input.key_downs.end(), HGEK_LBUTTON) != input.key_downs.end();
    key_ = clicked ? HGEK_LBUTTON : input.key_downs.empty() ? 0 : input.key_downs.front();
    if (input.quit) return true;

    // A paused window runs no frame and the game's clock does not move, so that no timer has jumped when
    // play resumes: the frame after the pause sees the time the frame at its start would have seen. A
    // pause that began and ended between two polls is taken to have lasted from the previous poll.
    const std::int64_t clock = RunningClock();
    if (input.paused) {
        StopClock(clock);
    } else if (input.was_paused) {
        StopClock(last_poll_clock_);
    }
    last_poll_clock_ = clock;
    if (input.paused) {
        key_ = 0;
        return false;
    }
    // The frame rate is counted over playing time too.
    const std::int64_t paused_before = g_paused_total;
    RestartClock(clock);
    second_start_ += g_paused_total - paused_before;

    // Close the second before counting this frame: a frame that starts exactly one second after the
    // second began belongs to the next one, or a steady 60 frames a second would read 61.
    const std::int64_t now = backend_->NowMs();
    if (now - second_start_ >= 1000) {
        // After a stall of more than a second, the last whole second saw no frame at all.
        const bool stalled = now - second_start_ >= 2000;
        fps_ = stalled ? 0 : frames_this_second_;
        frames_this_second_ = 0;
        // Keep the second's phase so that one slow frame does not shift every later count.
        second_start_ = stalled ? now : second_start_ + 1000;
    }
    ++frames_this_second_;
    return frame_func_ ? frame_func_() : true;
}

void Engine::System_Log(const char* format, ...) {
    if (!format) return;
    std::va_list args;
    va_start(args, format);
    std::string line = FormatV(format, args);
    va_end(args);
    WriteLog(line);
}

void Engine::System_SetState(hgeBoolState state, bool value) {
    switch (state) {
        case HGE_WINDOWED:
            config_.windowed = value;
            break;
        case HGE_USESOUND:
            use_sound_ = value;
            break;
        case HGE_HIDEMOUSE:
            config_.hide_mouse = value;
            break;
    }
}

void Engine::System_SetState(hgeFuncState state, hgeCallback value) {
    if (state == HGE_FRAMEFUNC) frame_func_ = value;
}

void Engine::System_SetState(hgeIntState state, int value) {
    switch (state) {
        case HGE_SCREENWIDTH:
            config_.width = value;
            break;
        case HGE_SCREENHEIGHT:
            config_.height = value;
            break;
        case HGE_FPS:
            config_.fps = value;
            break;
    }
}

void Engine::System_SetState(hgeStringState state, const char* value) {
    if (state == HGE_TITLE) config_.title = value ? value : "";
}

bool Engine::System_GetState(hgeBoolState state) {
    switch (state) {
        case HGE_WINDOWED:
            return config_.windowed;
        case HGE_USESOUND:
            return use_sound_;
        case HGE_HIDEMOUSE:
            return config_.hide_mouse;
    }
    return false;
}

hgeCallback Engine::System_GetState(hgeFuncState state) {
    return state == HGE_FRAMEFUNC ? frame_func_ : nullptr;
}

int Engine::System_GetState(hgeIntState state) {
    switch (state) {
        case HGE_SCREENWIDTH:
            return config_.width;
        case HGE_SCREENHEIGHT:
            return config_.height;
        case HGE_FPS:
            return config_.fps;
    }
    return 0;
}

const char* Engine::System_GetState(hgeStringState state) {
    return state == HGE_TITLE ? config_.title.c_str() : "";
}

void* Engine::Resource_Load(const char* filename, std::uint32_t* size) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!filename || !ReadDataFile(filename, kMaxResourceFileBytes, &bytes, &error)) {
        WriteLog(std::string("Can't read ") + (filename ? filename : "(null)") + ": " + error);
        return nullptr;
    }
    // malloc so that an empty file still gives a distinct, freeable pointer.
    void* data = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!data) {
        WriteLog(std::string("Can't read ") + filename + ": out of memory");
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(data));
    resources_.insert(data);
    if (size) *size = static_cast<std::uint32_t>(bytes.size());
    return data;
}

void Engine::Resource_Free(void* resource) {
    if (resources_.erase(resource)) std::free(resource);
}

int Engine::Random_Int(int min, int max) {
    if (!g_scripted_random.empty()) {
        const int value = g_scripted_random.front();
        g_scripted_random.pop_front();
        return value;
    }
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max)(g_random);
}

void Engine::Input_GetMousePos(float* x, float* y) {
    if (x) *x = mouse_x_;
    if (y) *y = mouse_y_;
}

bool Engine::Gfx_BeginScene(HTARGET target) {
    if (!backend_ || target != 0) return false;
    in_scene_ = true;
    batch_.clear();
    stats_ = {};
    backend_->BeginFrame();
    return true;
}

void Engine::Gfx_EndScene() {
    if (!in_scene_) return;
    Flush();
    in_scene_ = false;
    g_last_stats = stats_;
    backend_->Present();
}

void Engine::Gfx_Clear(std::uint32_t color) {
    if (!in_scene_) return;
    Flush();
    backend_->Clear(color);
}

void Engine::Gfx_RenderQuad(const hgeQuad* quad) {
    if (!in_scene_ || !quad) return;
    if (!batch_.empty() && (quad->tex != batch_texture_ || quad->blend != batch_blend_)) Flush();
    batch_texture_ = quad->tex;
    batch_blend_ = quad->blend;
    batch_.insert(batch_.end(), std::begin(quad->v), std::end(quad->v));
    ++stats_.quads;
}

void Engine::Flush() {
    if (batch_.empty()) return;
    backend_->DrawQuads(batch_texture_, batch_blend_, batch_.data(), batch_.size() / 4);
    ++stats_.draw_calls;
    batch_.clear();
}

HTEXTURE Engine::Texture_Load(const char* filename, std::uint32_t size, bool) {
    const std::string name = size ? "(picture in memory)" : (filename ? filename : "(null)");
    if (!backend_) {
        WriteLog("Can't load texture " + name + ": the engine is not started");
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (size && !filename) {
        WriteLog("Can't load texture " + name + ": no data");
        return 0;
    }
    if (size) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(filename);
        bytes.assign(data, data + size);
    } else if (!filename || !ReadDataFile(filename, kMaxPictureFileBytes, &bytes, &error)) {
        WriteLog("Can't load texture " + name + ": " + error);
        return 0;
    }
    Image image;
    const int renderer_side = backend_->MaxTextureSide();
    const int max_side = renderer_side > 0 ? std::min(renderer_side, kMaxPictureSide) : kMaxPictureSide;
    if (!DecodeImage(bytes.data(), bytes.size(), &image, &error, max_side)) {
        WriteLog("Can't load texture " + name + ": " + error);
        return 0;
    }
    // The game always sees the 1x size, whichever picture the backend gets.
    const Texture reported{image.width, image.height};
    if (!size && backend_->WantsDoubleArt()) UseDoubleArt(filename, max_side, &image);
    const HTEXTURE handle = next_texture_;
    if (!backend_->CreateTexture(handle, image, &error)) {
        WriteLog("Can't load texture " + name + ": " + error);
        return 0;
    }
    ++next_texture_;
    textures_[handle] = reported;
    return handle;
}

void Engine::Texture_Free(HTEXTURE tex) {
    const auto found = textures_.find(tex);
    if (found == textures_.end()) return;
    // A batch may still refer to the texture.
    if (in_scene_ && batch_texture_ == tex) Flush();
    backend_->DestroyTexture(tex);
    textures_.erase(found);
}

int Engine::Texture_GetWidth(HTEXTURE tex, bool) {
    const auto found = textures_.find(tex);
    return found == textures_.end() ? 0 : found->second.width;
}

int Engine::Texture_GetHeight(HTEXTURE tex, bool) {
    const auto found = textures_.find(tex);
    return found == textures_.end() ? 0 : found->second.height;
}

}  // namespace

constexpr const char* kRenderModeNames[] = {"auto", "sharp", "smooth", "fast"};

bool ParseRenderMode(std::string_view text, RenderMode* mode) {
    for (int i = 0; i < 4; ++i) {
        if (text == kRenderModeNames[i]) {
            *mode = static_cast<RenderMode>(i);
            return true;
        }
    }
    return false;
}
const char* RenderModeName(RenderMode mode) {
    return kRenderModeNames[static_cast<int>(mode)];
}
void SetRenderMode(RenderMode mode) {
    g_render_mode = mode;
}

void SetWindowOverride(std::optional<bool> windowed) {
    g_window_override = windowed;
}
void SetWindowPlace(std::optional<WindowPlace> place) {
    g_window_place = place;
}
void SetWindowListener(WindowListener listener) {
    g_window_listener = std::move(listener);
}
void ReportWindow(const WindowReport& report) {
    if (g_window_listener) g_window_listener(report);
}

void SetBackendFactory(BackendFactory factory) {
    g_factory = factory;
}
void SetLogSink(LogSink sink) {
    g_log_sink = std::move(sink);
}
void SetClockSource(std::function<std::int64_t()> source) {
    g_clock_source = std::move(source);
    // A new clock starts unpaused.
    g_paused_total = 0;
    g_clock_stopped = false;
}
bool InitiateFailed() {
    return g_initiate_failed;
}
FrameStats LastFrameStats() {
    return g_last_stats;
}

void Log(const std::string& line) {
    WriteLog(line);
}

void SeedRandom(std::uint32_t seed) {
    g_random.seed(seed);
    g_scripted_random.clear();
}

void ScriptRandom(const std::vector<int>& results) {
    g_scripted_random.insert(g_scripted_random.end(), results.begin(), results.end());
}

std::size_t ScriptedRandomLeft() {
    return g_scripted_random.size();
}

bool RunOneFrame() {
    return g_engine ? g_engine->Frame() : true;
}

int EngineReferences() {
    return g_engine ? g_engine->references : 0;
}

}  // namespace engine

HGE* hgeCreate(int ver) {
    if (ver != HGE_VERSION) {
        char line[96];
        std::snprintf(line, sizeof line, "hgeCreate: interface version 0x%X asked for, this engine is 0x%X",
                      ver, HGE_VERSION);
        engine::WriteLog(line);
        return nullptr;
    }
    if (engine::g_engine) {
        ++engine::g_engine->references;
    } else {
        engine::g_engine = new engine::Engine;
    }
    return engine::g_engine;
}

std::int64_t hgeClock() {
    using namespace engine;
    return (g_clock_stopped ? g_stopped_at : RunningClock()) - g_paused_total;
}
