// The program's entry: choose the window backend, run the game, and report a failed start to the shell.
#include "backend.h"
#include "main.h"
#include "sdl_backend.h"

int main() {
    engine::UseSdlBackend();
    WinMain(nullptr, nullptr, nullptr, 0);
    // The game returns 0 whatever happens; a program that could not even open its window must not report
    // success to the shell or the launcher.
    return engine::InitiateFailed() ? 1 : 0;
}
