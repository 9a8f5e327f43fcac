// The game started from a data folder with one file replaced by something a player, packager or failing
// disk could leave there: each is refused with one log line naming it, and the game still starts and plays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <string>

#include "game_support.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(BURSTIFY_FIXTURES_DIR) / "pictures";

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
void Replace(const fs::path& path, const std::function<void(const fs::path&)>& make) {
    fs::remove(path);
    make(path);
}

// The game is started by each case, in a folder of its own, so the fixture's own start is left out.
class GameDataTest : public game_test::Game {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("game_data_test_" + std::to_string(getpid()));
        previous = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // Starts the game in the folder, plays a few seconds and goes back to the menu; returns the log.
    static std::vector<std::string> StartAndPlay() {
        game_test::Start_Game();
        Enter_Play();
        for (int frame = 0; frame < 180; ++frame) {
            headless::AdvanceClock(16);
            Frame();
        }
        EXPECT_FALSE(rocket_list.empty()) << "rockets rise";
        EXPECT_FALSE(headless::FrameQuads().empty());
        Click_Button(5);  // "E": back to the menu
        const std::vector<std::string> log = headless::Log();
        game_test::Stop_Game();
        return log;
    }

    fs::path folder;
    fs::path previous;
};

TEST_F(GameDataTest, EachBadFileIsRefusedWithOneLineAndTheGameStillPlays) {
    struct Case {
        const char* name;
        const char* file;  // in the data folder
        std::function<void(const fs::path&)> make;
        const char* logged;  // after the file's name in the one log line
    };
    const auto copy_of = [](const char* fixture) {
        return [fixture](const fs::path& to) { fs::copy_file(kPictures / fixture, to); };
    };
    const auto fifo = [](const fs::path& to) { test_files::MakeFifo(to); };
    const auto dev_zero = [](const fs::path& to) { test_files::LinkToDevZero(to); };
    // Replaces the first line that starts with `start` by `start` + `rest`, keeping what follows the
    // first comma after `keep` characters of it.
    const auto font_edit = [](const char* start, const char* rest, bool keep_tail) {
        return [start, rest, keep_tail](const fs::path& path) {
            std::string text = test_files::ReadFile(path);
            const std::size_t at = text.find(std::string("\n") + start) + 1;
            ASSERT_NE(at, 0u) << start;
            const std::size_t from = at + std::strlen(start);
            const std::size_t end = keep_tail ? text.find(',', from) : text.find('\n', from);
            text.replace(from, end - from, rest);
            WriteText(path, text);
        };
    };
    const Case cases[] = {
        {"GIF that crashes its decoder, as the rocket", "Images/B3_rocket.png", copy_of("gif_crash.png"),
         "not a PNG"},
        {"GIF that asks for gigabytes, as the panel", "Images/B3_textbg.png", copy_of("gif_huge.png"), "not a PNG"},
        {"XCF, as the box", "Images/B3_box.png", copy_of("xcf_slow.png"), "not a PNG"},
        {"16384 x 16384 PNG, as the background", "Images/B3_background.png", copy_of("huge_16384.png"),
         "16384 x 16384"},
        {"FIFO, as the spark", "Images/B3_particle.png", fifo, "FIFO"},
        {"FIFO, as the scores", "scores.BST3", fifo, "FIFO"},
        {"link to /dev/zero, as the scores", "scores.BST3", dev_zero, "device"},
        {"font page climbing to /dev/zero", "FGDsmall.fnt",
         font_edit("Bitmap=", "../../../../../../../../dev/zero", false),
         "picture ../../../../../../../../dev/zero lies outside the data folder"},
        {"glyph moved off its page", "FGDbig.fnt", font_edit("Char=41,", "5000", true),
         "glyph 41"},
        {"score beyond int", "scores.BST3", [](const fs::path& to) { WriteText(to, "Big 99999999999999999999999\n"); },
         "beyond the range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::copy(BURSTIFY_DATA_DIR, folder, fs::copy_options::recursive);
        const fs::path target = folder / c.file;
        // Font edits change the file in place; the others replace it.
        if (std::string(c.file).ends_with(".fnt")) {
            c.make(target);
        } else {
            Replace(target, c.make);
        }
        fs::current_path(folder);
        const std::vector<std::string> log = StartAndPlay();
        fs::current_path(previous);
        ASSERT_EQ(log.size(), 1u) << (log.empty() ? "" : log[0] + " / " + log.back());
        const std::size_t at = log[0].find(c.file);
        ASSERT_NE(at, std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.logged, at), std::string::npos) << log[0];
    }
}

}  // namespace
