// A rectangular region of a texture, drawn as one textured quad at a position, optionally rotated and
// scaled about a hot spot. Every picture on screen is a sprite, each font glyph included.
#pragma once

#include "hge.h"
#include "hgerect.h"

class hgeSprite {
public:
    // The region (x, y, w, h) of texture tex, in texture pixels. Texture 0 works in a 1 x 1 texture space:
    // the texture coordinates are then the pixel numbers given. Colour 0xFFFFFFFF, depth 0.5, blend 2,
    // hot spot (0, 0). Takes one engine reference until destruction.
    hgeSprite(HTEXTURE tex, float x, float y, float w, float h);
    // Copies every field, the quad included, and takes its own engine reference.
    hgeSprite(const hgeSprite& spr);
    // Field-by-field copy; the engine reference count does not change.
    hgeSprite& operator=(const hgeSprite& spr) = default;
    // Drops the engine reference; the texture is never freed by a sprite.
    ~hgeSprite();

    // Draws the region with its hot spot at (x, y), unscaled and unrotated.
    void Render(float x, float y);
    // Draws rotated by rot radians (clockwise on screen) and scaled by hscale and vscale about the hot
    // spot placed at (x, y). A vscale of 0 means the same as hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    // Draws the region stretched over the screen rectangle (x1, y1)-(x2, y2); the hot spot is ignored.
    void RenderStretch(float x1, float y1, float x2, float y2);
    // Draws with vertices 0..3 at the given screen points.
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    // Changes the texture, rescaling the texture coordinates so the region in pixels stays the same.
    void SetTexture(HTEXTURE tex);
    // Chooses a new region of the same texture; the flip state is kept.
    void SetTextureRect(float x, float y, float w, float h);
    // Colour of vertex i, or of all four when i is -1. i must be -1 or 0..3.
    void SetColor(std::uint32_t col, int i = -1);
    // Depth of vertex i, or of all four when i is -1. i must be -1 or 0..3.
    void SetZ(float z, int i = -1);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y) {
        hotX = x;
        hotY = y;
    }
    // Mirrors the texture horizontally and/or vertically; the hot spot is not mirrored.
    void SetFlip(bool bX, bool bY);

    HTEXTURE GetTexture() const { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const {
        *x = tx;
        *y = ty;
        *w = width;
        *h = height;
    }
    std::uint32_t GetColor(int i = 0) const { return quad.v[i].col; }
    float GetZ(int i = 0) const { return quad.v[i].z; }
    int GetBlendMode() const { return quad.blend; }
    void GetHotSpot(float* x, float* y) const {
        *x = hotX;
        *y = hotY;
    }
    void GetFlip(bool* bX, bool* bY) const {
        *bX = bXFlip;
        *bY = bYFlip;
    }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }

    // The box that Render (x, y) covers.
    hgeRect* GetBoundingBox(float x, float y, hgeRect* rect) const;
    // The box enclosing the corners RenderEx would produce, except that a vscale of 0 is taken literally.
    hgeRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, hgeRect* rect) const;

protected:
    hgeSprite();

    static HGE* hge;

    hgeQuad quad;
    float tx, ty, width, height;
    float tex_width, tex_height;
    float hotX, hotY;
    bool bXFlip, bYFlip;
};
