#include "gl_copy.h"

#include <cstring>

namespace engine {
namespace {

// The few OpenGL names used, from the OpenGL 3.0 headers.
constexpr unsigned kTexture2d = 0x0DE1;
constexpr unsigned kTextureBinding2d = 0x8069;
constexpr unsigned kReadFramebuffer = 0x8CA8;
constexpr unsigned kReadFramebufferBinding = 0x8CAA;
constexpr unsigned kDrawFramebufferBinding = 0x8CA6;
constexpr unsigned kColorAttachment0 = 0x8CE0;
constexpr unsigned kFramebufferComplete = 0x8CD5;
constexpr unsigned kColorBufferBit = 0x4000;
constexpr unsigned kNearest = 0x2600;
constexpr unsigned kNoError = 0;
constexpr unsigned kScissorTest = 0x0C11;

template <typename Function>
bool Load(const char* name, Function* function) {
    *function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return *function != nullptr;
}

}  // namespace

GlCopy::GlCopy(SDL_Renderer* renderer) : renderer_(renderer) {
#ifndef __EMSCRIPTEN__
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strcmp(info.name, "opengl") != 0) {
        return;
    }
    available_ = Load("glGetIntegerv", &get_integerv_) && Load("glGetError", &get_error_) &&
                 Load("glIsEnabled", &is_enabled_) && Load("glEnable", &enable_) &&
                 Load("glDisable", &disable_) && Load("glGenFramebuffers", &gen_framebuffers_) &&
                 Load("glDeleteFramebuffers", &delete_framebuffers_) &&
                 Load("glBindFramebuffer", &bind_framebuffer_) &&
                 Load("glFramebufferTexture2D", &framebuffer_texture_2d_) &&
                 Load("glCheckFramebufferStatus", &check_framebuffer_status_) &&
                 Load("glBlitFramebuffer", &blit_framebuffer_);
#endif
}

unsigned GlCopy::SourceFor(SDL_Texture* texture) {
    if (!available_ || !texture) return 0;
    // Drawing queued so far runs first, with the renderer's context current.
    SDL_RenderFlush(renderer_);
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return 0;
    // Asked once the context is current: an entry point can be found where the driver lacks the feature.
    if (!checked_) {
        checked_ = true;
        available_ = SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") == SDL_TRUE;
    }
    if (!available_) {
        SDL_GL_UnbindTexture(texture);
        return 0;
    }
    int name = 0;
    get_integerv_(kTextureBinding2d, &name);
    SDL_GL_UnbindTexture(texture);
    if (name <= 0) return 0;  // a texture of another kind (a rectangle texture) is left to the quads
    int read = 0;
    get_integerv_(kReadFramebufferBinding, &read);
    unsigned source = 0;
    gen_framebuffers_(1, &source);
    bind_framebuffer_(kReadFramebuffer, source);
    framebuffer_texture_2d_(kReadFramebuffer, kColorAttachment0, kTexture2d, static_cast<unsigned>(name), 0);
    const bool complete = check_framebuffer_status_(kReadFramebuffer) == kFramebufferComplete;
    bind_framebuffer_(kReadFramebuffer, static_cast<unsigned>(read));
    if (get_error_() != kNoError || !complete) {
        delete_framebuffers_(1, &source);
        return 0;
    }
    return source;
}

void GlCopy::Release(unsigned source) {
    if (!available_ || source == 0) return;
    SDL_RenderFlush(renderer_);
    delete_framebuffers_(1, &source);
}

bool GlCopy::Copy(unsigned source, const SDL_Rect& from, const SDL_Rect& to) {
    if (!available_ || source == 0 || from.w != to.w || from.h != to.h) return false;
    SDL_RenderFlush(renderer_);
    int read = 0;
    int draw = 0;
    get_integerv_(kReadFramebufferBinding, &read);
    get_integerv_(kDrawFramebufferBinding, &draw);
    // A texture holds its top row first, as does a texture target the renderer draws into; the window's
    // own framebuffer holds its bottom row first.
    int top = to.y;
    int bottom = to.y + to.h;
    if (draw == 0) {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        top = height - to.y;
        bottom = height - to.y - to.h;
    }
    // The renderer sets its clip rectangle only when it next draws, so the scissor may still be an
    // earlier target's; the callers copy only inside the target's viewport, where nothing is clipped.
    const bool scissor = is_enabled_(kScissorTest) != 0;
    if (scissor) disable_(kScissorTest);
    bind_framebuffer_(kReadFramebuffer, source);
    blit_framebuffer_(from.x, from.y, from.x + from.w, from.y + from.h, to.x, top, to.x + to.w, bottom,
                      kColorBufferBit, kNearest);
    bind_framebuffer_(kReadFramebuffer, static_cast<unsigned>(read));
    if (scissor) enable_(kScissorTest);
    return get_error_() == kNoError;
}

}  // namespace engine
