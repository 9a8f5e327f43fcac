// The headless engine backend: no window. Tests and tools drive it frame by frame, script the cursor,
// keys, clock and random numbers, and read back every quad a frame submitted and every log line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hge.h"

namespace headless {

// One quad as it reached the backend, in drawing order.
struct Quad {
    HTEXTURE tex;  // the game's handle (0: none)
    int blend;
    hgeVertex v[4];
};

// Makes the next engine use the headless backend and returns every setting below to its start: virtual
// clock at 0 and advancing 0 ms per frame, cursor at (0, 0), no pending keys, random generator seeded with
// 1 and nothing scripted, no frame limit or hook, 1x pictures, log captured and cleared.
void Install();

void SetMouse(float x, float y);
// The key goes down before the next frame (HGEK_LBUTTON: a left click); it is seen in that frame only.
void PressKey(int key);
// Asks the backend to report that the player closed the window, before the next frame.
void RequestQuit();
// Reports the window as minimised or unfocused (true) or back (false) from the next poll on. Paused and
// back again before the next frame is reported as a pause that ended in between.
void SetPaused(bool paused);

// The virtual clock that hgeClock reads while the headless backend is installed.
void SetClock(std::int64_t ms);
void AdvanceClock(std::int64_t ms);
std::int64_t Clock();
// Milliseconds the clock advances after every frame that System_Start runs.
void SetFrameStep(std::int64_t ms);

// System_Start stops after this many frames even if the frame function never returns true (0: no limit).
void SetFrameLimit(int frames);
// Called before every frame that System_Start runs, with the frame's number from 0.
void SetBeforeFrame(std::function<void(int frame)> hook);

// Runs one frame of the started engine outside System_Start; returns the frame function's result.
bool RunFrame();

// Results that Random_Int returns next, in order, before the seeded generator is used again.
void ScriptRandom(const std::vector<int>& results);
std::size_t ScriptedRandomLeft();

// Makes the next System_Initiate fail as if no display were there.
void FailInitiate(bool fail);

// Makes the backend ask for the twice-size pictures, as a sharp high-resolution window does.
void WantDoubleArt(bool want);
// The pixels the backend received for a texture (RGBA8, rows top to bottom); false for an unknown handle.
bool TexturePixels(HTEXTURE tex, int* width, int* height, std::vector<std::uint8_t>* rgba);

// The quads of the last completed frame (Gfx_BeginScene to Gfx_EndScene), in drawing order.
const std::vector<Quad>& FrameQuads();
// Draw calls (batches) of the last completed frame.
int FrameDrawCalls();
// Frames presented since Install.
int FramesPresented();

// Log lines since Install or ClearLog, without the program-name prefix.
const std::vector<std::string>& Log();
void ClearLog();

// Rasterises the last completed frame with SDL's software renderer and writes it as a PNG, at scale times
// the screen's size (2 with the twice-size pictures draws them pixel for pixel).
bool SaveFramePng(const char* path, std::string* error, int scale = 1);

}  // namespace headless
