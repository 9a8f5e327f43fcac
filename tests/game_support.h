// Shared pieces of the game tests: the game started under the headless engine the way WinMain starts it,
// frame helpers, and quad matching against reference drawings made with the game's own fonts and sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "button.h"
#include "headless.h"
#include "main.h"

namespace game_test {

inline bool Same_Quad(const headless::Quad& a, const headless::Quad& b) {
    if (a.tex != b.tex || a.blend != b.blend) return false;
    for (int i = 0; i < 4; ++i) {
        const hgeVertex& p = a.v[i];
        const hgeVertex& q = b.v[i];
        if (p.x != q.x || p.y != q.y || p.col != q.col || p.tx != q.tx || p.ty != q.ty) return false;
    }
    return true;
}

// Success when both lists hold the same frames, quad for quad; otherwise names the first difference.
inline testing::AssertionResult Same_Frames(const std::vector<std::vector<headless::Quad>>& a,
                                            const std::vector<std::vector<headless::Quad>>& b) {
    if (a.size() != b.size()) {
        return testing::AssertionFailure() << a.size() << " frames against " << b.size();
    }
    for (std::size_t f = 0; f < a.size(); ++f) {
        if (a[f].size() != b[f].size()) {
            return testing::AssertionFailure() << "frame " << f << ": " << a[f].size() << " quads against "
                                               << b[f].size();
        }
        for (std::size_t q = 0; q < a[f].size(); ++q) {
            if (!Same_Quad(a[f][q], b[f][q])) return testing::AssertionFailure() << "frame " << f << ", quad " << q;
        }
    }
    return testing::AssertionSuccess();
}

// True when part appears in frame as one unbroken run of quads.
inline bool Contains_Run(const std::vector<headless::Quad>& frame, const std::vector<headless::Quad>& part) {
    if (part.empty()) return true;
    for (std::size_t start = 0; start + part.size() <= frame.size(); ++start) {
        std::size_t i = 0;
        while (i < part.size() && Same_Quad(frame[start + i], part[i])) ++i;
        if (i == part.size()) return true;
    }
    return false;
}

// Centre of a quad (the midpoint of its diagonal) and its drawn width.
inline float Centre_X(const headless::Quad& q) {
    return (q.v[0].x + q.v[2].x) / 2;
}
inline float Centre_Y(const headless::Quad& q) {
    return (q.v[0].y + q.v[2].y) / 2;
}
inline float Width(const headless::Quad& q) {
    return q.v[1].x - q.v[0].x;
}

inline std::vector<headless::Quad> Quads_With(const std::vector<headless::Quad>& frame, HTEXTURE tex) {
    std::vector<headless::Quad> found;
    for (const headless::Quad& q : frame) {
        if (q.tex == tex) found.push_back(q);
    }
    return found;
}

// The texture a font draws its glyphs from.
inline HTEXTURE Font_Texture(hgeFont* font) {
    const hgeSprite* glyph = font->GetSprite('A');
    return glyph ? glyph->GetTexture() : 0;
}

// Loads the game as WinMain loads it (engine states, fonts, textures, sprites, buttons, high scores) from
// the working directory, with the frame loop left to the caller; what loading logged stays in the log.
inline void Start_Game(bool double_art = false) {
    headless::Install();
    headless::WantDoubleArt(double_art);
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    hge->System_SetState(HGE_SCREENWIDTH, Screen_Width);
    hge->System_SetState(HGE_SCREENHEIGHT, Screen_Height);
    ASSERT_TRUE(hge->System_Initiate());
    Reset_World();
    Load_World();
}

inline void Stop_Game() {
    Reset_World();
    hge->System_Shutdown();
    hge->Release();
    hge = nullptr;
}

// The game started for each test with an empty log: each RunFrame is one engine frame at the current
// virtual clock.
class Game : public ::testing::Test {
protected:
    void SetUp() override {
        Start_Game(double_art);
        if (HasFatalFailure()) return;
        headless::ClearLog();
    }

    void TearDown() override { Stop_Game(); }

    // Whether the next SetUp loads the game with a backend that asks for the twice-size pictures.
    static inline bool double_art = false;

    static bool Frame() { return headless::RunFrame(); }
    static bool Click_At(float x, float y) {
        headless::SetMouse(x, y);
        headless::PressKey(HGEK_LBUTTON);
        return headless::RunFrame();
    }
    static bool Click_Button(std::size_t index) {
        const button* b = button_vector.at(index);
        return Click_At(static_cast<float>(b->Get_X()), static_cast<float>(b->Get_Y()));
    }
    static bool In_Play() { return hge->System_GetState(HGE_FRAMEFUNC) == Game_Loop; }

    // Click "Start Game", then "Play!"; the frame after that is the first play frame.
    static void Enter_Play() {
        Click_Button(0);
        Frame();
        Click_Button(4);
        ASSERT_TRUE(In_Play());
    }

    // The quads that draw() submits in a scene of its own. Copies the last game frame first, since the
    // reference scene replaces it.
    static std::vector<headless::Quad> Reference(const std::function<void()>& draw) {
        hge->Gfx_BeginScene(0);
        draw();
        hge->Gfx_EndScene();
        return headless::FrameQuads();
    }
    static std::vector<headless::Quad> Text_Quads(hgeFont* font, std::uint32_t colour, float x, float y,
                                                  int align, const std::string& text) {
        return Reference([&] {
            font->SetColor(colour);
            font->Render(x, y, align, text.c_str());
        });
    }
};

}  // namespace game_test
