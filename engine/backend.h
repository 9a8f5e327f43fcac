// The narrow interface between the engine core and a platform backend. The core owns the engine's state
// and rules (states, reference count, frame timing, FPS, random numbers, the quad batch, the log); a
// backend only opens a window, polls raw events, uploads textures, draws batches and drives the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hge.h"

namespace engine {

// How the window turns the 1024 x 768 logical screen into output pixels; one knob on the command line
// (--render=) and the page (?render=). auto picks by renderer and measured frame time; sharp draws at the
// output's resolution with the twice-size pictures; smooth draws 1x and scales with linear filtering; fast
// draws 1x and scales with nearest filtering.
enum class RenderMode { kAuto, kSharp, kSmooth, kFast };

// Reads "auto", "sharp", "smooth" or "fast"; false for anything else.
bool ParseRenderMode(std::string_view text, RenderMode* mode);
const char* RenderModeName(RenderMode mode);
// The mode the next window opens with (the program's entry sets it from the command line).
void SetRenderMode(RenderMode mode);

// A window's place on the desktop: the position and size of its inside, in desktop coordinates.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct WindowConfig {
    std::string title;
    RenderMode render = RenderMode::kAuto;
    int width = 800;  // logical screen size
    int height = 600;
    bool windowed = false;
    bool hide_mouse = false;
    int fps = 60;
    // Where the window last was (remembered between runs); the backend fits it to the display it finds.
    std::optional<WindowPlace> place = std::nullopt;
};

// Decoded picture, RGBA8 bytes, row-major, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Raw input gathered by a backend since the previous poll.
struct RawInput {
    float mouse_x = 0;  // logical screen pixels
    float mouse_y = 0;
    std::vector<int> key_downs;  // codes that went down, in order (HGEK_LBUTTON for the left button)
    bool quit = false;           // the player closed the window
    // The window is minimised, hidden or without focus: the game stands still until it comes back.
    bool paused = false;
    // The window was paused at some moment since the previous poll, even if it is back now (a browser tab
    // hidden and shown again between two animation frames): that time does not count either.
    bool was_paused = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window (or the off-screen target). On failure returns false and sets *error.
    virtual bool Open(const WindowConfig& config, std::string* error) = 0;
    virtual void Close() = 0;

    // Gathers the input since the last call. The cursor position carries over when nothing moved.
    virtual void Poll(RawInput* input) = 0;

    // Makes the picture available as texture handle (chosen by the core, never 0). False with *error set
    // on failure.
    virtual bool CreateTexture(HTEXTURE handle, const Image& image, std::string* error) = 0;
    virtual void DestroyTexture(HTEXTURE handle) = 0;
    // The widest and tallest texture the renderer takes; 0 when unknown.
    virtual int MaxTextureSide() const { return 0; }

    virtual void BeginFrame() = 0;
    virtual void Clear(std::uint32_t argb) = 0;
    // Draws quad_count quads (4 vertices each, in hgeVertex order 0..3) with one texture and blend.
    // Texture 0, or a handle the backend does not know, draws the quads in their vertex colours alone.
    virtual void DrawQuads(HTEXTURE texture, int blend, const hgeVertex* vertices,
                           std::size_t quad_count) = 0;
    virtual void Present() = 0;

    // Runs frame() once per frame, held at the configured rate, until it returns true. A browser backend
    // may return at once and keep calling frame() from the page's animation callbacks.
    virtual void RunLoop(const std::function<bool()>& frame) = 0;

    // Milliseconds on the backend's clock (real or virtual).
    virtual std::int64_t NowMs() = 0;

    // True when the output shows more than the 1x pictures hold: the engine then uploads each picture's
    // twice-size twin (name@2x.png) where there is one, and still reports the 1x size to the game.
    virtual bool WantsDoubleArt() const { return false; }
};

// Makes the next window open windowed (true) or full screen (false) whatever the game asks for with
// HGE_WINDOWED; nullopt leaves the game's choice. The program's entry sets it from the command line and
// the remembered settings.
void SetWindowOverride(std::optional<bool> windowed);
// Where the next window should open when windowed (the remembered settings); nullopt: centred.
void SetWindowPlace(std::optional<WindowPlace> place);

// What a window reports about itself when the player switches between window and full screen, and when it
// closes. place is the window's last place while it was windowed, if it ever was.
struct WindowReport {
    bool windowed = false;
    bool toggled = false;  // the player switched the mode (not the start-up choice)
    std::optional<WindowPlace> place = std::nullopt;
};
using WindowListener = std::function<void(const WindowReport& report)>;
void SetWindowListener(WindowListener listener);
// Called by backends.
void ReportWindow(const WindowReport& report);

// Chooses the backend that the next engine made by hgeCreate will use.
using BackendFactory = std::unique_ptr<Backend> (*)();
void SetBackendFactory(BackendFactory factory);

// The largest picture side the engine accepts, whatever the renderer could take.
constexpr int kMaxPictureSide = 8192;

// Reads a PNG picture's size from its signature and header; false with the reason for anything else.
bool ReadPngSize(const void* data, std::size_t size, int* width, int* height, std::string* error);

// Decodes a PNG picture into RGBA8. Any other format, and a picture wider or taller than max_side (at most
// kMaxPictureSide), is refused before decoding.
bool DecodeImage(const void* data, std::size_t size, Image* image, std::string* error,
                 int max_side = kMaxPictureSide);

// Where log lines go; by default standard error with the program's name as prefix.
using LogSink = std::function<void(const std::string& line)>;
void SetLogSink(LogSink sink);

// Replaces the game clock (hgeClock); null restores the real clock.
void SetClockSource(std::function<std::int64_t()> source);

// True when the last System_Initiate of any engine failed (the program then exits with status 1).
bool InitiateFailed();

// Frame statistics of the last completed frame.
struct FrameStats {
    int quads = 0;
    int draw_calls = 0;
};
FrameStats LastFrameStats();

}  // namespace engine
