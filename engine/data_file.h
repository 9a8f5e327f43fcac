// Reading the game's data files (pictures, fonts, scores), which players and packagers may replace with
// anything: only regular files are opened, and no more than a bound is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Bounds per kind of file, far above what the game ships (its largest picture is some 400 KB, its
// font descriptions a few KB, its score table under 1 KB).
constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxResourceFileBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxScoreFileBytes = std::size_t{64} << 10;

// Reads the whole file into *bytes when it is a regular file of at most max_bytes. A FIFO, device, socket
// or directory (also behind a symbolic link) is refused without blocking. False with the reason in *error.
bool ReadDataFile(const char* path, std::size_t max_bytes, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace engine
