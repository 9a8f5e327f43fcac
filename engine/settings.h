// The player's settings kept between runs: window or full screen, and the window's place. One small text
// file, $XDG_CONFIG_HOME/burstify3/settings.ini (~/.config by default), replaced whole on every write so
// that a crash or a full disk never leaves half a file.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backend.h"

namespace engine {

struct Settings {
    std::optional<bool> windowed;
    std::optional<WindowPlace> place;
    bool operator==(const Settings&) const = default;
};

// Where the settings live; empty when neither XDG_CONFIG_HOME (an absolute path) nor HOME says.
std::string SettingsPath();

// Reads the file into *settings, leaving out what is missing or unreadable. A line that makes no sense is
// skipped and the others kept. Returns the one line worth telling the player (a missing, unreadable or
// partly corrupt file), or an empty string when the file was read whole.
std::string LoadSettings(const std::string& path, Settings* settings);

// Writes the settings through a temporary file in the same folder, flushed to the disk and renamed over
// the old file, creating the folder if needed. On failure the old file is left as it was, no temporary
// file is left behind, and the reason is in *error.
bool SaveSettings(const std::string& path, const Settings& settings, std::string* error);

// Applies the remembered settings to the next window (a window choice from the command line wins for the
// run) and keeps the file up to date as the player switches modes and when the window closes. Messages go
// to log. An empty path remembers nothing.
void RememberWindowSettings(const std::string& path, std::optional<bool> windowed_option,
                            std::function<void(const std::string&)> log);

}  // namespace engine
