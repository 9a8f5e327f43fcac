// The settings file: what is written is read back, a damaged file loses only its damaged lines, a folder
// that cannot be written keeps the old file, and a write that fails halfway leaves the old file whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless.h"
#include "settings.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;
using engine::WindowPlace;

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "burstify3-settings.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "burstify3" / "settings.ini").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
        engine::SetWindowOverride(std::nullopt);
        engine::SetWindowPlace(std::nullopt);
        engine::SetWindowListener(nullptr);
    }

    void Write(const std::string& text) const {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Everything in the settings folder but the file itself.
    std::vector<std::string> Strays() const {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), error)) {
            if (entry.path() != fs::path(path)) found.push_back(entry.path().filename().string());
        }
        return found;
    }

    fs::path folder;
    std::string path;
};

TEST_F(SettingsFile, WhatIsSavedIsReadBack) {
    const Settings cases[] = {
        {},
        {true, std::nullopt},
        {false, WindowPlace{100, 60, 1024, 768}},
        {true, WindowPlace{-1900, -20, 640, 480}},  // a monitor left of and above the first
        {std::nullopt, WindowPlace{0, 0, 1, 1}},
    };
    for (const Settings& saved : cases) {
        std::string error;
        ASSERT_TRUE(engine::SaveSettings(path, saved, &error)) << error;
        Settings read{false, WindowPlace{9, 9, 9, 9}};
        EXPECT_EQ(engine::LoadSettings(path, &read), "");
        EXPECT_EQ(read, saved);
        EXPECT_TRUE(Strays().empty()) << Strays().front();
    }
    EXPECT_EQ(Read(),
              "# Burstify 3 settings, rewritten by the game when they change.\n[window]\n"
              "x=0\ny=0\nwidth=1\nheight=1\n");
}

TEST_F(SettingsFile, ADamagedLineIsSkippedAndTheRestKept) {
    struct Case {
        const char* what;
        std::string text;
        Settings expected;
        const char* note;  // part of the one log line; "" for none
    };
    const Case cases[] = {
        {"comments, blanks, spaces, CRLF and unknown keys",
         "# mine\r\n\r\n[window]\r\n  mode = windowed \r\nx=10\ny=20\nwidth=800\nheight=600\nscale=2\n"
         "[sound]\nmode=loud\n",
         {true, WindowPlace{10, 20, 800, 600}},
         ""},
        {"a line without '='", "[window]\nmode=fullscreen\ngarbage\nx=1\ny=2\nwidth=3\nheight=4\n",
         {false, WindowPlace{1, 2, 3, 4}}, "Skipped 1 unreadable line"},
        {"bad values", "[window]\nmode=sideways\nx=12abc\ny=5\nwidth=0\nheight=-4\nmode=windowed\n",
         {true, std::nullopt}, "Skipped 4 unreadable lines"},
        {"numbers beyond any desktop", "[window]\nx=99999999999999999999\ny=0\nwidth=2000000\nheight=10\n",
         {std::nullopt, std::nullopt}, "(the first is line 2)"},
        {"half a place is no place", "[window]\nmode=windowed\nx=10\nwidth=800\n", {true, std::nullopt}, ""},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, "unreadable line"},
        {"keys outside the section", "mode=windowed\n[window]\nx=1\n", {}, ""},
        {"an empty file", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.text);
        Settings read;
        const std::string note = engine::LoadSettings(path, &read);
        EXPECT_EQ(read, c.expected);
        if (*c.note) {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
            EXPECT_NE(note.find(path), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
}

TEST_F(SettingsFile, MissingOrUnreadableMeansDefaultsAndOneLine) {
    Settings read;
    EXPECT_NE(engine::LoadSettings(path, &read).find("No settings saved yet"), std::string::npos);
    EXPECT_EQ(read, Settings{});

    fs::create_directories(path);  // a folder where the file should be
    EXPECT_NE(engine::LoadSettings(path, &read).find("is not a file"), std::string::npos);
    EXPECT_EQ(read, Settings{});
    fs::remove(path);

    Write(std::string(100 * 1024, 'x'));  // not ours: far larger than any settings file
    EXPECT_NE(engine::LoadSettings(path, &read).find("too large"), std::string::npos);
    EXPECT_EQ(read, Settings{});

    if (::geteuid() != 0) {  // root reads any file
        Write("[window]\nmode=windowed\n");
        fs::permissions(path, fs::perms::none);
        EXPECT_NE(engine::LoadSettings(path, &read).find("Can't read the settings"), std::string::npos);
        EXPECT_EQ(read, Settings{});
    }
}

TEST_F(SettingsFile, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    // The config folder is a file: nothing can be made in it, even by root.
    const fs::path blocked = folder / "config-is-a-file";
    std::ofstream(blocked) << "x";
    std::string error;
    EXPECT_FALSE(engine::SaveSettings((blocked / "burstify3" / "settings.ini").string(), {true, {}}, &error));
    EXPECT_NE(error.find("can't make the folder"), std::string::npos) << error;

    if (::geteuid() != 0) {  // root writes in any folder
        Write("[window]\nmode=fullscreen\n");
        fs::permissions(fs::path(path).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(engine::SaveSettings(path, {true, {}}, &error));
        EXPECT_NE(error.find("can't write in"), std::string::npos) << error;
        EXPECT_EQ(Read(), "[window]\nmode=fullscreen\n");
    }
}

// The write fails after a few bytes, as on a full disk: the process may write no more than 16 bytes to a
// file. The old file must still be there, whole, and no temporary file left beside it.
TEST_F(SettingsFile, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const std::string old_text = "[window]\nmode=fullscreen\nx=1\ny=2\nwidth=300\nheight=200\n";
    Write(old_text);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = engine::SaveSettings(path, {true, WindowPlace{50, 60, 1024, 768}}, &error);
        ::_exit(saved ? 1 : error.find("can't write " + path) != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write did not fail; 2: the error does not name the file";
    EXPECT_EQ(Read(), old_text);
    EXPECT_TRUE(Strays().empty()) << Strays().front();
}

TEST_F(SettingsFile, PathFollowsXdgConfigHomeThenHome) {
    const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    const std::string saved_home = old_home ? old_home : "";
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/p", "/cfg/burstify3/settings.ini"},
        {"relative/cfg", "/home/p", "/home/p/.config/burstify3/settings.ini"},  // invalid, ignored
        {"", "/home/p", "/home/p/.config/burstify3/settings.ini"},
        {nullptr, "/home/p", "/home/p/.config/burstify3/settings.ini"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(engine::SettingsPath(), c.expected);
    }
    old_xdg ? ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    old_home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

// The remembered mode opens the next window unless the command line says otherwise; the file follows
// the player's own switches and the window's place, never a mode that only the command line chose.
TEST_F(SettingsFile, RememberedModeOpensTheWindowAndOnlyThePlayersSwitchIsWritten) {
    struct Case {
        const char* what;
        const char* file;
        std::optional<bool> option;
        bool opens_windowed;
    };
    const Case cases[] = {
        {"nothing remembered: the game's full screen", nullptr, std::nullopt, false},
        {"remembered window", "[window]\nmode=windowed\n", std::nullopt, true},
        {"command line wins", "[window]\nmode=windowed\n", false, false},
        {"command line wins the other way", "[window]\nmode=fullscreen\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove(path, ignored);
        if (c.file) Write(c.file);
        std::vector<std::string> log;
        engine::RememberWindowSettings(path, c.option, [&](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(log.size(), c.file ? 0u : 1u);

        headless::Install();
        HGE* hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_WINDOWED, false);  // what the game asks for
        ASSERT_TRUE(hge->System_Initiate());
        EXPECT_EQ(hge->System_GetState(HGE_WINDOWED), c.opens_windowed);
        hge->System_Shutdown();
        hge->Release();

        // Closing reports the mode it was in, not switched by the player: the remembered mode stays.
        const std::string before = c.file ? Read() : "";
        engine::ReportWindow({c.opens_windowed, false, std::nullopt});
        EXPECT_EQ(c.file ? Read() : "", before);
        EXPECT_EQ(fs::exists(path), c.file != nullptr);
    }

    // The player switches to full screen from a window at (30, 40): both are written at once.
    engine::ReportWindow({false, true, WindowPlace{30, 40, 800, 600}});
    Settings read;
    EXPECT_EQ(engine::LoadSettings(path, &read), "");
    EXPECT_EQ(read, (Settings{false, WindowPlace{30, 40, 800, 600}}));
    // Moved later in a window run that the command line chose: the place is kept, the mode is not.
    engine::ReportWindow({true, false, WindowPlace{35, 45, 900, 700}});
    EXPECT_EQ(engine::LoadSettings(path, &read), "");
    EXPECT_EQ(read, (Settings{false, WindowPlace{35, 45, 900, 700}}));
}

}  // namespace
