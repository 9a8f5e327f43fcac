/*
 * Draws a textured rectangle through HGE from one hgeQuad whose vertices run top-left, top-right,
 * bottom-right, bottom-left, with texture coordinates divided by the texture's size.
 * SetTextureRect, SetFlip and SetTexture rewrite those coordinates and all rely on that corner
 * order. The render methods only place the corners and pass the quad to Gfx_RenderQuad. Each
 * constructor stores hgeCreate's result in the shared pointer, and the destructor calls Release
 * once per sprite.
 */
#include "hgesprite.h"

#include <cmath>
#include <utility>

// One interface pointer shared by all sprites; every constructor overwrites it with hgeCreate's
// result.
HGE* hgeSprite::hge = nullptr;

namespace {

// Screen positions of the four corners for RenderEx and GetBoundingBoxEx, from the corner offsets
// (dx1, dy1)-(dx2, dy2) about the hot spot placed at (x, y).
void PlaceCorners(hgeVertex* v, float x, float y, float rot, float dx1, float dy1, float dx2, float dy2) {
    // An exact zero angle skips the trigonometry; otherwise each offset is turned by rot radians
    // before being moved to (x, y).
    if (rot != 0.0f) {  // a NaN angle takes this branch too
        const float c = std::cos(rot);
        const float s = std::sin(rot);
        v[0].x = dx1 * c - dy1 * s + x;
        v[0].y = dx1 * s + dy1 * c + y;
        v[1].x = dx2 * c - dy1 * s + x;
        v[1].y = dx2 * s + dy1 * c + y;
        v[2].x = dx2 * c - dy2 * s + x;
        v[2].y = dx2 * s + dy2 * c + y;
        v[3].x = dx1 * c - dy2 * s + x;
        v[3].y = dx1 * s + dy2 * c + y;
    } else {
        v[0].x = dx1 + x;
        v[0].y = dy1 + y;
        v[1].x = dx2 + x;
        v[1].y = dy1 + y;
        v[2].x = dx2 + x;
        v[2].y = dy2 + y;
        v[3].x = dx1 + x;
        v[3].y = dy2 + y;
    }
}

void SwapTexCoords(hgeVertex& a, hgeVertex& b) {
    std::swap(a.tx, b.tx);
    std::swap(a.ty, b.ty);
}

}  // namespace

// With texture 0 the texture size stays 1 by 1, so region coordinates are kept in pixels rather
// than divided by a real size.
hgeSprite::hgeSprite() : hgeSprite(0, 0.0f, 0.0f, 0.0f, 0.0f) {}

hgeSprite::hgeSprite(HTEXTURE tex, float x, float y, float w, float h)
    : quad{},
      tx(x),
      ty(y),
      width(w),
      height(h),
      tex_width(1.0f),
      tex_height(1.0f),
      hotX(0.0f),
      hotY(0.0f),
      bXFlip(false),
      bYFlip(false) {
    hge = hgeCreate(HGE_VERSION);
    if (tex != 0 && hge != nullptr) {
        tex_width = static_cast<float>(hge->Texture_GetWidth(tex, false));
        tex_height = static_cast<float>(hge->Texture_GetHeight(tex, false));
    }
    quad.tex = tex;
    quad.blend = BLEND_COLORMUL_ALPHA;
    for (hgeVertex& v : quad.v) {
        v.col = 0xFFFFFFFF;
        v.z = 0.5f;
    }
    // Nothing is flipped yet, so this sets the coordinates straight from the region.
    SetTextureRect(x, y, w, h);
}

hgeSprite::hgeSprite(const hgeSprite& spr)
    : quad(spr.quad),
      tx(spr.tx),
      ty(spr.ty),
      width(spr.width),
      height(spr.height),
      tex_width(spr.tex_width),
      tex_height(spr.tex_height),
      hotX(spr.hotX),
      hotY(spr.hotY),
      bXFlip(spr.bXFlip),
      bYFlip(spr.bYFlip) {
    // The copy takes its own hgeCreate so that its destructor's Release has a match.
    hge = hgeCreate(HGE_VERSION);
}

hgeSprite::~hgeSprite() {
    if (hge != nullptr) hge->Release();
}

void hgeSprite::Render(float x, float y) {
    // Example: width 32, hotX 16 and x 100 give x1 84 and x2 116, so the hot spot lands on x.
    const float x1 = x - hotX, y1 = y - hotY;
    const float x2 = x + width - hotX, y2 = y + height - hotY;
    RenderStretch(x1, y1, x2, y2);
}

void hgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
    if (vscale == 0.0f) vscale = hscale;
    // Offsets from the hot spot, scaled: width 32, hotX 16 and hscale 2 give dx1 -32 and dx2 32.
    const float dx1 = -hotX * hscale, dy1 = -hotY * vscale;
    const float dx2 = (width - hotX) * hscale, dy2 = (height - hotY) * vscale;
    PlaceCorners(quad.v, x, y, rot, dx1, dy1, dx2, dy2);
    hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderStretch(float x1, float y1, float x2, float y2) {
    Render4V(x1, y1, x2, y1, x2, y2, x1, y2);
}

// Only positions change, so the texture coordinates, colour and z left by earlier setters carry
// over.
void hgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    quad.v[0].x = x0;
    quad.v[0].y = y0;
    quad.v[1].x = x1;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x3;
    quad.v[3].y = y3;
    hge->Gfx_RenderQuad(&quad);
}

// Keeps the same pixel region on the new texture: a coordinate of 0.25 on a 256-wide texture
// (pixel 64) becomes 0.25 * 256 / 512 = 0.125 on a 512-wide one. Texture 0 counts as 1 by 1.
void hgeSprite::SetTexture(HTEXTURE tex) {
    quad.tex = tex;
    float w = 1.0f, h = 1.0f;
    if (tex != 0) {
        w = static_cast<float>(hge->Texture_GetWidth(tex, false));
        h = static_cast<float>(hge->Texture_GetHeight(tex, false));
    }
    if (w == tex_width && h == tex_height) return;

    // Vertices 0 and 2 hold the region's corners already mirrored by any flip, so the flip carries over.
    const float a = quad.v[0].tx * tex_width / w;
    const float b = quad.v[0].ty * tex_height / h;
    const float c = quad.v[2].tx * tex_width / w;
    const float d = quad.v[2].ty * tex_height / h;
    tex_width = w;
    tex_height = h;
    quad.v[0].tx = a;
    quad.v[0].ty = b;
    quad.v[1].tx = c;
    quad.v[1].ty = b;
    quad.v[2].tx = c;
    quad.v[2].ty = d;
    quad.v[3].tx = a;
    quad.v[3].ty = d;
}

// Stores the region in pixels and writes coordinates divided by the texture size, swapping the
// ends for an active flip. Example: x 64 and w 32 on a 256-wide texture give l 0.25 and r 0.375.
void hgeSprite::SetTextureRect(float x, float y, float w, float h) {
    tx = x;
    ty = y;
    width = w;
    height = h;
    float l = x / tex_width, r = (x + w) / tex_width;
    float t = y / tex_height, b = (y + h) / tex_height;
    if (bXFlip) std::swap(l, r);
    if (bYFlip) std::swap(t, b);
    quad.v[0].tx = l;
    quad.v[0].ty = t;
    quad.v[1].tx = r;
    quad.v[1].ty = t;
    quad.v[2].tx = r;
    quad.v[2].ty = b;
    quad.v[3].tx = l;
    quad.v[3].ty = b;
}

// An i of -1 sets all four vertices; any other i indexes quad.v directly and must be 0..3.
void hgeSprite::SetColor(std::uint32_t col, int i) {
    if (i == -1) {
        for (hgeVertex& v : quad.v) v.col = col;
    } else {
        quad.v[i].col = col;
    }
}

void hgeSprite::SetZ(float z, int i) {
    if (i == -1) {
        for (hgeVertex& v : quad.v) v.z = z;
    } else {
        quad.v[i].z = z;
    }
}

// A flag toggles only when it changes, so repeating the current flags does nothing. An X flip
// swaps left and right in both rows; a Y flip swaps top and bottom in both columns.
void hgeSprite::SetFlip(bool bX, bool bY) {
    if (bX != bXFlip) {
        bXFlip = !bXFlip;
        SwapTexCoords(quad.v[0], quad.v[1]);
        SwapTexCoords(quad.v[3], quad.v[2]);
    }
    if (bY != bYFlip) {
        bYFlip = !bYFlip;
        SwapTexCoords(quad.v[0], quad.v[3]);
        SwapTexCoords(quad.v[1], quad.v[2]);
    }
}

hgeRect* hgeSprite::GetBoundingBox(float x, float y, hgeRect* rect) const {
    return GetBoundingBoxEx(x, y, 0.0f, 1.0f, 1.0f, rect);
}

hgeRect* hgeSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale,
                                     hgeRect* rect) const {
    // rect belongs to the caller and must be non-null. It is emptied and then grown around the
    // four placed corners, so a turned sprite gets the upright box that encloses its corners.
    rect->Clear();
    // Unlike RenderEx, a vscale of 0 is taken literally here.
    const float dx1 = -hotX * hscale, dy1 = -hotY * vscale;
    const float dx2 = (width - hotX) * hscale, dy2 = (height - hotY) * vscale;
    hgeVertex corners[4];
    PlaceCorners(corners, x, y, rot, dx1, dy1, dx2, dy2);
    for (const hgeVertex& v : corners) rect->Encapsulate(v.x, v.y);
    return rect;
}
