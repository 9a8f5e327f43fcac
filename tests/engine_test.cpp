// The engine core over the headless backend: references, batching, loading, input, random numbers, the
// frame counter, the loop and the headless rasteriser.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend.h"
#include "engine_internal.h"
#include "frame_limiter.h"
#include "headless.h"
#include "headless_engine_test.h"
#include "hge.h"
#include "screen_fit.h"
#include "sdl_draw.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using test_files::ReadFile;
using test_files::WritePng;

// A started headless engine on a 64 x 48 screen, released at the end of the test.
class EngineTest : public HeadlessEngineTest {
protected:
    EngineTest() : HeadlessEngineTest(64, 48) {}

    // Writes the bytes verbatim in binary mode, so the "\r\n\x1a" inside a PNG signature reaches
    // the disk unchanged. The temporary stream is closed at the end of its statement, so the file
    // is complete before the path is returned and read.
    std::string WriteScratch(const std::string& name, const std::string& bytes) const {
        const fs::path path = scratch / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

// A quad whose four corners carry `marker` in x, so that the recorded order can be read back.
hgeQuad MarkedQuad(float marker, HTEXTURE tex, int blend = BLEND_COLORMUL_ALPHA) {
    hgeQuad quad{};
    // Every corner carries the marker in x, so v[0].x of a recorded quad gives its call index
    // whichever corner the backend keeps first.
    for (hgeVertex& v : quad.v) v = {marker, 0, 0.5f, 0xFFFFFFFF, 0, 0};
    quad.tex = tex;
    quad.blend = blend;
    return quad;
}

// Corners run clockwise from the top left, with texture coordinates spanning 0 to 1. The colour is
// ARGB, so 0xFFFF0000 is opaque red. tex is 0 unless the caller sets it afterwards, as
// SavedFrameShowsWhatWasDrawn does.
hgeQuad FilledQuad(float x0, float y0, float x1, float y1, std::uint32_t colour) {
    hgeQuad quad{};
    quad.v[0] = {x0, y0, 0.5f, colour, 0, 0};
    quad.v[1] = {x1, y0, 0.5f, colour, 1, 0};
    quad.v[2] = {x1, y1, 0.5f, colour, 1, 1};
    quad.v[3] = {x0, y1, 0.5f, colour, 0, 1};
    quad.tex = 0;
    quad.blend = BLEND_COLORMUL_ALPHA;
    return quad;
}

TEST(EngineReferences, EveryCreateSharesOneEngineUntilTheLastRelease) {
    // Each test that creates its own engine installs the headless backend first. The one-line log
    // checks below rely on each install starting with an empty log.
    headless::Install();
    HGE* first = hgeCreate(HGE_VERSION);
    HGE* second = hgeCreate(HGE_VERSION);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(engine::EngineReferences(), 2);

    // The width is set through the first handle and read through the second. After the first
    // Release this shows both names point at one object that is still alive.
    first->System_SetState(HGE_SCREENWIDTH, 1024);
    first->Release();
    EXPECT_EQ(engine::EngineReferences(), 1);
    EXPECT_EQ(second->System_GetState(HGE_SCREENWIDTH), 1024) << "the engine must outlive the first Release";

    second->Release();
    EXPECT_EQ(engine::EngineReferences(), 0);

    // A fresh engine starts from the defaults again.
    HGE* fresh = hgeCreate(HGE_VERSION);
    // 800 is the default width, so the 1024 set earlier did not survive the count reaching zero.
    EXPECT_EQ(fresh->System_GetState(HGE_SCREENWIDTH), 800);
    fresh->Release();
    EXPECT_EQ(engine::EngineReferences(), 0);
}

TEST(EngineReferences, WrongVersionGivesNullAndSaysSo) {
    // Each of these four values must differ from HGE_VERSION. Each gives null, takes no reference
    // and logs exactly one line.
    for (const int version : {0, 0x150, 0x161, -1}) {
        headless::Install();
        EXPECT_EQ(hgeCreate(version), nullptr) << version;
        EXPECT_EQ(engine::EngineReferences(), 0) << version;
        ASSERT_EQ(headless::Log().size(), 1u) << version;
        EXPECT_NE(headless::Log()[0].find("version"), std::string::npos);
    }
}

TEST_F(EngineTest, BatchesKeepDrawOrderAndSplitOnTextureAndBlend) {
    struct Step {
        HTEXTURE tex;
        int blend;
        bool clear_before;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int draw_calls;
    };
    // Draw calls count runs of equal texture and blend. For "texture change", textures 5, 6, 6, 5
    // form the runs 5 | 6 6 | 5, which is 3 calls. For "no texture", 0, 0, 7 gives 2 calls. For
    // "clear in between", the clear before the second quad splits 5 | 5 5 into 2 calls even though
    // nothing else changes.
    const Case cases[] = {
        {"one texture", {{5, 2, false}, {5, 2, false}, {5, 2, false}}, 1},
        {"texture change", {{5, 2, false}, {6, 2, false}, {6, 2, false}, {5, 2, false}}, 3},
        {"blend change", {{5, 2, false}, {5, 0, false}, {5, 2, false}}, 3},
        {"no texture", {{0, 2, false}, {0, 2, false}, {7, 2, false}}, 2},
        {"clear in between", {{5, 2, false}, {5, 2, true}, {5, 2, false}}, 2},
        {"empty frame", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a whole scene of its own, and FrameQuads and FrameDrawCalls describe only
        // the last EndScene.
        ASSERT_TRUE(hge->Gfx_BeginScene(0));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i].clear_before) hge->Gfx_Clear(0xFF000000);
            const hgeQuad quad = MarkedQuad(static_cast<float>(i), c.steps[i].tex, c.steps[i].blend);
            hge->Gfx_RenderQuad(&quad);
        }
        hge->Gfx_EndScene();

        const auto& quads = headless::FrameQuads();
        ASSERT_EQ(quads.size(), c.steps.size());
        for (std::size_t i = 0; i < quads.size(); ++i) {
            // Since the marker equals the step index, the recorded quads must come back in call
            // order even when batches split.
            EXPECT_EQ(quads[i].v[0].x, static_cast<float>(i)) << "quad " << i << " out of order";
            EXPECT_EQ(quads[i].tex, c.steps[i].tex);
            EXPECT_EQ(quads[i].blend, c.steps[i].blend);
        }
        EXPECT_EQ(headless::FrameDrawCalls(), c.draw_calls);
        // The engine's own frame statistics must agree with what the backend counted: the same
        // number of calls and one quad per step.
        EXPECT_EQ(engine::LastFrameStats().draw_calls, c.draw_calls);
        EXPECT_EQ(engine::LastFrameStats().quads, static_cast<int>(c.steps.size()));
    }
}

TEST_F(EngineTest, QuadsReachTheBackendOnlyAtEndScene) {
    hge->Gfx_BeginScene(0);
    const hgeQuad quad = MarkedQuad(1, 3);
    hge->Gfx_RenderQuad(&quad);
    hge->Gfx_RenderQuad(&quad);
    // Before EndScene the backend has seen neither quads nor a presented frame: RenderQuad only
    // queues.
    EXPECT_TRUE(headless::FrameQuads().empty());
    EXPECT_EQ(headless::FramesPresented(), 0);
    hge->Gfx_EndScene();
    EXPECT_EQ(headless::FrameQuads().size(), 2u);
    EXPECT_EQ(headless::FramesPresented(), 1);

    // Outside a scene nothing is recorded, and the next frame starts empty.
    hge->Gfx_RenderQuad(&quad);
    // The quad above was given with no scene open. The empty scene that follows must record
    // nothing, so the stray quad was dropped rather than carried into the next frame.
    hge->Gfx_BeginScene(0);
    hge->Gfx_EndScene();
    EXPECT_TRUE(headless::FrameQuads().empty());
}

TEST_F(EngineTest, UnreadablePicturesGiveZeroAndOneLogLineNamingFileAndReason) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;  // expected in the log line
    };
    // An empty reason matches any line, because find("") returns 0 and never npos. For those cases
    // only the length check after the file name requires some reason text. "No such file" is the
    // system's wording for a missing path.
    const Case cases[] = {
        {"missing", (scratch / "no_such_picture.png").string(), "No such file"},
        {"corrupt", WriteScratch("corrupt.png", "\x89PNG\r\n\x1a\n this is not really a picture"), ""},
        {"not a picture", WriteScratch("notes.png", "just some words"), ""},
        {"empty", WriteScratch("empty.png", ""), "empty"},
        {"directory", scratch.string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearLog();
        EXPECT_EQ(hge->Texture_Load(c.path.c_str(), 0, false), 0u);
        // Exactly one line per refusal: neither silence nor a repeated message.
        ASSERT_EQ(headless::Log().size(), 1u);
        const std::string& line = headless::Log()[0];
        EXPECT_NE(line.find(c.path), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // A reason follows the file name.
        EXPECT_GT(line.size(), line.find(c.path) + c.path.size() + 2) << line;
    }
}

// A backend that wants the twice-size pictures gets name@2x.png where it is exactly twice the picture;
// the game sees the 1x size whatever the backend got. Anything else falls back to the 1x picture.
TEST_F(EngineTest, TwiceSizePictureGoesToTheBackendWhereItFits) {
    fs::create_directories(scratch / "v1.2");
    struct Case {
        const char* name;
        std::string path;  // the 1x picture, 3 x 2 red
        bool want;
        bool from_memory;
        int uploaded_width;  // 6: the 2x picture went up
        const char* log;     // in the one log line, or "" for none
    };
    // The 1x picture is 3 x 2 red, and its twin is 6 x 4 blue in RGBA order. The colour of the
    // first uploaded pixel therefore shows which file the backend got.
    const std::string red = WritePng(scratch / "fits.png", 3, 2, 0xFF0000FF);
    WritePng(scratch / "fits@2x.png", 6, 4, 0x0000FFFF);
    // "bare" has no extension, so its twin is "bare@2x" and it goes up at 6 wide. A twin of 5 x 4
    // or 3 x 2 is not exactly twice 3 x 2, so it is refused with a line naming both sizes. A twin
    // that does not decode is named in the log. A picture from memory has no file name to derive a
    // twin from, so it stays at 1x.
    const Case cases[] = {
        {"twin that fits", red, true, false, 6, ""},
        {"backend wants 1x", red, false, false, 3, ""},
        {"picture in memory", red, true, true, 3, ""},
        {"no twin", WritePng(scratch / "alone.png", 3, 2, 0xFF0000FF), true, false, 3, ""},
        {"dot in the folder, none in the name", WritePng(scratch / "v1.2/plain", 3, 2, 0xFF0000FF), true, false, 3, ""},
        {"twin of a name without extension", WritePng(scratch / "bare", 3, 2, 0xFF0000FF), true, false, 6, ""},
        {"twin 5 x 4", WritePng(scratch / "odd.png", 3, 2, 0xFF0000FF), true, false, 3, "5x4, not twice the 3x2"},
        {"twin 3 x 2", WritePng(scratch / "same.png", 3, 2, 0xFF0000FF), true, false, 3, "3x2, not twice the 3x2"},
        {"twin not a picture", WritePng(scratch / "broken.png", 3, 2, 0xFF0000FF), true, false, 3, "broken@2x.png"},
    };
    // All the twins are written after the table, which created their 1x partners, and before any
    // load, so every case finds its files in place.
    fs::create_directories(scratch / "v1@2x.2");
    WritePng(scratch / "v1@2x.2/plain", 6, 4, 0x0000FFFF);
    WritePng(scratch / "bare@2x", 6, 4, 0x0000FFFF);
    WritePng(scratch / "odd@2x.png", 5, 4, 0x0000FFFF);
    WritePng(scratch / "same@2x.png", 3, 2, 0x0000FFFF);
    WriteScratch("broken@2x.png", "\x89PNG\r\n\x1a\n not really");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearLog();
        // Each case sets whether the backend asks for twice-size art, since the setting persists
        // from the case before.
        headless::WantDoubleArt(c.want);
        // The memory case reads the 1x bytes into a string that outlives the Texture_Load call.
        // File cases leave it empty.
        const std::string bytes = c.from_memory ? ReadFile(c.path) : std::string();
        const HTEXTURE tex =
            c.from_memory ? hge->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false)
                          : hge->Texture_Load(c.path.c_str(), 0, false);
        ASSERT_NE(tex, 0u);
        // Whatever went to the backend, the game is told the 1x size of 3 x 2.
        EXPECT_EQ(hge->Texture_GetWidth(tex, false), 3);
        EXPECT_EQ(hge->Texture_GetHeight(tex, false), 2);
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(headless::TexturePixels(tex, &width, &height, &rgba));
        EXPECT_EQ(width, c.uploaded_width);
        // The height follows the width in the 3:2 ratio: 6 gives 4 and 3 gives 2.
        EXPECT_EQ(height, c.uploaded_width / 3 * 2);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(width * height * 4));
        // Red 1x, blue 2x.
        EXPECT_EQ(rgba[0], c.uploaded_width == 6 ? 0 : 255);
        EXPECT_EQ(rgba[2], c.uploaded_width == 6 ? 255 : 0);
        if (*c.log) {
            ASSERT_EQ(headless::Log().size(), 1u);
            EXPECT_NE(headless::Log()[0].find(c.log), std::string::npos) << headless::Log()[0];
            EXPECT_NE(headless::Log()[0].find(c.path), std::string::npos) << headless::Log()[0];
        } else {
            // The message after << is built only when the expectation fails, and then the log is
            // not empty, so [0] exists.
            EXPECT_TRUE(headless::Log().empty()) << headless::Log()[0];
        }
        // Freed at the end of each case, so the next case loads fresh rather than meeting a
        // texture from before.
        hge->Texture_Free(tex);
    }
}

// The rasteriser samples in normalised texture coordinates, so a 2x texture draws what its 1x picture does.
TEST_F(EngineTest, RasteriserDrawsATwiceSizeTextureLikeItsPicture) {
    // 2 x 1: red then green; its twin 4 x 2 holds the same halves.
    const std::string one = WritePng(scratch / "halves.png", 2, 1, 0xFF0000FF);
    {
        // In RGBA8888 red sits in the top byte, so 0xFF0000FF is opaque red and 0x00FF00FF opaque
        // green. The right half, columns 2 and 3, becomes green.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA8888);
        SDL_FillRect(surface, nullptr, 0xFF0000FF);
        const SDL_Rect right{2, 0, 2, 2};
        SDL_FillRect(surface, &right, 0x00FF00FF);
        IMG_SavePNG(surface, (scratch / "halves@2x.png").string().c_str());
        // This overwrites the plain red 1x file written above with the same two halves at one
        // pixel each. Both pictures then show identical content at different sizes.
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA8888);
        SDL_FillRect(small, nullptr, 0xFF0000FF);
        const SDL_Rect right_one{1, 0, 1, 1};
        SDL_FillRect(small, &right_one, 0x00FF00FF);
        IMG_SavePNG(small, one.c_str());
        SDL_FreeSurface(small);
        SDL_FreeSurface(surface);
    }
    std::vector<std::string> pictures;
    for (const bool twice : {false, true}) {
        headless::WantDoubleArt(twice);
        const HTEXTURE tex = hge->Texture_Load(one.c_str(), 0, false);
        ASSERT_NE(tex, 0u);
        hgeQuad quad{};
        // The quad spans x 8 to 40 and y 8 to 24 over the full texture. That puts the red half at
        // x 8 to 24 and the green half at x 24 to 40.
        quad.v[0] = {8, 8, 0.5f, 0xFFFFFFFF, 0, 0};
        quad.v[1] = {40, 8, 0.5f, 0xFFFFFFFF, 1, 0};
        quad.v[2] = {40, 24, 0.5f, 0xFFFFFFFF, 1, 1};
        quad.v[3] = {8, 24, 0.5f, 0xFFFFFFFF, 0, 1};
        quad.tex = tex;
        quad.blend = BLEND_COLORMUL_ALPHA;
        hge->Gfx_BeginScene(0);
        hge->Gfx_Clear(0xFF000000);
        hge->Gfx_RenderQuad(&quad);
        hge->Gfx_EndScene();
        const std::string path = (scratch / (twice ? "two.png" : "one.png")).string();
        std::string error;
        ASSERT_TRUE(headless::SaveFramePng(path.c_str(), &error)) << error;
        pictures.push_back(ReadFile(path));
        hge->Texture_Free(tex);
    }
    // The saved frames are compared byte for byte, so sampling the 4 x 2 texture must give exactly
    // the pixels of the 2 x 1 one.
    EXPECT_EQ(pictures[0], pictures[1]);
    // And the picture is the quad in its two colours, not a blank frame; drawn at twice the size, the same
    // in twice the pixels.
    std::string error;
    const std::string doubled = (scratch / "two-doubled.png").string();
    // A scale of 2 saves the frame at 128 x 96, as the size checks below expect.
    ASSERT_TRUE(headless::SaveFramePng(doubled.c_str(), &error, 2)) << error;
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        SDL_Surface* drawn = IMG_Load(scale == 1 ? (scratch / "two.png").string().c_str() : doubled.c_str());
        ASSERT_NE(drawn, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        EXPECT_EQ(rgba->w, 64 * scale);
        EXPECT_EQ(rgba->h, 48 * scale);
        const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
        // Maps a 64 x 48 frame position to the top-left of its block in the scaled image: at scale
        // 2, (39, 23) reads pixel (78, 46).
        const auto at = [&](int x, int y) { return px + y * scale * rgba->pitch + x * scale * 4; };
        // (9, 9) and (39, 23) lie just inside the quad's corners. (7, 7) and (41, 16) lie just
        // outside it, where the black clear shows.
        EXPECT_EQ(at(9, 9)[0], 255);    // left half red, to its corner
        EXPECT_EQ(at(39, 23)[1], 255);  // right half green
        EXPECT_EQ(at(7, 7)[0], 0);      // outside the quad: the clear colour
        EXPECT_EQ(at(41, 16)[1], 0);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(drawn);
    }
}

TEST_F(EngineTest, PicturesLoadFromFileAndMemoryWithTheirSize) {
    const std::string path = WritePng(scratch / "green.png", 27, 13, 0x00FF00FF);
    const HTEXTURE from_file = hge->Texture_Load(path.c_str(), 0, false);
    ASSERT_NE(from_file, 0u);
    EXPECT_EQ(hge->Texture_GetWidth(from_file, false), 27);
    EXPECT_EQ(hge->Texture_GetHeight(from_file, false), 13);

    std::uint32_t size = 0;
    void* bytes = hge->Resource_Load(path.c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    // The resource holds the whole file, so its size matches the size on disk.
    EXPECT_EQ(size, fs::file_size(path));
    const HTEXTURE from_memory = hge->Texture_Load(static_cast<const char*>(bytes), size, false);
    // The bytes are freed before the handle is checked, so the texture must not depend on them
    // once Texture_Load has returned.
    hge->Resource_Free(bytes);
    ASSERT_NE(from_memory, 0u);
    // A second load of the same picture gives a new handle, not the one from the file.
    EXPECT_NE(from_memory, from_file);
    EXPECT_EQ(hge->Texture_GetWidth(from_memory, false), 27);

    hge->Texture_Free(from_file);
    // After freeing, the old handle reads as width 0, the same as handle 0 on the next line.
    // Nothing in this test may log.
    EXPECT_EQ(hge->Texture_GetWidth(from_file, false), 0) << "a freed handle is unknown";
    EXPECT_EQ(hge->Texture_GetHeight(0, false), 0);
    EXPECT_TRUE(headless::Log().empty());
}

TEST_F(EngineTest, ResourceLoadOfMissingFileGivesNull) {
    std::uint32_t size = 1234;
    const std::string path = (scratch / "missing.dat").string();
    EXPECT_EQ(hge->Resource_Load(path.c_str(), &size), nullptr);
    EXPECT_EQ(size, 1234u) << "size is left alone on failure";
    ASSERT_EQ(headless::Log().size(), 1u);
    EXPECT_NE(headless::Log()[0].find(path), std::string::npos);

    // An empty file is a resource of 0 bytes, not a failure.
    const std::string empty = WriteScratch("empty.dat", "");
    // Null is kept for failure: an empty file gives a non-null block and sets size to 0.
    void* data = hge->Resource_Load(empty.c_str(), &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    hge->Resource_Free(data);
    hge->Resource_Free(nullptr);  // unknown pointers are ignored
}

// What the frame functions of the loop tests saw.
std::vector<std::string> g_calls;
std::vector<int> g_keys;
// Frame functions take no argument, so the engine and what they observe are passed through these
// globals.
HGE* g_hge = nullptr;

// The key is read twice in each frame. Both reads must match, so reading does not consume the key
// within its frame. Returning false keeps the loop going.
bool RecordKeys() {
    g_keys.push_back(g_hge->Input_GetKey());
    g_keys.push_back(g_hge->Input_GetKey());
    return false;
}

// Expected per frame: the click in the first; 0 in the second, where nothing new went down; space
// in the third. In the fourth, space then the click both go down and the click is reported.
TEST_F(EngineTest, KeyIsSeenInTheFrameItWentDownOnly) {
    g_hge = hge;
    g_keys.clear();
    hge->System_SetState(HGE_FRAMEFUNC, RecordKeys);
    headless::PressKey(HGEK_LBUTTON);
    headless::RunFrame();
    headless::RunFrame();
    headless::PressKey(HGEK_SPACE);
    headless::RunFrame();
    // A key that went down before the click in the same frame does not hide the click.
    headless::PressKey(HGEK_SPACE);
    headless::PressKey(HGEK_LBUTTON);
    headless::RunFrame();
    EXPECT_EQ(g_keys, (std::vector<int>{HGEK_LBUTTON, HGEK_LBUTTON, 0, 0, HGEK_SPACE, HGEK_SPACE,
                                        HGEK_LBUTTON, HGEK_LBUTTON}));
}

TEST_F(EngineTest, MouseCarriesOverBetweenFrames) {
    // One mouse position is set before the first frame and no new one before the second. The
    // position must persist across frames, and Input_GetMousePos must accept null for y.
    headless::SetMouse(12.5f, 40);
    headless::RunFrame();
    float x = 0, y = 0;
    hge->Input_GetMousePos(&x, &y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 40);
    headless::RunFrame();
    hge->Input_GetMousePos(&x, nullptr);
    EXPECT_EQ(x, 12.5f);
}

TEST_F(EngineTest, RandomIntStaysInRangeAndReachesBothEnds) {
    struct Range {
        int min, max;
    };
    for (const Range r : {Range{1, 7}, Range{-3, 3}, Range{0, 1}, Range{5, 5}, Range{9, 2}}) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max);
        // For the reversed range {9, 2} the bounds are 2 and 9. Only the first argument, 9, is
        // required to appear, because the max check is skipped when max < min. {5, 5} must give 5
        // every time.
        const int low = std::min(r.min, r.max), high = r.max < r.min ? r.min : r.max;
        bool saw_min = false, saw_max = false;
        for (int i = 0; i < 2000; ++i) {
            const int value = hge->Random_Int(r.min, r.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            saw_min |= value == r.min;
            saw_max |= value == r.max;
        }
        EXPECT_TRUE(saw_min);
        if (r.max >= r.min) {
            EXPECT_TRUE(saw_max);
        }
    }
}

TEST_F(EngineTest, RandomIntFollowsTheScriptThenTheSeed) {
    // Scripted values come out one per call, in order and regardless of the range asked for, until
    // the three are used up.
    headless::ScriptRandom({4, 1, 7});
    EXPECT_EQ(headless::ScriptedRandomLeft(), 3u);
    EXPECT_EQ(hge->Random_Int(1, 7), 4);
    EXPECT_EQ(hge->Random_Int(1, 7), 1);
    EXPECT_EQ(hge->Random_Int(-100, 100), 7);
    EXPECT_EQ(headless::ScriptedRandomLeft(), 0u);

    std::vector<int> first, second;
    // The same seed must give the same 50 values, once no script is left to override them.
    engine::SeedRandom(42);
    for (int i = 0; i < 50; ++i) first.push_back(hge->Random_Int(0, 1000));
    engine::SeedRandom(42);
    for (int i = 0; i < 50; ++i) second.push_back(hge->Random_Int(0, 1000));
    EXPECT_EQ(first, second);

    // Seeding drops what is left of a script.
    headless::ScriptRandom({99});
    // The 99 left in the script is dropped by the seed, so the next value is the seeded sequence's
    // first value again.
    engine::SeedRandom(42);
    EXPECT_EQ(hge->Random_Int(0, 1000), first[0]);
}

// Never ends the loop by itself. Only the frame limit or a quit request stops System_Start.
bool NeverDone() {
    return false;
}

TEST_F(EngineTest, FpsCountsTheFramesOfTheLastSecondOnTheVirtualClock) {
    struct Case {
        std::int64_t step_ms;
        int fps;
    };
    for (const Case c : {Case{10, 100}, Case{20, 50}, Case{40, 25}, Case{1000, 1}}) {
        SCOPED_TRACE(c.step_ms);
        // Each case restarts the engine at clock 0, so the one-second window starts with the
        // clock.
        headless::SetClock(0);
        hge->System_Shutdown();  // restart so the counter starts with the clock
        ASSERT_TRUE(hge->System_Initiate());
        hge->System_SetState(HGE_FRAMEFUNC, NeverDone);
        headless::SetFrameStep(c.step_ms);
        // With a 10 ms step this allows 100 frames, all inside the first second. A count taken
        // then would be 0, since no second has closed yet.
        headless::SetFrameLimit(static_cast<int>(1000 / c.step_ms));  // frames of the first second
        hge->System_Start();
        EXPECT_EQ(hge->Timer_GetFPS(), 0) << "no second has passed yet";
        // One more frame reaches the next second and closes the count. For 10 ms that is 100, for
        // 40 ms 25, and for 1000 ms the single frame of the first second gives 1.
        headless::SetFrameLimit(1);  // the first frame of the next second closes the count
        hge->System_Start();
        EXPECT_EQ(hge->Timer_GetFPS(), c.fps);
    }

    // A stall longer than a second reads 0 until a whole second has been counted again.
    headless::SetFrameStep(0);
    // A 2500 ms gap spans more than a whole second, so the count reads 0, not a stale value.
    headless::AdvanceClock(2500);
    headless::RunFrame();
    EXPECT_EQ(hge->Timer_GetFPS(), 0);
    headless::AdvanceClock(10);
    headless::SetFrameStep(10);
    headless::SetFrameLimit(100);
    // 100 further frames at 10 ms must fill a counted second again and read 100.
    hge->System_Start();
    EXPECT_EQ(hge->Timer_GetFPS(), 100);
}

TEST(EngineStart, InitiateFailureReturnsFalseWithOneLogLine) {
    headless::Install();
    // The next System_Initiate is made to fail. Its one log line must mention the window.
    headless::FailInitiate(true);
    HGE* hge = hgeCreate(HGE_VERSION);
    EXPECT_FALSE(hge->System_Initiate());
    EXPECT_TRUE(engine::InitiateFailed());
    ASSERT_EQ(headless::Log().size(), 1u);
    EXPECT_NE(headless::Log()[0].find("window"), std::string::npos) << headless::Log()[0];

    // Nothing else works without a started engine, and nothing crashes.
    EXPECT_FALSE(hge->System_Start());
    EXPECT_FALSE(hge->Gfx_BeginScene(0));
    EXPECT_EQ(hge->Texture_Load("Images/B3_rocket.png", 0, false), 0u);

    headless::FailInitiate(false);
    // The same engine object can be started once the failure is turned off, and the failed flag
    // clears.
    EXPECT_TRUE(hge->System_Initiate());
    EXPECT_FALSE(engine::InitiateFailed());
    hge->System_Shutdown();
    hge->Release();
}

int g_frames_left = 0;
// Counts down once per frame and ends the loop on reaching zero: starting at 5 gives five calls.
bool CountDown() {
    g_calls.push_back("count");
    return --g_frames_left == 0;
}

TEST_F(EngineTest, StartRunsUntilTheFrameFunctionReturnsTrue) {
    g_calls.clear();
    g_frames_left = 5;
    hge->System_SetState(HGE_FRAMEFUNC, CountDown);
    EXPECT_TRUE(hge->System_Start());
    EXPECT_EQ(g_calls.size(), 5u);

    // A closed window ends the loop before the frame function runs again.
    g_calls.clear();
    g_frames_left = 100;
    // The hook runs before each frame with its number. A quit requested before frame 3 leaves
    // three counted frames, so the frame function does not run after the quit.
    headless::SetBeforeFrame([](int frame) {
        if (frame == 3) headless::RequestQuit();
    });
    EXPECT_TRUE(hge->System_Start());
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST(EngineStart, StartWithoutFrameFunctionOrInitiateFails) {
    headless::Install();
    HGE* hge = hgeCreate(HGE_VERSION);
    // The frame function is set first, so the first refusal is for the missing Initiate. Each
    // refusal adds one log line.
    hge->System_SetState(HGE_FRAMEFUNC, NeverDone);
    EXPECT_FALSE(hge->System_Start());
    EXPECT_EQ(headless::Log().size(), 1u);
    ASSERT_TRUE(hge->System_Initiate());
    // The cast picks the callback overload of System_SetState for the null pointer. A started
    // engine with no frame function must still refuse to start.
    hge->System_SetState(HGE_FRAMEFUNC, static_cast<hgeCallback>(nullptr));
    EXPECT_FALSE(hge->System_Start());
    EXPECT_EQ(headless::Log().size(), 2u);
    hge->System_Shutdown();
    hge->Release();
}

// Declared ahead because FirstFrame installs it.
bool SecondFrame();
bool FirstFrame() {
    g_calls.push_back("first");
    // The change takes effect only from the next frame. The rest of this call still runs, which
    // "first after the change" records.
    g_hge->System_SetState(HGE_FRAMEFUNC, SecondFrame);
    g_calls.push_back("first after the change");
    return false;
}
bool SecondFrame() {
    g_calls.push_back("second");
    // Calls are recorded through g_calls, whose size reaches 3 after the first SecondFrame call
    // and 4 after the second. The second call ends the loop, giving exactly two "second" entries.
    return g_calls.size() >= 4;
}

TEST_F(EngineTest, FrameFunctionChangedDuringAFrameRunsFromTheNextFrame) {
    g_hge = hge;
    g_calls.clear();
    hge->System_SetState(HGE_FRAMEFUNC, FirstFrame);
    EXPECT_TRUE(hge->System_Start());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "first after the change", "second", "second"}));
    // The state reports the function installed during the frame.
    EXPECT_EQ(hge->System_GetState(HGE_FRAMEFUNC), &SecondFrame);
}

TEST_F(EngineTest, SavedFrameShowsWhatWasDrawn) {
    const std::string blue = WritePng(scratch / "blue.png", 4, 4, 0x0000FFFF);
    const HTEXTURE tex = hge->Texture_Load(blue.c_str(), 0, false);
    ASSERT_NE(tex, 0u);

    hge->Gfx_BeginScene(0);
    // The white clear makes both drawn colours and the blend with the shade measurable.
    hge->Gfx_Clear(0xFFFFFFFF);
    const hgeQuad red = FilledQuad(10, 10, 30, 20, 0xFFFF0000);
    hge->Gfx_RenderQuad(&red);
    hgeQuad textured = FilledQuad(40, 30, 50, 40, 0xFFFFFFFF);
    textured.tex = tex;
    hge->Gfx_RenderQuad(&textured);
    // Half-transparent black over white gives grey.
    const hgeQuad shade = FilledQuad(0, 40, 8, 48, 0x80000000);
    hge->Gfx_RenderQuad(&shade);
    hge->Gfx_EndScene();

    const std::string png = (scratch / "frame.png").string();
    std::string error;
    ASSERT_TRUE(headless::SaveFramePng(png.c_str(), &error)) << error;

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 64);
    EXPECT_EQ(image->h, 48);
    // Packs the R, G and B bytes of an RGBA32 pixel into 0xRRGGBB for comparison with the probes.
    const auto pixel = [image](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(image->pixels) + y * image->pitch + x * 4;
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    };
    struct Probe {
        int x, y;
        std::uint32_t rgb;
    };
    // The red quad covers x 10 to 30, so (31, 15) lies just past its right edge and is still
    // white. The textured quad has white vertex colour, so its texels show unchanged blue at (45,
    // 35).
    for (const Probe probe : {Probe{20, 15, 0xFF0000}, Probe{5, 5, 0xFFFFFF}, Probe{31, 15, 0xFFFFFF},
                              Probe{45, 35, 0x0000FF}, Probe{55, 35, 0xFFFFFF}}) {
        EXPECT_EQ(pixel(probe.x, probe.y), probe.rgb) << probe.x << "," << probe.y;
    }
    const std::uint32_t grey = pixel(4, 44);
    // A tolerance of 3 allows for rounding in the blend. The next line requires red to equal blue,
    // so the pixel is grey, not tinted.
    EXPECT_NEAR(static_cast<int>(grey >> 16), 127, 3);
    EXPECT_EQ(grey >> 16, grey & 0xFF);
    SDL_FreeSurface(image);
}

TEST(ScreenFit, KeepsTheAspectCentredAndKnowsWholeScales) {
    struct Case {
        int window_w, window_h;
        engine::ScreenFit fit;
    };
    // The logical screen is 1024 x 768, and the scale is the smaller of the two ratios. For 1280 x
    // 1024, 1.25 is below 1.333, so the height is 960 and the bars are (1024 - 960) / 2 = 32. For
    // 1920 x 1080, 1080 / 768 = 1.40625, so the width is 1440 with x = 240. For 3072 x 1536 the
    // ratios are 3 and 2, so the scale is 2, the width 2048 and x 512. For 1023 x 767 the width is
    // 1022. A window of width 0 gives a scale of 1 with no width.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768, 1.0f, true}},
        {2048, 1536, {0, 0, 2048, 1536, 2.0f, true}},
        {1280, 1024, {0, 32, 1280, 960, 1.25f, false}},       // bars above and below
        {1920, 1080, {240, 0, 1440, 1080, 1.40625f, false}},  // bars left and right
        {3072, 1536, {512, 0, 2048, 1536, 2.0f, true}},       // whole scale with bars
        {1023, 767, {0, 0, 1022, 767, 767.0f / 768, false}},
        {0, 768, {0, 0, 0, 768, 1.0f, true}},  // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_w << " x " << c.window_h);
        const engine::ScreenFit fit = engine::FitScreen(c.window_w, c.window_h, 1024, 768);
        EXPECT_EQ(fit.x, c.fit.x);
        EXPECT_EQ(fit.y, c.fit.y);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
        // A float comparison, since 767 / 768 is not exactly representable.
        EXPECT_FLOAT_EQ(fit.scale, c.fit.scale);
        EXPECT_EQ(fit.whole, c.fit.whole);
    }
}

// The clear before a batch is left out only when the batch alone decides every pixel of the screen.
TEST(SdlDraw, OnlyAnOpaqueUprightQuadOverTheWholeScreenHidesTheClear) {
    // Corners top left, top right, bottom right, bottom left.
    const auto quad = [](float left, float top, float right, float bottom, std::uint32_t colour) {
        return std::vector<hgeVertex>{{left, top, 0.5f, colour, 0, 0},
                                      {right, top, 0.5f, colour, 1, 0},
                                      {right, bottom, 0.5f, colour, 1, 1},
                                      {left, bottom, 0.5f, colour, 0, 1}};
    };
    engine::DrawTexture opaque;
    opaque.linear = reinterpret_cast<SDL_Texture*>(&opaque);  // never drawn: only its presence counts
    opaque.opaque = true;
    engine::DrawTexture see_through = opaque;
    see_through.opaque = false;
    std::vector<hgeVertex> crossed = quad(0, 0, 1024, 768, 0xFFFFFFFF);
    std::swap(crossed[1], crossed[2]);  // corners out of turn: two triangles that leave gaps
    std::vector<hgeVertex> second = quad(10, 10, 20, 20, 0xFFFFFFFF);
    const std::vector<hgeVertex> whole = quad(0, 0, 1024, 768, 0xFFFFFFFF);
    // A small quad followed by a full-screen one in the same batch. Any one quad covering the
    // screen is enough.
    second.insert(second.end(), whole.begin(), whole.end());
    struct Case {
        const char* name;
        const engine::DrawTexture* texture;
        std::vector<hgeVertex> vertices;
        bool covers;
    };
    // Covering fails for one column short at 1023, for a half-pixel offset that leaves row 0
    // partly uncovered, for vertex alpha 0xFE, for a texture not marked opaque, and without a
    // texture. Overshooting every edge still covers.
    const Case cases[] = {
        {"the whole screen", &opaque, whole, true},
        {"beyond every edge", &opaque, quad(-5, -5, 1030, 770, 0xFFFFFFFF), true},
        {"the whole screen as the batch's second quad", &opaque, second, true},
        {"one column short", &opaque, quad(0, 0, 1023, 768, 0xFFFFFFFF), false},
        {"half a pixel down", &opaque, quad(0, 0.5f, 1024, 768.5f, 0xFFFFFFFF), false},
        {"a translucent vertex colour", &opaque, quad(0, 0, 1024, 768, 0xFEFFFFFF), false},
        {"a picture with translucent texels", &see_through, whole, false},
        {"no texture", nullptr, whole, false},
        {"corners out of turn", &opaque, crossed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four vertices per quad.
        const std::size_t quads = c.vertices.size() / 4;
        EXPECT_EQ(engine::SdlDraw::CoversOpaquely(c.texture, c.vertices.data(), quads, 1024, 768), c.covers);
    }
}

TEST(ScreenFit, WindowPointsMapToScreenPixelsClampedOnTheBars) {
    // This fit has scale 1.25 and 32-pixel bars above and below.
    const engine::ScreenFit fit = engine::FitScreen(1280, 1024, 1024, 768);
    struct Case {
        const char* where;
        float wx, wy, lx, ly;
    };
    // Logical x is wx / 1.25 and logical y is (wy - 32) / 1.25. For the bottom-right pixel, (1279,
    // 991) gives 1023.2 and 767.2. Inside the window, points on the bars are clamped: y 10 goes to
    // 0, and y 1010, which would give 782.4, goes to 768. Points outside the window are not
    // clamped: (-50, 500) gives (-40, 374.4).
    const Case cases[] = {
        {"centre", 640, 512, 512, 384},
        {"top left of the screen", 0, 32, 0, 0},
        {"bottom right pixel", 1279, 991, 1023.2f, 767.2f},
        {"top bar", 640, 10, 512, 0},
        {"bottom bar", 640, 1010, 512, 768},
        {"bottom bar corner", 1279, 1023, 1023.2f, 768},
        {"left of the window", -50, 500, -40, 374.4f},
        {"below the window", 1300, 2000, 1040, 1574.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Preset to -1, so outputs left untouched would fail the checks.
        float x = -1, y = -1;
        engine::WindowToLogical(fit, 1280, 1024, 1024, 768, c.wx, c.wy, &x, &y);
        EXPECT_NEAR(x, c.lx, 1e-3);
        EXPECT_NEAR(y, c.ly, 1e-3);
    }
}

TEST(FrameLimiter, WakesOnAFixedScheduleAndDropsFramesItCannotCatchUp) {
    using namespace std::chrono_literals;
    // A fixed start an hour past the clock's zero. Every step is an offset from it.
    const auto start = engine::FrameLimiter::Clock::time_point{} + 1h;
    engine::FrameLimiter limiter(50, start);  // 20 ms a frame
    ASSERT_EQ(limiter.Period(), 20ms);
    struct Step {
        const char* what;
        std::chrono::milliseconds frame_end;  // since start
        std::chrono::milliseconds wake;
    };
    // Wakes fall on multiples of 20 ms. A frame ending at 65 ms is 5 ms behind the 60 ms slot, so
    // it wakes at 60 with no sleep and keeps the schedule. One ending at 130 ms is 30 ms past the
    // 100 ms slot, more than a period behind, so the schedule restarts there, and 131 ms then
    // wakes at 150.
    const Step steps[] = {
        {"quick frame", 3ms, 20ms},
        {"quick frame", 25ms, 40ms},
        {"late frame: no sleep, schedule kept", 65ms, 60ms},
        {"back on schedule", 70ms, 80ms},
        {"more than a frame behind: fresh schedule", 130ms, 130ms},
        {"fresh schedule", 131ms, 150ms},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(limiter.Next(start + step.frame_end), start + step.wake);
    }

    // A rate of 0 falls back to the period for 60 frames a second.
    EXPECT_EQ(engine::FrameLimiter(0, start).Period(), engine::FrameLimiter(60, start).Period());
}

TEST(FrameLimiter, VsyncIsDistrustedAfterAStreakOfFastFrames) {
    using namespace std::chrono_literals;
    engine::VsyncCheck check(16ms);
    // 29 fast frames in a row still hold. A frame of 15 ms, near the 16 ms period, resets the
    // streak. The 30th fast frame in a row breaks the check.
    for (int i = 0; i < 29; ++i) ASSERT_TRUE(check.Holds(1ms)) << i;
    EXPECT_TRUE(check.Holds(15ms)) << "a frame near the period ends the streak";
    for (int i = 0; i < 29; ++i) ASSERT_TRUE(check.Holds(2ms)) << i;
    EXPECT_FALSE(check.Holds(2ms));
}

// The automatic switch to the cheaper scaled copy: only after whole seconds under 60 frames a second in a
// row, never from one slow second, and not from the gaps of a pause.
TEST(FrameLimiter, SlowFramesAreReportedAfterAFewSlowSecondsInARow) {
    using namespace std::chrono_literals;
    using Clock = engine::FrameLimiter::Clock;
    struct Case {
        const char* name;
        std::vector<Clock::duration> seconds_of;  // the interval between frames, one entry per second
        bool reported;
    };
    const Case cases[] = {
        {"60 a second", {16667us, 16667us, 16667us, 16667us, 16667us}, false},
        {"58 a second is jitter", {17200us, 17200us, 17200us, 17200us, 17200us}, false},
        {"40 a second", {25ms, 25ms, 25ms, 25ms, 25ms}, true},
        {"slow seconds broken by a fast one", {25ms, 25ms, 16667us, 25ms, 25ms}, false},
        {"a pause between slow seconds", {25ms, 25ms, 2s, 25ms, 25ms}, false},
    };
    for (const Case& c : cases) {
        engine::SlowFrames watch(60);
        Clock::time_point now = Clock::time_point{} + 1h;
        // The first frame, at the start time, begins the watch. Reported stays set once any frame
        // reports.
        bool reported = watch.Presented(now);
        for (const Clock::duration interval : c.seconds_of) {
            // A gap of a second or more is a single frame after a pause, not a second filled with
            // frames.
            if (interval >= 1s) {
                now += interval;
                reported |= watch.Presented(now);
                continue;
            }
            // Otherwise one second is filled with frames at the interval: 25 ms gives 40 frames in
            // that second and 16667 us gives 60.
            for (Clock::duration spent{}; spent < 1s; spent += interval) {
                now += interval;
                reported |= watch.Presented(now);
            }
        }
        // Five slow seconds in a row are reported. Two slow seconds on either side of a fast one
        // or a pause are not.
        EXPECT_EQ(reported, c.reported) << c.name;
    }
}

TEST(RenderMode, NamesParseBothWaysAndAnythingElseIsRefused) {
    for (const engine::RenderMode mode : {engine::RenderMode::kAuto, engine::RenderMode::kSharp,
                                          engine::RenderMode::kSmooth, engine::RenderMode::kFast}) {
        engine::RenderMode parsed = engine::RenderMode::kAuto;
        // Every mode's name must parse back to that mode.
        ASSERT_TRUE(engine::ParseRenderMode(engine::RenderModeName(mode), &parsed));
        EXPECT_EQ(parsed, mode);
    }
    // Parsing is exact: case, a trailing space or extra characters all refuse the name, as does
    // the empty string.
    for (const char* bad : {"", "Sharp", "fast ", "2x", "autox"}) {
        // Preset to kFast so that a refused name visibly leaves the mode unchanged.
        engine::RenderMode parsed = engine::RenderMode::kFast;
        EXPECT_FALSE(engine::ParseRenderMode(bad, &parsed)) << bad;
        EXPECT_EQ(parsed, engine::RenderMode::kFast) << "a refused name leaves the mode alone";
    }
}

}  // namespace
