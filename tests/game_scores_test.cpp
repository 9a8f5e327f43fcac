// The high-score table: reading "scores.BST3" from the working directory (layouts, short and malformed
// files, over-long names, missing and read-only files), the committed file, and the table on its screen.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data_file.h"
#include "game_support.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    int index;
    const char* name;
    int points;
};

// An engine for the log and an empty World state; each test gets a directory of its own to load from.
class ScoresTest : public testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        hge = hgeCreate(HGE_VERSION);
        Reset_World();
        dir = fs::temp_directory_path() / ("burstify_scores_" + std::to_string(getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Searchable by everyone: the read-only case reads it as an unprivileged user.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        previous = fs::current_path();
    }

    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(dir);
        Reset_World();
        hge->Release();
        hge = nullptr;
    }

    // Copies a fixture into the test's directory as the game's score file.
    fs::path Place(const char* fixture) const {
        const fs::path target = dir / "scores.BST3";
        fs::copy_file(fs::path(BURSTIFY_FIXTURES_DIR) / "scores" / fixture, target);
        return target;
    }

    void Load_Here() const {
        fs::current_path(dir);
        Load_High_Scores();
        fs::current_path(previous);
    }

    static void Expect_Entries(const std::vector<Entry>& entries, int first_empty) {
        for (const Entry& e : entries) {
            EXPECT_STREQ(high_score_names[e.index], e.name) << "entry " << e.index;
            EXPECT_EQ(high_score_points[e.index], e.points) << "entry " << e.index;
        }
        for (int i = first_empty; i < 30; ++i) {
            EXPECT_STREQ(high_score_names[i], "") << "entry " << i;
            EXPECT_EQ(high_score_points[i], 0) << "entry " << i;
        }
    }

    fs::path dir;
    fs::path previous;
};

TEST_F(ScoresTest, FilesReadInFileOrder) {
    struct Case {
        const char* fixture;
        std::vector<Entry> entries;
        int first_empty;  // entries from here on keep their empty start
    };
    const Case cases[] = {
        // 12 records: the rest stay empty with 0 points.
        {"short.BST3", {{0, "Ravelle", 1000}, {5, "Ember", 750}, {11, "Kite", 450}}, 12},
        // Any whitespace between tokens, negative points kept as read, records after the 30th ignored.
        {"layout.BST3",
         {{0, "P0", -500}, {9, "P9", -167}, {10, "P10", -130}, {19, "P19", 203}, {29, "P29", 573}},
         30},
        // "Big Bang": "Bang" is no number, so it stays and becomes the next name; the points shift by one.
        {"space_name.BST3", {{0, "Ann", 300}, {1, "Big", 0}, {2, "Bang", 200}, {3, "Cid", 100}}, 4},
        // Over-long names keep their first 10 characters and the following records stay in place.
        {"long_name.BST3",
         {{0, "TenLetters", 10}, {1, "ElevenChar", 11}, {2, "Supercalif", 700}, {3, "Next", 600}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Reset_World();
        fs::remove(dir / "scores.BST3");
        Place(c.fixture);
        Load_Here();
        Expect_Entries(c.entries, c.first_empty);
        EXPECT_TRUE(headless::Log().empty());
    }
}

TEST_F(ScoresTest, LoadingNeverWritesTheFile) {
    const fs::path file = Place("layout.BST3");
    const std::string before = test_files::ReadFile(file);
    const auto written = fs::last_write_time(file);
    Load_Here();
    const std::string after = test_files::ReadFile(file);
    EXPECT_EQ(after, before);
    EXPECT_EQ(fs::last_write_time(file), written);
}

TEST_F(ScoresTest, UnreadableFileLeavesTheTableEmptyAndSaysSoOnce) {
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "a directory named scores.BST3" : "no file");
        if (directory) fs::create_directory(dir / "scores.BST3");
        headless::ClearLog();
        Load_Here();
        Expect_Entries({}, 0);
        ASSERT_EQ(headless::Log().size(), 1u);
        EXPECT_NE(headless::Log()[0].find("scores.BST3"), std::string::npos) << headless::Log()[0];
    }
}

TEST_F(ScoresTest, ReadOnlyFileStillShowsTheTable) {
    const fs::path file = Place("short.BST3");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() != 0) {
        Load_Here();
        Expect_Entries({{0, "Ravelle", 1000}, {11, "Kite", 450}}, 12);
        EXPECT_TRUE(headless::Log().empty());
        return;
    }
    // Root may open any file for update, so read it as an unprivileged user in a child process.
    fs::current_path(dir);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        if (std::FILE* f = std::fopen("scores.BST3", "r+")) {
            std::fclose(f);
            _exit(3);
        }
        Load_High_Scores();
        const bool read = std::strcmp(high_score_names[0], "Ravelle") == 0 && high_score_points[0] == 1000 &&
                          std::strcmp(high_score_names[11], "Kite") == 0 && high_score_points[11] == 450 &&
                          headless::Log().empty();
        _exit(read ? 0 : 1);
    }
    fs::current_path(previous);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not drop privileges";
    ASSERT_NE(WEXITSTATUS(status), 3) << "the file was still writable for an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only table was not read";
}

TEST_F(ScoresTest, CommittedFileReadsAsThirtyRecords) {
    const fs::path committed = fs::path(BURSTIFY_DATA_DIR) / "scores.BST3";
    fs::copy_file(committed, dir / "scores.BST3");
    Load_Here();
    // Tokenised independently: 60 tokens, alternating names of 1 to 10 characters and whole numbers.
    std::ifstream in(committed);
    std::vector<std::string> tokens((std::istream_iterator<std::string>(in)), {});
    ASSERT_EQ(tokens.size(), 60u);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const std::string& name = tokens[2 * i];
        EXPECT_LE(name.size(), 10u);
        EXPECT_EQ(high_score_names[i], name);
        std::istringstream points(tokens[2 * i + 1]);
        int value = 0;
        ASSERT_TRUE(points >> value) << tokens[2 * i + 1];
        EXPECT_TRUE(points.eof());
        EXPECT_EQ(high_score_points[i], value);
    }
}

// The table on its screen, with the game running.
class ScoreScreenTest : public game_test::Game {};

TEST_F(ScoreScreenTest, ThreeColumnsOfTenNumberedFromZero) {
    for (int i = 0; i < 30; ++i) {
        std::snprintf(high_score_names[i], sizeof high_score_names[i], "N%d", i);
        high_score_points[i] = i * 100 - 1500;  // negatives shown with their sign
    }
    Click_Button(1);
    const std::vector<headless::Quad> frame = headless::FrameQuads();
    EXPECT_TRUE(
        game_test::Contains_Run(frame, Text_Quads(font2, 0xFF000000, 67, 214, HGETEXT_LEFT,
                                                  "High Scores:    found in 'Burstify 3/scores.BST3'")));
    const float columns[] = {100, 407, 713};
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const float x = columns[i / 10];
        const float y = static_cast<float>(280 + 30 * (i % 10));
        const std::string entry = std::to_string(i) + ": N" + std::to_string(i);
        EXPECT_TRUE(game_test::Contains_Run(frame, Text_Quads(font2, 0xFF000000, x, y, HGETEXT_LEFT, entry)));
        EXPECT_TRUE(game_test::Contains_Run(
            frame, Text_Quads(font2, 0xFF000000, x + 130, y, HGETEXT_LEFT, std::to_string(i * 100 - 1500))));
    }
}

TEST_F(ScoresTest, NumbersBeyondTheRangeOfScoresAreClampedNeverWrapped) {
    Place("overflow.BST3");
    Load_Here();
    // The clamped numbers are read whole, so the entries after them stay in place.
    Expect_Entries({{0, "Edge", INT_MAX},
                    {1, "Over", INT_MAX},
                    {2, "Huge", INT_MAX},
                    {3, "Floor", INT_MIN},
                    {4, "Under", INT_MIN},
                    {5, "Next", 5}},
                   6);
    ASSERT_EQ(headless::Log().size(), 3u);
    for (const auto& [line, entry] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 4}}) {
        const std::string& text = headless::Log()[static_cast<std::size_t>(line)];
        EXPECT_NE(text.find("scores.BST3"), std::string::npos) << text;
        EXPECT_NE(text.find("entry " + std::to_string(entry) + " "), std::string::npos) << text;
    }
}

TEST_F(ScoresTest, OnlyARegularFileOfSaneSizeIsRead) {
    const fs::path file = dir / "scores.BST3";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"FIFO with no writer", [&] { test_files::MakeFifo(file); }, "FIFO"},
        {"symbolic link to /dev/zero", [&] { test_files::LinkToDevZero(file); }, "device"},
        {"longer than any table", [&] { test_files::MakeSparse(file, engine::kMaxScoreFileBytes + 1, "Ann 300\n"); },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        c.make();
        headless::ClearLog();
        Load_Here();
        Expect_Entries({}, 0);
        ASSERT_EQ(headless::Log().size(), 1u);
        EXPECT_NE(headless::Log()[0].find("scores.BST3"), std::string::npos) << headless::Log()[0];
        EXPECT_NE(headless::Log()[0].find(c.reason), std::string::npos) << headless::Log()[0];
    }
}

}  // namespace
