#include "sdl_draw.h"

#include <algorithm>
#include <cstdio>

#include "engine_internal.h"

namespace engine {

SDL_Texture* SdlDraw::Upload(const Image& image, std::string* error) const {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4) != 0) {
        *error = SDL_GetError();
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void SetDrawColour(SDL_Renderer* renderer, std::uint32_t argb) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
}

void SdlDraw::Clear(std::uint32_t argb) const {
    SetDrawColour(renderer_, argb);
    SDL_RenderClear(renderer_);
}

void SdlDraw::Quads(SDL_Texture* texture, int blend, const hgeVertex* vertices, std::size_t quad_count) {
    // Every blend value draws as alpha blending of texture colour times vertex colour.
    (void)blend;
    vertices_.resize(quad_count * 4);
    std::size_t clamped = quad_count * 4;  // the first vertex whose texture coordinates were clamped
    for (std::size_t i = 0; i < quad_count * 4; ++i) {
        const hgeVertex& v = vertices[i];
        // SDL refuses a whole call for one coordinate outside 0..1 (a picture smaller than the rectangle
        // drawn from it); clamped, the rest of the batch still draws. NaN becomes 0.
        const float tx = v.tx >= 0.0f ? std::min(v.tx, 1.0f) : 0.0f;
        const float ty = v.ty >= 0.0f ? std::min(v.ty, 1.0f) : 0.0f;
        if ((tx != v.tx || ty != v.ty) && clamped == quad_count * 4) clamped = i;
        vertices_[i] = SDL_Vertex{{v.x, v.y},
                                  {static_cast<Uint8>(v.col >> 16), static_cast<Uint8>(v.col >> 8),
                                   static_cast<Uint8>(v.col), static_cast<Uint8>(v.col >> 24)},
                                  {tx, ty}};
    }
    if (clamped < quad_count * 4 && texture && !clamp_logged_) {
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
    if (indices_.size() < quad_count * 6) {
        const std::size_t first = indices_.size() / 6;
        indices_.resize(quad_count * 6);
        for (std::size_t q = first; q < quad_count; ++q) {
            const int base = static_cast<int>(q * 4);
            const int corners[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::copy(corners, corners + 6, indices_.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
    }
    if (!texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(quad_count * 4),
                           indices_.data(), static_cast<int>(quad_count * 6)) != 0 &&
        !failure_logged_) {
        failure_logged_ = true;
        Log(std::string("Drawing ") + std::to_string(quad_count) + " quads failed: " + SDL_GetError() +
            " (logged once)");
    }
}

int SdlDraw::MaxTextureSide() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
    if (info.max_texture_width <= 0 || info.max_texture_height <= 0) return 0;
    return std::min(info.max_texture_width, info.max_texture_height);
}

}  // namespace engine
