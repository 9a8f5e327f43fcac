#include "sdl_draw.h"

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
    for (std::size_t i = 0; i < quad_count * 4; ++i) {
        const hgeVertex& v = vertices[i];
        vertices_[i] = SDL_Vertex{{v.x, v.y},
                                  {static_cast<Uint8>(v.col >> 16), static_cast<Uint8>(v.col >> 8),
                                   static_cast<Uint8>(v.col), static_cast<Uint8>(v.col >> 24)},
                                  {v.tx, v.ty}};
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
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(quad_count * 4),
                       indices_.data(), static_cast<int>(quad_count * 6));
}

}  // namespace engine
