// A small floating-point painter for the game's pictures: anti-aliased shapes from signed distances,
// gradients and alpha, composited "over" in premultiplied colour, then written as 8-bit RGBA.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assets {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}

// Straight (not premultiplied) colour, components 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};
// From 0xRRGGBB and an alpha 0..1.
constexpr Colour Hex(std::uint32_t rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Colour Mix(Colour a, Colour b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
inline Colour WithAlpha(Colour c, float a) {
    return {c.r, c.g, c.b, a};
}
inline float SmoothStep(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Colour stops at increasing positions; outside them the end colours hold.
struct Stop {
    float at;
    Colour colour;
};
Colour Gradient(const std::vector<Stop>& stops, float at);

// Signed distances in the shape's own units: negative inside.
float SdCircle(Vec2 p, Vec2 centre, float radius);
float SdRoundBox(Vec2 p, Vec2 centre, Vec2 half, float radius);
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float radius);
float SdPolygon(Vec2 p, const std::vector<Vec2>& points);
// Coverage of a pixel whose centre lies sd pixels from an edge.
inline float Coverage(float sd) {
    return Clamp01(0.5f - sd);
}

// Deterministic noise for textures: the same seed always gives the same picture.
float Hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed);
float ValueNoise(float x, float y, std::uint32_t seed);
float Fbm(float x, float y, int octaves, std::uint32_t seed);

// A picture is drawn in units: a canvas of width x height units at scale s holds (s * width) x (s * height)
// pixels, so the same drawing paints the 1x picture and its twice-size twin.
class Canvas {
public:
    Canvas(int width, int height, int scale = 1);
    // In units.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels per unit.
    int Scale() const { return scale_; }
    int PixelWidth() const { return width_ * scale_; }
    int PixelHeight() const { return height_ * scale_; }

    // Calls paint(pixel centre, in units) for every pixel of the rectangle [x0, x1) x [y0, y1) (units,
    // clipped) and puts the straight colour it returns over what is there. paint returns alpha 0 to leave a
    // pixel alone. Anti-aliasing widths are in pixels: multiply unit distances by Scale().
    template <typename Paint>
    void Over(int x0, int y0, int x1, int y1, Paint paint) {
        x0 = std::max(x0 * scale_, 0);
        y0 = std::max(y0 * scale_, 0);
        x1 = std::min(x1 * scale_, PixelWidth());
        y1 = std::min(y1 * scale_, PixelHeight());
        const auto unit = static_cast<float>(scale_);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Colour c =
                    paint(Vec2{(static_cast<float>(x) + 0.5f) / unit, (static_cast<float>(y) + 0.5f) / unit});
                Blend(x, y, c);
            }
        }
    }
    template <typename Paint>
    void Over(Paint paint) {
        Over(0, 0, width_, height_, paint);
    }

    // 8-bit straight RGBA, rows top to bottom. Fully transparent pixels near a shape take its colour.
    std::vector<std::uint8_t> ToRgba8() const;

private:
    std::size_t Index(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(PixelWidth()) +
                static_cast<std::size_t>(x)) *
               4;
    }
    void Blend(int x, int y, Colour c);

    int width_;
    int height_;
    int scale_;
    std::vector<float> pixels_;  // premultiplied r, g, b, a
};

}  // namespace assets
