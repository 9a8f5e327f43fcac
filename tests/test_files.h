// Files the tests read and write: whole files read back, plain pictures, and the awkward files that no
// fixture can hold (a FIFO, a link to a device, a file far longer than what it holds).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_files {

// The whole file as bytes; empty when it can't be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A w x h PNG filled with one RGBA colour; returns its path.
inline std::string WritePng(const std::filesystem::path& path, int w, int h, Uint32 rgba) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(surface, nullptr, rgba);
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << path;
    SDL_FreeSurface(surface);
    return path.string();
}

// A FIFO with no writer: opening it for reading blocks for ever. Returns its path.
inline std::string MakeFifo(const std::filesystem::path& path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    return path.string();
}

// A symbolic link to /dev/zero: a file that never ends. Returns its path.
inline std::string LinkToDevZero(const std::filesystem::path& path) {
    std::filesystem::create_symlink("/dev/zero", path);
    return path.string();
}

// A file of `bytes` bytes that starts with `start` and is a hole after it, so it takes no disk space.
inline std::string MakeSparse(const std::filesystem::path& path, std::uintmax_t bytes, const std::string& start) {
    std::ofstream(path, std::ios::binary) << start;
    std::filesystem::resize_file(path, bytes);
    return path.string();
}

}  // namespace test_files
