/*
 * Keeps the player's window mode and window place between runs in a small INI-style file.
 * LoadSettings checks the path, reads the file through ReadDataFile and parses its [window]
 * section line by line. SaveSettings writes Serialise's text to a temporary file, syncs it and
 * renames it over the old one. RememberWindowSettings loads the file into a process-wide record,
 * hands its values to the window and registers OnWindowReport. That listener saves only when a
 * report changes what was last stored.
 */
#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "data_file.h"

namespace engine {
namespace {

// Far more than any settings file; a larger one is not ours.
constexpr std::uintmax_t kMaxFileSize = 64 * 1024;
// Coordinates and sizes beyond any desktop are taken as corruption.
constexpr long kMaxCoordinate = 1000000;

// Carriage returns are stripped as well, so a file with CRLF line ends parses; a line that is all
// blanks becomes empty.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ReadInt(std::string_view text, long min, long max, int* value) {
    // Twelve characters is far above the 8 of "-1000000" and turns away long junk early; the copy
    // gives strtol a terminated string.
    if (text.empty() || text.size() > 12) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(copy.c_str(), &end, 10);
    // errno catches overflow of long, *end turns away trailing text such as "12px", and the range
    // check keeps the cast to int lossless.
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    *value = static_cast<int>(parsed);
    return true;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Writes all of text to fd, through short writes.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A short write advances done and loops for the rest; EINTR retries; any other error fails
        // with errno left for the caller.
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string Serialise(const Settings& settings) {
    std::ostringstream out;
    out << "# Burstify 3 settings, rewritten by the game when they change.\n[window]\n";
    // Only values that are set are written, so an unset mode or place stays unset after a save and
    // reload.
    if (settings.windowed) out << "mode=" << (*settings.windowed ? "windowed" : "fullscreen") << "\n";
    if (settings.place) {
        out << "x=" << settings.place->x << "\ny=" << settings.place->y << "\nwidth=" << settings.place->width
            << "\nheight=" << settings.place->height << "\n";
    }
    return out.str();
}

}  // namespace

std::string SettingsPath() {
    namespace fs = std::filesystem;
    // XDG base directories: a relative XDG_CONFIG_HOME is invalid and ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config && *config && fs::path(config).is_absolute()) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else {
        // An empty path means nowhere to save, and RememberWindowSettings then remembers nothing.
        return {};
    }
    return (base / "burstify3" / "settings.ini").string();
}

std::string LoadSettings(const std::string& path, Settings* settings) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return "No settings saved yet in " + path + "; starting with the defaults";
    if (!fs::is_regular_file(status)) return "Can't read the settings: " + path + " is not a file; using the defaults";
    const std::uintmax_t size = fs::file_size(path, error);
    // The size check and the cap given to ReadDataFile use the same limit.
    if (error || size > kMaxFileSize) {
        return "Can't read the settings in " + path + (error ? ": " + error.message() : ": the file is too large") +
               "; using the defaults";
    }
    // Read as the game's data files are: a file swapped for a FIFO after the checks above cannot block.
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadDataFile(path.c_str(), kMaxFileSize, &bytes, &why)) {
        return "Can't read the settings in " + path + ": " + why + "; using the defaults";
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));

    // Values are gathered here and copied out only after the loop, so anything absent from the
    // file becomes unset in *settings.
    Settings read;
    WindowPlace place;
    // Each coordinate key sets its own bit; all four together make 15.
    int place_parts = 0;  // bits: x, y, width, height
    bool in_window = false;
    int bad_lines = 0;
    int first_bad = 0;
    std::string line;
    // Blank and comment lines are counted too, so first_bad matches the line number an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view text = Trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        bool good = true;
        // Any section header switches sections, and keys outside [window] are ignored; a line
        // without '=' is counted bad in any section.
        if (text.front() == '[' && text.back() == ']') {
            in_window = text == "[window]";
        } else if (const auto equals = text.find('='); equals == std::string_view::npos) {
            good = false;
        } else if (in_window) {
            const std::string_view key = Trim(text.substr(0, equals));
            const std::string_view value = Trim(text.substr(equals + 1));
            // Unknown keys are let be: a later version may have written them.
            if (key == "mode") {
                good = value == "windowed" || value == "fullscreen";
                if (good) read.windowed = value == "windowed";
            } else if (key == "x") {
                good = ReadInt(value, -kMaxCoordinate, kMaxCoordinate, &place.x);
                if (good) place_parts |= 1;
            } else if (key == "y") {
                good = ReadInt(value, -kMaxCoordinate, kMaxCoordinate, &place.y);
                if (good) place_parts |= 2;
            } else if (key == "width") {
                good = ReadInt(value, 1, kMaxCoordinate, &place.width);
                if (good) place_parts |= 4;
            } else if (key == "height") {
                good = ReadInt(value, 1, kMaxCoordinate, &place.height);
                if (good) place_parts |= 8;
            }
        }
        // The post-increment sets first_bad only for the first bad line.
        if (!good && bad_lines++ == 0) first_bad = number;
    }

    settings->windowed = read.windowed;
    // Half a place is no place: the window is centred instead.
    settings->place = place_parts == 15 ? std::optional<WindowPlace>(place) : std::nullopt;
    if (bad_lines == 0) return {};
    return "Skipped " + std::to_string(bad_lines) + " unreadable line" + (bad_lines == 1 ? "" : "s") +
           " in the settings " + path + " (the first is line " + std::to_string(first_bad) +
           "); kept the rest";
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    // A bare file name has no parent, so the current folder is used.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        *error = "can't make the folder " + folder.string() + ": " + made.message();
        return false;
    }

    // mkstemp replaces the six X's with a unique suffix and opens the file; the same folder keeps
    // the rename within one filesystem, where it replaces the file in one step.
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *error = "can't write in " + folder.string() + ": " + Reason(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    const std::string text = Serialise(settings);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // errno is taken at once, before close can change it; a close error replaces it only when
    // everything before it succeeded.
    int failure = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        *error = "can't write " + path + ": " + Reason(failure);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

struct Remembered {
    std::string path;
    Settings saved;
    std::function<void(const std::string&)> log;
};

// A function-local static, built on first use and shared by RememberWindowSettings and the
// listener.
Remembered& Current() {
    static Remembered remembered;
    return remembered;
}

void OnWindowReport(const WindowReport& report) {
    Remembered& current = Current();
    Settings next = current.saved;
    // A mode chosen on the command line is for that run; only the player's own switch is remembered.
    if (report.toggled) next.windowed = report.windowed;
    if (report.place) next.place = report.place;
    // Comparing with what was last saved makes a report that changes nothing write nothing. After
    // a failed save, saved stays as it was, so the next report tries again.
    if (next == current.saved) return;
    std::string error;
    if (SaveSettings(current.path, next, &error)) {
        current.saved = next;
    } else if (current.log) {
        current.log("Can't save the settings: " + error);
    }
}

}  // namespace

void RememberWindowSettings(const std::string& path, std::optional<bool> windowed_option,
                            std::function<void(const std::string&)> log) {
    Remembered& current = Current();
    // Replacing the whole record drops anything kept from an earlier call.
    current = Remembered{path, {}, std::move(log)};
    if (path.empty()) {
        if (current.log) current.log("Settings are not remembered: neither XDG_CONFIG_HOME nor HOME is set");
        // With nowhere to save, only the command-line choice applies and no listener is set, so
        // OnWindowReport never runs with an empty path.
        SetWindowOverride(windowed_option);
        SetWindowPlace(std::nullopt);
        SetWindowListener(nullptr);
        return;
    }
    const std::string note = LoadSettings(path, &current.saved);
    if (!note.empty() && current.log) current.log(note);
    // The command-line choice wins for this run only: saved keeps the file's value, and
    // OnWindowReport starts from it.
    SetWindowOverride(windowed_option ? windowed_option : current.saved.windowed);
    SetWindowPlace(current.saved.place);
    SetWindowListener(&OnWindowReport);
}

}  // namespace engine
