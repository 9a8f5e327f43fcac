/*
 * Turns the engine's pictures into SDL textures and its quad batches into SDL_RenderGeometry
 * calls. Each picture is uploaded twice, as a linear and a nearest twin, and a fully opaque one
 * also gets a GlCopy source; Destroy releases all three. Every draw goes through Convert, which
 * fills the reused vertex buffer with placed vertices whose texture coordinates are clamped.
 * Submit then extends the shared index buffer and makes the call. The fast-path Quads inspects the
 * converted vertices to choose a plain copy, the nearest twin or unblended drawing, so Convert
 * must run before OneTexelPerPixel and CopyPlainly read vertices_.
 */
#include "sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine_internal.h"

namespace engine {
namespace {

// Within 1e-4 of an integer counts as whole: 3.00005 passes and 3.001 does not, so tiny float
// error from scaling and offsetting does not turn the fast path off.
bool Whole(float value) {
    return std::fabs(value - std::round(value)) < 1e-4f;
}

// Reads every fourth byte from index 3, the alpha of each RGBA texel; an empty picture has no
// texels and counts as opaque.
bool AllOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) return false;
    }
    return true;
}

}  // namespace

SDL_Texture* SdlDraw::Upload(const Image& image, std::string* error) const {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    // The pitch is width * 4 because rows are packed RGBA32 with no padding; a texture that was
    // created but could not be filled is destroyed, so nothing is left behind on failure.
    if (!texture || SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4) != 0) {
        *error = SDL_GetError();
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

bool SdlDraw::Upload(const Image& image, DrawTexture* texture, std::string* error) {
    DrawTexture made;
    made.width = image.width;
    made.height = image.height;
    // Computed before uploading, because it decides below whether a copy source is made.
    made.opaque = AllOpaque(image);
    made.linear = Upload(image, error);
    if (!made.linear) return false;
    // Sprites drawn between pixels or turned are smoothed, as the original engine filtered them.
    SDL_SetTextureScaleMode(made.linear, SDL_ScaleModeLinear);
    made.nearest = Upload(image, error);
    if (!made.nearest) {
        // Here only linear is set (nearest is null and copy_source still 0), so Destroy frees just
        // that texture and resets the struct.
        Destroy(&made);
        return false;
    }
    SDL_SetTextureScaleMode(made.nearest, SDL_ScaleModeNearest);
    // Only fully opaque pictures get a copy source, since CopyPlainly replaces target pixels
    // without blending.
    if (made.opaque) made.copy_source = copy_.SourceFor(made.nearest);
    *texture = made;
    return true;
}

void SdlDraw::Destroy(DrawTexture* texture) {
    copy_.Release(texture->copy_source);
    if (texture->linear) SDL_DestroyTexture(texture->linear);
    if (texture->nearest) SDL_DestroyTexture(texture->nearest);
    *texture = DrawTexture{};
}

// SDL takes r, g, b, a while the engine packs 0xAARRGGBB; the shifts and truncating casts turn
// 0x80FF0000 into r 255, g 0, b 0, a 128.
void SetDrawColour(SDL_Renderer* renderer, std::uint32_t argb) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
}

void SdlDraw::Clear(std::uint32_t argb) const {
    SetDrawColour(renderer_, argb);
    SDL_RenderClear(renderer_);
}

// Fills vertices_ with quad_count * 4 vertices, unpacking each colour as SetDrawColour does; the
// clamp message is only logged for textured draws, whose coordinates are actually sampled.
void SdlDraw::Convert(const hgeVertex* vertices, std::size_t quad_count, const Placement& where,
                      bool textured) {
    vertices_.resize(quad_count * 4);
    // Starting one past the last vertex marks "nothing clamped yet".
    std::size_t clamped = quad_count * 4;  // the first vertex whose texture coordinates were clamped
    for (std::size_t i = 0; i < quad_count * 4; ++i) {
        const hgeVertex& v = vertices[i];
        // SDL refuses a whole call for one coordinate outside 0..1 (a picture smaller than the rectangle
        // drawn from it); clamped, the rest of the batch still draws. NaN becomes 0.
        const float tx = v.tx >= 0.0f ? std::min(v.tx, 1.0f) : 0.0f;
        const float ty = v.ty >= 0.0f ? std::min(v.ty, 1.0f) : 0.0f;
        // Only the first clamped vertex is kept, so the message names the earliest offending quad.
        if ((tx != v.tx || ty != v.ty) && clamped == quad_count * 4) clamped = i;
        // Placement example: scale 2 and x offset 10 put a vertex at x = 5 on x = 20.
        vertices_[i] = SDL_Vertex{{where.x + where.scale * v.x, where.y + where.scale * v.y},
                                  {static_cast<Uint8>(v.col >> 16), static_cast<Uint8>(v.col >> 8),
                                   static_cast<Uint8>(v.col), static_cast<Uint8>(v.col >> 24)},
                                  {tx, ty}};
    }
    if (clamped < quad_count * 4 && textured && !clamp_logged_) {
        clamp_logged_ = true;
        const hgeVertex& v = vertices[clamped];
        char line[200];
        std::snprintf(line, sizeof line,
                      "A quad at (%.0f, %.0f) reads outside its picture (texture coordinates %g, %g); "
                      "drawn clamped to the picture's edge (logged once)",
                      static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.tx),
                      static_cast<double>(v.ty));
        Log(line);
    }
}

// Indices only grow. Quads already covered keep their entries because each quad's pattern depends
// only on its number: quad q gets triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3), so quad 2 is 8,
// 9, 10, 8, 10, 11.
void SdlDraw::Submit(SDL_Texture* texture, std::size_t quad_count) {
    if (indices_.size() < quad_count * 6) {
        const std::size_t first = indices_.size() / 6;
        indices_.resize(quad_count * 6);
        for (std::size_t q = first; q < quad_count; ++q) {
            const int base = static_cast<int>(q * 4);
            const int corners[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::copy(corners, corners + 6, indices_.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
    }
    // Untextured geometry uses the renderer's draw blend mode, so it is set to blend for vertex
    // alpha to count.
    if (!texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(quad_count * 4),
                           indices_.data(), static_cast<int>(quad_count * 6)) != 0 &&
        !failure_logged_) {
        // The flag keeps a repeating failure down to one log line.
        failure_logged_ = true;
        Log(std::string("Drawing ") + std::to_string(quad_count) + " quads failed: " + SDL_GetError() +
            " (logged once)");
    }
}

// Draws with the default placement (scale 1, no offset) and none of the fast paths.
void SdlDraw::Quads(SDL_Texture* texture, int blend, const hgeVertex* vertices, std::size_t quad_count) {
    // Every blend value draws as alpha blending of texture colour times vertex colour.
    (void)blend;
    Convert(vertices, quad_count, Placement{}, texture != nullptr);
    Submit(texture, quad_count);
}

// Every quad an upright rectangle with corners on whole pixels, spanning exactly as many pixels as texels,
// from a texel edge: each pixel centre then falls on a texel centre.
bool SdlDraw::OneTexelPerPixel(const DrawTexture& texture, std::size_t quad_count) const {
    const float w = static_cast<float>(texture.width);
    const float h = static_cast<float>(texture.height);
    for (std::size_t q = 0; q < quad_count; ++q) {
        // Corners run top-left, top-right, bottom-right, bottom-left: v[0] and v[2] give the
        // rectangle, and v[1] and v[3] must match their coordinates.
        const SDL_Vertex* v = &vertices_[q * 4];
        const float left = v[0].position.x;
        const float top = v[0].position.y;
        const float right = v[2].position.x;
        const float bottom = v[2].position.y;
        const bool upright = v[1].position.x == right && v[1].position.y == top && v[3].position.x == left &&
                             v[3].position.y == bottom && right > left && bottom > top;
        const bool texels_upright =
            v[0].tex_coord.x == v[3].tex_coord.x && v[1].tex_coord.x == v[2].tex_coord.x &&
            v[0].tex_coord.y == v[1].tex_coord.y && v[2].tex_coord.y == v[3].tex_coord.y;
        if (!upright || !texels_upright) return false;
        // Coordinates are scaled to texels: in a 64-wide picture u 0.25 is texel 16, and a quad 32
        // pixels wide must then reach texel 48.
        const float u0 = v[0].tex_coord.x * w;
        const float u1 = v[2].tex_coord.x * w;
        const float v0 = v[0].tex_coord.y * h;
        const float v1 = v[2].tex_coord.y * h;
        // u1 and v1 need no check of their own: a whole u0 plus a span equal to the whole pixel
        // span makes u1 whole too.
        if (!Whole(left) || !Whole(top) || !Whole(right) || !Whole(bottom) || !Whole(u0) || !Whole(v0) ||
            std::fabs((u1 - u0) - (right - left)) > 1e-4f || std::fabs((v1 - v0) - (bottom - top)) > 1e-4f) {
            return false;
        }
    }
    return true;
}

bool SdlDraw::CopyPlainly(const DrawTexture& texture, std::size_t quad_count, const Placement& where) {
    // Only a single quad at scale 1 of a picture with a copy source qualifies.
    if (texture.copy_source == 0 || quad_count != 1 || where.scale != 1.0f) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const SDL_Color& c = vertices_[i].color;
        // Pure white vertex colours leave texel colours unchanged, so a copy gives the same
        // pixels.
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
    }
    if (!OneTexelPerPixel(texture, 1)) return false;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float scale_x = 1;
    float scale_y = 1;
    SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
    // The destination is checked against the viewport size as raw target pixels, which only
    // matches with no viewport offset and a render scale of 1.
    if (viewport.x != 0 || viewport.y != 0 || scale_x != 1.0f || scale_y != 1.0f) return false;
    const SDL_Vertex* v = vertices_.data();
    const auto at = [](float value) { return static_cast<int>(std::lround(value)); };
    // The source rectangle starts at the quad's first texel (u 0.5 of a 64-wide picture gives x
    // 32). Its size is the quad's pixel size, equal to the texel span as already checked.
    const SDL_Rect from{at(v[0].tex_coord.x * static_cast<float>(texture.width)),
                        at(v[0].tex_coord.y * static_cast<float>(texture.height)),
                        at(v[2].position.x - v[0].position.x), at(v[2].position.y - v[0].position.y)};
    const SDL_Rect to{at(v[0].position.x), at(v[0].position.y), from.w, from.h};
    // The copy is not clipped: anything reaching beyond the viewport (onto a bar) is drawn instead.
    if (to.x < 0 || to.y < 0 || to.x + to.w > viewport.w || to.y + to.h > viewport.h) return false;
    // A false result from the copy makes the caller draw the batch instead.
    return copy_.Copy(texture.copy_source, from, to);
}

void SdlDraw::Quads(const DrawTexture* texture, int blend, const hgeVertex* vertices, std::size_t quad_count,
                    const Placement& where, bool fast) {
    (void)blend;
    // A DrawTexture whose upload failed has a null linear texture and draws as plain vertex
    // colours.
    const bool textured = texture && texture->linear;
    Convert(vertices, quad_count, where, textured);
    if (!textured) {
        Submit(nullptr, quad_count);
        return;
    }
    if (fast && CopyPlainly(*texture, quad_count, where)) return;
    // One texture serves the whole call, so nearest is used only when every quad passes the check.
    SDL_Texture* chosen = fast && texture->nearest && OneTexelPerPixel(*texture, quad_count)
                              ? texture->nearest
                              : texture->linear;
    // Opaque texels under opaque vertex colours replace what is below them, blended or not.
    bool opaque = fast && texture->opaque;
    // A single vertex alpha below 255 keeps blending on.
    for (std::size_t i = 0; opaque && i < quad_count * 4; ++i) opaque = vertices_[i].color.a == 255;
    // Set on every call because the same texture can be drawn opaque in one batch and translucent
    // in the next.
    SDL_SetTextureBlendMode(chosen, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Submit(chosen, quad_count);
}

bool SdlDraw::CoversOpaquely(const DrawTexture* texture, const hgeVertex* vertices, std::size_t quad_count,
                             int width, int height) {
    // Reads the raw vertices rather than vertices_, so positions are taken at scale 1 with no
    // offset.
    if (!texture || !texture->linear || !texture->opaque) return false;
    for (std::size_t i = 0; i < quad_count * 4; ++i) {
        if ((vertices[i].col >> 24) != 0xFF) return false;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (std::size_t q = 0; q < quad_count; ++q) {
        const hgeVertex* v = &vertices[q * 4];
        const float left = std::min({v[0].x, v[1].x, v[2].x, v[3].x});
        const float right = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
        const float top = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
        const float bottom = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
        // A quad whose bounding box stops short of any screen edge cannot cover the screen: left
        // at 0.5 leaves column 0 showing.
        if (left > 0 || top > 0 || right < w || bottom < h) continue;
        // Upright, its corners in turn: each side moves along one axis, so the two triangles fill it.
        bool upright = true;
        // Each corner must lie on a corner of the bounding box, and each step to the next corner
        // must change exactly one of x and y; this rules out diagonal and crossed orders.
        for (int i = 0; i < 4 && upright; ++i) {
            const hgeVertex& a = v[i];
            const hgeVertex& b = v[(i + 1) % 4];
            const bool on_x = (a.x == left || a.x == right) && (a.y == top || a.y == bottom);
            upright = on_x && ((a.x == b.x) != (a.y == b.y));
        }
        if (upright) return true;
    }
    return false;
}

int SdlDraw::MaxTextureSide() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
    // The smaller of the two limits is returned so that one number bounds both sides; 0 covers
    // both an error and a limit the renderer does not report.
    if (info.max_texture_width <= 0 || info.max_texture_height <= 0) return 0;
    return std::min(info.max_texture_width, info.max_texture_height);
}

}  // namespace engine
