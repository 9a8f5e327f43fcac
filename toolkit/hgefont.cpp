#include "hgefont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

HGE* hgeFont::hge = nullptr;

namespace {

constexpr std::size_t kLineSize = 256;  // a description line carries at most 255 characters
// The longest picture path the platform accepts, terminator included.
#ifdef PATH_MAX
constexpr std::size_t kPathSize = PATH_MAX;
#else
constexpr std::size_t kPathSize = 4096;
#endif

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the glyph numbers as the pattern " , %d , %d , %d , %d , %d , %d" would, stopping at the first
// mismatch; numbers the line lacks stay 0. Values beyond int are clamped instead of being undefined.
void ReadGlyphNumbers(const char* p, int (&values)[6]) {
    for (int& value : values) value = 0;
    for (int& value : values) {
        while (IsSpace(*p)) ++p;
        if (*p != ',') return;
        ++p;
        char* end = nullptr;
        const long number = std::strtol(p, &end, 10);
        if (end == p) return;
        p = end;
        if (number > INT_MAX) {
            value = INT_MAX;
        } else if (number < INT_MIN) {
            value = INT_MIN;
        } else {
            value = static_cast<int>(number);
        }
    }
}

// A font page is named relative to its description inside the data folder: an absolute name, a drive
// letter or a ".." step could reach any file or device on the machine.
bool PageNameStaysInside(const char* name) {
    if (name[0] == '/' || name[0] == '\\' || (name[0] != '\0' && name[1] == ':')) return false;
    for (const char* part = name; *part != '\0';) {
        const std::size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        part += length;
        if (*part != '\0') ++part;
    }
    return true;
}

// Formats into buffer, cutting output that does not fit; an encoding error leaves an empty text.
void FormatInto(char (&buffer)[1024], const char* format, std::va_list args) {
    if (format == nullptr || std::vsnprintf(buffer, sizeof buffer, format, args) < 0) buffer[0] = '\0';
}

}  // namespace

hgeFont::hgeFont()
    : buffer{},
      hTexture(0),
      letters{},
      pre{},
      post{},
      fHeight(0.0f),
      fScale(1.0f),
      fRot(0.0f),
      fTracking(0.0f),
      fSpacing(1.0f),
      dwCol(0xFFFFFFFF),
      fZ(0.5f),
      nBlend(BLEND_COLORMUL_ALPHA) {
    hge = hgeCreate(HGE_VERSION);
}

hgeFont::hgeFont(const char* filename) : hgeFont() {
    if (hge == nullptr || filename == nullptr) return;
    std::uint32_t size = 0;
    void* data = hge->Resource_Load(filename, &size);
    if (data == nullptr) return;

    // The parser needs a terminated text; the engine's copy goes back at once.
    std::unique_ptr<char[]> text(new char[std::size_t{size} + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    hge->Resource_Free(data);

    LoadDescription(filename, text.get());
}

hgeFont::hgeFont(const hgeFont& fnt) : hgeFont() {
    CopyFrom(fnt);
}

hgeFont& hgeFont::operator=(const hgeFont& fnt) {
    if (this != &fnt) {
        for (hgeSprite*& letter : letters) {
            delete letter;
            letter = nullptr;
        }
        CopyFrom(fnt);
    }
    return *this;
}

hgeFont::~hgeFont() {
    for (hgeSprite* letter : letters) delete letter;
    // The pictures go before the engine reference that frees them.
    textureOwner.reset();
    if (hge != nullptr) hge->Release();
}

void hgeFont::CopyFrom(const hgeFont& fnt) {
    hTexture = fnt.hTexture;
    textureOwner = fnt.textureOwner;
    fHeight = fnt.fHeight;
    fScale = fnt.fScale;
    fRot = fnt.fRot;
    fTracking = fnt.fTracking;
    fSpacing = fnt.fSpacing;
    dwCol = fnt.dwCol;
    fZ = fnt.fZ;
    nBlend = fnt.nBlend;
    for (int i = 0; i < 256; ++i) {
        letters[i] = fnt.letters[i] != nullptr ? new hgeSprite(*fnt.letters[i]) : nullptr;
        pre[i] = fnt.pre[i];
        post[i] = fnt.post[i];
    }
}

char* hgeFont::_get_line(char* file, char* line, bool* cut) {
    std::size_t n = 0;
    while (*file != '\0' && *file != '\n' && *file != '\r') {
        if (n < kLineSize - 1) {
            line[n++] = *file;
        } else {
            *cut = true;
        }
        ++file;
    }
    line[n] = '\0';
    while (*file == '\n' || *file == '\r') ++file;
    return *file != '\0' ? file : nullptr;
}

void hgeFont::LoadDescription(const char* filename, char* text) {
    char line[kLineSize];
    bool cut = false;
    char* next = _get_line(text, line, &cut);
    if (std::strcmp(line, "[HGEFONT]") != 0) {
        hge->System_Log("Font %s has incorrect format.", filename);
        return;
    }

    // Glyph lines after a refused page line would cut their rectangles from no picture; they are skipped
    // until the next page line.
    bool page_refused = false;
    // A line is acted upon only once the next one is found, so the last line of the file never is.
    while (next != nullptr) {
        cut = false;
        next = _get_line(next, line, &cut);
        if (next == nullptr) break;
        if (cut) {
            hge->System_Log(
                "Font %s: the line starting \"%.16s\" is longer than %d characters; the rest is ignored.",
                filename, line, static_cast<int>(kLineSize - 1));
        }
        if (std::strncmp(line, "Bitmap", 6) == 0) {
            char name[kLineSize];
            page_refused = std::sscanf(line, "Bitmap = %255s", name) == 1 && !PageNameStaysInside(name);
            if (page_refused) {
                hge->System_Log("Font %s: picture %s lies outside the data folder; its glyphs are skipped.",
                                filename, name);
            } else if (!LoadBitmap(filename, line)) {
                return;
            }
        } else if (std::strncmp(line, "Char", 4) == 0 && !page_refused) {
            AddGlyph(filename, line);
        }
    }
}

bool hgeFont::LoadBitmap(const char* filename, const char* line) {
    char name[kLineSize];
    const int scanned = std::sscanf(line, "Bitmap = %255s", name);
    if (scanned == 0) return true;   // a mismatch before the name: not a picture line after all
    if (scanned != 1) return false;  // the line ends before a name

    // The picture lies beside the description: keep the directory part of its name.
    const char* slash = std::strrchr(filename, '\\');
    if (slash == nullptr) slash = std::strrchr(filename, '/');
    const std::size_t dir_length = slash != nullptr ? static_cast<std::size_t>(slash - filename) + 1 : 0;
    char path[kPathSize];
    const int length =
        std::snprintf(path, sizeof path, "%.*s%s", static_cast<int>(dir_length), filename, name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        hge->System_Log("Font %s: picture path longer than %d characters; cut.", filename,
                        static_cast<int>(kPathSize - 1));
    }

    hTexture = hge->Texture_Load(path, 0, false);
    if (hTexture == 0) return false;
    if (!textureOwner) {
        textureOwner = std::shared_ptr<std::vector<HTEXTURE>>(new std::vector<HTEXTURE>, [](auto* textures) {
            for (HTEXTURE tex : *textures) hge->Texture_Free(tex);
            delete textures;
        });
    }
    textureOwner->push_back(hTexture);
    return true;
}

void hgeFont::AddGlyph(const char* filename, const char* line) {
    const char* p = std::strchr(line, '=');
    if (p == nullptr) return;
    ++p;
    while (*p == ' ') ++p;

    std::uint32_t code = 0;
    if (*p == '"') {
        // The byte after the quote is the code, whatever it is; the closing quote is not checked.
        code = static_cast<unsigned char>(p[1]);
        const std::size_t rest = std::strlen(p);
        p += rest < 3 ? rest : 3;
    } else {
        for (int digit = HexDigit(*p); digit >= 0; digit = HexDigit(*++p)) {
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        if (code > 255) return;
    }

    int v[6];
    ReadGlyphNumbers(p, v);
    auto x = static_cast<float>(v[0]), y = static_cast<float>(v[1]);
    auto w = static_cast<float>(v[2]), h = static_cast<float>(v[3]);
    // A rectangle reaching outside its page is cut to the page, or the glyph left out when nothing of it
    // is on the page: drawn as it is, the glyph would read outside the picture.
    if (hTexture != 0 && w >= 0 && h >= 0) {
        const auto page_w = static_cast<float>(hge->Texture_GetWidth(hTexture, false));
        const auto page_h = static_cast<float>(hge->Texture_GetHeight(hTexture, false));
        const float x0 = std::max(x, 0.0f), y0 = std::max(y, 0.0f);
        const float x1 = std::min(x + w, page_w), y1 = std::min(y + h, page_h);
        if (x0 != x || y0 != y || x1 != x + w || y1 != y + h) {
            const bool none = x1 <= x0 || y1 <= y0;
            hge->System_Log("Font %s: glyph %02X (%d, %d, %d x %d) reaches outside its %d x %d picture; %s.",
                            filename, static_cast<unsigned>(code), v[0], v[1], v[2], v[3],
                            static_cast<int>(page_w), static_cast<int>(page_h),
                            none ? "it is left out" : "cut to the picture");
            if (none) return;
            x = x0;
            y = y0;
            w = x1 - x0;
            h = y1 - y0;
        }
    }

    delete letters[code];
    letters[code] = new hgeSprite(hTexture, x, y, w, h);
    pre[code] = static_cast<float>(v[4]);
    post[code] = static_cast<float>(v[5]);
    if (h > fHeight) fHeight = h;
}

int hgeFont::GlyphOf(unsigned char c) const {
    constexpr unsigned char kFallback = '?';
    if (letters[c] != nullptr) return c;
    if (letters[kFallback] != nullptr) return kFallback;
    return -1;
}

float hgeFont::LineWidth(const char* text, const char* end) const {
    float width = 0.0f;
    for (; *text != '\0' && *text != '\n' && text != end; ++text) {
        const int g = GlyphOf(static_cast<unsigned char>(*text));
        if (g >= 0) width += pre[g] + letters[g]->GetWidth() + post[g] + fTracking;
    }
    return width;
}

float hgeFont::AlignedStart(float x, int align, const char* line) const {
    switch (align & HGETEXT_HORZMASK) {
        case HGETEXT_RIGHT:
            return x - LineWidth(line) * fScale;
        case HGETEXT_CENTER:
            return x - std::trunc(LineWidth(line) * fScale * 0.5f);
        default:
            return x;
    }
}

void hgeFont::Render(float x, float y, int align, const char* string) {
    if (string == nullptr) return;
    const float ox = x;
    x = AlignedStart(ox, align, string);
    for (const char* p = string; *p != '\0'; ++p) {
        if (*p == '\n') {
            y += std::trunc(fHeight * fScale * fSpacing);
            x = AlignedStart(ox, align, p + 1);
            continue;
        }
        const int g = GlyphOf(static_cast<unsigned char>(*p));
        if (g < 0) continue;
        x += pre[g] * fScale;
        letters[g]->RenderEx(x, y, fRot, fScale, 0.0f);
        x += (letters[g]->GetWidth() + post[g] + fTracking) * fScale;
    }
}

void hgeFont::printf(float x, float y, int align, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);
    Render(x, y, align, buffer);
}

void hgeFont::printfb(float x, float y, float w, float h, int align, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);

    // Wrap in place: only spaces become line feeds, and a word wider than the box keeps a line of its own.
    char* line_start = buffer;
    char* word_start = buffer;
    char* prev_sep = nullptr;
    for (;;) {
        char* sep = word_start;
        while (*sep != '\0' && *sep != ' ' && *sep != '\n') ++sep;
        if (LineWidth(line_start, sep) * fScale > w) {
            if (word_start == line_start) {
                if (*sep == '\0') break;
                *sep = '\n';
            } else {
                *prev_sep = '\n';
                line_start = word_start;
            }
        }
        if (*sep == '\n') {
            prev_sep = sep;
            line_start = word_start = sep + 1;
        } else if (*sep == '\0') {
            break;
        } else {
            prev_sep = sep;
            word_start = sep + 1;
        }
    }

    const auto lines = static_cast<float>(std::count(buffer, buffer + std::strlen(buffer), '\n') + 1);
    const float block_height = fSpacing * fHeight * fScale * lines;
    float ax = x;
    switch (align & HGETEXT_HORZMASK) {
        case HGETEXT_RIGHT:
            ax = x + w;
            break;
        case HGETEXT_CENTER:
            ax = x + std::trunc(w * 0.5f);
            break;
        default:
            break;
    }
    float ay = y;
    switch (align & HGETEXT_VERTMASK) {
        case HGETEXT_BOTTOM:
            ay = y + h - block_height;
            break;
        case HGETEXT_MIDDLE:
            ay = y + std::trunc((h - block_height) * 0.5f);
            break;
        default:
            break;
    }
    Render(ax, ay, align, buffer);
}

void hgeFont::SetColor(std::uint32_t col) {
    dwCol = col;
    for (hgeSprite* letter : letters) {
        if (letter != nullptr) letter->SetColor(col, -1);
    }
}

void hgeFont::SetZ(float z) {
    fZ = z;
    for (hgeSprite* letter : letters) {
        if (letter != nullptr) letter->SetZ(z, -1);
    }
}

void hgeFont::SetBlendMode(int blend) {
    nBlend = blend;
    for (hgeSprite* letter : letters) {
        if (letter != nullptr) letter->SetBlendMode(blend);
    }
}

float hgeFont::GetStringWidth(const char* string) const {
    return string != nullptr ? LineWidth(string) * fScale : 0.0f;
}
