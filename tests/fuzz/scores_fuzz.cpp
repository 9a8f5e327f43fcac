// Arbitrary bytes as the high-score file, read through the game's own loader from a real file in a
// scratch working directory. Every entry must stay a terminated name of at most 10 characters.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "main.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
    static const fs::path path = [] {
        const fs::path made = fs::temp_directory_path() / ("scores_fuzz_" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(Scratch() / "scores.BST3", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::memset(high_score_names, 0, sizeof high_score_names);
    std::memset(high_score_points, 0, sizeof high_score_points);
    // The game opens the bare name in its working directory; the fuzzer's own paths may be relative.
    const fs::path previous = fs::current_path();
    fs::current_path(Scratch());
    Load_High_Scores();
    fs::current_path(previous);
    // A name run into the next entry would leave this one without its terminator.
    for (const auto& name : high_score_names) {
        if (name[10] != '\0') std::abort();
    }
    return 0;
}
