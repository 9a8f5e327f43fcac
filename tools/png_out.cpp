/*
 * Checks the picture size against its pixel buffer, opens the file and hands the rows to libpng
 * through WriteRows. libpng errors go to OnPngError, which copies the text into a PngErrorState
 * and jumps back to the setjmp in WriteRows. WritePng then closes the file and, on any failure,
 * deletes it and reports the saved text.
 */
#include "png_out.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace assets {
namespace {

// Shared by WriteRows and OnPngError through libpng's error pointer: the jump target and the last
// error text.
struct PngErrorState {
    std::jmp_buf jump;
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

// Warnings are dropped, so they neither print nor stop the write.
void OnPngWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng reports errors by longjmp.
bool WriteRows(std::FILE* file, int width, int height, const std::uint8_t* pixels, PngErrorState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero when OnPngError jumps back mid-write; both paths free the libpng
    // structures.
    if (info == nullptr || setjmp(state->jump) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Four bytes per RGBA pixel, in size_t so row offsets do not overflow int: width 3 gives
    // stride 12, and row 2 starts at byte 24.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, pixels + stride * static_cast<std::size_t>(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
              std::string* error) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        *error = "cannot write '" + path + "': picture size does not match its pixels";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    PngErrorState state{};
    bool written = WriteRows(file, width, height, pixels.data(), &state);
    // A failed close can lose buffered bytes, so it turns a good write into a failure; if the
    // write had already failed, its libpng message is kept.
    if (std::fclose(file) != 0 && written) {
        std::snprintf(state.message, sizeof state.message, "%s", std::strerror(errno));
        written = false;
    }
    if (!written) {
        std::remove(path.c_str());
        *error = "cannot write '" + path + "': " + state.message;
    }
    return written;
}

}  // namespace assets
