// The program's entry: find the game's data folder, choose the window backend, run the game, and report a
// failed start to the shell.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "backend.h"
#include "hge.h"
#include "sdl_backend.h"

// The game's one entry, the only thing of the game the engine calls.
int WinMain(void* instance, void* previous_instance, char* command_line, int show_command);

namespace {

#if defined(BURSTIFY_DATA_FROM_BINDIR) && defined(BURSTIFY_DATA_FROM_BUILDDIR)

// Every start loads this file, so a folder without it does not hold the game's data.
constexpr const char* kDataMarker = "FGDbig.fnt";

// Before WinMain nothing owns an engine yet; a short-lived one writes the line to the engine log.
void LogLine(const std::string& line) {
    if (HGE* engine = hgeCreate(HGE_VERSION)) {
        engine->System_Log("%s", line.c_str());
        engine->Release();
    }
}

// The game opens its pictures, fonts and scores by paths relative to the working directory. Started from
// a desktop menu or a terminal in any folder, that directory is arbitrary, so the data folder is looked up
// from the program's own location (installed layout first, then the build tree) and entered.
void EnterDataFolder() {
    namespace fs = std::filesystem;
    char* base = SDL_GetBasePath();
    if (!base) {
        LogLine(std::string("Can't tell where the program lies (") + SDL_GetError() +
                "); looking for the game's data in the current folder");
        return;
    }
    const fs::path program_dir(base);
    SDL_free(base);

    std::string tried;
    for (const char* relative : {BURSTIFY_DATA_FROM_BINDIR, BURSTIFY_DATA_FROM_BUILDDIR}) {
        const fs::path folder = (program_dir / relative).lexically_normal();
        std::error_code error;
        if (fs::is_regular_file(folder / kDataMarker, error)) {
            fs::current_path(folder, error);
            if (!error) return;
            LogLine("Can't enter the data folder " + folder.string() + ": " + error.message());
        }
        tried += (tried.empty() ? "" : " or ") + folder.string();
    }
    std::error_code error;
    LogLine(std::string("Can't find the game's data (") + kDataMarker + ") in " + tried +
            "; looking for it in the current folder " + fs::current_path(error).string());
}

#else

// The browser build mounts the data as the working directory itself.
void EnterDataFolder() {}

#endif

}  // namespace

int main() {
    EnterDataFolder();
    engine::UseSdlBackend();
    WinMain(nullptr, nullptr, nullptr, 0);
    // The game returns 0 whatever happens; a program that could not even open its window must not report
    // success to the shell or the launcher.
    return engine::InitiateFailed() ? 1 : 0;
}
