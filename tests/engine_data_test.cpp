// Data files the engine must not trust: pictures that are not PNG or are too large, files that are not
// regular (FIFOs, devices behind symbolic links, directories) or too long, and quads that read outside
// their picture. Each is refused or repaired with one log line, never a crash, hang or lost frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend.h"
#include "data_file.h"
#include "headless.h"
#include "headless_engine_test.h"
#include "hge.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using test_files::LinkToDevZero;
using test_files::MakeFifo;
using test_files::MakeSparse;
using test_files::ReadFile;
using test_files::WritePng;

const fs::path kPictures = fs::path(BURSTIFY_FIXTURES_DIR) / "pictures";

class EngineDataTest : public HeadlessEngineTest {
protected:
    EngineDataTest() : HeadlessEngineTest(64, 48) {}
};

struct Refusal {
    const char* name;
    std::string path;
    const char* reason;  // expected in the one log line, after the file's name
};

void ExpectOneLineNaming(const Refusal& c) {
    ASSERT_EQ(headless::Log().size(), 1u);
    const std::string& line = headless::Log()[0];
    const std::size_t at = line.find(c.path);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_NE(line.find(c.reason, at + c.path.size()), std::string::npos) << line;
}

TEST_F(EngineDataTest, PicturesOtherThanPngOrTooLargeOrNotRegularFilesAreRefusedWithOneLine) {
    const Refusal cases[] = {
        // Decoders of these formats crash, or take minutes and gigabytes, on these few bytes.
        {"GIF that crashes the GIF decoder", (kPictures / "gif_crash.png").string(), "not a PNG"},
        {"GIF that asks for gigabytes", (kPictures / "gif_huge.png").string(), "not a PNG"},
        {"XCF that takes seconds", (kPictures / "xcf_slow.png").string(), "not a PNG"},
        {"valid PNG of 16384 x 16384", (kPictures / "huge_16384.png").string(), "16384 x 16384 pixels"},
        {"one column over the limit", (kPictures / "wide_8193.png").string(), "8193 x 1 pixels"},
        {"signature without header", (kPictures / "signature_only.png").string(), "without its header"},
        {"header of no pixels", (kPictures / "zero_width.png").string(), "impossible size 0 x 4"},
        // The system's PNG decoder reads a chunk that runs past the end again and again, for ever.
        {"chunk running past the end", (kPictures / "chunk_past_end.png").string(), "cut short"},
        {"no end chunk", (kPictures / "no_end.png").string(), "cut short"},
        {"wrong checksum", (kPictures / "bad_checksum.png").string(), "checksum"},
        {"FIFO", MakeFifo(scratch / "fifo.png"), "FIFO"},
        {"symbolic link to /dev/zero", LinkToDevZero(scratch / "zero.png"), "device"},
        {"directory", scratch.string(), "directory"},
        {"longer than any picture may be", MakeSparse(scratch / "long.png", engine::kMaxPictureFileBytes + 1, "\x89"), "larger than"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearLog();
        EXPECT_EQ(hge->Texture_Load(c.path.c_str(), 0, false), 0u);
        ExpectOneLineNaming(c);
    }

    // From memory the same rules hold.
    const std::string bytes = ReadFile(kPictures / "gif_crash.png");
    headless::ClearLog();
    EXPECT_EQ(hge->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false), 0u);
    ExpectOneLineNaming({"GIF in memory", "(picture in memory)", "not a PNG"});
}

TEST_F(EngineDataTest, PictureSizeLimitIsInclusiveAndFollowsTheRenderer) {
    const std::string path = (kPictures / "wide_8192.png").string();
    const HTEXTURE tex = hge->Texture_Load(path.c_str(), 0, false);
    ASSERT_NE(tex, 0u) << (headless::Log().empty() ? "" : headless::Log()[0]);
    EXPECT_EQ(hge->Texture_GetWidth(tex, false), 8192);
    EXPECT_TRUE(headless::Log().empty());

    const std::string bytes = ReadFile(path);
    engine::Image image;
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(bytes.data(), bytes.size(), &image, &error, 4096));
    EXPECT_NE(error.find("more than the 4096 x 4096"), std::string::npos) << error;
    // A renderer that claims more than the engine's own limit gets no more: one column over it is refused.
    const std::string over = ReadFile(kPictures / "wide_8193.png");
    error.clear();
    EXPECT_FALSE(engine::DecodeImage(over.data(), over.size(), &image, &error, 1 << 20));
    const std::string limit = std::to_string(engine::kMaxPictureSide);
    EXPECT_NE(error.find("more than the " + limit + " x " + limit), std::string::npos) << error;
}

TEST_F(EngineDataTest, ResourcesAreReadOnlyFromRegularFilesAndWithABound) {
    const Refusal cases[] = {
        {"FIFO", MakeFifo(scratch / "fifo.fnt"), "FIFO"},
        {"symbolic link to /dev/zero", LinkToDevZero(scratch / "zero.fnt"), "device"},
        {"directory", scratch.string(), "directory"},
        {"too long", MakeSparse(scratch / "long.fnt", engine::kMaxResourceFileBytes + 1, "\x89"), "larger than"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearLog();
        std::uint32_t size = 77;
        EXPECT_EQ(hge->Resource_Load(c.path.c_str(), &size), nullptr);
        EXPECT_EQ(size, 77u);
        ExpectOneLineNaming(c);
    }
    // Exactly at the bound is still read.
    const std::string at_bound = MakeSparse(scratch / "at_bound.fnt", engine::kMaxResourceFileBytes, "\x89");
    std::uint32_t size = 0;
    void* data = hge->Resource_Load(at_bound.c_str(), &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, engine::kMaxResourceFileBytes);
    hge->Resource_Free(data);
}

hgeQuad TexturedQuad(float x0, float y0, float x1, float y1, HTEXTURE tex, float u1, float v1) {
    hgeQuad q{};
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0, u1, u1, 0};
    const float vs[4] = {0, 0, v1, v1};
    for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], 0.5f, 0xFFFFFFFF, us[i], vs[i]};
    q.tex = tex;
    q.blend = BLEND_COLORMUL_ALPHA;
    return q;
}

TEST_F(EngineDataTest, QuadsReadingOutsideTheirPictureStillDrawAndTheBatchSurvives) {
    // A picture smaller than the rectangle drawn from it: texture coordinates beyond 1 (and a NaN) in the
    // middle of a batch. SDL refuses a whole call for one such coordinate; everything must still draw.
    const HTEXTURE tex = hge->Texture_Load(WritePng(scratch / "red.png", 4, 4, 0xFF0000FF).c_str(), 0, false);
    ASSERT_NE(tex, 0u);
    hge->Gfx_BeginScene(0);
    hge->Gfx_Clear(0xFF000000);
    const hgeQuad before = TexturedQuad(0, 0, 10, 10, tex, 1, 1);
    const hgeQuad oversized = TexturedQuad(20, 0, 40, 20, tex, 2.5f, 2.5f);
    hgeQuad odd = TexturedQuad(0, 30, 10, 40, tex, 1, 1);
    odd.v[2].tx = std::nanf("");
    odd.v[3].ty = -3;
    const hgeQuad after = TexturedQuad(50, 30, 60, 40, tex, 1, 1);
    for (const hgeQuad* q : {&before, &oversized, static_cast<const hgeQuad*>(&odd), &after}) hge->Gfx_RenderQuad(q);
    hge->Gfx_EndScene();
    ASSERT_EQ(headless::FrameDrawCalls(), 1);
    // What reaches the backend is what the game gave: only the drawing clamps.
    EXPECT_EQ(headless::FrameQuads()[1].v[2].tx, 2.5f);

    const std::string png = (scratch / "frame.png").string();
    std::string error;
    headless::ClearLog();
    ASSERT_TRUE(headless::SaveFramePng(png.c_str(), &error)) << error;
    ASSERT_EQ(headless::Log().size(), 1u);
    EXPECT_NE(headless::Log()[0].find("outside its picture"), std::string::npos) << headless::Log()[0];

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto red = [image](int x, int y) {
        return static_cast<const std::uint8_t*>(image->pixels)[y * image->pitch + x * 4];
    };
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{30, 10}, std::pair{5, 35}, std::pair{55, 35}}) {
        EXPECT_EQ(red(x, y), 255) << x << "," << y;
    }
    EXPECT_EQ(red(45, 10), 0);
    SDL_FreeSurface(image);
}

}  // namespace
