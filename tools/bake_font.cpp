// Bakes a bitmap font for the game: renders the printable ASCII characters of a TrueType face with
// FreeType, packs them white-on-transparent into one picture, and writes the text description that
// hgeFont reads (one "Char" line per glyph: hex code, region x, y, w, h, room before, room after).
//
// usage: bake_font <typeface.ttf> <pixel-size> <baseline> <out.fnt> <out.png> [<out@2x.png>]
//   baseline: rows from the top of every glyph cell down to the baseline; at least the tallest ascent.
//   Extra rows move the text down inside its line, which is how button labels are centred.
//   out@2x.png: the same page at twice the size for sharp high-resolution drawing. The face is rendered
//   at twice the pixel size and each glyph lands in exactly twice its 1x region, on the doubled pen
//   position and baseline, so the one .fnt describes both pages.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "png_out.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
// Transparent gap around every glyph so that linear filtering never picks up a neighbour.
constexpr int kPad = 2;

struct Glyph {
    int code = 0;
    int left = 0;     // bitmap_left: room from the pen to the ink
    int top = 0;      // bitmap_top: rows of ink above the baseline
    int advance = 0;  // whole pixels
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> coverage;  // width * rows
    int x = 0, y = 0;                     // cell position in the picture
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "bake_font: %s\n", message.c_str());
    return 1;
}

bool ParseInt(const char* text, int low, int high, int* value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, *value);
    return ec == std::errc() && ptr == end && *value >= low && *value <= high;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool RenderGlyphs(FT_Face face, std::vector<Glyph>* glyphs, std::string* error) {
    for (int code = kFirstChar; code <= kLastChar; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            *error = "cannot render character " + std::to_string(code);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && g.width > 0) {
            *error = "the typeface gives no grey-level bitmap for character " + std::to_string(code);
            return false;
        }
        g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        for (int row = 0; row < g.rows; ++row) {
            const unsigned char* src =
                slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
            std::copy_n(src, g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(row) * g.width);
        }
        if (g.width == 0) {
            // Blank glyphs (the space) still get a one-pixel region: the advance is what matters.
            g.left = 0;
            g.width = 1;
            g.rows = 0;
            g.coverage.assign(1, 0);
        }
        glyphs->push_back(std::move(g));
    }
    return true;
}

// Paints the twice-size page: glyphs2 are the same characters rendered at twice the pixel size, placed
// by the 1x layout. Ink reaching past the doubled region is cut off so that no glyph shows a neighbour's.
std::vector<std::uint8_t> DoublePage(const std::vector<Glyph>& glyphs, const std::vector<Glyph>& glyphs2,
                                     int baseline, int cell_height, int pic_width, int pic_height) {
    const int width = pic_width * 2, height = pic_height * 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const Glyph& big = glyphs2[i];
        const int x0 = 2 * g.x, y0 = 2 * g.y, x1 = x0 + 2 * g.width, y1 = y0 + 2 * cell_height;
        const int pen = 2 * (g.x - g.left);
        const int left = pen + big.left, top = 2 * (g.y + baseline) - big.top;
        for (int row = 0; row < big.rows; ++row) {
            const int y = top + row;
            if (y < y0 || y >= y1) continue;
            for (int col = 0; col < big.width; ++col) {
                const int x = left + col;
                if (x < x0 || x >= x1) continue;
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)) *
                                       4;
                pixels[at + 3] = big.coverage[static_cast<std::size_t>(row * big.width + col)];
            }
        }
    }
    return pixels;
}

// Shelf packing in code order; returns the picture size, both powers of two.
void Pack(std::vector<Glyph>* glyphs, int cell_height, int* pic_width, int* pic_height) {
    int total = 0;
    for (const Glyph& g : *glyphs) total += g.width + kPad;
    int width = 64;
    while (true) {
        int x = kPad, y = kPad;
        for (Glyph& g : *glyphs) {
            if (x + g.width + kPad > width) {
                x = kPad;
                y += cell_height + kPad;
            }
            g.x = x;
            g.y = y;
            x += g.width + kPad;
        }
        const int used = y + cell_height + kPad;
        int height = 1;
        while (height < used) height *= 2;
        if (height <= width) {
            *pic_width = width;
            *pic_height = height;
            return;
        }
        width *= 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        return Fail(
            "usage: bake_font <typeface.ttf> <pixel-size> <baseline> <out.fnt> <out.png> [<out@2x.png>]");
    }
    const std::string face_path = argv[1];
    const std::string fnt_path = argv[4];
    const std::string png_path = argv[5];
    const std::string png2_path = argc == 7 ? argv[6] : "";
    int size = 0, baseline = 0;
    if (!ParseInt(argv[2], 4, 256, &size))
        return Fail(std::string("pixel size must be 4..256, not '") + argv[2] + "'");
    if (!ParseInt(argv[3], 0, 1024, &baseline))
        return Fail(std::string("baseline must be 0..1024, not '") + argv[3] + "'");

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Fail("cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(library, face_path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return Fail("cannot open typeface '" + face_path + "' (missing or not a font file)");
    }
    std::vector<Glyph> glyphs, glyphs2;
    std::string error;
    const bool rendered =
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0 && RenderGlyphs(face, &glyphs, &error) &&
        (png2_path.empty() || (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(2 * size)) == 0 &&
                               RenderGlyphs(face, &glyphs2, &error)));
    const std::string family = face->family_name != nullptr ? face->family_name : "?";
    const std::string style = face->style_name != nullptr ? face->style_name : "?";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!rendered)
        return Fail("typeface '" + face_path + "': " + (error.empty() ? "cannot set the size" : error));

    int ascent = 0, descent = 0;
    for (const Glyph& g : glyphs) {
        if (g.rows == 0) continue;
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.rows - g.top);
    }
    if (baseline < ascent) {
        return Fail("baseline " + std::to_string(baseline) + " is above the tallest glyph (needs at least " +
                    std::to_string(ascent) + ")");
    }
    // Every glyph region spans the whole line, so fHeight (the tallest region) is the line height.
    const int cell_height = baseline + descent;

    int pic_width = 0, pic_height = 0;
    Pack(&glyphs, cell_height, &pic_width, &pic_height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pic_width) *
                                     static_cast<std::size_t>(pic_height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (const Glyph& g : glyphs) {
        const int top = g.y + baseline - g.top;
        for (int row = 0; row < g.rows; ++row) {
            for (int col = 0; col < g.width; ++col) {
                const std::size_t at =
                    (static_cast<std::size_t>(top + row) * static_cast<std::size_t>(pic_width) +
                     static_cast<std::size_t>(g.x + col)) *
                    4;
                pixels[at + 3] = g.coverage[static_cast<std::size_t>(row * g.width + col)];
            }
        }
    }
    if (!assets::WritePng(png_path, pic_width, pic_height, pixels, &error)) return Fail(error);
    if (!png2_path.empty() &&
        !assets::WritePng(png2_path, pic_width * 2, pic_height * 2,
                          DoublePage(glyphs, glyphs2, baseline, cell_height, pic_width, pic_height),
                          &error)) {
        return Fail(error);
    }

    std::string text = "[HGEFONT]\n";
    text += "; " + family + " " + style + ", " + std::to_string(size) + " px, line height " +
            std::to_string(cell_height) + ". Made by tools/bake_font; run tools/make-assets to remake it.\n";
    text += "Bitmap=" + BaseName(png_path) + "\n";
    char line[96];
    for (const Glyph& g : glyphs) {
        const int post = g.advance - g.left - g.width;
        std::snprintf(line, sizeof line, "Char=%02X,%d,%d,%d,%d,%d,%d\n", g.code, g.x, g.y, g.width,
                      cell_height, g.left, post);
        text += line;
    }
    // hgeFont never acts on the last line of a file, so the file ends with one that nothing needs.
    text += "; end of font\n";

    std::FILE* out = std::fopen(fnt_path.c_str(), "wb");
    if (out == nullptr) return Fail("cannot write '" + fnt_path + "': " + std::strerror(errno));
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !ok) {
        std::remove(fnt_path.c_str());
        return Fail("cannot write '" + fnt_path + "': " + std::strerror(errno));
    }
    return 0;
}
