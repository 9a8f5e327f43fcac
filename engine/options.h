// The program's command line, GNU style: long options, "--name=value" or "--name value", unambiguous
// abbreviations, "--" ending the options. Parsed apart from main() so that every option is testable.
#pragma once

#include <optional>
#include <string>

#include "backend.h"

namespace engine {

struct Options {
    enum class Action { kRun, kHelp, kVersion, kError };
    Action action = Action::kRun;
    std::optional<bool> windowed;  // --windowed / --fullscreen; unset: the remembered or the game's choice
    std::optional<RenderMode> render;
    std::optional<std::string> data_dir;
    std::string error;  // what was wrong, for kError
};

// Reads argv[1..argc-1]; the last of --windowed and --fullscreen wins, as does the last --render.
Options ParseOptions(int argc, const char* const* argv);

// The usage text (for --help on standard output, after an error on standard error).
std::string UsageText(const std::string& program);
// Name, version and homepage, for --version.
std::string VersionText();

}  // namespace engine
