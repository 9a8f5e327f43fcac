// Whole-pixel copies of a picture into the renderer's target by the OpenGL framebuffer blit. A software
// rasteriser runs its shader for every pixel of a textured quad, but does a blit at one texel per pixel as
// a plain memory copy: the full-screen background is the largest thing most frames draw.
#pragma once

#include <SDL.h>

namespace engine {

class GlCopy {
public:
    // Works only under SDL's desktop OpenGL renderer; elsewhere every call declines.
    explicit GlCopy(SDL_Renderer* renderer);
    GlCopy(const GlCopy&) = delete;
    GlCopy& operator=(const GlCopy&) = delete;

    // A source to copy the texture from; 0 when it can't be had (the texture is then drawn as usual).
    unsigned SourceFor(SDL_Texture* texture);
    void Release(unsigned source);
    // Copies from's pixels into the same-sized rectangle to of the current target, both with y down, after
    // everything drawn so far; false (nothing copied) when the renderer refused.
    bool Copy(unsigned source, const SDL_Rect& from, const SDL_Rect& to);

private:
    using GetIntegerv = void (*)(unsigned, int*);
    using GetError = unsigned (*)();
    using Capability = void (*)(unsigned);
    using IsEnabled = unsigned char (*)(unsigned);
    using GenFramebuffers = void (*)(int, unsigned*);
    using DeleteFramebuffers = void (*)(int, const unsigned*);
    using BindFramebuffer = void (*)(unsigned, unsigned);
    using FramebufferTexture2D = void (*)(unsigned, unsigned, unsigned, unsigned, int);
    using CheckFramebufferStatus = unsigned (*)(unsigned);
    using BlitFramebuffer = void (*)(int, int, int, int, int, int, int, int, unsigned, unsigned);

    SDL_Renderer* renderer_;
    bool available_ = false;
    bool checked_ = false;  // whether the driver was asked for framebuffer blits
    GetIntegerv get_integerv_ = nullptr;
    GetError get_error_ = nullptr;
    IsEnabled is_enabled_ = nullptr;
    Capability enable_ = nullptr;
    Capability disable_ = nullptr;
    GenFramebuffers gen_framebuffers_ = nullptr;
    DeleteFramebuffers delete_framebuffers_ = nullptr;
    BindFramebuffer bind_framebuffer_ = nullptr;
    FramebufferTexture2D framebuffer_texture_2d_ = nullptr;
    CheckFramebufferStatus check_framebuffer_status_ = nullptr;
    BlitFramebuffer blit_framebuffer_ = nullptr;
};

}  // namespace engine
