// Drawing through an SDL_Renderer, shared by the window backend and the headless rasteriser.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "gl_copy.h"

namespace engine {

// Sets the renderer's draw colour from 0xAARRGGBB.
void SetDrawColour(SDL_Renderer* renderer, std::uint32_t argb);

// Where logical pixels land in the target: out = offset + scale * in.
struct Placement {
    float scale = 1;
    float x = 0;
    float y = 0;
};

// A picture as the window draws it: the smoothed texture, and for the lossless fast path its twin sampled
// nearest (a twin rather than switching one texture's mode per batch, which would cost a state change per
// batch) and whether every texel is opaque.
struct DrawTexture {
    SDL_Texture* linear = nullptr;
    SDL_Texture* nearest = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;
    unsigned copy_source = 0;  // for a plain copy of an opaque picture (GlCopy), or 0
};

class SdlDraw {
public:
    explicit SdlDraw(SDL_Renderer* renderer) : renderer_(renderer), copy_(renderer) {}

    // Uploads an RGBA picture as a texture that blends by alpha; null with *error set on failure.
    SDL_Texture* Upload(const Image& image, std::string* error) const;
    // Uploads the picture smoothed and its nearest-sampled twin; false with *error set.
    bool Upload(const Image& image, DrawTexture* texture, std::string* error);
    void Destroy(DrawTexture* texture);
    void Clear(std::uint32_t argb) const;
    // One SDL_RenderGeometry call for quad_count quads; texture null draws vertex colours alone. Texture
    // coordinates outside the picture are clamped to its edge (SDL refuses the whole call for one of
    // them); the first clamp and the first failed call are logged.
    void Quads(SDL_Texture* texture, int blend, const hgeVertex* vertices, std::size_t quad_count);
    // Whether, drawn with fast set at scale 1, the batch replaces every pixel of a width x height screen
    // whatever was there: it draws unblended (an opaque texture under opaque vertex colours) and one of
    // its quads is an upright rectangle over the whole screen. A clear just before it can then be left out.
    static bool CoversOpaquely(const DrawTexture* texture, const hgeVertex* vertices, std::size_t quad_count,
                               int width, int height);
    // The renderer's largest texture side; 0 when it does not say.
    int MaxTextureSide() const;
    // The same picture, placed; with fast set, a batch that the lossless shortcuts draw identically goes
    // through them: unblended when the texture and every vertex are opaque, and from the nearest twin
    // when every quad is upright on whole pixels at one texel per pixel (where linear sampling reads
    // exactly one texel, as nearest does); a single such quad of an opaque picture under white vertices,
    // placed at scale 1 in a target with no viewport offset, is copied rather than drawn.
    void Quads(const DrawTexture* texture, int blend, const hgeVertex* vertices, std::size_t quad_count,
               const Placement& where, bool fast);

private:
    void Convert(const hgeVertex* vertices, std::size_t quad_count, const Placement& where, bool textured);
    void Submit(SDL_Texture* texture, std::size_t quad_count);
    bool OneTexelPerPixel(const DrawTexture& texture, std::size_t quad_count) const;
    bool CopyPlainly(const DrawTexture& texture, std::size_t quad_count, const Placement& where);

    SDL_Renderer* renderer_;
    GlCopy copy_;
    std::vector<SDL_Vertex> vertices_;  // reused between calls: drawing allocates only when a batch grows
    std::vector<int> indices_;
    bool clamp_logged_ = false;
    bool failure_logged_ = false;
};

}  // namespace engine
