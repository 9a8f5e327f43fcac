// Real frames of the game in a real SDL window, recorded as the window backend receives them (clears and
// batches of quads), so that the same frames can be replayed through the engine's drawing and through
// other ways of drawing the same quads. Shared by the render benchmark and the read-back picture test.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "backend.h"
#include "hge.h"

namespace game_frames {

struct Call {
    bool clear = false;
    std::uint32_t colour = 0;
    HTEXTURE texture = 0;
    int blend = 0;
    std::vector<hgeVertex> vertices;  // 4 per quad
};
using Frame = std::vector<Call>;

struct Recording {
    std::map<HTEXTURE, engine::Image> textures;  // every picture the game loaded, by handle
    std::vector<Frame> menu;                     // the welcome screen with two fireworks in the air
    std::vector<Frame> play;                     // a heavy moment: 7 rockets, 3 falling, about 1,500 sparks
};

// Starts the game on the window backend (1024 x 768 logical screen, windowed or full screen) with a
// virtual clock that stands still and a scripted cursor; false when the window can't be opened.
bool Start(bool windowed);
// Plays `frames` frames of each scene, drawing them, and records them.
void Record(int frames, Recording* recording);
// The window, its renderer, and the real window backend under the recorder.
SDL_Window* Window();
SDL_Renderer* Renderer();
engine::Backend& Backend();
// Draws a recorded frame through the window backend, as the engine hands it over.
void Replay(const Frame& frame);

// The window's pixels as read back just before a present.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row; what the screen shows has no alpha
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
// Replays the frame and reads back what the window shows.
Picture Capture(const Frame& frame);
// Sizes the window (0 x 0: full screen on the desktop) and waits, drawing `frame`, until the renderer's
// output has the size; false when it never does.
bool Resize(int width, int height, const Frame& frame);
// Runs the engine's own paced loop (60 frames a second) on the menu or the heavy moment of play for
// `seconds`, calling on_frame at the start of every frame.
void RunPaced(bool play, double seconds, const std::function<void()>& on_frame);
void Stop();

}  // namespace game_frames
