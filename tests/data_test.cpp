// The game's data files: every picture at its exact size with an alpha channel, both fonts complete and
// loading cleanly, and the texts, labels and high-score rows fitting where the screens print them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "headless.h"
#include "hge.h"
#include "hgefont.h"
#include "screen_texts.h"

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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

}  // namespace
