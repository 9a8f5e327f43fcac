// Sprites, rectangles and bitmap fonts over the headless engine: the quads they hand to the engine, the
// rectangle edge rules, the font description parser and the text layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "headless_engine_test.h"
#include "hge.h"
#include "hgefont.h"
#include "hgerect.h"
#include "hgesprite.h"

namespace {

namespace fs = std::filesystem;

// Fixture root comes from a macro set at build time; every fixture path below appends to it after
// a slash, and font fixtures sit under its fonts folder.
const std::string kFixtures = BURSTIFY_FIXTURES_DIR;
const std::string kFonts = kFixtures + "/fonts/";
// Rotations in the cases are fractions of this value, so rotated corners come out near whole
// numbers rather than on them, and the position checks allow for that with a tolerance.
constexpr float kPi = 3.14159265358979f;
// Any comparison with NaN is false, so it shows that TestPoint rejects such a coordinate and that
// Encapsulate leaves the rectangle as it was.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Expected per-corner data in the quad's vertex order: top-left, top-right, bottom-right,
// bottom-left, as the unrotated cases show.
struct Point {
    float x, y;
};

// A started headless engine, with a scratch directory for generated font descriptions.
class ToolkitTest : public HeadlessEngineTest {
protected:

    // Runs draw inside one frame and returns the quads it submitted.
    template <class Draw>
    std::vector<headless::Quad> Frame(Draw&& draw) {
        // The draw must sit between BeginScene and EndScene; the quads are read only after
        // EndScene, so the vector holds what this one frame submitted.
        hge->Gfx_BeginScene(0);
        draw();
        hge->Gfx_EndScene();
        return headless::FrameQuads();
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        // Files go into the fixture's scratch directory; a name may hold a backslash, which on
        // this platform stays part of the file name rather than separating folders.
        const fs::path path = scratch / name;
        // Binary mode keeps CR and CR LF line ends byte for byte; the temporary stream is
        // destroyed at the end of this statement, so the file is closed before the caller opens it
        // as a font.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    HTEXTURE Load(const std::string& fixture) {
        // The path is taken relative to the fixture root.
        const HTEXTURE tex = hge->Texture_Load((kFixtures + "/" + fixture).c_str(), 0, false);
        // A non-fatal check: the test goes on with handle 0, on which sprites keep pixel
        // coordinates, so a missing fixture also shows up as wrong texture coordinates.
        EXPECT_NE(tex, 0u) << fixture;
        return tex;
    }

    bool LogHas(const std::string& text) const {
        // Matches a substring of any line, so checks need not repeat the full path the loader puts
        // into its messages.
        for (const std::string& line : headless::Log()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

void ExpectPositions(const headless::Quad& q, const Point (&expected)[4]) {
    for (int i = 0; i < 4; ++i) {
        // Positions go through sine and cosine in the rotated cases, hence a tolerance of a
        // thousandth of a pixel.
        EXPECT_NEAR(q.v[i].x, expected[i].x, 1e-3) << "vertex " << i;
        EXPECT_NEAR(q.v[i].y, expected[i].y, 1e-3) << "vertex " << i;
    }
}

void ExpectTexCoords(const headless::Quad& q, const Point (&expected)[4]) {
    for (int i = 0; i < 4; ++i) {
        // Texture coordinates are divisions by the texture size, such as 16 / 64 = 0.25, and are
        // compared to within a few units in the last place.
        EXPECT_FLOAT_EQ(q.v[i].tx, expected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(q.v[i].ty, expected[i].y) << "vertex " << i;
    }
}

// ---- Sprite ------------------------------------------------------------------------------------------

TEST_F(ToolkitTest, SpriteOnTextureZeroUsesPixelNumbersAndDefaults) {
    // On texture 0 there is no size to divide by, so the region 0, 0, 27, 27 reaches the quad as
    // raw pixel numbers.
    hgeSprite sprite(0, 0, 0, 27, 27);
    const auto quads = Frame([&] { sprite.Render(0, 0); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].tex, 0u);
    // Defaults of a fresh sprite: this blend mode, opaque white on every corner and depth 0.5.
    EXPECT_EQ(quads[0].blend, BLEND_COLORMUL_ALPHA);
    ExpectTexCoords(quads[0], {{0, 0}, {27, 0}, {27, 27}, {0, 27}});
    for (const hgeVertex& v : quads[0].v) {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(v.z, 0.5f);
    }
}

TEST_F(ToolkitTest, SpriteOnRealTextureMapsRegionIntoTextureSpace) {
    const HTEXTURE tex = Load("toolkit/red64x32.png");
    // The region 16, 8, 32, 16 in a 64 x 32 picture: x runs from 16 / 64 = 0.25 to 48 / 64 = 0.75
    // and y from 8 / 32 = 0.25 to 24 / 32 = 0.75.
    hgeSprite sprite(tex, 16, 8, 32, 16);
    const auto quads = Frame([&] { sprite.Render(5, 7); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].tex, tex);
    ExpectTexCoords(quads[0], {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}});
    // The hot spot defaults to the region's top-left, so Render(5, 7) puts that corner at 5, 7 and
    // the opposite one 32 across and 16 down.
    ExpectPositions(quads[0], {{5, 7}, {37, 7}, {37, 23}, {5, 23}});
}

TEST_F(ToolkitTest, SpritesHoldOneEngineReferenceEach) {
    // Were a copy to skip its reference, the second delete would end the engine under the fixture's feet.
    auto* original = new hgeSprite(0, 0, 0, 4, 4);
    auto* copy = new hgeSprite(*original);
    hgeSprite assigned(0, 0, 0, 1, 1);
    // Assignment onto a sprite that already holds a reference; the count must stay balanced
    // through it as well as through the copy.
    assigned = *copy;
    delete original;
    delete copy;
    // Both other sprites are gone; this draw works only if the engine is still up.
    const auto quads = Frame([&] { assigned.Render(1, 1); });
    ASSERT_EQ(quads.size(), 1u);
    ExpectPositions(quads[0], {{1, 1}, {5, 1}, {5, 5}, {1, 5}});
}

// One RenderEx call on a 27 x 27 sprite on texture 0: hot spot, position, rotation in radians,
// horizontal and vertical scale, and the four corners expected.
struct RenderExCase {
    const char* name;
    float hot_x, hot_y;
    float x, y, rot, hscale, vscale;
    Point expected[4];
};

TEST_F(ToolkitTest, RenderExPlacesCornersAboutTheHotSpot) {
    // Worked cases: with hot spot 13.5 and hscale 2, vscale 0 copies hscale, so corners lie 27
    // either side of 100, 50, giving 73 to 127 and 23 to 77. Scales 2 and 3 make the size 54 x 81.
    // A quarter turn sends the top-right offset 27, 0 to 0, 27 because y grows downward, and a
    // negative hscale lays the sprite out leftward from x.
    const RenderExCase cases[] = {
        {"unrotated, unscaled, as Render",
         13.5f,
         13.5f,
         0,
         0,
         0,
         1,
         1,
         {{-13.5f, -13.5f}, {13.5f, -13.5f}, {13.5f, 13.5f}, {-13.5f, 13.5f}}},
        {"vscale 0 takes hscale", 13.5f, 13.5f, 100, 50, 0, 2, 0, {{73, 23}, {127, 23}, {127, 77}, {73, 77}}},
        {"separate scales", 0, 0, 10, 10, 0, 2, 3, {{10, 10}, {64, 10}, {64, 91}, {10, 91}}},
        {"quarter turn is clockwise on screen",
         0,
         0,
         100,
         100,
         kPi / 2,
         1,
         1,
         {{100, 100}, {100, 127}, {73, 127}, {73, 100}}},
        {"half turn about the centre",
         13.5f,
         13.5f,
         50,
         50,
         kPi,
         1,
         1,
         {{63.5f, 63.5f}, {36.5f, 63.5f}, {36.5f, 36.5f}, {63.5f, 36.5f}}},
        {"negative hscale mirrors", 0, 0, 100, 0, 0, -1, 1, {{100, 0}, {73, 0}, {73, 27}, {100, 27}}},
    };
    for (const RenderExCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sprite per case, so a hot spot set for one case never reaches the next.
        hgeSprite sprite(0, 0, 0, 27, 27);
        sprite.SetHotSpot(c.hot_x, c.hot_y);
        const auto quads = Frame([&] { sprite.RenderEx(c.x, c.y, c.rot, c.hscale, c.vscale); });
        ASSERT_EQ(quads.size(), 1u);
        ExpectPositions(quads[0], c.expected);
        // Placement changes only positions; the texture region stays the whole 27 x 27 in pixel
        // numbers.
        ExpectTexCoords(quads[0], {{0, 0}, {27, 0}, {27, 27}, {0, 27}});
    }
}

TEST_F(ToolkitTest, RenderStretchAnd4VIgnoreTheHotSpot) {
    // Each draw in one frame gives one quad, in call order.
    hgeSprite sprite(0, 0, 0, 27, 27);
    sprite.SetHotSpot(13.5f, 13.5f);
    const auto quads = Frame([&] {
        sprite.Render(0, 0);
        // RenderStretch takes the top-left and bottom-right corners as given, with no hot-spot
        // offset.
        sprite.RenderStretch(10, 20, 110, 70);
        // Render4V takes the four corners verbatim, in the quad's vertex order.
        sprite.Render4V(1, 2, 3, 4, 5, 6, 7, 8);
    });
    ASSERT_EQ(quads.size(), 3u);
    ExpectPositions(quads[0], {{-13.5f, -13.5f}, {13.5f, -13.5f}, {13.5f, 13.5f}, {-13.5f, 13.5f}});
    ExpectPositions(quads[1], {{10, 20}, {110, 20}, {110, 70}, {10, 70}});
    ExpectPositions(quads[2], {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
}

TEST_F(ToolkitTest, ColourDepthAndBlendPersistAcrossDraws) {
    hgeSprite sprite(0, 0, 0, 8, 8);
    // Without an index the colour goes to all four corners; index 2 then overrides one of them. In
    // the other order the all-corner call would wipe out the single-corner one, which the expected
    // colours rely on not happening.
    sprite.SetColor(0xAAFFFFFF);
    sprite.SetColor(0xFF000000, 2);
    sprite.SetZ(0.25f);
    // The same all-then-one order for depth: 0.25 everywhere, then 0.75 on corner 3 only.
    sprite.SetZ(0.75f, 3);
    sprite.SetBlendMode(7);
    const auto quads = Frame([&] {
        sprite.Render(0, 0);
        // RenderEx with rotation and hscale but the default vscale still uses the stored colours,
        // depths and blend: placement never resets them.
        sprite.RenderEx(5, 5, 1.0f, 2.0f);
    });
    ASSERT_EQ(quads.size(), 2u);
    for (const headless::Quad& q : quads) {
        EXPECT_EQ(q.blend, 7);
        const std::uint32_t colours[4] = {0xAAFFFFFF, 0xAAFFFFFF, 0xFF000000, 0xAAFFFFFF};
        const float depths[4] = {0.25f, 0.25f, 0.25f, 0.75f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(q.v[i].col, colours[i]);
            EXPECT_FLOAT_EQ(q.v[i].z, depths[i]);
        }
    }
    EXPECT_EQ(sprite.GetColor(2), 0xFF000000u);
    EXPECT_FLOAT_EQ(sprite.GetZ(3), 0.75f);
}

// Texture coordinates of a 64 x 32 texture region (16, 8, 32, 16): L, R, T, B.
constexpr float L = 0.25f, R = 0.75f, T = 0.25f, B = 0.75f;

TEST_F(ToolkitTest, FlipsSwapTextureCoordinatesOnce) {
    struct FlipCase {
        bool x, y;
        Point expected[4];
    };
    // SetFlip sets an absolute state rather than toggling: flipping x swaps L and R on every
    // corner, flipping y swaps T and B, and false, false brings back the plain mapping.
    const FlipCase steps[] = {
        {true, false, {{R, T}, {L, T}, {L, B}, {R, B}}},
        {true, false, {{R, T}, {L, T}, {L, B}, {R, B}}},  // asking again changes nothing
        {true, true, {{R, B}, {L, B}, {L, T}, {R, T}}},
        {false, true, {{L, B}, {R, B}, {R, T}, {L, T}}},
        {false, false, {{L, T}, {R, T}, {R, B}, {L, B}}},
    };
    hgeSprite sprite(Load("toolkit/red64x32.png"), 16, 8, 32, 16);
    // With this hot spot the 32 x 16 region spans -3 to 29 and -4 to 12, whatever the flips.
    sprite.SetHotSpot(3, 4);
    for (const FlipCase& step : steps) {
        SCOPED_TRACE(testing::Message() << "SetFlip(" << step.x << ", " << step.y << ")");
        sprite.SetFlip(step.x, step.y);
        bool fx = false, fy = false;
        sprite.GetFlip(&fx, &fy);
        EXPECT_EQ(fx, step.x);
        EXPECT_EQ(fy, step.y);
        // Rendering between flips also checks that a flip is applied once, not again on each draw.
        const auto quads = Frame([&] { sprite.Render(0, 0); });
        ASSERT_EQ(quads.size(), 1u);
        ExpectTexCoords(quads[0], step.expected);
        // The hot spot is not mirrored.
        ExpectPositions(quads[0], {{-3, -4}, {29, -4}, {29, 12}, {-3, 12}});
    }
}

TEST_F(ToolkitTest, SetTextureRectKeepsTheFlips) {
    hgeSprite sprite(Load("toolkit/red64x32.png"), 0, 0, 8, 8);
    sprite.SetFlip(true, true);
    // The new region is flipped on arrival, and the sprite's drawn size follows it to 32 x 16.
    sprite.SetTextureRect(16, 8, 32, 16);
    const auto quads = Frame([&] { sprite.Render(0, 0); });
    ASSERT_EQ(quads.size(), 1u);
    ExpectTexCoords(quads[0], {{R, B}, {L, B}, {L, T}, {R, T}});
    ExpectPositions(quads[0], {{0, 0}, {32, 0}, {32, 16}, {0, 16}});
    float x, y, w, h;
    sprite.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{16, 8, 32, 16}));
    bool fx = false, fy = false;
    sprite.GetFlip(&fx, &fy);
    EXPECT_TRUE(fx && fy);
}

TEST_F(ToolkitTest, SetTextureRescalesCoordinatesToTheNewSize) {
    // The red and green pictures share one size; the blue one is twice as large each way.
    const HTEXTURE small = Load("toolkit/red64x32.png");
    const HTEXTURE same_size = Load("toolkit/green64x32.png");
    const HTEXTURE large = Load("toolkit/blue128x64.png");
    struct TextureCase {
        const char* name;
        HTEXTURE tex;
        bool flip_x;
        Point expected[4];
    };
    // SetTexture keeps the region in pixels and divides by the new size: 16 / 128 = 0.125, which
    // is L / 2. On texture 0 it leaves pixel numbers, 16 to 48 and 8 to 24.
    const TextureCase cases[] = {
        {"same size: only the handle changes", same_size, false, {{L, T}, {R, T}, {R, B}, {L, B}}},
        {"twice the size", large, false, {{L / 2, T / 2}, {R / 2, T / 2}, {R / 2, B / 2}, {L / 2, B / 2}}},
        {"the flip carries over",
         large,
         true,
         {{R / 2, T / 2}, {L / 2, T / 2}, {L / 2, B / 2}, {R / 2, B / 2}}},
        {"texture 0: pixel numbers", 0, false, {{16, 8}, {48, 8}, {48, 24}, {16, 24}}},
    };
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the small texture, so the rescale is always from 64 x 32.
        hgeSprite sprite(small, 16, 8, 32, 16);
        sprite.SetFlip(c.flip_x, false);
        sprite.SetTexture(c.tex);
        EXPECT_EQ(sprite.GetTexture(), c.tex);
        const auto quads = Frame([&] { sprite.Render(0, 0); });
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].tex, c.tex);
        ExpectTexCoords(quads[0], c.expected);
        float x, y, w, h;
        sprite.GetTextureRect(&x, &y, &w, &h);
        // The pixel region is the same whatever texture is set, which is what lets the rescale be
        // undone.
        EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{16, 8, 32, 16}));
    }
    // Back on the small texture, the rescaled region lands where it started.
    hgeSprite sprite(small, 16, 8, 32, 16);
    sprite.SetTexture(large);
    sprite.SetTexture(small);
    const auto quads = Frame([&] { sprite.Render(0, 0); });
    ExpectTexCoords(quads[0], {{L, T}, {R, T}, {R, B}, {L, B}});
}

TEST_F(ToolkitTest, BoundingBoxesEncloseTheDrawnCorners) {
    hgeSprite sprite(0, 0, 0, 27, 27);
    sprite.SetHotSpot(13.5f, 13.5f);
    hgeRect rect;

    // The hot spot 13.5 is taken off the position: 100 - 13.5 = 86.5 and 100 + 13.5 = 113.5,
    // likewise 36.5 to 63.5 in y.
    EXPECT_EQ(sprite.GetBoundingBox(100, 50, &rect), &rect);
    EXPECT_FLOAT_EQ(rect.x1, 86.5f);
    EXPECT_FLOAT_EQ(rect.y1, 36.5f);
    EXPECT_FLOAT_EQ(rect.x2, 113.5f);
    EXPECT_FLOAT_EQ(rect.y2, 63.5f);
    // Filling the box leaves the clean state a fresh rectangle starts in.
    EXPECT_FALSE(rect.IsClean());

    // Unlike RenderEx, a vscale of 0 is taken literally: a box of no height lying at y.
    sprite.GetBoundingBoxEx(100, 50, 0, 2, 0, &rect);
    // hscale 2 still applies along x: 100 - 27 = 73 to 100 + 27 = 127.
    EXPECT_FLOAT_EQ(rect.x1, 73);
    EXPECT_FLOAT_EQ(rect.x2, 127);
    EXPECT_FLOAT_EQ(rect.y1, 50);
    EXPECT_FLOAT_EQ(rect.y2, 50);

    // An eighth of a turn: the box reaches half the diagonal out from the centre; the old box is forgotten.
    sprite.GetBoundingBoxEx(0, 0, kPi / 4, 1, 1, &rect);
    // Corner offsets of 13.5, 13.5 turned an eighth of a turn land on the axes about 19.09 from
    // the centre, so each edge of the box sits that far out.
    const float half_diagonal = 13.5f * std::sqrt(2.0f);
    EXPECT_NEAR(rect.x1, -half_diagonal, 1e-3);
    EXPECT_NEAR(rect.y1, -half_diagonal, 1e-3);
    EXPECT_NEAR(rect.x2, half_diagonal, 1e-3);
    EXPECT_NEAR(rect.y2, half_diagonal, 1e-3);
}

// ---- Rectangle ---------------------------------------------------------------------------------------

TEST(RectTest, TestPointIncludesMinimumEdgesOnly) {
    // x1, y1 is the top-left and x2, y2 the bottom-right.
    const hgeRect rect(10, 20, 30, 40);
    struct {
        float x, y;
        bool inside;
    } const cases[] = {
        {10, 20, true},     {29.99f, 39.99f, true}, {30, 20, false},   {10, 40, false},
        {9.99f, 25, false}, {20, 19.99f, false},    {kNaN, 25, false}, {20, kNaN, false},
    };
    // Points on the minimum edges count as inside and points on the maximum edges do not, while
    // 29.99 shows the exclusion holds only at the edge itself; a NaN on either axis is outside.
    for (const auto& c : cases) {
        EXPECT_EQ(rect.TestPoint(c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(RectTest, IntersectNeedsOverlapOnBothAxes) {
    // Per the cases, each axis needs overlap of positive length: rectangles touching only along an
    // edge do not intersect, and a zero-width one intersects only when it lies strictly between
    // the box's x edges.
    const hgeRect box(0, 0, 10, 10);
    struct {
        const char* name;
        hgeRect other;
        bool intersects;
    } const cases[] = {
        {"itself", box, true},
        {"overlapping corner", hgeRect(9, 9, 20, 20), true},
        {"shares the right edge", hgeRect(10, 0, 20, 10), false},
        {"shares the bottom edge", hgeRect(0, 10, 10, 20), false},
        {"inside", hgeRect(2, 2, 3, 3), true},
        {"x overlaps, y apart", hgeRect(2, 11, 3, 12), false},
        {"zero width strictly inside", hgeRect(5, 2, 5, 8), true},
        {"zero width on the left edge", hgeRect(0, 2, 0, 8), false},
        {"zero width inside, y apart", hgeRect(5, 12, 5, 18), false},
    };
    for (const auto& c : cases) {
        // Run both ways round, since the answer must not depend on which rectangle asks.
        EXPECT_EQ(box.Intersect(&c.other), c.intersects) << c.name;
        EXPECT_EQ(c.other.Intersect(&box), c.intersects) << c.name << " (reversed)";
    }
    const hgeRect line(5, 0, 5, 10);
    // The zero-width rectangle has no span along x, so even against itself it fails that axis.
    EXPECT_FALSE(line.Intersect(&line)) << "no width, so no overlap with itself";
}

TEST(RectTest, EncapsulateStartsAtAPointAndOnlyWidens) {
    // A default rectangle is clean: the first Encapsulate sets it to that point rather than
    // widening from an earlier extent.
    hgeRect rect;
    EXPECT_TRUE(rect.IsClean());
    rect.Encapsulate(5, 6);
    EXPECT_FALSE(rect.IsClean());
    EXPECT_EQ((std::vector<float>{rect.x1, rect.y1, rect.x2, rect.y2}), (std::vector<float>{5, 6, 5, 6}));
    // Widening takes the minimum and maximum per axis: 2, 9 pulls x1 down to 2 and y2 up to 9.
    rect.Encapsulate(2, 9);
    rect.Encapsulate(3, 7);  // inside: no change
    // NaN loses every comparison, so it widens nothing.
    rect.Encapsulate(kNaN, kNaN);
    EXPECT_EQ((std::vector<float>{rect.x1, rect.y1, rect.x2, rect.y2}), (std::vector<float>{2, 6, 5, 9}));

    // Clear makes the rectangle clean again, so -1, -1 becomes the whole box rather than being
    // merged with 2, 6, 5, 9.
    rect.Clear();
    rect.Encapsulate(-1, -1);
    EXPECT_EQ((std::vector<float>{rect.x1, rect.y1, rect.x2, rect.y2}), (std::vector<float>{-1, -1, -1, -1}));

    // SetRadius builds a square around the centre: 10 ± 3 and 20 ± 3.
    rect.SetRadius(10, 20, 3);
    EXPECT_FALSE(rect.IsClean());
    EXPECT_EQ((std::vector<float>{rect.x1, rect.y1, rect.x2, rect.y2}), (std::vector<float>{7, 17, 13, 23}));
    rect.Clear();
    rect.Set(1, 2, 3, 4);
    EXPECT_FALSE(rect.IsClean());
    EXPECT_EQ((std::vector<float>{rect.x1, rect.y1, rect.x2, rect.y2}), (std::vector<float>{1, 2, 3, 4}));
}

// ---- Font description ------------------------------------------------------------------------------

struct GlyphRegion {
    // A glyph's texture region in pixels, as GetTextureRect reports it.
    float x, y, w, h;
};

GlyphRegion RegionOf(const hgeSprite* glyph) {
    // The caller must pass a non-null sprite; the region is read straight from it.
    GlyphRegion r{};
    glyph->GetTextureRect(&r.x, &r.y, &r.w, &r.h);
    return r;
}

// The header must be the exact bytes [HGEFONT] followed by a line end, LF, CR LF or a lone CR; a
// blank, another case, an empty first line or an empty file rejects the whole file.
TEST_F(ToolkitTest, HeaderMustBeExactlyTheFirstLine) {
    struct {
        const char* name;
        std::string text;
        bool accepted;
    } const cases[] = {
        {"LF", "[HGEFONT]\nChar=41,0,0,10,12,1,2\n;\n", true},
        {"CR LF", "[HGEFONT]\r\nChar=41,0,0,10,12,1,2\r\n;\r\n", true},
        {"CR", "[HGEFONT]\rChar=41,0,0,10,12,1,2\r;\r", true},
        {"blank after", "[HGEFONT] \nChar=41,0,0,10,12,1,2\n;\n", false},
        {"blank before", " [HGEFONT]\nChar=41,0,0,10,12,1,2\n;\n", false},
        {"lower case", "[hgefont]\nChar=41,0,0,10,12,1,2\n;\n", false},
        {"empty first line", "\n[HGEFONT]\nChar=41,0,0,10,12,1,2\n;\n", false},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the log holds only this load's messages.
        headless::ClearLog();
        const std::string path = Write("header.fnt", c.text);
        hgeFont font(path.c_str());
        // A rejected file defines no glyph at all, even though its Char line is well formed.
        EXPECT_EQ(font.GetSprite('A') != nullptr, c.accepted);
        // The message names the path exactly as passed to the constructor.
        const std::string message = "Font " + path + " has incorrect format.";
        if (c.accepted) {
            EXPECT_TRUE(headless::Log().empty());
        } else {
            ASSERT_EQ(headless::Log().size(), 1u);
            EXPECT_EQ(headless::Log()[0], message);
        }
    }
}

TEST_F(ToolkitTest, FixtureFontsLoadWithEitherLineEnd) {
    // The same description with LF and with CR LF line ends must give the same font.
    for (const char* name : {"basic.fnt", "basic_crlf.fnt"}) {
        SCOPED_TRACE(name);
        hgeFont font((kFonts + name).c_str());
        ASSERT_NE(font.GetSprite('A'), nullptr);
        ASSERT_NE(font.GetSprite('B'), nullptr);
        ASSERT_NE(font.GetSprite(' '), nullptr);
        EXPECT_FLOAT_EQ(font.GetHeight(), 12);
        // The picture beside the description was found and the regions are in its texture space.
        const HTEXTURE tex = font.GetSprite('A')->GetTexture();
        EXPECT_NE(tex, 0u);
        // The picture named in the description is 64 pixels wide.
        EXPECT_EQ(hge->Texture_GetWidth(tex), 64);
        const auto quads = Frame([&] { font.Render(0, 0, HGETEXT_LEFT, "B"); });
        ASSERT_EQ(quads.size(), 1u);
        // Glyph B's region starts 10 pixels in and ends 12 pixels down, so its coordinates are 10
        // / 64 and 12 / 32 in that picture.
        EXPECT_FLOAT_EQ(quads[0].v[0].tx, 10.0f / 64);
        EXPECT_FLOAT_EQ(quads[0].v[2].ty, 12.0f / 32);
    }
    // A fixture with a bad header gives an empty font and the same format message.
    hgeFont rejected((kFonts + "bad_header.fnt").c_str());
    EXPECT_EQ(rejected.GetSprite('A'), nullptr);
    EXPECT_TRUE(LogHas("Font " + kFonts + "bad_header.fnt has incorrect format."));
}

TEST_F(ToolkitTest, GlyphLinesDefineRegionsAndRoom) {
    // A Char line gives a code, hexadecimal or one quoted character, then x, y, w, h of the region
    // and the room before and after, with blanks allowed around fields. The quoted comma case
    // gives region 3, 4, 5, 6, room 7 and 8, and a font height of 6, its only glyph's height.
    struct {
        const char* name;
        std::string lines;  // after the header
        unsigned char code;
        bool defined;
        GlyphRegion region;
        float pre, post;
        float height;  // of the font
    } const cases[] = {
        {"hexadecimal", "Char=41,0,0,10,12,1,2\n;\n", 'A', true, {0, 0, 10, 12}, 1, 2, 12},
        {"quoted", "Char=\"A\",0,0,10,12,1,2\n;\n", 'A', true, {0, 0, 10, 12}, 1, 2, 12},
        {"blanks around everything",
         "Char=  \"A\" ,  0 ,0 , 10,\t12 ,1,  2\n;\n",
         'A',
         true,
         {0, 0, 10, 12},
         1,
         2,
         12},
        {"quoted comma", "Char=\",\",3,4,5,6,7,8\n;\n", ',', true, {3, 4, 5, 6}, 7, 8, 6},
        {"quoted quote", "Char=\"\"\",3,4,5,6,7,8\n;\n", '"', true, {3, 4, 5, 6}, 7, 8, 6},
        {"lower-case hexadecimal", "Char=6a,1,2,3,4,-5,-6\n;\n", 'j', true, {1, 2, 3, 4}, -5, -6, 4},
        {"no code digits is byte 0", "Char=,1,2,3,4,5,6\n;\n", 0, true, {1, 2, 3, 4}, 5, 6, 4},
        {"missing numbers are 0", "Char=41,1,2\n;\n", 'A', true, {1, 2, 0, 0}, 0, 0, 0},
        {"no numbers at all", "Char=41\n;\n", 'A', true, {0, 0, 0, 0}, 0, 0, 0},
        {"a later line replaces",
         "Char=41,0,0,10,12,1,2\nChar=41,5,5,5,5,5,5\n;\n",
         'A',
         true,
         {5, 5, 5, 5},
         5,
         5,
         12},
        {"code above 255", "Char=100,0,0,10,12,1,2\n;\n", 0, false, {}, 0, 0, 0},
        {"no equals sign", "Char 41,0,0,10,12,1,2\n;\n", 'A', false, {}, 0, 0, 0},
        {"key in lower case", "char=41,0,0,10,12,1,2\n;\n", 'A', false, {}, 0, 0, 0},
        {"key not at the line start", " Char=41,0,0,10,12,1,2\n;\n", 'A', false, {}, 0, 0, 0},
        {"last line", "Char=41,0,0,10,12,1,2\n", 'A', false, {}, 0, 0, 0},
        {"last line, no line end", "Char=41,0,0,10,12,1,2", 'A', false, {}, 0, 0, 0},
        {"last line before empty lines", "Char=41,0,0,10,12,1,2\n\r\n\n", 'A', false, {}, 0, 0, 0},
    };
    // The last-line cases show a Char line is acted on only when a non-empty line follows it; the
    // closing ; line plays that part elsewhere. Codes run 0 to 255, so hexadecimal 100, which is
    // 256, is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sits under a valid LF header, so only the glyph lines vary.
        const std::string path = Write("glyphs.fnt", "[HGEFONT]\n" + c.lines);
        hgeFont font(path.c_str());
        // The cast keeps the byte value of codes 0 to 255 when passed as a char.
        const hgeSprite* glyph = font.GetSprite(static_cast<char>(c.code));
        ASSERT_EQ(glyph != nullptr, c.defined);
        // The font height is the tallest glyph; with no glyph defined it stays 0.
        EXPECT_FLOAT_EQ(font.GetHeight(), c.height);
        // Undefined glyphs stop here, with no region or width to check.
        if (!c.defined) continue;
        const GlyphRegion r = RegionOf(glyph);
        EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}),
                  (std::vector<float>{c.region.x, c.region.y, c.region.w, c.region.h}));
        // There is no Bitmap line, so glyphs stay on texture 0 with pixel regions.
        EXPECT_EQ(glyph->GetTexture(), 0u);
        // Room before and after shows in the width of the glyph doubled: 2 * (pre + w + post).
        const char text[] = {static_cast<char>(c.code), static_cast<char>(c.code), '\0'};
        // Code 0 would end the two-byte string at once, so its width is not checked.
        if (c.code != 0) {
            // For hexadecimal 41: 2 * (1 + 10 + 2) = 26; negative room, as in 6a, shrinks the
            // advance: 2 * (-5 + 3 - 6) = -16.
            EXPECT_FLOAT_EQ(font.GetStringWidth(text), 2 * (c.pre + c.region.w + c.post));
        }
    }
    // None of these cases, accepted or refused, writes to the log.
    EXPECT_TRUE(headless::Log().empty());
}

TEST_F(ToolkitTest, LineHeightIsTheTallestGlyph) {
    // The tallest glyph sits in the middle, so the height is a maximum, not the first or last
    // glyph's.
    const std::string path = Write("tall.fnt",
                                   "[HGEFONT]\nChar=41,0,0,4,12,0,0\nChar=42,0,0,4,16,0,0\n"
                                   "Char=43,0,0,4,9,0,0\n;\n");
    hgeFont font(path.c_str());
    EXPECT_FLOAT_EQ(font.GetHeight(), 16);
}

TEST_F(ToolkitTest, OverLongLinesAreCutNotSplit) {
    // The tail of a long comment must not become a glyph line of its own.
    const std::string long_comment = ";" + std::string(300, 'x') + "Char=42,0,0,8,12,0,0";
    // A long glyph line keeps its first 255 characters.
    const std::string long_glyph = "Char=41,0,0,10,12,1,2;" + std::string(400, 'y');
    // The comment line is cut after 255 characters and the rest of it dropped up to its line end;
    // the glyph line keeps its Char fields, and only trailing y characters fall beyond the cut.
    const std::string path = Write("long.fnt", "[HGEFONT]\n" + long_comment + "\n" + long_glyph + "\n;\n");
    hgeFont font(path.c_str());
    // B appears only in the dropped tail of the comment, so it stays undefined.
    EXPECT_EQ(font.GetSprite('B'), nullptr);
    ASSERT_NE(font.GetSprite('A'), nullptr);
    EXPECT_FLOAT_EQ(RegionOf(font.GetSprite('A')).w, 10);
    // Two overlong lines, one log line each.
    EXPECT_EQ(headless::Log().size(), 2u);
    EXPECT_TRUE(LogHas("longer than 255 characters"));
}

TEST_F(ToolkitTest, BitmapLinesLoadThePictureBesideTheDescription) {
    // The picture sits beside the description in scratch, where Bitmap names are looked up.
    fs::copy_file(kFonts + "glyphs.png", scratch / "glyphs.png");
    struct {
        const char* name;
        std::string lines;
        bool glyph_after;  // whether the Char line after the Bitmap line is acted upon
        bool textured;
    } const cases[] = {
        {"equals sign", "Bitmap=glyphs.png\n", true, true},
        {"blanks around the equals sign", "Bitmap \t=  glyphs.png  \n", true, true},
        {"mismatch before the name: line ignored", "Bitmap:glyphs.png\n", true, false},
        {"no name: loading ends", "Bitmap=\n", false, false},
        {"missing picture: loading ends", "Bitmap=missing.png\n", false, false},
    };
    // Bitmap is matched with blanks allowed either side of =, and the name is trimmed. A line that
    // does not match is skipped; an empty name or a picture that will not load stops reading, so
    // the A line after it is never reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            Write("bitmap.fnt", "[HGEFONT]\nChar=42,0,0,8,12,0,0\n" + c.lines + "Char=41,0,0,10,12,1,2\n;\n");
        hgeFont font(path.c_str());
        // Glyphs before any Bitmap line stay on texture 0 whatever follows.
        ASSERT_NE(font.GetSprite('B'), nullptr) << "glyphs made before the Bitmap line stay";
        EXPECT_EQ(font.GetSprite('B')->GetTexture(), 0u);
        ASSERT_EQ(font.GetSprite('A') != nullptr, c.glyph_after);
        if (c.glyph_after) {
            // Only a loaded picture gives the later glyph a texture.
            EXPECT_EQ(font.GetSprite('A')->GetTexture() != 0, c.textured);
        }
    }
}

TEST_F(ToolkitTest, PicturePathTakesTheDirectoryUpToTheLastSeparator) {
    // The picture name is joined to the description's directory, taken up to and including its
    // last slash or backslash.
    const std::string description = "[HGEFONT]\nBitmap=pic.png\nChar=41,0,0,10,12,1,2\n;\n";
    // A backslash wins over a slash: this file's name holds one, and so does the picture's.
    fs::copy_file(kFonts + "glyphs.png", scratch / "sub\\pic.png");
    const std::string backslashed = Write("sub\\font.fnt", description);
    {
        hgeFont font(backslashed.c_str());
        ASSERT_NE(font.GetSprite('A'), nullptr);
        EXPECT_NE(font.GetSprite('A')->GetTexture(), 0u);
    }
    // A bare file name: the picture's name alone, in the working directory.
    fs::copy_file(kFonts + "glyphs.png", scratch / "pic.png");
    Write("bare.fnt", description);
    // Changes the working directory for the rest of the test and restores it on scope exit, even
    // when an assertion returns early.
    struct WorkingDirectory {
        fs::path previous = fs::current_path();
        explicit WorkingDirectory(const fs::path& to) { fs::current_path(to); }
        ~WorkingDirectory() { fs::current_path(previous); }
    } in_scratch(scratch);
    // With no separator in the name the picture path is pic.png alone, found only because the
    // working directory is scratch.
    hgeFont font("bare.fnt");
    ASSERT_NE(font.GetSprite('A'), nullptr);
    EXPECT_NE(font.GetSprite('A')->GetTexture(), 0u);
}

TEST_F(ToolkitTest, OverLongPicturePathIsCutAndReported) {
    // "./" repeated keeps the description's own path openable while the picture's path outgrows the limit.
    const std::string name(200, 'p');
    Write("deep.fnt", "[HGEFONT]\nChar=42,0,0,8,12,0,0\nBitmap=" + name + "\nChar=41,0,0,10,12,1,2\n;\n");
    // Each ./ leaves the directory unchanged, so the file still opens, but the directory part
    // joined with the picture name grows past 4000 characters.
    std::string path = scratch.string() + "/";
    while (path.size() < 4000) path += "./";
    path += "deep.fnt";
    hgeFont font(path.c_str());
    // B precedes the Bitmap line and loads; A follows it and is lost because loading stops at the
    // overlong path.
    EXPECT_NE(font.GetSprite('B'), nullptr);
    EXPECT_EQ(font.GetSprite('A'), nullptr);
    EXPECT_TRUE(LogHas("picture path longer than"));
}

TEST_F(ToolkitTest, MissingDescriptionGivesAnEmptyFontSilently) {
    // No file exists at this path.
    hgeFont font((scratch / "nowhere.fnt").c_str());
    EXPECT_EQ(font.GetSprite('A'), nullptr);
    EXPECT_FLOAT_EQ(font.GetStringWidth("AAA"), 0);
    // A file that cannot be opened is not reported as a badly formatted one.
    EXPECT_FALSE(LogHas("incorrect format"));
    // printf on an empty font submits no quads.
    EXPECT_TRUE(Frame([&] { font.printf(0, 0, HGETEXT_LEFT, "%s", "AAA"); }).empty());
}

// ---- Text layout -------------------------------------------------------------------------------------

// The text a frame of basic.fnt glyphs shows, read back from the texture regions, with a line feed
// wherever the pen moved down.
std::string Shown(const std::vector<headless::Quad>& quads) {
    std::string text;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        // A change in top-left y between consecutive quads marks a new line; glyphs of one line
        // share it.
        if (i > 0 && quads[i].v[0].y != quads[i - 1].v[0].y) text += '\n';
        // Reads the region's left edge in pixels of the 64-wide picture: 0 is A, 10 is B, 30 is
        // the space, anything else shows as #.
        const int region_x = static_cast<int>(std::lround(quads[i].v[0].tx * 64));
        text += region_x == 0 ? 'A' : region_x == 10 ? 'B' : region_x == 30 ? ' ' : '#';
    }
    return text;
}

class FontTest : public ToolkitTest {
protected:
    // A failed assertion here ends SetUp and skips the test body, so every FontTest body starts
    // with a loaded basic.fnt.
    void SetUp() override {
        ToolkitTest::SetUp();
        font = std::make_unique<hgeFont>((kFonts + "basic.fnt").c_str());
        ASSERT_NE(font->GetSprite('A'), nullptr);
    }
    void TearDown() override {
        // The font is released before the base teardown, so its picture is freed while the engine
        // is still started.
        font.reset();
        ToolkitTest::TearDown();
    }
    // Held through a pointer so teardown decides when it is destroyed.
    std::unique_ptr<hgeFont> font;
};

TEST_F(FontTest, RenderAlignsEachLine) {
    // A: width 10, pre 1, post 2, so AA is 26 wide and its glyphs sit 13 apart.
    struct {
        int align;
        float first_x;
    } const cases[] = {{HGETEXT_LEFT, 101}, {HGETEXT_RIGHT, 75}, {HGETEXT_CENTER, 88}, {3, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        const auto quads = Frame([&] { font->Render(100, 50, c.align, "AA"); });
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].v[0].x, c.first_x);
        EXPECT_FLOAT_EQ(quads[1].v[0].x, c.first_x + 13);
        EXPECT_FLOAT_EQ(quads[0].v[0].y, 50);
        // Each glyph spans its width 10 across and the font height 12 down from its own corner.
        EXPECT_FLOAT_EQ(quads[0].v[2].x, c.first_x + 10);
        EXPECT_FLOAT_EQ(quads[0].v[2].y, 62);
    }
    // Every line is aligned by its own width: the one-glyph second line starts at 100 - trunc(13 / 2).
    const auto quads = Frame([&] { font->Render(100, 50, HGETEXT_CENTER, "AA\nA"); });
    ASSERT_EQ(quads.size(), 3u);
    // The second line is 13 wide, half of it truncated to 6: 100 - 6 + pre 1 = 95.
    EXPECT_FLOAT_EQ(quads[2].v[0].x, 100 - 6 + 1);
    // An odd width centres on a whole pixel: trunc(13 * 0.5) = 6; right alignment is not truncated.
    font->SetScale(1.5f);
    const auto scaled = Frame([&] { font->Render(100, 50, HGETEXT_RIGHT, "A"); });
    // At scale 1.5 A is 19.5 wide with pre room 1.5: 100 - 19.5 + 1.5 = 82.
    EXPECT_FLOAT_EQ(scaled[0].v[0].x, 100 - 19.5f + 1.5f);
}

TEST_F(FontTest, LineStepIsTheTruncatedScaledHeight) {
    struct {
        float scale, spacing, step;
    } const cases[] = {{1, 1, 12}, {1.5f, 1, 18}, {1, 1.1f, 13}, {1.3f, 1, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", spacing " << c.spacing);
        font->SetScale(c.scale);
        font->SetSpacing(c.spacing);
        const auto quads = Frame([&] { font->Render(100, 50, HGETEXT_LEFT, "A\nA"); });
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[1].v[0].y, 50 + c.step);
        EXPECT_FLOAT_EQ(quads[1].v[0].x, 100 + c.scale);  // back at the origin, after the pre room
        // The glyph itself is scaled without truncation: 12 * 1.3 = 15.6 high.
        EXPECT_FLOAT_EQ(quads[1].v[2].y - quads[1].v[0].y, 12 * c.scale);
    }
}

TEST_F(FontTest, WidthCountsTheFirstLineWithTrackingAndScale) {
    // Two advances of 13.
    EXPECT_FLOAT_EQ(font->GetStringWidth("AA"), 26);
    // Only the text up to the first line feed is measured.
    EXPECT_FLOAT_EQ(font->GetStringWidth("AA\nAAAA"), 26);
    EXPECT_FLOAT_EQ(font->GetStringWidth(""), 0);
    // A leading line feed ends measuring before any glyph.
    EXPECT_FLOAT_EQ(font->GetStringWidth("\nAA"), 0);
    // A byte without glyph, in a font without '?', adds nothing and draws nothing.
    EXPECT_FLOAT_EQ(font->GetStringWidth("AxA"), 26);
    // The carriage return has no glyph either, so of four bytes only the two A's submit quads.
    EXPECT_EQ(Frame([&] { font->Render(0, 0, HGETEXT_LEFT, "AxA\r"); }).size(), 2u);

    font->SetTracking(3);
    font->SetScale(2);
    // Tracking is added after every glyph, the last included, and the sum is scaled: A 13 and B 9,
    // each plus 3, times 2 = 56.
    EXPECT_FLOAT_EQ(font->GetStringWidth("AB"), 2 * (13 + 3 + 9 + 3));
    const auto quads = Frame([&] { font->Render(0, 0, HGETEXT_LEFT, "AB"); });
    ASSERT_EQ(quads.size(), 2u);
    // A's pre room of 1, scaled: 2.
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 2);
    // The pen after A and its tracking is 2 * 16 = 32, and B's quad starts right there, so its pre
    // room in this font is 0.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 2 * (13 + 3));
}

TEST_F(ToolkitTest, MissingGlyphsDrawAsQuestionMark) {
    // question.fnt has a '?' glyph, drawn for bytes that have none of their own.
    hgeFont font((kFonts + "question.fnt").c_str());
    // '?' has width 6, pre 2 and post 1: 9 for each unknown byte, carriage return included.
    EXPECT_FLOAT_EQ(font.GetStringWidth("AxA"), 13 + 9 + 13);
    // With a '?' present, a lone carriage return measures as one '?'.
    EXPECT_FLOAT_EQ(font.GetStringWidth("\r"), 9);
    const auto quads = Frame([&] { font.Render(0, 0, HGETEXT_LEFT, "Ax"); });
    ASSERT_EQ(quads.size(), 2u);
    // After A's advance of 13 the '?' sits 2 further in, its pre room.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 13 + 2);
    // Its region starts 20 pixels into the 64-wide picture.
    EXPECT_FLOAT_EQ(quads[1].v[0].tx, 20.0f / 64);
}

TEST_F(FontTest, GlyphsRotateAboutTheirOwnCornersWhileThePenMovesAlong) {
    font->SetRotation(kPi / 2);
    const auto quads = Frame([&] { font->Render(100, 50, HGETEXT_LEFT, "AA"); });
    ASSERT_EQ(quads.size(), 2u);
    // The second glyph's corner is at 100 + 13 + 1 = 114, 50, reached along x as if unrotated;
    // from there its width 10 runs down and its height 12 runs left, giving 114, 60 and 102, 60.
    ExpectPositions(quads[1], {{114, 50}, {114, 60}, {102, 60}, {102, 50}});
}

TEST_F(FontTest, ColourDepthAndBlendReachEveryGlyph) {
    font->SetColor(0xFF102030);
    font->SetZ(0.2f);
    font->SetBlendMode(5);
    EXPECT_EQ(font->GetColor(), 0xFF102030u);
    EXPECT_FLOAT_EQ(font->GetZ(), 0.2f);
    EXPECT_EQ(font->GetBlendMode(), 5);
    // The space gets a quad too and carries the same settings.
    const auto quads = Frame([&] { font->Render(0, 0, HGETEXT_LEFT, "AB "); });
    ASSERT_EQ(quads.size(), 3u);
    for (const headless::Quad& q : quads) {
        EXPECT_EQ(q.blend, 5);
        for (const hgeVertex& v : q.v) {
            EXPECT_EQ(v.col, 0xFF102030u);
            EXPECT_FLOAT_EQ(v.z, 0.2f);
        }
    }
}

TEST_F(FontTest, PrintfFormatsAndCutsAtTheBuffer) {
    // The font has no glyph for 7 and no '?', so the formatted text ABA7 shows as ABA.
    EXPECT_EQ(Shown(Frame([&] { font->printf(0, 0, HGETEXT_LEFT, "%s%c%d", "AB", 'A', 7); })), "ABA");
    const std::string long_text(3000, 'A');
    const auto quads = Frame([&] { font->printf(0, 0, HGETEXT_LEFT, "%s", long_text.c_str()); });
    // 3000 characters give 1023 quads: the formatted text is cut to 1023 characters.
    EXPECT_EQ(quads.size(), 1023u);
}

TEST_F(FontTest, PrintfbWrapsAtSpacesToTheBoxWidth) {
    // AA is 26 wide, a space 4, so "AA AA" is 56.
    struct {
        const char* name;
        const char* text;
        float width;
        const char* shown;
    } const cases[] = {
        {"everything fits", "AA AA AA", 1000, "AA AA AA"},
        {"exactly the width fits", "AA AA AA", 56, "AA AA\nAA"},
        {"just short", "AA AA AA", 55.9f, "AA\nAA\nAA"},
        {"box narrower than a word", "AA AA AA", 5, "AA\nAA\nAA"},
        {"a long word keeps its line", "AAAA A A", 30, "AAAA\nA A"},
        {"existing line feeds stay", "AA\nAA AA", 1000, "AA\nAA AA"},
        {"empty words from double spaces", "A  A", 1000, "A  A"},
        {"break at a double space", "AA  AA", 40, "AA \nAA"},
    };
    // Wrapping breaks only at spaces and keeps a line while its width is at most the box: AA AA is
    // exactly 56, fitting a box of 56 but not 55.9. A word wider than the box gets a line of its
    // own rather than being split; AAAA is 52, then A A is 13 + 4 + 13 = 30. In AA  AA at width
    // 40, the second space becomes the break, leaving one space on the first line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto quads = Frame([&] { font->printfb(100, 50, c.width, 200, HGETEXT_LEFT, "%s", c.text); });
        EXPECT_EQ(Shown(quads), c.shown);
        ASSERT_FALSE(quads.empty());
        EXPECT_FLOAT_EQ(quads[0].v[0].y, 50);
        // Each break moves the line down 12, the font height at scale 1.
        EXPECT_FLOAT_EQ(quads.back().v[0].y, 50 + 12 * static_cast<float>(std::count(
                                                           c.shown, c.shown + std::strlen(c.shown), '\n')));
    }
}

TEST_F(FontTest, PrintfbAlignsTheBlockInTheBox) {
    // "AA AA" in a box 30 wide wraps to two lines of AA: a block 24 high, each line 26 wide.
    struct {
        int align;
        float first_x, first_y;
    } const cases[] = {
        {HGETEXT_LEFT | HGETEXT_TOP, 101, 50},
        {HGETEXT_RIGHT | HGETEXT_TOP, 130 - 26 + 1, 50},
        {HGETEXT_CENTER | HGETEXT_TOP, 115 - 13 + 1, 50},
        {HGETEXT_LEFT | HGETEXT_BOTTOM, 101, 50 + 101 - 24},
        {HGETEXT_LEFT | HGETEXT_MIDDLE, 101, 50 + 38},  // trunc((101 - 24) / 2)
        {HGETEXT_LEFT | HGETEXT_VERTMASK, 101, 50},
    };
    // The block is two lines of 12, 24 high, in a box 30 wide and 101 high at 100, 50: right gives
    // 130 - 26 + 1, centre 115 - 13 + 1, bottom 50 + 101 - 24 = 127, and middle truncates 77 / 2
    // to 38. The vertical mask value places the block as top does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        const auto quads = Frame([&] { font->printfb(100, 50, 30, 101, c.align, "AA AA"); });
        ASSERT_EQ(Shown(quads), "AA\nAA");
        EXPECT_FLOAT_EQ(quads[0].v[0].x, c.first_x);
        EXPECT_FLOAT_EQ(quads[0].v[0].y, c.first_y);
        // The third quad starts the second line, one line height lower.
        EXPECT_FLOAT_EQ(quads[2].v[0].y, c.first_y + 12);
    }
}

TEST_F(ToolkitTest, CopiesShareThePictureWhichIsFreedOnce) {
    auto original = std::make_unique<hgeFont>((kFonts + "basic.fnt").c_str());
    // The texture of basic.fnt's picture.
    const HTEXTURE tex = original->GetSprite('A')->GetTexture();
    original->SetColor(0xFF00FF00);
    original->SetScale(2);
    ASSERT_EQ(hge->Texture_GetWidth(tex), 64);

    // A copy builds its own glyph sprites but points them at the same picture, carrying over
    // colour and scale.
    auto copy = std::make_unique<hgeFont>(*original);
    EXPECT_EQ(copy->GetSprite('A')->GetTexture(), tex);
    EXPECT_NE(copy->GetSprite('A'), original->GetSprite('A'));
    EXPECT_EQ(copy->GetColor(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(copy->GetStringWidth("AB"), original->GetStringWidth("AB"));

    auto assigned = std::make_unique<hgeFont>((kFonts + "question.fnt").c_str());
    // The assigned font's own question.fnt picture, which the assignment replaces.
    const HTEXTURE assigned_own = assigned->GetSprite('?')->GetTexture();
    *assigned = *copy;
    const hgeFont& same = *assigned;
    *assigned = same;  // assigning a font to itself changes nothing
    EXPECT_EQ(assigned->GetSprite('?'), nullptr);
    ASSERT_NE(assigned->GetSprite('B'), nullptr);
    // Texture_GetWidth reports 0 for a freed handle, which is how these checks see a release.
    EXPECT_EQ(hge->Texture_GetWidth(assigned_own), 0) << "the picture it no longer uses is freed";

    original.reset();
    copy.reset();
    // Two of the three fonts are gone; the one left still holds the picture.
    EXPECT_EQ(hge->Texture_GetWidth(tex), 64) << "still used by the assigned font";
    const auto quads = Frame([&] { assigned->Render(0, 0, HGETEXT_LEFT, "A"); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].tex, tex);
    // The colour came across with the assignment.
    EXPECT_EQ(quads[0].v[0].col, 0xFF00FF00u);
    assigned.reset();
    // With its last user gone, the picture is freed.
    EXPECT_EQ(hge->Texture_GetWidth(tex), 0);
}

TEST_F(ToolkitTest, EveryPictureOfAFontIsFreedWithIt) {
    HTEXTURE first = 0, second = 0;
    {
        hgeFont font((kFonts + "two_pictures.fnt").c_str());
        ASSERT_NE(font.GetSprite('A'), nullptr);
        ASSERT_NE(font.GetSprite('C'), nullptr);
        EXPECT_EQ(font.GetSprite('A')->GetTexture(), 0u) << "made before the first Bitmap line";
        first = font.GetSprite('B')->GetTexture();
        second = font.GetSprite('C')->GetTexture();
        EXPECT_EQ(hge->Texture_GetWidth(first), 64);
        // The second page is 128 wide, so C's region starting 64 pixels in reads as 0.5.
        EXPECT_EQ(hge->Texture_GetWidth(second), 128);
        const auto quads = Frame([&] { font.Render(0, 0, HGETEXT_LEFT, "BC"); });
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].tex, first);
        EXPECT_EQ(quads[1].tex, second);
        EXPECT_FLOAT_EQ(quads[1].v[0].tx, 0.5f);
    }
    // Leaving the scope frees both pages, not just the last one loaded.
    EXPECT_EQ(hge->Texture_GetWidth(first), 0);
    EXPECT_EQ(hge->Texture_GetWidth(second), 0);
}

// ---- Font descriptions that cannot be trusted --------------------------------------------------------

TEST_F(ToolkitTest, GlyphRectangleOutsideItsPageAffectsOnlyThatGlyph) {
    fs::copy_file(kFonts + "glyphs.png", scratch / "glyphs.png");  // 64 x 32
    // A region is cut to the 64 x 32 page: 60 + 10 passes the right edge, leaving width 4; -4, -2
    // move to 0, 0, leaving 6 x 10. 54 + 10 and 20 + 12 end exactly at the edges and pass
    // untouched. A region wholly off the page drops just that glyph. Each change gives one log
    // line naming the description's path.
    struct {
        const char* name;
        const char* a_line;
        bool defined;
        GlyphRegion region;
        const char* logged;  // expected in the one log line; null: no line
    } const cases[] = {
        {"inside", "Char=41,0,0,10,12,1,2", true, {0, 0, 10, 12}, nullptr},
        {"touching the far corner", "Char=41,54,20,10,12,1,2", true, {54, 20, 10, 12}, nullptr},
        {"past the right edge", "Char=41,60,0,10,12,1,2", true, {60, 0, 4, 12}, "cut to the picture"},
        {"before the left and top edges", "Char=41,-4,-2,10,12,1,2", true, {0, 0, 6, 10}, "cut to the picture"},
        {"wholly outside", "Char=41,100,40,10,12,1,2", false, {}, "left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearLog();
        // Each case rewrites the same file after clearing the log, so messages belong to this load
        // only.
        const std::string path = Write("moved.fnt", std::string("[HGEFONT]\nBitmap=glyphs.png\n") + c.a_line +
                                                        "\nChar=42,10,0,8,12,0,1\n;\n");
        hgeFont font(path.c_str());
        ASSERT_EQ(font.GetSprite('A') != nullptr, c.defined);
        if (c.defined) {
            const GlyphRegion r = RegionOf(font.GetSprite('A'));
            EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}),
                      (std::vector<float>{c.region.x, c.region.y, c.region.w, c.region.h}));
        }
        // The other glyph is untouched and every quad of the text reads inside the picture.
        ASSERT_NE(font.GetSprite('B'), nullptr);
        EXPECT_EQ(RegionOf(font.GetSprite('B')).x, 10);
        const auto quads = Frame([&] { font.Render(0, 0, HGETEXT_LEFT, "AB"); });
        // Without A, only B's quad is drawn.
        ASSERT_EQ(quads.size(), c.defined ? 2u : 1u);
        for (const auto& q : quads) {
            for (const hgeVertex& v : q.v) {
                // Every texture coordinate stays within 0 and 1, so no glyph samples outside its
                // page.
                EXPECT_TRUE(v.tx >= 0 && v.tx <= 1 && v.ty >= 0 && v.ty <= 1) << v.tx << "," << v.ty;
            }
        }
        if (c.logged) {
            ASSERT_EQ(headless::Log().size(), 1u);
            EXPECT_NE(headless::Log()[0].find(path), std::string::npos) << headless::Log()[0];
            EXPECT_TRUE(LogHas(c.logged)) << headless::Log()[0];
        } else {
            EXPECT_TRUE(headless::Log().empty());
        }
    }
}

TEST_F(ToolkitTest, PicturePathsStayInsideTheDataFolder) {
    fs::copy_file(kFonts + "glyphs.png", scratch / "glyphs.png");
    // A name holding two dots in a row, which must not be taken for a parent-folder step.
    fs::copy_file(kFonts + "glyphs.png", scratch / "two..dots.png");
    struct {
        const char* name;
        const char* picture;
        bool refused;
    } const cases[] = {
        {"climbing to a device", "../../../../../../../../dev/zero", true},
        {"absolute", "/dev/zero", true},
        {"climbing out after a folder", "sub/../../glyphs.png", true},
        {"climbing with backslashes", "..\\..\\glyphs.png", true},
        {"a drive letter", "C:\\glyphs.png", true},
        {"dots inside a name", "two..dots.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearLog();
        // Pages before and after the refused one still load, with their glyphs.
        const std::string path =
            Write("pages.fnt", std::string("[HGEFONT]\nBitmap=glyphs.png\nChar=41,0,0,10,12,1,2\nBitmap=") +
                                   c.picture + "\nChar=42,10,0,8,12,0,1\nBitmap=glyphs.png\nChar=43,20,0,8,12,0,1\n;\n");
        // Glyph A sits on the first page, B on the page under test and C on a third page after it.
        hgeFont font(path.c_str());
        ASSERT_NE(font.GetSprite('A'), nullptr);
        ASSERT_NE(font.GetSprite('C'), nullptr);
        EXPECT_NE(font.GetSprite('A')->GetTexture(), 0u);
        EXPECT_NE(font.GetSprite('C')->GetTexture(), 0u);
        // A refused picture drops only the Char lines under it; the next Bitmap line starts a new
        // page, and C loads there.
        EXPECT_EQ(font.GetSprite('B') == nullptr, c.refused);
        if (c.refused) {
            // One log line for the refused picture, quoting its name as written.
            ASSERT_EQ(headless::Log().size(), 1u);
            EXPECT_TRUE(LogHas(std::string("picture ") + c.picture + " lies outside the data folder"))
                << headless::Log()[0];
        } else {
            EXPECT_TRUE(headless::Log().empty());
        }
    }
}

}  // namespace
