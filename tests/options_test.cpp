// The command line: every option, its two spellings, abbreviations, "--", and every kind of mistake.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "build_info.h"
#include "options.h"

namespace {

using engine::Options;
using engine::RenderMode;
using Action = Options::Action;

// Builds a full argv with a program name in slot zero, as main would receive it, so ParseOptions
// sees the test's own arguments from index one; the local vector holds the pointer array for the
// whole call.
Options Parse(const std::vector<const char*>& args) {
    std::vector<const char*> argv{"burstify3"};
    argv.insert(argv.end(), args.begin(), args.end());
    return engine::ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// Joins the arguments with a space after each, so {"--render", "fast"} becomes "--render fast "
// and labels each failing case with its command line; an empty list gives an empty label.
std::string Line(const std::vector<const char*>& args) {
    std::string line;
    for (const char* arg : args) line += std::string(arg) + " ";
    return line;
}

TEST(Options, EveryOptionInEverySpelling) {
    // An empty optional in a case requires the parse to leave that field empty too, because
    // EXPECT_EQ on optionals compares whether a value is present as well as the value itself.
    struct Case {
        std::vector<const char*> args;
        Action action;
        std::optional<bool> windowed;
        std::optional<RenderMode> render;
        std::optional<std::string> data;
    };
    // When options conflict, the later one wins, as the windowed/fullscreen pairs and the two
    // --render rows show; --help given after --version still yields kHelp.
    const Case cases[] = {
        {{}, Action::kRun, {}, {}, {}},
        {{"--help"}, Action::kHelp, {}, {}, {}},
        {{"--version"}, Action::kVersion, {}, {}, {}},
        {{"--version", "--help"}, Action::kHelp, {}, {}, {}},
        {{"--windowed"}, Action::kRun, true, {}, {}},
        {{"--fullscreen"}, Action::kRun, false, {}, {}},
        {{"--windowed", "--fullscreen"}, Action::kRun, false, {}, {}},
        {{"--fullscreen", "--windowed"}, Action::kRun, true, {}, {}},
        {{"--render=auto"}, Action::kRun, {}, RenderMode::kAuto, {}},
        {{"--render=sharp"}, Action::kRun, {}, RenderMode::kSharp, {}},
        {{"--render", "smooth"}, Action::kRun, {}, RenderMode::kSmooth, {}},
        {{"--render", "fast"}, Action::kRun, {}, RenderMode::kFast, {}},
        {{"--render=fast", "--render=sharp"}, Action::kRun, {}, RenderMode::kSharp, {}},
        {{"--data", "/srv/game data"}, Action::kRun, {}, {}, "/srv/game data"},
        {{"--data=rel/dir"}, Action::kRun, {}, {}, "rel/dir"},
        // A value that looks like an option is still the value.
        {{"--data", "--help"}, Action::kRun, {}, {}, "--help"},
        // Unambiguous abbreviations, as getopt_long takes them.
        {{"--win", "--rend=fast", "--he"}, Action::kHelp, true, RenderMode::kFast, {}},
        {{"--full", "--d", "x"}, Action::kRun, false, {}, "x"},
        {{"--windowed", "--"}, Action::kRun, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Line(c.args));
        const Options options = Parse(c.args);
        // Streaming the error text means a case that wrongly ends in kError reports the parser's
        // message, not just a mismatched enum.
        EXPECT_EQ(options.action, c.action) << options.error;
        EXPECT_EQ(options.windowed, c.windowed);
        EXPECT_EQ(options.render, c.render);
        EXPECT_EQ(options.data_dir, c.data);
        // A successful parse must also leave the message empty, so a parser that records an error
        // but still returns kRun fails here.
        EXPECT_TRUE(options.error.empty()) << options.error;
    }
}

TEST(Options, MistakesAreErrorsThatSayWhat) {
    struct Case {
        std::vector<const char*> args;
        // Only a fragment of the expected message, matched by substring search below, so the
        // parser may add surrounding text without breaking these cases.
        const char* says;
    };
    const Case cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--windowedx"}, "unrecognized option '--windowedx'"},
        {{"-h"}, "invalid option '-h'"},
        {{"-"}, "unexpected argument '-'"},
        {{"level2"}, "unexpected argument 'level2'"},
        // After "--" nothing is an option, and the game takes no other arguments.
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--render"}, "option '--render' requires an argument"},
        {{"--data"}, "option '--data' requires an argument"},
        {{"--data="}, "option '--data' requires a folder"},
        {{"--render=blurry"}, "invalid value 'blurry' for '--render'"},
        {{"--render="}, "invalid value '' for '--render'"},
        {{"--render", "SHARP"}, "invalid value 'SHARP' for '--render'"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--windowed=1"}, "option '--windowed' doesn't allow an argument"},
        {{"--="}, "unrecognized option '--='"},
        {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
        // A mistake after --help is still a mistake, whichever comes first.
        {{"--help", "--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus", "--version"}, "unrecognized option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Line(c.args));
        const Options options = Parse(c.args);
        // Every row must end in kError, including those where a valid --help or --version comes
        // before or after the mistake.
        EXPECT_EQ(options.action, Action::kError);
        EXPECT_NE(options.error.find(c.says), std::string::npos) << options.error;
    }
}

TEST(Options, UsageNamesEveryOptionAndVersionTheHomepage) {
    const std::string usage = engine::UsageText("burstify3");
    // rfind starting at position 0 can only match at the very start, so the result is 0 exactly
    // when the usage text begins with this line.
    EXPECT_EQ(usage.rfind("Usage: burstify3 [OPTION]...\n", 0), 0u) << usage;
    // The value placeholders MODE and DIR must appear written out in full, attached with '=', not
    // just the bare option names.
    for (const char* option : {"--windowed", "--fullscreen", "--render=MODE", "--data=DIR", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    for (const char* mode : {"auto", "sharp", "smooth", "fast"}) EXPECT_NE(usage.find(mode), std::string::npos);
    const std::string version = engine::VersionText();
    // Adjacent literals join at compile time, so the expected text is name, a space, version,
    // newline, homepage, newline; this only compiles if the three macros expand to string
    // literals.
    EXPECT_EQ(version, BURSTIFY_NAME " " BURSTIFY_VERSION "\n" BURSTIFY_HOMEPAGE "\n");
}

}  // namespace
