// Bitmap fonts: one picture holds every glyph, and a text description says where each glyph lies and how
// much room to leave around it. Text is drawn glyph by glyph as sprites along a pen position.
//
// Description file ("[HGEFONT]" on the first line, then lines such as "Bitmap=font.png" and
// "Char=41,0,0,10,12,1,2" or "Char="A",0,0,10,12,1,2": code, x, y, w, h, pre, post). A line is acted
// upon only when another line follows it, so the last non-empty line of a file is never used.
#pragma once

#include <memory>
#include <vector>

#include "hge.h"
#include "hgesprite.h"

// Horizontal alignment (align & 3) and the vertical alignment of printfb (align & 12).
#define HGETEXT_LEFT 0
#define HGETEXT_RIGHT 1
#define HGETEXT_CENTER 2
#define HGETEXT_HORZMASK 0x03
#define HGETEXT_TOP 0
#define HGETEXT_BOTTOM 4
#define HGETEXT_MIDDLE 8
#define HGETEXT_VERTMASK 0x0C

class hgeFont {
public:
    // Loads the description file. A missing file gives an empty font silently; a bad header is logged.
    explicit hgeFont(const char* filename);
    // A copy shares the source's picture texture; the texture is freed once, by the last font using it.
    hgeFont(const hgeFont& fnt);
    hgeFont& operator=(const hgeFont& fnt);
    // Destroys the glyphs, frees the picture texture and drops the engine reference.
    ~hgeFont();

    // Draws string with its first line starting at (x, y) (top of the line), aligned by align & 3.
    // A line feed starts a new line, aligned the same way.
    void Render(float x, float y, int align, const char* string);
    // Formats into the font's buffer (at most 1023 characters; longer output is cut), then Render.
    void printf(float x, float y, int align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Formats, wraps at spaces to the box width w, and draws the block aligned in the box (x, y, w, h)
    // by align (horizontal bits and HGETEXT_TOP, HGETEXT_BOTTOM or HGETEXT_MIDDLE).
    void printfb(float x, float y, float w, float h, int align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 7, 8)))
#endif
        ;

    // Colour, depth and blend are applied to every glyph at once.
    void SetColor(std::uint32_t col);
    void SetZ(float z);
    void SetBlendMode(int blend);
    void SetScale(float scale) { fScale = scale; }
    void SetRotation(float rot) { fRot = rot; }
    void SetTracking(float tracking) { fTracking = tracking; }
    void SetSpacing(float spacing) { fSpacing = spacing; }

    std::uint32_t GetColor() const { return dwCol; }
    float GetZ() const { return fZ; }
    int GetBlendMode() const { return nBlend; }
    float GetScale() const { return fScale; }
    float GetRotation() const { return fRot; }
    float GetTracking() const { return fTracking; }
    float GetSpacing() const { return fSpacing; }
    // Line height: the tallest glyph height in the description.
    float GetHeight() const { return fHeight; }

    // The glyph of byte c, or null.
    hgeSprite* GetSprite(char chr) const { return letters[static_cast<unsigned char>(chr)]; }
    // Width of the first line of string (up to NUL or the first line feed), times the scale.
    float GetStringWidth(const char* string) const;

private:
    hgeFont();
    // Copies one line of the description into line (256 bytes; a longer line is cut at 255 characters
    // and *cut is set) and returns where the next line starts, or null when no line follows.
    static char* _get_line(char* file, char* line, bool* cut);
    void LoadDescription(const char* filename, char* text);
    // Loads the picture named on a "Bitmap" line; false when loading must end.
    bool LoadBitmap(const char* filename, const char* line);
    void AddGlyph(const char* filename, const char* line);
    void CopyFrom(const hgeFont& fnt);
    // The glyph a byte is drawn with: its own, else '?', else -1.
    int GlyphOf(unsigned char c) const;
    // Unscaled width of text up to NUL, a line feed or end (when end is not null).
    float LineWidth(const char* text, const char* end = nullptr) const;
    // Where a line of text starts when its reference point is x.
    float AlignedStart(float x, int align, const char* line) const;

    static HGE* hge;

    char buffer[1024];
    HTEXTURE hTexture;
    // Every picture this font loaded (a later "Bitmap" line does not orphan the glyphs cut from an earlier
    // one), shared by copies of the font so that each picture is freed exactly once, by the last user.
    std::shared_ptr<std::vector<HTEXTURE>> textureOwner;
    hgeSprite* letters[256];
    float pre[256];
    float post[256];
    float fHeight;
    float fScale;
    float fRot;
    float fTracking;
    float fSpacing;
    std::uint32_t dwCol;
    float fZ;
    int nBlend;
};
