/*
 * Turns the command line into Options. Each argument must be a long option, written --name or
 * --name=value, or a lone --, after which any further argument is refused. Names match kKnown
 * exactly or by a prefix that fits only one entry. The first error ends parsing with an Options
 * whose action is kError. Help and version are settled only after the whole line has been read,
 * and UsageText and VersionText give the text printed for those two actions.
 */
#include "options.h"

#include <string_view>
#include <vector>

#include "build_info.h"

namespace engine {
namespace {

enum class Id { kHelp, kVersion, kWindowed, kFullscreen, kRender, kData };

struct Known {
    std::string_view name;
    Id id;
    bool takes_value;
};

// Every name the parser accepts; takes_value marks the two that need a value, given after '=' or
// as the next argument.
constexpr Known kKnown[] = {
    {"help", Id::kHelp, false},         {"version", Id::kVersion, false}, {"windowed", Id::kWindowed, false},
    {"fullscreen", Id::kFullscreen, false}, {"render", Id::kRender, true}, {"data", Id::kData, true},
};

// An exact name, or a prefix of exactly one name (as getopt_long allows); null when none or ambiguous.
const Known* Find(std::string_view name, std::string_view arg, std::string* error) {
    std::vector<const Known*> prefixed;
    for (const Known& option : kKnown) {
        // An exact match returns at once, before any prefix match is weighed.
        if (option.name == name) return &option;
        // An empty name, as in --=x, matches no prefix and is reported as unrecognized; --ren
        // matches only render.
        if (!name.empty() && option.name.substr(0, name.size()) == name) prefixed.push_back(&option);
    }
    // No prefix match means an unrecognized option; two or more mean an ambiguous one.
    if (prefixed.size() == 1) return prefixed.front();
    *error = std::string(prefixed.empty() ? "unrecognized option '" : "ambiguous option '") + std::string(arg) +
             "'";
    return nullptr;
}

Options Failed(std::string error) {
    Options options;
    options.action = Options::Action::kError;
    options.error = std::move(error);
    return options;
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    bool help = false;
    bool version = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        // A null argv entry is read as empty and so fails as an unexpected argument.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // The program takes no plain arguments: a word without a leading '-', a lone '-', or
        // anything after -- fails.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            return Failed("unexpected argument '" + std::string(arg) + "'");
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // Single-dash forms such as -h are refused.
        if (arg[1] != '-') return Failed("invalid option '" + std::string(arg) + "'");

        const std::string_view body = arg.substr(2);
        const std::size_t equals = body.find('=');
        std::string error;
        // Without '=', substr with npos passes the whole body as the name; the full argument goes
        // along for the error message.
        const Known* known = Find(body.substr(0, equals), arg, &error);
        if (!known) return Failed(error);
        // Messages name the option in full, so --ren=x is reported against '--render'.
        const std::string shown = "--" + std::string(known->name);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            if (!known->takes_value) return Failed("option '" + shown + "' doesn't allow an argument");
            value = body.substr(equals + 1);
        } else if (known->takes_value) {
            // The next argument is taken even when it starts with '-': --data --help sets the data
            // folder to '--help' and shows no help.
            if (i + 1 >= argc || !argv[i + 1]) return Failed("option '" + shown + "' requires an argument");
            value = argv[++i];
        }

        switch (known->id) {
            case Id::kHelp:
                help = true;
                break;
            case Id::kVersion:
                version = true;
                break;
            case Id::kWindowed:
                // The last of --windowed and --fullscreen on the line wins.
                options.windowed = true;
                break;
            case Id::kFullscreen:
                options.windowed = false;
                break;
            case Id::kRender: {
                RenderMode mode;
                // value is always set here, since render takes a value and parsing has already
                // failed without one.
                if (!ParseRenderMode(*value, &mode)) {
                    return Failed("invalid value '" + std::string(*value) + "' for '" + shown +
                                  "' (auto, sharp, smooth or fast)");
                }
                options.render = mode;
                break;
            }
            case Id::kData:
                // An empty folder, from --data= or from an empty next argument, is refused.
                if (value->empty()) return Failed("option '" + shown + "' requires a folder");
                options.data_dir = std::string(*value);
                break;
        }
    }
    // As GNU programs do, --help wins over --version, and either over running; both only once the whole
    // line has been read, so that a mistake after them is still reported.
    if (help) options.action = Options::Action::kHelp;
    else if (version) options.action = Options::Action::kVersion;
    // Only an error returned earlier skips this: a fully read line yields run, help or version.
    return options;
}

std::string UsageText(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]...\n"
           "Burstify 3: click the boxes so that the rockets burst into fireworks.\n"
           "\n"
           "  --windowed           play in a window (remembered when switched with Alt+Enter)\n"
           "  --fullscreen         play full screen\n"
           "  --render=MODE        how the screen is drawn: auto (the default), sharp, smooth or fast\n"
           "  --data=DIR           read the game's pictures, fonts and scores from DIR\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "\n"
           "Settings are kept in $XDG_CONFIG_HOME/burstify3/settings.ini (~/.config by default).\n"
           "Home page: " BURSTIFY_HOMEPAGE "\n";
}

std::string VersionText() {
    return BURSTIFY_NAME " " BURSTIFY_VERSION "\n" BURSTIFY_HOMEPAGE "\n";
}

}  // namespace engine
