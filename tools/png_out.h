// Writes 8-bit RGBA pictures as PNG through libpng. The output depends only on the pixels: no time stamp,
// no text chunks, fixed compression settings, so the same picture always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// pixels: width * height * 4 bytes, rows top to bottom, R G B A, straight (not premultiplied) alpha.
// Returns false and sets *error ("cannot write 'path': reason") on failure; a partial file is removed.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
              std::string* error);

}  // namespace assets
