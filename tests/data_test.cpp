// The game's data files: every picture at its exact size with an alpha channel, both fonts complete and
// loading cleanly, and the texts, labels and high-score rows fitting where the screens print them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "hge.h"
#include "hgefont.h"
#include "screen_texts.h"
#include "test_files.h"

namespace {

// Where the menu prints its panel text and where the panel's frame leaves room for it.
constexpr float kTextX = 67, kTextY = 214;
constexpr float kPanelInnerRight = 972 - 10, kPanelInnerBottom = 616 - 10;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using test_files::ReadFile;

engine::Image Decode(const std::string& path) {
    const std::string bytes = ReadFile(path);
    engine::Image image;
    std::string error;
    EXPECT_TRUE(engine::DecodeImage(bytes.data(), bytes.size(), &image, &error)) << path << ": " << error;
    return image;
}

// Premultiplied 0..255 component c of the pixel at (x, y): transparent pixels compare equal whatever colour
// the painter left in them.
float Premultiplied(const engine::Image& image, int x, int y, int c) {
    const std::uint8_t* px =
        &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) *
                    4];
    return c == 3 ? px[3] : static_cast<float>(px[c]) * static_cast<float>(px[3]) / 255.0f;
}

// Mean absolute difference (0..255, over the components in [first, last]) between the region (x, y, w, h)
// of the 1x picture and the same region of the 2x picture shrunk by 2 with a box filter.
float ShrunkDifference(const engine::Image& one, const engine::Image& two, int x, int y, int w, int h,
                       int first, int last) {
    double sum = 0;
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            for (int c = first; c <= last; ++c) {
                const float shrunk =
                    (Premultiplied(two, 2 * col, 2 * row, c) + Premultiplied(two, 2 * col + 1, 2 * row, c) +
                     Premultiplied(two, 2 * col, 2 * row + 1, c) +
                     Premultiplied(two, 2 * col + 1, 2 * row + 1, c)) /
                    4.0f;
                sum += std::fabs(shrunk - Premultiplied(one, col, row, c));
            }
        }
    }
    return static_cast<float>(sum / (static_cast<double>(w) * h * (last - first + 1)));
}

class DataTest : public testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        hge = hgeCreate(HGE_VERSION);
        ASSERT_NE(hge, nullptr);
        hge->System_SetState(HGE_SCREENWIDTH, 1024);
        hge->System_SetState(HGE_SCREENHEIGHT, 768);
        ASSERT_TRUE(hge->System_Initiate());
    }
    void TearDown() override {
        big.reset();
        small.reset();
        if (hge) {
            hge->System_Shutdown();
            hge->Release();
        }
    }
    void LoadFonts() {
        big = std::make_unique<hgeFont>("FGDbig.fnt");
        small = std::make_unique<hgeFont>("FGDsmall.fnt");
    }

    HGE* hge = nullptr;
    std::unique_ptr<hgeFont> big, small;
};

TEST_F(DataTest, EveryPictureHasItsSizeAndAnAlphaChannel) {
    struct Picture {
        const char* path;
        int width, height;
    };
    const Picture pictures[] = {
        {"Images/B3_background.png", 1024, 768}, {"Images/B3_textbg.png", 920, 412},
        {"Images/B3_rocket.png", 33, 52},        {"Images/B3_box.png", 100, 100},
        {"Images/B3_particle.png", 27, 27},      {"Images/B3_button.png", 200, 100},
        {"Images/B3_button_small.png", 50, 50},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.path);
        const HTEXTURE tex = hge->Texture_Load(p.path, 0, false);
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(hge->Texture_GetWidth(tex, false), p.width);
        EXPECT_EQ(hge->Texture_GetHeight(tex, false), p.height);
        hge->Texture_Free(tex);
        // The engine converts every picture to RGBA, so ask the file itself: IHDR colour type 6 is RGBA.
        const std::string bytes = ReadFile(p.path);
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes.compare(12, 4, "IHDR"), 0);
        EXPECT_EQ(static_cast<int>(bytes[25]), 6) << "not RGBA";
    }
    EXPECT_TRUE(headless::Log().empty());
}

TEST_F(DataTest, BothFontsLoadEveryPrintableCharacterFromTheirPicture) {
    LoadFonts();
    EXPECT_TRUE(headless::Log().empty()) << headless::Log().front();
    for (hgeFont* font : {big.get(), small.get()}) {
        ASSERT_GT(font->GetHeight(), 0.0f);
        for (int c = 32; c <= 126; ++c) {
            SCOPED_TRACE(c);
            const hgeSprite* glyph = font->GetSprite(static_cast<char>(c));
            ASSERT_NE(glyph, nullptr);
            ASSERT_NE(glyph->GetTexture(), 0u);
            float x, y, w, h;
            glyph->GetTextureRect(&x, &y, &w, &h);
            const auto tex_w = static_cast<float>(hge->Texture_GetWidth(glyph->GetTexture(), false));
            const auto tex_h = static_cast<float>(hge->Texture_GetHeight(glyph->GetTexture(), false));
            EXPECT_GE(x, 0.0f);
            EXPECT_GE(y, 0.0f);
            EXPECT_LE(x + w, tex_w);
            EXPECT_LE(y + h, tex_h);
            // Every glyph spans the whole line, so all share one top and the line height.
            EXPECT_EQ(h, font->GetHeight());
        }
    }
}

TEST_F(DataTest, PanelTextsFitThePanel) {
    LoadFonts();
    for (const char* text : {Rules_Text, Welcome_Text}) {
        const std::vector<std::string> lines = Lines(text);
        for (const std::string& line : lines) {
            EXPECT_LE(kTextX + small->GetStringWidth(line.c_str()), kPanelInnerRight) << line;
        }
        EXPECT_LE(kTextY + static_cast<float>(lines.size()) * small->GetHeight(), kPanelInnerBottom);
    }
}

TEST_F(DataTest, HighScoreRowsFitTheirColumns) {
    LoadFonts();
    // Rows are 30 pixels apart; an entry's points stand 130 pixels right of it, the next column 306 on.
    EXPECT_LE(small->GetHeight(), 30.0f);
    std::istringstream scores(ReadFile("scores.BST3"));
    const float columns[] = {100, 407, 713};
    std::string name, points;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(scores >> name >> points) << "record " << i;
        SCOPED_TRACE(name);
        const float x = columns[i / 10];
        const std::string entry = std::to_string(i) + ": " + name;
        EXPECT_LE(x + small->GetStringWidth(entry.c_str()), x + 130 - 8);
        EXPECT_LT(x + 130 + small->GetStringWidth(points.c_str()),
                  i / 10 < 2 ? columns[i / 10 + 1] : kPanelInnerRight);
    }
}

TEST_F(DataTest, ButtonLabelsFitTheirButtons) {
    LoadFonts();
    struct Label {
        const char* text;
        float width, height;
    };
    const Label labels[] = {{"Start Game", 200, 100}, {"High Scores", 200, 100}, {"Credits", 200, 100},
                            {"Exit", 200, 100},       {"Play!", 200, 100},       {"E", 50, 50}};
    for (const Label& label : labels) {
        SCOPED_TRACE(label.text);
        // Leave the rounded rim free on both sides.
        EXPECT_LE(big->GetStringWidth(label.text), label.width - 2 * (label.width < 100 ? 8 : 14));
        // The label's line starts 18 pixels above the centre and must end inside the button.
        EXPECT_LE(-18 + big->GetHeight(), label.height / 2);
    }
    // The frame rate and the combo lines, 50 pixels apart, do not run into each other.
    EXPECT_LE(big->GetHeight(), 50.0f);
}

// The twice-size pictures for sharp drawing on big screens: exactly twice their 1x picture, and the same
// picture when shrunk back, so the game looks alike in both. The committed pictures differ from their
// shrunk twins by at most 1 (of 255) overall and 1.4 in any tile; a shape moved by one 1x pixel gives 6 to
// 25 in its tiles.
TEST_F(DataTest, EveryTwiceSizePictureIsItsPictureAtTwiceTheSize) {
    const char* pictures[] = {"Images/B3_background",
                              "Images/B3_textbg",
                              "Images/B3_rocket",
                              "Images/B3_box",
                              "Images/B3_particle",
                              "Images/B3_button",
                              "Images/B3_button_small",
                              "FGDbig",
                              "FGDsmall"};
    for (const std::string name : pictures) {
        SCOPED_TRACE(name);
        const engine::Image one = Decode(name + ".png");
        const engine::Image two = Decode(name + "@2x.png");
        ASSERT_GT(one.width, 0);
        ASSERT_EQ(two.width, 2 * one.width);
        ASSERT_EQ(two.height, 2 * one.height);
        const std::string bytes = ReadFile(name + "@2x.png");
        EXPECT_EQ(static_cast<int>(bytes[25]), 6) << "not RGBA";
        if (name.rfind("FGD", 0) == 0) continue;  // font pages are compared glyph by glyph below
        // The whole picture, and every 16 x 16 tile of it, so that a local misplacement shows too.
        EXPECT_LT(ShrunkDifference(one, two, 0, 0, one.width, one.height, 0, 3), 2.0f);
        float worst = 0;
        for (int y = 0; y < one.height; y += 16) {
            for (int x = 0; x < one.width; x += 16) {
                worst = std::max(worst, ShrunkDifference(one, two, x, y, std::min(16, one.width - x),
                                                         std::min(16, one.height - y), 0, 3));
            }
        }
        EXPECT_LT(worst, 4.0f);
    }
}

// The ink of a glyph region: its amount (sum of alpha) and its centre, in the region's pixels.
struct Ink {
    double amount = 0, x = 0, y = 0;
};
Ink InkOf(const engine::Image& image, int x, int y, int w, int h, int scale) {
    Ink ink;
    for (int row = y * scale; row < (y + h) * scale; ++row) {
        for (int col = x * scale; col < (x + w) * scale; ++col) {
            const float a = Premultiplied(image, col, row, 3);
            ink.amount += a;
            ink.x += a * (col + 0.5);
            ink.y += a * (row + 0.5);
        }
    }
    if (ink.amount > 0) {
        ink.x = ink.x / ink.amount / scale - x;
        ink.y = ink.y / ink.amount / scale - y;
    }
    ink.amount /= scale * scale;
    return ink;
}

// Each glyph of the twice-size page, shrunk back, has the same ink in the same place as its 1x glyph:
// hinting at the two sizes differs by a fraction of a 1x pixel, a misplaced or wrongly sized glyph by more.
TEST_F(DataTest, EveryTwiceSizeGlyphFillsTwiceItsRegion) {
    LoadFonts();
    for (const auto& [font, name] : {std::pair{big.get(), "FGDbig"}, std::pair{small.get(), "FGDsmall"}}) {
        SCOPED_TRACE(name);
        const engine::Image one = Decode(std::string(name) + ".png");
        const engine::Image two = Decode(std::string(name) + "@2x.png");
        ASSERT_EQ(two.width, 2 * one.width);
        ASSERT_EQ(two.height, 2 * one.height);
        std::vector<bool> in_glyph(two.rgba.size() / 4, false);
        for (int c = 33; c <= 126; ++c) {
            SCOPED_TRACE(static_cast<char>(c));
            float fx, fy, fw, fh;
            font->GetSprite(static_cast<char>(c))->GetTextureRect(&fx, &fy, &fw, &fh);
            const int x = static_cast<int>(fx), y = static_cast<int>(fy), w = static_cast<int>(fw),
                      h = static_cast<int>(fh);
            for (int row = 2 * y; row < 2 * (y + h); ++row) {
                for (int col = 2 * x; col < 2 * (x + w); ++col) {
                    in_glyph[static_cast<std::size_t>(row) * static_cast<std::size_t>(two.width) +
                             static_cast<std::size_t>(col)] = true;
                }
            }
            const Ink a = InkOf(one, x, y, w, h, 1), b = InkOf(two, x, y, w, h, 2);
            ASSERT_GT(a.amount, 0);
            const double amount = b.amount / a.amount;
            // Pixel by pixel, relative to the glyph's ink so that thin and bold glyphs weigh alike.
            const double shape =
                ShrunkDifference(one, two, x, y, w, h, 3, 3) * static_cast<double>(w * h) / a.amount;
            EXPECT_GT(amount, 0.8);
            EXPECT_LT(amount, 1.25);
            // Light hinting snaps heights to whole pixels at each size (DejaVu Bold's x-height is 14 rows
            // at 24 px, 26 at 48), which moves ink up to 0.8 of a 1x row; it never moves ink sideways.
            EXPECT_LT(std::fabs(b.x - a.x), 0.25);
            EXPECT_LT(std::fabs(b.y - a.y), 1.0);
            EXPECT_LT(shape, 0.8);
        }
        // Nothing outside the glyph regions: linear filtering would show it at the edge of a neighbour.
        int stray = 0;
        for (std::size_t i = 0; i < in_glyph.size(); ++i) stray += !in_glyph[i] && two.rgba[i * 4 + 3] != 0;
        EXPECT_EQ(stray, 0);
    }
}

}  // namespace
