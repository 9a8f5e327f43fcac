// Drawing through an SDL_Renderer, shared by the window backend and the headless rasteriser.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "backend.h"

namespace engine {

// Sets the renderer's draw colour from 0xAARRGGBB.
void SetDrawColour(SDL_Renderer* renderer, std::uint32_t argb);

class SdlDraw {
public:
    explicit SdlDraw(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Uploads an RGBA picture as a texture that blends by alpha; null with *error set on failure.
    SDL_Texture* Upload(const Image& image, std::string* error) const;
    void Clear(std::uint32_t argb) const;
    // One SDL_RenderGeometry call for quad_count quads; texture null draws vertex colours alone. Texture
    // coordinates outside the picture are clamped to its edge (SDL refuses the whole call for one of
    // them); the first clamp and the first failed call are logged.
    void Quads(SDL_Texture* texture, int blend, const hgeVertex* vertices, std::size_t quad_count);
    // The renderer's largest texture side; 0 when it does not say.
    int MaxTextureSide() const;

private:
    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> vertices_;  // reused between calls: drawing allocates only when a batch grows
    std::vector<int> indices_;
    bool clamp_logged_ = false;
    bool failure_logged_ = false;
};

}  // namespace engine
