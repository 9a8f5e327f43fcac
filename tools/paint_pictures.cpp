// Paints the game's pictures and the desktop icons with code, so they can be remade and changed at will.
//
// usage: paint_pictures <images-dir> <icons-dir>
//   images-dir receives the seven B3_*.png pictures and their twice-size B3_*@2x.png twins; icons-dir
//   receives <N>x<N>/apps/burstify3.png for the hicolor icon sizes. Every random choice comes from fixed
//   seeds: the same program writes the same bytes.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "canvas.h"
#include "png_out.h"

namespace {

using assets::Canvas;
using assets::Clamp01;
using assets::Colour;
using assets::Coverage;
using assets::Gradient;
using assets::Hex;
using assets::Mix;
using assets::SmoothStep;
using assets::Stop;
using assets::Vec2;

constexpr float kPi = 3.14159265358979f;

// Places a drawing made in its own units: canvas = origin + rotate(angle) * local * scale.
struct Xform {
    Vec2 origin{};
    float scale = 1;
    float angle = 0;  // radians, clockwise on screen
    Vec2 ToLocal(Vec2 p) const {
        const Vec2 d = (p - origin) * (1.0f / scale);
        const float c = std::cos(angle), s = std::sin(angle);
        return {c * d.x + s * d.y, -s * d.x + c * d.y};
    }
    Vec2 ToCanvas(Vec2 l) const {
        const float c = std::cos(angle), s = std::sin(angle);
        return origin + Vec2{c * l.x - s * l.y, s * l.x + c * l.y} * scale;
    }
};

// Fills the shape sd (local units, negative inside) with colour(local), anti-aliased on the canvas.
// lo and hi bound the shape in local units, to keep the loop small.
template <typename Sd, typename Col>
void Fill(Canvas& canvas, const Xform& xf, Vec2 lo, Vec2 hi, Sd sd, Col colour) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}}) {
        const Vec2 c = xf.ToCanvas(corner);
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    const auto pixels = static_cast<float>(canvas.Scale());
    canvas.Over(static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2, [&](Vec2 p) {
                    const Vec2 l = xf.ToLocal(p);
                    const float cover = Coverage(sd(l) * (xf.scale * pixels));
                    if (cover <= 0) return Colour{};
                    Colour c = colour(l);
                    c.a *= cover;
                    return c;
                });
}

// Soft light: alpha falls off smoothly to 0 at radius.
template <typename Col>
void Glow(Canvas& canvas, const Xform& xf, Vec2 centre, float radius, float strength, Col colour) {
    Fill(
        canvas, xf, centre - Vec2{radius, radius}, centre + Vec2{radius, radius},
        [&](Vec2 l) { return assets::SdCircle(l, centre, radius); },
        [&](Vec2 l) {
            const float t = Clamp01(1.0f - assets::Length(l - centre) / radius);
            Colour c = colour(l);
            c.a *= strength * t * t;
            return c;
        });
}

// ---- Rocket: 33 x 52 units, pointing up, centred on (16.5, 26).

float RocketNose(Vec2 p) {
    // An ogive: two arcs meeting at the tip, tangent to the body below.
    const float cx = 16.5f, base = 18.0f, tip = 2.0f, w = 7.0f;
    const float len = base - tip;
    const float r = (w * w + len * len) / (2 * w);
    const float a = assets::SdCircle(p, {cx + w - r, base}, r);
    const float b = assets::SdCircle(p, {cx - w + r, base}, r);
    return std::max({a, b, p.y - base - 1.0f});
}
float RocketBody(Vec2 p) {
    return assets::SdRoundBox(p, {16.5f, 29.5f}, {7.0f, 12.0f}, 2.5f);
}
float RocketFins(Vec2 p) {
    const Vec2 m{16.5f - std::fabs(p.x - 16.5f), p.y};  // mirror to the left fin
    static const std::vector<Vec2> fin = {{11.0f, 29.0f}, {11.0f, 42.0f}, {2.5f, 46.5f}, {3.2f, 40.0f}};
    return assets::SdPolygon(m, fin) - 0.6f;
}
float RocketNozzle(Vec2 p) {
    static const std::vector<Vec2> nozzle = {{12.3f, 41.0f}, {20.7f, 41.0f}, {21.8f, 45.2f}, {11.2f, 45.2f}};
    return assets::SdPolygon(p, nozzle);
}
float RocketSilhouette(Vec2 p) {
    return std::min({RocketNose(p), RocketBody(p), RocketFins(p), RocketNozzle(p)});
}

void PaintRocket(Canvas& canvas, const Xform& xf, bool flame, bool rim = true) {
    const Vec2 lo{0, 0}, hi{33, 52};
    const Colour red = Hex(0xE0322E), dark_red = Hex(0x8E1424);
    // Shading across the round body: light from the upper left.
    auto cylinder = [](Vec2 l, Colour lit, Colour shade) {
        const float t = Clamp01((l.x - 13.0f) / 11.0f);
        return Mix(lit, shade, t * t);
    };
    if (flame) {
        Glow(canvas, xf, {16.5f, 48.0f}, 7.5f, 0.9f, [](Vec2) { return Hex(0xFF8A2A); });
        Fill(
            canvas, xf, {10, 43}, {23, 52},
            [](Vec2 l) {
                return (assets::Length(Vec2{(l.x - 16.5f) / 3.6f, (l.y - 46.5f) / 5.0f}) - 1.0f) * 3.6f;
            },
            [](Vec2 l) { return Mix(Hex(0xFFFBE0), Hex(0xFFB43C), Clamp01((l.y - 44.0f) / 7.0f)); });
    }
    // A dark rim keeps the rocket readable over light and dark skies alike.
    if (rim) {
        Fill(
            canvas, xf, lo, hi, [](Vec2 l) { return RocketSilhouette(l) - 1.1f; },
            [](Vec2) { return Hex(0x1B1030, 0.9f); });
    }
    Fill(canvas, xf, lo, hi, RocketFins, [&](Vec2 l) { return cylinder(l, red, dark_red); });
    Fill(canvas, xf, lo, hi, RocketNozzle,
         [](Vec2 l) { return Mix(Hex(0x9AA0B8), Hex(0x3A3E52), Clamp01((l.x - 12.0f) / 10.0f)); });
    Fill(canvas, xf, lo, hi, RocketBody, [&](Vec2 l) { return cylinder(l, Hex(0xFFFFFF), Hex(0xA9A7C4)); });
    // Red band and the nose cone.
    Fill(
        canvas, xf, lo, hi, [](Vec2 l) { return std::max(RocketBody(l), std::fabs(l.y - 35.5f) - 2.0f); },
        [&](Vec2 l) { return cylinder(l, red, dark_red); });
    Fill(canvas, xf, lo, hi, RocketNose, [&](Vec2 l) { return cylinder(l, Hex(0xFF5A4A), dark_red); });
    // Porthole: steel rim, blue glass with a glint.
    Fill(
        canvas, xf, {10, 17}, {23, 31},
        [](Vec2 l) {
            return assets::SdCircle(l, {16.5f, 24.0f}, 4.6f);
        },
        [](Vec2) { return Hex(0x55597A); });
    Fill(
        canvas, xf, {10, 17}, {23, 31},
        [](Vec2 l) {
            return assets::SdCircle(l, {16.5f, 24.0f}, 3.3f);
        },
        [](Vec2 l) { return Mix(Hex(0x8FE3FF), Hex(0x1E5BB8), Clamp01((l.y - 21.0f) / 6.0f)); });
    Fill(
        canvas, xf, {10, 17}, {23, 31},
        [](Vec2 l) {
            return assets::SdCircle(l, {15.3f, 22.8f}, 1.1f);
        },
        [](Vec2) { return Hex(0xFFFFFF, 0.9f); });
}

// ---- Spark: 27 x 27, centred, white core fading through gold to a transparent edge.

void PaintSpark(Canvas& canvas, const Xform& xf) {
    const Vec2 c{13.5f, 13.5f};
    const std::vector<Stop> hue = {
        {0.0f, Hex(0xFFFFFF)}, {2.5f, Hex(0xFFFBEA)}, {6.0f, Hex(0xFFD978)}, {13.0f, Hex(0xFF9440)}};
    Fill(
        canvas, xf, {0, 0}, {27, 27}, [&](Vec2 l) { return assets::SdCircle(l, c, 13.5f); },
        [&](Vec2 l) {
            const Vec2 d = l - c;
            const float r = assets::Length(d);
            const float edge = Clamp01(1.0f - r / 13.0f);
            const float core = 1.0f - SmoothStep(1.2f, 4.2f, r);
            const float halo = std::pow(edge, 2.4f);
            // Four thin rays: the spin of a spark shows as a twinkle.
            const float rays =
                (std::exp(-std::fabs(d.x) * 1.3f) + std::exp(-std::fabs(d.y) * 1.3f)) * std::pow(edge, 1.2f);
            Colour k = Gradient(hue, r);
            k.a = Clamp01(core + 0.8f * halo + 0.6f * rays);
            return k;
        });
}

// ---- Target box: 100 x 100, a gold frame around tinted glass that the rocket shows through.

void PaintBox(Canvas& canvas) {
    const Xform id;
    const Vec2 c{50, 50};
    auto outer = [&](Vec2 l) { return assets::SdRoundBox(l, c, {47.0f, 47.0f}, 15.0f); };
    auto inner = [&](Vec2 l) { return assets::SdRoundBox(l, c, {36.0f, 36.0f}, 8.0f); };
    const std::vector<Stop> gold = {
        {0.0f, Hex(0xFFF3B0)}, {0.35f, Hex(0xFFCB45)}, {0.7f, Hex(0xF09A25)}, {1.0f, Hex(0xB8621A)}};
    Fill(
        canvas, id, {0, 0}, {100, 100}, [&](Vec2 l) { return std::max(outer(l) - 1.5f, -inner(l) - 1.0f); },
        [](Vec2) { return Hex(0x2A1208, 0.95f); });
    Fill(
        canvas, id, {0, 0}, {100, 100}, [&](Vec2 l) { return std::max(outer(l), -inner(l)); },
        [&](Vec2 l) { return Gradient(gold, (l.x + l.y) / 200.0f); });
    // Bevel: a light lip along the outer top-left, a dark one along the inner edge.
    Fill(
        canvas, id, {0, 0}, {100, 100},
        [&](Vec2 l) { return std::max(std::fabs(outer(l) + 2.0f) - 0.9f, -inner(l) - 4.0f); },
        [](Vec2 l) { return Hex(0xFFFBE6, 0.75f * Clamp01(1.2f - (l.x + l.y) / 100.0f)); });
    Fill(
        canvas, id, {0, 0}, {100, 100}, [&](Vec2 l) { return std::fabs(inner(l) - 0.8f) - 1.3f; },
        [](Vec2) { return Hex(0x5A2A0C, 0.9f); });
    // The glass: faint enough that a rocket inside stays plain to see.
    Fill(canvas, id, {0, 0}, {100, 100}, inner, [](Vec2 l) {
        const float sheen = SmoothStep(6.0f, 0.0f, std::fabs(l.x - l.y + 22.0f)) * 0.18f;
        return Colour{0.78f, 0.92f, 1.0f, 0.14f + sheen};
    });
    // Aiming marks pointing at the middle, and rivets in the corners.
    for (int side = 0; side < 4; ++side) {
        const float a = static_cast<float>(side) * kPi / 2;
        const Xform turn{c, 1.0f, a};
        Fill(
            canvas, turn, {-6, -40}, {6, -28},
            [](Vec2 l) {
                static const std::vector<Vec2> tick = {{-5.5f, -37.0f}, {5.5f, -37.0f}, {0.0f, -29.5f}};
                return assets::SdPolygon(l, tick);
            },
            [](Vec2) { return Hex(0xFFE27A, 0.95f); });
        const Vec2 rivet = turn.ToCanvas({-41.0f, -41.0f});
        Fill(
            canvas, id, rivet - Vec2{3, 3}, rivet + Vec2{3, 3},
            [&](Vec2 l) { return assets::SdCircle(l, rivet, 2.3f); },
            [&](Vec2 l) {
                return Mix(Hex(0xFFFFF0), Hex(0x9A5A1A),
                           Clamp01((l.x - rivet.x + l.y - rivet.y + 3.0f) / 6.0f));
            });
    }
}

// ---- Buttons: a glossy violet slab that carries a white label.

void PaintButton(Canvas& canvas, float radius) {
    const Xform id;
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    const Vec2 c{w / 2, h / 2};
    auto slab = [&](float inset, float r) {
        return [=](Vec2 l) { return assets::SdRoundBox(l, c, {w / 2 - inset, h / 2 - inset}, r); };
    };
    const Vec2 lo{0, 0}, hi{w, h};
    Fill(canvas, id, lo, hi, slab(1.0f, radius), [](Vec2) { return Hex(0x140A30, 0.95f); });
    Fill(canvas, id, lo, hi, slab(2.5f, radius - 1.5f),
         [&](Vec2 l) { return Mix(Hex(0xE4D8FF), Hex(0x7E5CD8), l.y / h); });
    // Dark enough that a white label stays clear while the button is drawn translucent over the light band.
    const std::vector<Stop> body = {{0.0f, Hex(0x5B3BCB)}, {0.5f, Hex(0x2F1A8E)}, {1.0f, Hex(0x1A0B4E)}};
    Fill(canvas, id, lo, hi, slab(5.0f, radius - 3.5f), [&](Vec2 l) { return Gradient(body, l.y / h); });
    // A warm glow rising from the bottom edge, as if lit by the fireworks.
    Fill(canvas, id, lo, hi, slab(5.0f, radius - 3.5f), [&](Vec2 l) {
        const float d = assets::Length(Vec2{(l.x - c.x) / (w * 0.55f), (l.y - h) / (h * 0.55f)});
        return Hex(0xFF7AC8, 0.35f * Clamp01(1.0f - d));
    });
    // Gloss over the upper half.
    const float gloss_r = std::max(2.0f, radius - 6.0f);
    Fill(
        canvas, id, lo, hi,
        [&](Vec2 l) {
            return assets::SdRoundBox(l, {c.x, h * 0.29f}, {w / 2 - 9.0f, h * 0.2f}, gloss_r);
        },
        [&](Vec2 l) { return Hex(0xFFFFFF, Mix(0.38f, 0.04f, Clamp01((l.y - h * 0.09f) / (h * 0.4f)))); });
}

// ---- Text panel: 920 x 412, pale paper with a violet edge; drawn at alpha 0xEA under black text.

void PaintPanel(Canvas& canvas) {
    const Xform id;
    const Vec2 c{460, 206}, lo{0, 0}, hi{920, 412};
    auto box = [&](float inset, float r) {
        return [=](Vec2 l) { return assets::SdRoundBox(l, c, {460.0f - inset, 206.0f - inset}, r); };
    };
    Fill(canvas, id, lo, hi, box(0.5f, 18.0f), [](Vec2) { return Hex(0x3B2D6E); });
    Fill(canvas, id, lo, hi, box(3.0f, 16.0f), [](Vec2 l) {
        const float grain = (assets::Fbm(l.x / 9.0f, l.y / 9.0f, 3, 77u) - 0.5f) * 0.025f;
        Colour k = Mix(Hex(0xFFFDFF), Hex(0xEEE7F8), l.y / 412.0f);
        k.r += grain;
        k.g += grain;
        k.b += grain;
        return k;
    });
    // A faint firework in the lower right corner, a mark of the game rather than a picture to read.
    const Vec2 burst{820, 300};
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * kPi / 8;
        const Vec2 dir{std::sin(a), -std::cos(a)};
        const Vec2 from = burst + dir * 26.0f, to = burst + dir * (i % 2 == 0 ? 78.0f : 58.0f);
        Fill(
            canvas, id, burst - Vec2{82, 82}, burst + Vec2{82, 82},
            [&](Vec2 l) { return assets::SdSegment(l, from, to, 2.2f); },
            [](Vec2) { return Hex(0xB9A6E8, 0.16f); });
    }
    Fill(
        canvas, id, lo, hi, [&](Vec2 l) { return std::fabs(box(9.0f, 10.0f)(l)) - 0.7f; },
        [](Vec2) { return Hex(0xB3A3DE, 0.95f); });
}

// ---- Background: 1024 x 768 dusk sky. A pale band of lit cloud behind the texts near the top
// (y 100 to 190) keeps black text readable; the rest of the sky is dark enough for white sparks.

float BandWeight(Vec2 p) {
    const float wobble = (assets::Fbm(p.x / 90.0f, 3.0f, 3, 11u) - 0.5f) * 22.0f;
    const float wobble2 = (assets::Fbm(p.x / 80.0f, 9.0f, 3, 12u) - 0.5f) * 30.0f;
    return SmoothStep(40.0f + wobble, 96.0f + wobble, p.y) *
           (1.0f - SmoothStep(200.0f + wobble2, 270.0f + wobble2, p.y));
}

float FarHills(float x) {
    return 655.0f + 14.0f * std::sin(x * 0.0095f + 1.3f) + 9.0f * std::sin(x * 0.023f + 0.4f) +
           (assets::Fbm(x / 40.0f, 1.0f, 3, 21u) - 0.5f) * 16.0f;
}

void PaintBackground(Canvas& canvas) {
    const std::vector<Stop> sky = {{0.0f, Hex(0x060A22)},   {70.0f, Hex(0x111646)},  {260.0f, Hex(0x1C1A56)},
                                   {420.0f, Hex(0x2E2266)}, {530.0f, Hex(0x4E2C76)}, {610.0f, Hex(0x8A3F7A)},
                                   {670.0f, Hex(0xD4685F)}, {720.0f, Hex(0xF39A5C)}};
    const std::vector<Stop> band = {
        {70.0f, Hex(0xC9C0EC)}, {120.0f, Hex(0xE3DBF5)}, {170.0f, Hex(0xEDDDEB)}, {230.0f, Hex(0xE9C6C6)}};
    canvas.Over([&](Vec2 p) {
        Colour k = Gradient(sky, p.y);
        const float w = BandWeight(p);
        if (w > 0) {
            // Cloud texture stays gentle inside the band, where text is printed.
            const float cloud = assets::Fbm(p.x / 85.0f, p.y / 28.0f, 5, 5u);
            Colour b = Gradient(band, p.y);
            const float shade = (cloud - 0.5f) * 0.10f;
            b.r += shade;
            b.g += shade;
            b.b += shade * 0.6f;
            k = Mix(k, b, w);
        }
        k.a = 1;
        return k;
    });

    // Faint drifts of colour in the open sky, so that it is not one flat gradient.
    canvas.Over(0, 220, 1024, 640, [&](Vec2 p) {
        const float n = assets::Fbm(p.x / 260.0f, p.y / 120.0f, 4, 61u);
        const float m = assets::Fbm(p.x / 180.0f + 7.0f, p.y / 90.0f, 4, 62u);
        const float fade = (1.0f - BandWeight(p)) * SmoothStep(220.0f, 320.0f, p.y) *
                           (1.0f - SmoothStep(520.0f, 640.0f, p.y));
        Colour k = Mix(Hex(0x3A7BD5), Hex(0xD05BC0), SmoothStep(0.35f, 0.65f, m));
        k.a = 0.16f * fade * SmoothStep(0.45f, 0.75f, n);
        return k;
    });

    // Stars where the sky is dark.
    for (std::uint32_t i = 0; i < 420; ++i) {
        const Vec2 at{assets::Hash01(i, 1, 901u) * 1024.0f, assets::Hash01(i, 2, 901u) * 640.0f};
        const float dark = (1.0f - BandWeight(at)) * (1.0f - SmoothStep(430.0f, 620.0f, at.y));
        if (dark < 0.2f) continue;
        const float size = 0.45f + std::pow(assets::Hash01(i, 3, 901u), 4.0f) * 1.2f;
        const float bright = (0.35f + 0.65f * assets::Hash01(i, 4, 901u)) * dark;
        const Colour tint = Mix(Hex(0xFFFFFF), Hex(0xBFD4FF), assets::Hash01(i, 5, 901u));
        Glow(canvas, Xform{}, at, size * 3.0f, bright * 0.5f, [&](Vec2) { return tint; });
        Fill(
            canvas, Xform{}, at - Vec2{3, 3}, at + Vec2{3, 3},
            [&](Vec2 l) { return assets::SdCircle(l, at, size); },
            [&](Vec2) { return WithAlpha(tint, bright); });
    }

    // A large moon rising at the right edge, where neither panel nor buttons cover it.
    const Vec2 moon{978, 612};
    Glow(canvas, Xform{}, moon, 90.0f, 0.35f, [](Vec2) { return Hex(0xFFE0B8); });
    Fill(
        canvas, Xform{}, moon - Vec2{40, 40}, moon + Vec2{40, 40},
        [&](Vec2 l) { return assets::SdCircle(l, moon, 34.0f); },
        [&](Vec2 l) {
            const float spots = assets::Fbm(l.x / 16.0f, l.y / 16.0f, 2, 31u);
            const float limb = SmoothStep(20.0f, 34.0f, assets::Length(l - moon));
            Colour k = Mix(Hex(0xFFF8E8), Hex(0xF2DDBE), 0.6f * SmoothStep(0.5f, 0.75f, spots));
            return Mix(k, Hex(0xF6D9B0), 0.5f * limb);
        });

    // Hills far off, then the dark town the rockets rise from.
    canvas.Over(0, 600, 1024, 768, [&](Vec2 p) {
        const float top = FarHills(p.x);
        const float cover = Coverage((top - p.y) * static_cast<float>(canvas.Scale()));
        return Colour{0.27f, 0.16f, 0.34f, cover * 0.97f};
    });
    std::vector<Vec2> roofs;  // x start, height, per building
    float x = -6.0f;
    for (std::uint32_t i = 0; x < 1030.0f; ++i) {
        const float width = 18.0f + assets::Hash01(i, 7, 303u) * 30.0f;
        const float height = 14.0f + std::pow(assets::Hash01(i, 8, 303u), 1.6f) * 44.0f;
        roofs.push_back({x, height});
        const float ground = 728.0f;
        const Vec2 half{width / 2 - 0.5f, height / 2};
        const Vec2 centre{x + width / 2, ground - height / 2 + 40.0f};
        const Vec2 mid{centre.x, ground - height / 2};
        Fill(
            canvas, Xform{}, mid - half - Vec2{0, 2}, Vec2{mid.x + half.x, 768.0f},
            [&](Vec2 l) {
                return assets::SdRoundBox(l, {mid.x, (mid.y - half.y + 768.0f) / 2},
                                          {half.x, (768.0f - (mid.y - half.y)) / 2}, 1.0f);
            },
            [&](Vec2 l) { return Mix(Hex(0x1A1030), Hex(0x0B0716), Clamp01((l.y - 690.0f) / 60.0f)); });
        // Lit windows.
        for (float wy = mid.y - half.y + 5.0f; wy < 760.0f; wy += 8.0f) {
            for (float wx = x + 4.0f; wx < x + width - 5.0f; wx += 7.0f) {
                const auto key = static_cast<std::uint32_t>(wx * 3.0f + wy * 17.0f);
                if (assets::Hash01(key, i, 404u) > 0.22f) continue;
                const Vec2 wc{wx + 1.5f, wy + 2.0f};
                Fill(
                    canvas, Xform{}, wc - Vec2{3, 3}, wc + Vec2{3, 3},
                    [&](Vec2 l) {
                        return assets::SdRoundBox(l, wc, {1.5f, 2.0f}, 0.3f);
                    },
                    [&](Vec2) {
                        return Hex(assets::Hash01(key, 2, 405u) < 0.5f ? 0xFFD27A : 0xFFB86A, 0.85f);
                    });
            }
        }
        x += width + std::floor(assets::Hash01(i, 9, 303u) * 6.0f);
    }

    // Launch pads under the seven rocket columns (x = 128 * column).
    for (int column = 1; column <= 7; ++column) {
        const Vec2 pad{static_cast<float>(128 * column), 758.0f};
        Glow(canvas, Xform{}, pad, 46.0f, 0.45f, [](Vec2) { return Hex(0xFFB060); });
        static const std::vector<Vec2> base = {
            {-20.0f, 0.0f}, {20.0f, 0.0f}, {14.0f, 10.0f}, {-14.0f, 10.0f}};
        Fill(
            canvas, Xform{pad, 1, 0}, {-22, -4}, {22, 12}, [](Vec2 l) { return assets::SdPolygon(l, base); },
            [](Vec2 l) { return Mix(Hex(0x3A2E50), Hex(0x140E22), Clamp01(l.y / 10.0f)); });
        Fill(
            canvas, Xform{pad, 1, 0}, {-22, -4}, {22, 4},
            [](Vec2 l) {
                return assets::SdRoundBox(l, {0, 0}, {19.0f, 1.2f}, 1.0f);
            },
            [](Vec2 l) { return Mix(Hex(0xFFE7A8), Hex(0xFF9A3C), Clamp01(std::fabs(l.x) / 19.0f)); });
    }
}

// ---- Icon: the rocket climbing into a burst, on a night-sky tile. Drawn in 256 units at any size.

void PaintIcon(Canvas& canvas) {
    const float s = static_cast<float>(canvas.Width()) / 256.0f;
    const Xform tile{{0, 0}, s, 0};
    auto square = [](Vec2 l) { return assets::SdRoundBox(l, {128, 128}, {120, 120}, 46); };
    const std::vector<Stop> sky = {{20.0f, Hex(0x141848)}, {150.0f, Hex(0x3A2470)}, {236.0f, Hex(0xC8585E)}};
    Fill(canvas, tile, {0, 0}, {256, 256}, square, [&](Vec2 l) { return Gradient(sky, l.y); });
    // The burst: rays and sparks around one point.
    const Vec2 burst{172, 82};
    Glow(canvas, tile, burst, 74.0f, 0.55f, [](Vec2) { return Hex(0xFFC870); });
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6 + 0.2f;
        const Vec2 dir{std::sin(a), -std::cos(a)};
        const Vec2 from = burst + dir * 16.0f, to = burst + dir * (i % 2 == 0 ? 58.0f : 44.0f);
        Fill(
            canvas, tile, burst - Vec2{64, 64}, burst + Vec2{64, 64},
            [&](Vec2 l) { return std::max(assets::SdSegment(l, from, to, 5.0f), square(l)); },
            [&](Vec2 l) {
                const float t = assets::Length(l - burst) / 58.0f;
                return Mix(Hex(0xFFFFFF), Hex(0xFFA040), Clamp01(t));
            });
    }
    Fill(
        canvas, tile, burst - Vec2{12, 12}, burst + Vec2{12, 12},
        [&](Vec2 l) { return assets::SdCircle(l, burst, 10.0f); }, [](Vec2) { return Hex(0xFFFFFF); });
    // The rocket, tilted towards the burst, with its flame.
    const Xform rocket{tile.ToCanvas({96, 160}), s * 3.4f, 0.62f};
    // At the smallest sizes the rim would be a pixel wide and muddy the rocket.
    PaintRocket(canvas, Xform{rocket.ToCanvas({-16.5f, -26.0f}), rocket.scale, rocket.angle}, true,
                canvas.Width() > 24);
}

bool Save(const Canvas& canvas, const std::filesystem::path& path) {
    std::string error;
    if (!assets::WritePng(path.string(), canvas.PixelWidth(), canvas.PixelHeight(), canvas.ToRgba8(),
                          &error)) {
        std::fprintf(stderr, "paint_pictures: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool MakeFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "paint_pictures: cannot create folder '%s': %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "paint_pictures: usage: paint_pictures <images-dir> <icons-dir>\n");
        return 1;
    }
    const std::filesystem::path images = argv[1];
    const std::filesystem::path icons = argv[2];
    if (!MakeFolder(images)) return 1;

    // Each picture at 1x and at twice the size, painted from the same drawing.
    for (int scale : {1, 2}) {
        const std::string suffix = scale == 1 ? ".png" : "@2x.png";
        Canvas background(1024, 768, scale);
        PaintBackground(background);
        Canvas panel(920, 412, scale);
        PaintPanel(panel);
        Canvas rocket(33, 52, scale);
        PaintRocket(rocket, Xform{}, true);
        Canvas box(100, 100, scale);
        PaintBox(box);
        Canvas spark(27, 27, scale);
        PaintSpark(spark, Xform{});
        Canvas button(200, 100, scale);
        PaintButton(button, 24.0f);
        Canvas small_button(50, 50, scale);
        PaintButton(small_button, 13.0f);

        const bool pictures =
            Save(background, images / ("B3_background" + suffix)) &&
            Save(panel, images / ("B3_textbg" + suffix)) && Save(rocket, images / ("B3_rocket" + suffix)) &&
            Save(box, images / ("B3_box" + suffix)) && Save(spark, images / ("B3_particle" + suffix)) &&
            Save(button, images / ("B3_button" + suffix)) &&
            Save(small_button, images / ("B3_button_small" + suffix));
        if (!pictures) return 1;
    }

    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = icons / name / "apps";
        if (!MakeFolder(dir)) return 1;
        Canvas icon(size, size);
        PaintIcon(icon);
        if (!Save(icon, dir / "burstify3.png")) return 1;
    }
    return 0;
}
