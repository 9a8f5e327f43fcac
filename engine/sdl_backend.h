#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "backend.h"

struct SDL_Renderer;

namespace engine {

// Makes the next engine use the SDL2 window backend (desktop and browser).
void UseSdlBackend();

// For the read-back picture test and the render benchmark, not for the game.
namespace sdl_testing {
// The desktop window backend itself, for a test to wrap.
std::unique_ptr<Backend> MakeWindowBackend();
// The lossless fast path (on unless turned off here); off draws every frame as the engine did without it.
void SetFastPath(bool on);
// From the next frame on, draws in this mode instead of the window's own (nullopt: the window's own).
void OverrideRenderMode(std::optional<RenderMode> mode);
// Called with the renderer just before every present, the finished picture in the window's back buffer.
void SetBeforePresent(std::function<void(SDL_Renderer*)> hook);
}  // namespace sdl_testing

}  // namespace engine
