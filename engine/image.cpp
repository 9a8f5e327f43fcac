#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "backend.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, then the header chunk: length (13), "IHDR", width, height, and five one-byte fields.
constexpr std::size_t kPngHeaderEnd = 8 + 8 + 13;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            made[i] = c;
        }
        return made;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Walks the chunks after the signature: each must lie wholly inside the file with a correct checksum, up
// to the closing IEND. The decoder then never reads past the end of the data: on a chunk running past it,
// the system's decoder re-reads the same bytes for ever, warning about a bad checksum each time. Returns
// the length of the picture up to IEND, 0 with *error set when the chunks are broken.
std::size_t PngLength(const std::uint8_t* bytes, std::size_t size, std::string* error) {
    std::size_t at = sizeof kPngSignature;
    while (size - at >= 12) {
        const std::uint32_t length = BigEndian32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        if (length > 0x7fffffff || length > size - at - 12) {
            *error = "a PNG picture cut short (a chunk runs past the end of the file)";
            return 0;
        }
        if (Crc32(type, 4 + std::size_t{length}) != BigEndian32(type + 4 + length)) {
            *error = "a damaged PNG picture (a chunk's checksum is wrong)";
            return 0;
        }
        at += 12 + std::size_t{length};
        if (std::memcmp(type, "IEND", 4) == 0) return at;
    }
    *error = "a PNG picture cut short (no end chunk)";
    return 0;
}

}  // namespace

bool ReadPngSize(const void* data, std::size_t size, int* width, int* height, std::string* error) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size == 0) {
        *error = "the file is empty";
        return false;
    }
    if (size < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
        *error = "not a PNG picture (only PNG is read)";
        return false;
    }
    if (size < kPngHeaderEnd || BigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        *error = "a PNG picture without its header";
        return false;
    }
    const std::uint32_t w = BigEndian32(bytes + 16);
    const std::uint32_t h = BigEndian32(bytes + 20);
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
        *error = "a PNG picture of impossible size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool DecodeImage(const void* data, std::size_t size, Image* image, std::string* error, int max_side) {
    // Only PNG reaches a decoder: the image library would otherwise try every format it knows, and some of
    // its decoders crash or take minutes and gigabytes on a few bytes. The size comes from the header, so
    // that a picture too large for the renderer is refused before anything is decoded.
    int width = 0;
    int height = 0;
    if (!ReadPngSize(data, size, &width, &height, error)) return false;
    const int limit = std::clamp(max_side, 1, kMaxPictureSide);
    if (width > limit || height > limit) {
        *error = std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                 std::to_string(limit) + " x " + std::to_string(limit) + " this renderer takes";
        return false;
    }
    if (size > 0x7fffffff) {
        *error = "the file is too large";
        return false;
    }
    const std::size_t length = PngLength(static_cast<const std::uint8_t*>(data), size, error);
    if (length == 0) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!stream) {
        *error = SDL_GetError();
        return false;
    }
    // The PNG decoder by name: IMG_LoadTyped_RW would still pick any other format by its magic bytes.
    SDL_Surface* decoded = IMG_LoadPNG_RW(stream);
    SDL_RWclose(stream);
    if (!decoded) {
        *error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        *error = SDL_GetError();
        return false;
    }
    image->width = rgba->w;
    image->height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    image->rgba.resize(row * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            image->rgba.data() + row * static_cast<std::size_t>(y),
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
