// Processor time per frame of drawing the game's real frames in a real SDL window (run it under Xvfb with
// tests/sdl_smoke.sh --screen 1920x1080, or on a desktop of that size): the menu with two fireworks and a
// heavy moment of play (about 1,500 sparks), in a 1024 x 768 window and full screen, through
//   - the engine in each render mode (and with its lossless fast path off: the engine as it was),
//   - the naive peer: the same quads drawn one SDL_RenderCopyExF per sprite, (a) into a 1024 x 768 target
//     and copied scaled into the window, (b) straight into the window under SDL_RenderSetLogicalSize,
//   - the floor: clearing, a scaled copy of a 1024 x 768 texture and the present alone.
// The variants take turns within each round (their order rotating), over several rounds; each figure is
// the median over the rounds of the process's processor time (all threads, the rasteriser's included) per
// frame, so that figures measured side by side compare even on a shared machine.
//
//   tests/sdl_smoke.sh --screen 1920x1080 build/release/bench/render_bench [rounds] [frames]
//   tests/sdl_smoke.sh --screen 1920x1080 build/release/bench/render_bench pacing [seconds]
//   tests/sdl_smoke.sh --screen 1920x1080 build/release/bench/render_bench screenshot MODE FILE.png
// "pacing" runs the engine's own 60 frames a second loop full screen in the auto mode, on the menu and on
// the heavy moment of play, and reports the frame intervals; "screenshot" saves the menu full screen as
// drawn in one render mode.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_frames.h"
#include "screen_fit.h"
#include "sdl_backend.h"

namespace {

using game_frames::Frame;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string GlRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(0x1F01) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "?";
}

// The naive way to draw the same quads: one textured, tinted, turned rectangle per sprite.
class Peer {
public:
    Peer(SDL_Renderer* renderer, const game_frames::Recording& recording) : renderer_(renderer) {
        for (const auto& [handle, image] : recording.textures) {
            SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                     image.width, image.height);
            SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            textures_[handle] = {texture, image.width, image.height};
        }
        target_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 768);
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    }
    ~Peer() {
        for (auto& entry : textures_) SDL_DestroyTexture(entry.second.texture);
        SDL_DestroyTexture(target_);
    }

    // (a) into a 1024 x 768 target, copied scaled into the window.
    void ThroughTarget(const Frame& frame) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, target_);
        Draw(frame);
        CopyTarget();
    }

    // (b) straight into the window, scaled and letterboxed by SDL.
    void LogicalSize(const Frame& frame) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderSetLogicalSize(renderer_, 1024, 768);
        Draw(frame);
        SDL_RenderPresent(renderer_);
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
    }

    // Clear, scaled copy, present: what any 1x path pays before drawing anything.
    void Floor() {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, target_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        CopyTarget();
    }

private:
    struct Texture {
        SDL_Texture* texture;
        int width;
        int height;
    };

    void CopyTarget() {
        SDL_SetRenderTarget(renderer_, nullptr);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const engine::ScreenFit fit = engine::FitScreen(width, height, 1024, 768);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect where{fit.x, fit.y, fit.width, fit.height};
        SDL_RenderCopy(renderer_, target_, nullptr, &where);
        SDL_RenderPresent(renderer_);
    }

    void Draw(const Frame& frame) {
        for (const game_frames::Call& call : frame) {
            if (call.clear) {
                SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(call.colour >> 16),
                                       static_cast<Uint8>(call.colour >> 8), static_cast<Uint8>(call.colour),
                                       static_cast<Uint8>(call.colour >> 24));
                SDL_RenderClear(renderer_);
                continue;
            }
            const auto found = textures_.find(call.texture);
            for (std::size_t q = 0; q + 4 <= call.vertices.size(); q += 4) {
                Sprite(found == textures_.end() ? nullptr : &found->second, &call.vertices[q]);
            }
        }
    }

    void Sprite(const Texture* texture, const hgeVertex* v) {
        const float cx = (v[0].x + v[1].x + v[2].x + v[3].x) / 4;
        const float cy = (v[0].y + v[1].y + v[2].y + v[3].y) / 4;
        const float w = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
        const float h = std::hypot(v[3].x - v[0].x, v[3].y - v[0].y);
        const std::uint32_t c = v[0].col;
        const auto r = static_cast<Uint8>(c >> 16), g = static_cast<Uint8>(c >> 8), b = static_cast<Uint8>(c),
                   a = static_cast<Uint8>(c >> 24);
        const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        if (!texture) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, r, g, b, a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        const double angle = std::atan2(v[1].y - v[0].y, v[1].x - v[0].x) * 180.0 / M_PI;
        const float u0 = std::min(v[0].tx, v[1].tx), u1 = std::max(v[0].tx, v[1].tx);
        const float t0 = std::min(v[0].ty, v[3].ty), t1 = std::max(v[0].ty, v[3].ty);
        const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(texture->width))),
                           static_cast<int>(std::lround(t0 * static_cast<float>(texture->height))),
                           static_cast<int>(std::lround((u1 - u0) * static_cast<float>(texture->width))),
                           static_cast<int>(std::lround((t1 - t0) * static_cast<float>(texture->height)))};
        const int flip = (v[0].tx > v[1].tx ? SDL_FLIP_HORIZONTAL : 0) | (v[0].ty > v[3].ty ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(texture->texture, r, g, b);
        SDL_SetTextureAlphaMod(texture->texture, a);
        SDL_RenderCopyExF(renderer_, texture->texture, &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }

    SDL_Renderer* renderer_;
    std::map<HTEXTURE, Texture> textures_;
    SDL_Texture* target_ = nullptr;
};

struct Variant {
    const char* name;
    std::function<void(const Frame&)> draw;
};

// Switches the window between a 1024 x 768 window and full screen and waits until the output has the size.
void SetFullscreen(bool fullscreen, const Frame& frame) {
    if (!game_frames::Resize(fullscreen ? 0 : 1024, fullscreen ? 0 : 768, frame)) {
        std::fprintf(stderr, "the window did not reach its %s size\n", fullscreen ? "full screen" : "1024 x 768");
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int RunPacing(double seconds) {
    if (!game_frames::Start(false)) return 1;
    std::printf("renderer %s, load average %s\n", GlRenderer().c_str(), LoadAverage().c_str());
    for (const bool play : {false, true}) {
        std::vector<double> starts;
        game_frames::RunPaced(play, seconds, [&starts] { starts.push_back(WallMs()); });
        std::vector<double> intervals;
        // The first second settles the window and the loop.
        for (std::size_t i = 61; i < starts.size(); ++i) intervals.push_back(starts[i] - starts[i - 1]);
        std::sort(intervals.begin(), intervals.end());
        const auto at = [&intervals](double p) {
            return intervals.empty() ? 0.0 : intervals[static_cast<std::size_t>(p * static_cast<double>(intervals.size() - 1))];
        };
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(game_frames::Renderer(), &w, &h);
        std::printf("%-5s full screen %d x %d: %.2f frames/s, frame interval p50 %.2f ms, p90 %.2f ms, p99 %.2f ms\n",
                    play ? "play" : "menu", w, h,
                    static_cast<double>(starts.size() - 1) / ((starts.back() - starts.front()) / 1000.0), at(0.5),
                    at(0.9), at(0.99));
    }
    std::printf("load average after %s\n", LoadAverage().c_str());
    game_frames::Stop();
    return 0;
}

// A picture of the real menu, full screen, in one render mode: what each mode does to the picture.
int SaveScreenshot(const char* mode_name, const char* path) {
    engine::RenderMode mode = engine::RenderMode::kAuto;
    if (!engine::ParseRenderMode(mode_name, &mode)) return 2;
    engine::SetRenderMode(mode);
    if (!game_frames::Start(false)) return 1;
    game_frames::Recording recording;
    game_frames::Record(3, &recording);
    const Frame& frame = recording.menu.back();
    SetFullscreen(true, frame);
    game_frames::Picture picture = game_frames::Capture(frame);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height,
                                                              32, picture.width * 4, SDL_PIXELFORMAT_RGB888);
    const bool saved = surface && IMG_SavePNG(surface, path) == 0;
    if (surface) SDL_FreeSurface(surface);
    std::printf("%s: %d x %d, %s\n", path, picture.width, picture.height, saved ? "saved" : IMG_GetError());
    game_frames::Stop();
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::string(argv[1]) == "screenshot") return SaveScreenshot(argv[2], argv[3]);
    if (argc > 1 && std::string(argv[1]) == "pacing") {
        const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
        return seconds > 0 ? RunPacing(seconds) : 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
    // Every variant draws the scene's first two frames to warm up before the timed pass.
    if (rounds <= 0 || frames < 2) {
        std::fprintf(stderr, "usage: %s [rounds > 0] [frames >= 2] | pacing [seconds]\n", argv[0]);
        return 2;
    }
    if (!game_frames::Start(true)) return 1;  // the engine log said why
    game_frames::Recording recording;
    game_frames::Record(frames, &recording);
    SDL_Renderer* renderer = game_frames::Renderer();
    Peer peer(renderer, recording);

    using engine::RenderMode;
    const auto engine_in = [](std::optional<RenderMode> mode, bool fast) {
        return [mode, fast](const Frame& frame) {
            engine::sdl_testing::OverrideRenderMode(mode);
            engine::sdl_testing::SetFastPath(fast);
            game_frames::Replay(frame);
        };
    };
    const std::vector<Variant> variants = {
        {"engine before (smooth, no fast path)", engine_in(RenderMode::kSmooth, false)},
        {"engine smooth", engine_in(RenderMode::kSmooth, true)},
        {"engine fast", engine_in(RenderMode::kFast, true)},
        {"engine sharp (1x pictures)", engine_in(RenderMode::kSharp, true)},
        {"peer: 1024x768 target + copy", [&peer](const Frame& frame) { peer.ThroughTarget(frame); }},
        {"peer: SDL_RenderSetLogicalSize", [&peer](const Frame& frame) { peer.LogicalSize(frame); }},
        {"floor: clear + scaled copy + present", [&peer](const Frame&) { peer.Floor(); }},
    };
    const std::size_t reference = 5;  // the peer with SDL_RenderSetLogicalSize

    struct Row {
        const char* name;
        bool fullscreen;
        const std::vector<Frame>* frames;
    };
    const Row rows[] = {{"menu, 1024x768 window", false, &recording.menu},
                        {"heavy play, 1024x768 window", false, &recording.play},
                        {"menu, full screen", true, &recording.menu},
                        {"heavy play, full screen", true, &recording.play}};
    // cpu[row][variant] over rounds
    std::vector<std::vector<std::vector<double>>> cpu(4, std::vector<std::vector<double>>(variants.size()));
    std::vector<std::vector<std::vector<double>>> wall(4, std::vector<std::vector<double>>(variants.size()));

    int display_w = 0, display_h = 0;
    std::printf("renderer %s, %d rounds of %d frames per variant, load average %s\n", GlRenderer().c_str(), rounds,
                frames, LoadAverage().c_str());
    for (int round = 0; round < rounds; ++round) {
        for (bool fullscreen : {false, true}) {
            SetFullscreen(fullscreen, recording.menu.front());
            if (fullscreen) SDL_GetRendererOutputSize(renderer, &display_w, &display_h);
            for (std::size_t r = 0; r < 4; ++r) {
                if (rows[r].fullscreen != fullscreen) continue;
                for (std::size_t k = 0; k < variants.size(); ++k) {
                    const std::size_t v = (k + static_cast<std::size_t>(round)) % variants.size();
                    const std::vector<Frame>& scene = *rows[r].frames;
                    for (int i = 0; i < 2; ++i) variants[v].draw(scene[static_cast<std::size_t>(i)]);
                    const double cpu_before = CpuMs();
                    const double wall_before = WallMs();
                    for (const Frame& frame : scene) variants[v].draw(frame);
                    cpu[r][v].push_back((CpuMs() - cpu_before) / static_cast<double>(scene.size()));
                    wall[r][v].push_back((WallMs() - wall_before) / static_cast<double>(scene.size()));
                }
            }
        }
    }
    engine::sdl_testing::OverrideRenderMode(std::nullopt);
    engine::sdl_testing::SetFastPath(true);

    std::printf("full screen is %d x %d; processor time per frame (ms, median of %d rounds), ratio to the peer "
                "with SDL_RenderSetLogicalSize, wall time per frame\n",
                display_w, display_h, rounds);
    for (std::size_t r = 0; r < 4; ++r) {
        std::printf("%s\n", rows[r].name);
        const double ref = Median(cpu[r][reference]);
        for (std::size_t v = 0; v < variants.size(); ++v) {
            const double ms = Median(cpu[r][v]);
            std::printf("  %-38s %7.2f ms  %5.2fx  (wall %6.2f ms)\n", variants[v].name, ms, ms / ref,
                        Median(wall[r][v]));
        }
    }
    std::printf("load average after %s\n", LoadAverage().c_str());
    game_frames::Stop();
    return 0;
}
