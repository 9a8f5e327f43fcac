// The window's picture, read back from SDL's OpenGL renderer on a real X server (ctest runs it on Xvfb at
// 1920 x 1080 through tests/sdl_smoke.sh): real menu and play frames of the game drawn with the engine's
// lossless fast path and without it give the same pixels, at 1:1, at 1:1 between bars and scaled full
// screen; and the paths that draw straight into the window keep the game's screen inside its letterbox,
// placed at the fit's scale.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_frames.h"
#include "screen_fit.h"
#include "sdl_backend.h"

namespace {

using game_frames::Frame;
using game_frames::Picture;
using engine::RenderMode;

// One untextured quad in a colour, over a black clear.
Frame Rectangle(float left, float top, float right, float bottom, std::uint32_t colour) {
    game_frames::Call clear{true, 0xFF000000, 0, 0, {}};
    game_frames::Call quad{false, 0, 0, BLEND_COLORMUL_ALPHA, {}};
    quad.vertices = {{left, top, 0.5f, colour, 0, 0},
                     {right, top, 0.5f, colour, 1, 0},
                     {right, bottom, 0.5f, colour, 1, 1},
                     {left, bottom, 0.5f, colour, 0, 1}};
    return {clear, quad};
}

// The smallest rectangle holding every pixel of the colour: left, top, right, bottom (exclusive).
std::vector<int> Bounds(const Picture& picture, std::uint32_t colour) {
    std::vector<int> box{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != colour) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x + 1);
            box[3] = std::max(box[3], y + 1);
        }
    }
    return box;
}

class SdlPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        started = game_frames::Start(true);
        if (started) game_frames::Record(12, &recording);
    }
    static void TearDownTestSuite() {
        engine::sdl_testing::SetFastPath(true);
        engine::sdl_testing::OverrideRenderMode(std::nullopt);
        if (started) game_frames::Stop();
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (DISPLAY is not set); ctest runs this on a virtual X server through "
                            "tests/sdl_smoke.sh";
        }
        ASSERT_TRUE(started) << "the window did not open";
    }
    void TearDown() override {
        engine::sdl_testing::SetFastPath(true);
        engine::sdl_testing::OverrideRenderMode(std::nullopt);
    }

    static bool started;
    static game_frames::Recording recording;
};
bool SdlPicture::started = false;
game_frames::Recording SdlPicture::recording;

TEST_F(SdlPicture, FastPathDrawsTheSamePixelsAsTheEngineWithoutIt) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(game_frames::Renderer(), &info);
    if (std::string(info.name).rfind("opengl", 0) != 0) GTEST_SKIP() << "no OpenGL renderer here: " << info.name;
    const struct {
        const char* name;
        int width;
        int height;  // 0 x 0: full screen
    } sizes[] = {{"1024 x 768 window (1:1)", 1024, 768},
                 {"1100 x 768 window (1:1 between bars)", 1100, 768},
                 {"full screen (scaled)", 0, 0}};
    const struct {
        const char* name;
        const Frame* frame;
    } frames[] = {{"menu", &recording.menu.back()},
                  {"play", &recording.play[recording.play.size() / 2]},
                  {"play, later", &recording.play.back()}};
    for (const RenderMode mode : {RenderMode::kSmooth, RenderMode::kFast}) {
        engine::sdl_testing::OverrideRenderMode(mode);
        for (const auto& size : sizes) {
            ASSERT_TRUE(game_frames::Resize(size.width, size.height, *frames[0].frame)) << size.name;
            for (const auto& frame : frames) {
                SCOPED_TRACE(std::string(engine::RenderModeName(mode)) + ", " + size.name + ", " + frame.name);
                engine::sdl_testing::SetFastPath(false);
                const Picture before = game_frames::Capture(*frame.frame);
                engine::sdl_testing::SetFastPath(true);
                const Picture fast = game_frames::Capture(*frame.frame);
                ASSERT_EQ(fast.width, before.width);
                ASSERT_EQ(fast.height, before.height);
                std::size_t differ = 0;
                int first_x = -1, first_y = -1;
                for (int y = 0; y < before.height; ++y) {
                    for (int x = 0; x < before.width; ++x) {
                        if (fast.At(x, y) == before.At(x, y)) continue;
                        if (differ++ == 0) first_x = x, first_y = y;
                    }
                }
                EXPECT_EQ(differ, 0u) << "first at (" << first_x << ", " << first_y << "): "
                                      << std::hex << fast.At(std::max(first_x, 0), std::max(first_y, 0)) << " for "
                                      << before.At(std::max(first_x, 0), std::max(first_y, 0));
            }
        }
    }
}

// Paths that draw straight into the window: a quad reaching past the game's screen is cut at its edge, the
// bars stay black, and a quad's corners land at the fit's offset plus its logical position times the scale.
TEST_F(SdlPicture, DirectDrawingKeepsTheLetterboxAndTheLayout) {
    const struct {
        const char* name;
        RenderMode mode;
        int width;
        int height;
    } cases[] = {{"smooth, 1:1 between bars", RenderMode::kSmooth, 1100, 768},
                 {"sharp, full screen", RenderMode::kSharp, 0, 0},
                 {"sharp, 1100 x 800", RenderMode::kSharp, 1100, 800}};
    constexpr std::uint32_t kRed = 0xFF0000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::sdl_testing::OverrideRenderMode(c.mode);
        ASSERT_TRUE(game_frames::Resize(c.width, c.height, recording.menu.front()));
        const Picture whole = game_frames::Capture(Rectangle(-100, -100, 1124, 868, 0xFFFF0000));
        const engine::ScreenFit fit = engine::FitScreen(whole.width, whole.height, 1024, 768);
        EXPECT_EQ(Bounds(whole, kRed), (std::vector<int>{fit.x, fit.y, fit.x + fit.width, fit.y + fit.height}));
        EXPECT_EQ(whole.At(0, 0), 0u);
        EXPECT_EQ(whole.At(whole.width - 1, whole.height - 1), 0u);

        const Picture placed = game_frames::Capture(Rectangle(100, 200, 612, 456, 0xFFFF0000));
        // The first pixel whose centre lies at or beyond the edge.
        const auto at = [&fit](float logical, int offset) {
            return static_cast<int>(std::ceil(static_cast<float>(offset) + logical * fit.scale - 0.5f));
        };
        EXPECT_EQ(Bounds(placed, kRed),
                  (std::vector<int>{at(100, fit.x), at(200, fit.y), at(612, fit.x), at(456, fit.y)}));
    }
}

}  // namespace
