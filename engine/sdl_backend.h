#pragma once

namespace engine {

// Makes the next engine use the SDL2 window backend (desktop and browser).
void UseSdlBackend();

}  // namespace engine
