/*
 * Implements the painter's gradients, signed-distance shapes, hashed value noise, and the Canvas's
 * premultiplied compositing and 8-bit export. Shapes and noise are pure functions of their inputs
 * and are called from paint callbacks that Canvas::Over feeds into Blend pixel by pixel. ToRgba8
 * turns the float buffer into straight colour and spreads colour into the transparent border
 * around shapes.
 */
#include "canvas.h"

namespace assets {

// Finds the first stop at or past at and mixes linearly from the stop before it: with stops at 0
// and 10, an at of 2.5 gives t 0.25. An empty list gives all-zero, transparent colour, and two
// stops at the same place give t 1, the later colour.
Colour Gradient(const std::vector<Stop>& stops, float at) {
    if (stops.empty()) return {};
    if (at <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (at <= stops[i].at) {
            const float span = stops[i].at - stops[i - 1].at;
            const float t = span > 0 ? (at - stops[i - 1].at) / span : 1.0f;
            return Mix(stops[i - 1].colour, stops[i].colour, t);
        }
    }
    return stops.back().colour;
}

float SdCircle(Vec2 p, Vec2 centre, float radius) {
    return Length(p - centre) - radius;
}

float SdRoundBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 d = p - centre;
    // q is measured from the corner circles, which are inset by radius. Example: with half (10,
    // 10) and radius 2, at the centre q is (-8, -8), so the result is -8 - 2 = -10.
    const Vec2 q{std::fabs(d.x) - half.x + radius, std::fabs(d.y) - half.y + radius};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    // h is the projection onto the segment clamped to its ends, which gives a capsule of the given
    // radius around a to b.
    const float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h) - radius;
}

// Needs at least one point. d tracks the squared distance to the nearest edge, and s flips at each
// edge a ray from p crosses, so an odd count of crossings leaves the result negative, inside.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly, so the result runs from 0 to 1 inclusive.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    // Offset keeps the lattice indices positive for the unsigned hash.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx) + 65536);
    const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(fy) + 65536);
    // Neighbouring cells share their corner hashes and SmoothStep eases between them, so the noise
    // has no seams at cell edges.
    const float tx = SmoothStep(0, 1, x - fx), ty = SmoothStep(0, 1, y - fy);
    const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

float Fbm(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed and 2.03 times the frequency at half the amplitude.
        // Dividing by norm (0.875 for three octaves) keeps the result within 0 to 1.
        sum += amplitude * ValueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// All zeros is transparent black in premultiplied form, so an unpainted canvas exports fully
// transparent.
Canvas::Canvas(int width, int height, int scale)
    : width_(width),
      height_(height),
      scale_(scale),
      pixels_(static_cast<std::size_t>(width * scale) * static_cast<std::size_t>(height * scale) * 4, 0.0f) {}

void Canvas::Blend(int x, int y, Colour c) {
    const float a = Clamp01(c.a);
    // Premultiplied over, with alpha clamped to 0..1: half-opaque red over opaque blue gives (0.5,
    // 0, 0.5, 1).
    if (a <= 0) return;
    float* px = &pixels_[Index(x, y)];
    const float keep = 1.0f - a;
    px[0] = c.r * a + px[0] * keep;
    px[1] = c.g * a + px[1] * keep;
    px[2] = c.b * a + px[2] * keep;
    px[3] = a + px[3] * keep;
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    const int width = PixelWidth(), height = PixelHeight();
    std::vector<std::uint8_t> out(pixels_.size(), 0);
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    std::vector<bool> known(pixels_.size() / 4, false);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const std::uint8_t a = to8(pixels_[i + 3]);
        // A pixel whose alpha rounds to 0 of 255 stays all zero and unknown. Others divide out the
        // premultiplication by the unrounded alpha.
        if (a == 0) continue;
        const float alpha = pixels_[i + 3];
        out[i] = to8(pixels_[i] / alpha);
        out[i + 1] = to8(pixels_[i + 1] / alpha);
        out[i + 2] = to8(pixels_[i + 2] / alpha);
        out[i + 3] = a;
        known[i / 4] = true;
    }
    // Linear filtering mixes the colour of transparent texels into the edge of a shape: give the transparent
    // ring around every shape the colour of its neighbours so that edges do not darken.
    for (int pass = 0; pass < 3; ++pass) {
        // Writes go to next while reads use the previous pass's known, so each pass grows the
        // coloured border by one ring, three pixels in all. Alpha stays 0.
        std::vector<bool> next = known;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x);
                if (known[at]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const std::size_t n = static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(nx);
                        if (!known[n]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += out[n * 4 + static_cast<std::size_t>(c)];
                        ++count;
                    }
                }
                if (count == 0) continue;
                // Rounded mean: neighbours of 200 and 101 give (301 + 1) / 2 = 151.
                for (int c = 0; c < 3; ++c) {
                    out[at * 4 + static_cast<std::size_t>(c)] =
                        static_cast<std::uint8_t>((sum[c] + count / 2) / count);
                }
                next[at] = true;
            }
        }
        known = std::move(next);
    }
    return out;
}

}  // namespace assets
