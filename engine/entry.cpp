// The program's entry: find the game's data folder, choose the window backend, run the game, and report a
// failed start to the shell.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "backend.h"
#include "engine_internal.h"
#include "hge.h"
#include "options.h"
#include "sdl_backend.h"
#include "settings.h"

#ifdef __EMSCRIPTEN__
#include "browser_loop.h"
#endif

// The game's one entry, the only thing of the game the engine calls.
int WinMain(void* instance, void* previous_instance, char* command_line, int show_command);

namespace {

namespace fs = std::filesystem;

// The files every start reads: a folder without them does not hold the game's data.
constexpr const char* kDataMarkers[] = {"FGDbig.fnt", "FGDsmall.fnt"};

// What the folder lacks of the game's data, as words for the log; empty when it holds the data.
std::string MissingData(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return "no such folder";
    for (const char* marker : kDataMarkers) {
        // Regular files only: a directory, FIFO or device of that name is no font description.
        if (!fs::is_regular_file(folder / marker, error)) return std::string("no ") + marker;
    }
    return {};
}

// The places the data may lie, in order: the folder asked for alone, when there is one; otherwise beside
// the installed program, then in the source tree of a build folder, then the current folder.
std::vector<fs::path> DataCandidates(const std::string& chosen) {
    std::error_code error;
    if (!chosen.empty()) return {fs::absolute(chosen, error).lexically_normal()};
    std::vector<fs::path> candidates;
#if defined(BURSTIFY_DATA_FROM_BINDIR) && defined(BURSTIFY_DATA_FROM_BUILDDIR)
    if (char* base = SDL_GetBasePath()) {
        const fs::path program_dir(base);
        SDL_free(base);
        for (const char* relative : {BURSTIFY_DATA_FROM_BINDIR, BURSTIFY_DATA_FROM_BUILDDIR}) {
            candidates.push_back((program_dir / relative).lexically_normal());
        }
    } else {
        engine::Log(std::string("Can't tell where the program lies (") + SDL_GetError() +
                    "); looking for the game's data in the current folder only");
    }
#endif
    // The browser build mounts the data as the working directory itself.
    candidates.push_back(fs::current_path(error));
    return candidates;
}

// The game opens its pictures, fonts and scores by paths relative to the working directory. Started from
// a desktop menu or a terminal in any folder, that directory is arbitrary, so the data folder is looked up
// (see DataCandidates; `chosen` names the one folder to use) and entered. When no folder holds the data,
// says where it looked and what each place lacked, and returns false: the game cannot run without it.
bool EnterDataFolder(const std::string& chosen = {}) {
    std::string looked;
    for (const fs::path& folder : DataCandidates(chosen)) {
        std::string missing = MissingData(folder);
        if (missing.empty()) {
            std::error_code error;
            fs::current_path(folder, error);
            if (!error) return true;
            missing = "can't enter it: " + error.message();
        }
        looked += (looked.empty() ? "" : ", ") + folder.string() + " (" + missing + ")";
    }
    const std::string line = "Can't find the game's data; looked in " + looked;
    engine::Log(line);
#ifdef __EMSCRIPTEN__
    engine::TellPageStartFailed(line);
#endif
    return false;
}

// --help and --version answer on standard output; when that write fails (a full disk, a closed terminal)
// the answer was not given, and the status must say so.
int Answer(const std::string& program, const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: write error: %s\n", program.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

// The command line first: --help, --version and mistakes answer without opening anything.
int HandleOptions(int argc, char** argv, engine::Options* options) {
    const std::string program = argc > 0 && argv[0] && *argv[0]
                                    ? std::filesystem::path(argv[0]).filename().string()
                                    : std::string("burstify3");
    *options = engine::ParseOptions(argc, argv);
    switch (options->action) {
        case engine::Options::Action::kHelp:
            return Answer(program, engine::UsageText(program));
        case engine::Options::Action::kVersion:
            return Answer(program, engine::VersionText());
        case engine::Options::Action::kError:
            std::fprintf(stderr, "%s: %s\n%s", program.c_str(), options->error.c_str(),
                         engine::UsageText(program).c_str());
            return 2;
        case engine::Options::Action::kRun:
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Options options;
    if (const int status = HandleOptions(argc, argv, &options); status >= 0) return status;
    if (!EnterDataFolder(options.data_dir.value_or(""))) return 1;
    if (options.render) engine::SetRenderMode(*options.render);
#ifdef __EMSCRIPTEN__
    // The page keeps no window settings: the page sizes and places the canvas.
    engine::SetWindowOverride(options.windowed);
#else
    engine::RememberWindowSettings(engine::SettingsPath(), options.windowed, engine::Log);
#endif
    engine::UseSdlBackend();
    WinMain(nullptr, nullptr, nullptr, 0);
    // The game returns 0 whatever happens; a program that could not even open its window must not report
    // success to the shell or the launcher.
    return engine::InitiateFailed() ? 1 : 0;
}
