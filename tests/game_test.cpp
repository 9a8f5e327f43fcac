// The game shell end to end over the headless engine: start-up, buttons, screens, the menu and play
// frames and their transitions, with a scripted cursor, clicks, virtual clock and random numbers.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "build_info.h"
#include "engine_internal.h"
#include "falling_rocket.h"
#include "game_support.h"
#include "particle.h"
#include "rocket.h"

namespace {

using game_test::Centre_X;
using game_test::Centre_Y;
using game_test::Contains_Run;
using game_test::Font_Texture;
using game_test::Quads_With;
using game_test::Width;
using Quads = std::vector<headless::Quad>;
namespace fs = std::filesystem;

const std::string kWelcome =
    "Welcome to Burstify 3 Testing\n\nDate: February 14, 2007\nBy: Ravelle\n\nClick 'Start Game' to see full "
    "instructions. \n";
const std::string kRules =
    "Current Rules:\n\n  Click on transparent 'deactivated' boxes to 'activate' them.\n  When a rocket hits "
    "its "
    "activated box, it will burstify. Or, hit\n  the box while the rocket is inside to create a falling "
    "rocket\n"
    "  which you can then click (before it reaches the ground) to burstify.\n\nUpcoming Features:\n\n"
    "  -Grand Finale mode\n  -Different themes\n  -Scoring\n  -Fires!";
const std::string kHeader = "High Scores:    found in 'Burstify 3/scores.BST3'";

class GameTest : public game_test::Game {
protected:
    // The quad of a button picture centred on (x, y), or null.
    static const headless::Quad* Picture_At(const Quads& frame, HTEXTURE tex, float x, float y) {
        for (const headless::Quad& q : frame) {
            if (q.tex == tex && Centre_X(q) == x && Centre_Y(q) == y) return &q;
        }
        return nullptr;
    }
    // Takes a copy: the reference drawing replaces the engine's last frame.
    static bool Panel_Shows(Quads frame, const std::string& text) {
        return Contains_Run(frame, Text_Quads(font2, 0xFF000000, 67, 214, HGETEXT_LEFT, text));
    }
    static int Rockets_In(int column) {
        int n = 0;
        for (const rocket* r : rocket_list) n += r->Get_X() == column * 128 ? 1 : 0;
        return n;
    }
};

// ---- Start-up ----

TEST_F(GameTest, StartUpMakesSixButtonsInOrderWithEmptyListsOnTheWelcomeScreen) {
    struct Expected {
        const char* name;
        int x, y;
        HTEXTURE* texture;
        bool on;
        int length, height;
    };
    const Expected buttons[] = {
        {"Start Game", 152, 82, &t_button, true, 200, 100},
        {"High Scores", 392, 82, &t_button, true, 200, 100},
        {"Credits", 632, 82, &t_button, true, 200, 100},
        {"Exit", 872, 82, &t_button, true, 200, 100},
        {"Play!", 820, 514, &t_button, false, 200, 100},
        {"E", 45, 45, &t_button_small, false, 50, 50},
    };
    ASSERT_EQ(button_vector.size(), std::size(buttons));
    EXPECT_TRUE(particle_list.empty());
    EXPECT_TRUE(rocket_list.empty());
    EXPECT_TRUE(falling_rocket_list.empty());
    EXPECT_EQ(information, 1);
    EXPECT_FALSE(quit_program);
    EXPECT_EQ(combo_tracker, 0);

    headless::SetMouse(500, 700);  // over no button
    Frame();
    const Quads frame = headless::FrameQuads();
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const Expected& e = buttons[i];
        const button* b = button_vector[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(b->Get_Name(), e.name);
        EXPECT_EQ(b->Get_X(), e.x);
        EXPECT_EQ(b->Get_Y(), e.y);
        EXPECT_EQ(b->Get_On(), e.on);
        EXPECT_EQ(b->Get_Length(), e.length);
        EXPECT_EQ(b->Get_Height(), e.height);
        // Shown buttons: translucent at normal size, label in white 18 pixels above the centre.
        const headless::Quad* picture =
            Picture_At(frame, *e.texture, static_cast<float>(e.x), static_cast<float>(e.y));
        ASSERT_EQ(picture != nullptr, e.on);
        if (!e.on) continue;
        EXPECT_EQ(Width(*picture), static_cast<float>(e.length));
        EXPECT_EQ(picture->v[0].col, 0xAAFFFFFFu);
        EXPECT_TRUE(Contains_Run(frame, Text_Quads(font1, 0xFFFFFFFF, static_cast<float>(e.x),
                                                   static_cast<float>(e.y - 18), HGETEXT_CENTER, e.name)));
    }
}

TEST_F(GameTest, MenuFrameDrawsBackgroundThenPanelAndWelcomeText) {
    Frame();
    const Quads frame = headless::FrameQuads();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front().tex, t_background);
    EXPECT_EQ(frame.front().v[2].x, 1024.0f);
    EXPECT_EQ(frame.front().v[2].y, 768.0f);
    const Quads panel = Quads_With(frame, t_textbg);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].v[0].x, 52.0f);
    EXPECT_EQ(panel[0].v[0].y, 204.0f);
    EXPECT_EQ(panel[0].v[2].x, 972.0f);
    EXPECT_EQ(panel[0].v[2].y, 616.0f);
    EXPECT_EQ(panel[0].v[0].col, 0xEAFFFFFFu);
    EXPECT_TRUE(Panel_Shows(frame, kWelcome));
}

// ---- Buttons ----

TEST_F(GameTest, HoverTestsTheUnscaledRectangleWithInclusiveEdges) {
    struct Case {
        float x, y;
        bool over;
    };
    // "Start Game" spans x 52..252 and y 32..132.
    const Case cases[] = {
        {152, 82, true},      {52, 32, true},     {252, 132, true},    {52, 132, true},
        {252, 32, true},      {51.9f, 82, false}, {252.1f, 82, false}, {152, 31.9f, false},
        {152, 132.1f, false}, {262, 82, false},  // inside the enlarged picture, outside the hit rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.x << ", " << c.y);
        headless::SetMouse(c.x, c.y);
        Frame();
        const headless::Quad* picture = Picture_At(headless::FrameQuads(), t_button, 152, 82);
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(Width(*picture), c.over ? 220.0f : 200.0f);
        EXPECT_EQ(picture->v[0].col, c.over ? 0xFFFFFFFFu : 0xAAFFFFFFu);
    }
}

TEST_F(GameTest, OddSizedButtonTruncatesItsHalvesAndHotSpot) {
    button_vector.push_back(new button(100, 400, t_button, "Odd", true, 51, 51));
    struct Case {
        float x;
        bool over;
    };
    const Case cases[] = {{75, true}, {125, true}, {74.9f, false}, {125.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        headless::SetMouse(c.x, 400);
        Frame();
        for (const headless::Quad& q : Quads_With(headless::FrameQuads(), t_button)) {
            if (Width(q) != 51.0f && Width(q) != 51.0f * 1.1f) continue;
            EXPECT_EQ(q.v[0].col == 0xFFFFFFFFu, c.over);
            // The hot spot sits 25 pixels from the left edge, as the hit test's half-width does.
            if (!c.over) {
                EXPECT_EQ(q.v[0].x, 75.0f);
            }
        }
    }
}

TEST_F(GameTest, ClicksSelectOnlyShownButtonsAndTheLaterOfTwoOverlappingOnesDecides) {
    // Nothing under the cursor, then a hidden "Play!" under it: nothing changes.
    Click_At(500, 700);
    EXPECT_EQ(information, 1);
    Click_At(820, 514);
    EXPECT_EQ(information, 1);
    EXPECT_FALSE(button_vector[4]->Get_On());

    // Without a click the cursor over a button only hovers.
    headless::SetMouse(392, 82);
    Frame();
    EXPECT_EQ(information, 1);

    // "Start Game" (index 0) and "E" (index 5) overlap at x 52..70, y 32..70. "E" is later: its screen, back
    // to the menu, runs, which leaves the welcome screen with "E" off and "Play!" on; had "Start Game"
    // decided, the rules screen would be current.
    button_vector[5]->Change_On(true);
    Click_At(60, 60);
    EXPECT_EQ(information, 1);
    EXPECT_FALSE(button_vector[5]->Get_On());
    EXPECT_TRUE(button_vector[4]->Get_On());
}

TEST_F(GameTest, SwitchedOnButtonKeepsItsLastHoverLookUntilTested) {
    // "Play!" has never been tested: the rules frame turns it on after the buttons are drawn, and the next
    // frame draws it from its own test, hovered.
    headless::SetMouse(820, 514);
    Click_At(152, 82);
    EXPECT_EQ(Picture_At(headless::FrameQuads(), t_button, 820, 514), nullptr);
    headless::SetMouse(820, 514);
    Frame();
    const headless::Quad* play = Picture_At(headless::FrameQuads(), t_button, 820, 514);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->v[0].col, 0xFFFFFFFFu);
}

// ---- Screens ----

TEST_F(GameTest, MenuButtonsShowTheirScreensAndSwitchPlay) {
    struct Case {
        std::size_t button;
        int screen;
        std::string text;
        bool play_on;
    };
    const Case cases[] = {
        {0, 2, kRules, true},
        {1, 3, kHeader, false},
        {0, 2, kRules, true},
        {2, 4, "Join the Burstify players online at " BURSTIFY_HOMEPAGE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Click_Button(c.button);
        EXPECT_EQ(information, c.screen);
        EXPECT_TRUE(Panel_Shows(headless::FrameQuads(), c.text));
        EXPECT_EQ(button_vector[4]->Get_On(), c.play_on);
        // The screen repeats itself every frame it is current.
        headless::SetMouse(500, 700);
        Frame();
        const Quads next = headless::FrameQuads();
        EXPECT_EQ(information, c.screen);
        EXPECT_TRUE(Panel_Shows(next, c.text));
        EXPECT_EQ(Picture_At(next, t_button, 820, 514) != nullptr, c.play_on);
    }
}

TEST_F(GameTest, CreditsLineIsOneLineWithAWebAddress) {
    Click_Button(2);
    // One line: every glyph of the panel text stands on the first text line.
    const HTEXTURE glyphs = Font_Texture(font2);
    float top = 1e9f, bottom = -1e9f;
    for (const headless::Quad& q : Quads_With(headless::FrameQuads(), glyphs)) {
        top = std::min(top, q.v[0].y);
        bottom = std::max(bottom, q.v[0].y);
    }
    EXPECT_EQ(top, 214.0f);
    EXPECT_EQ(bottom, 214.0f);
}

TEST_F(GameTest, InformationOutsideTheScreensDrawsAnEmptyPanelAndChangesNothing) {
    for (const int value : {-1, 8, 1000, INT_MIN}) {
        SCOPED_TRACE(value);
        information = value;
        headless::SetMouse(500, 700);
        Frame();
        EXPECT_EQ(information, value);
        EXPECT_FALSE(quit_program);
        EXPECT_FALSE(In_Play());
        EXPECT_TRUE(Quads_With(headless::FrameQuads(), Font_Texture(font2)).empty());
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(button_vector[i]->Get_On(), i < 4);
    }
}

// ---- Entering and leaving play ----

TEST_F(GameTest, PlayFinishesTheMenuFrameThenStartsPlayWithFreshCombo) {
    combo_tracker = 5;
    Click_Button(0);
    headless::SetClock(1000);  // the first firework
    Frame();
    ASSERT_EQ(particle_list.size(), 50u);

    headless::SetClock(1200);
    Click_Button(4);
    const Quads click_frame = headless::FrameQuads();
    // Still a menu frame: panel and fireworks are drawn; then the start-play action has run.
    EXPECT_EQ(Quads_With(click_frame, t_textbg).size(), 1u);
    EXPECT_EQ(Quads_With(click_frame, t_particle).size(), 50u);
    EXPECT_TRUE(particle_list.empty());
    EXPECT_EQ(combo_tracker, 0);
    EXPECT_EQ(information, 0);
    EXPECT_EQ(rocket_timer, 1200.0f);
    EXPECT_TRUE(In_Play());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(button_vector[i]->Get_On(), i == 5);

    headless::SetMouse(500, 700);
    Frame();
    const Quads play = headless::FrameQuads();
    EXPECT_EQ(information, 0);
    EXPECT_TRUE(Quads_With(play, t_textbg).empty());
    EXPECT_TRUE(Quads_With(play, Font_Texture(font2)).empty());
    EXPECT_NE(Picture_At(play, t_button_small, 45, 45), nullptr);
    EXPECT_EQ(Picture_At(play, t_button, 152, 82), nullptr);
}

TEST_F(GameTest, RocketsSpawnEvery500MsIntoFreeColumnsOnly) {
    headless::SetClock(10000);
    Enter_Play();
    headless::SetMouse(1000, 700);

    headless::SetClock(10499);
    Frame();
    EXPECT_TRUE(rocket_list.empty());

    headless::SetClock(10500);
    headless::ScriptRandom({3, 7, 250});  // column, speed, box height
    Frame();
    ASSERT_EQ(rocket_list.size(), 1u);
    EXPECT_EQ(rocket_list.front()->Get_X(), 3 * 128);
    EXPECT_EQ(rocket_list.front()->Get_BoxY(), 250);
    EXPECT_EQ(rocket_list.front()->Get_Y(), 745 - 7);  // judged, then moved once
    EXPECT_EQ(column_tracker[2], 1);
    EXPECT_EQ(rocket_timer, 10500.0f);

    // One attempt per frame at most.
    Frame();
    EXPECT_EQ(rocket_list.size(), 1u);

    // An occupied column uses up the attempt and tries no other column.
    headless::SetClock(11000);
    headless::ScriptRandom({3});
    Frame();
    EXPECT_EQ(rocket_list.size(), 1u);
    EXPECT_EQ(rocket_timer, 11000.0f);

    // Missed attempts are not made up: 2 s late gives one attempt, the next comes 500 ms after it.
    headless::SetClock(13000);
    headless::ScriptRandom({5, 6, 300});
    Frame();
    EXPECT_EQ(rocket_list.size(), 2u);
    EXPECT_EQ(Rockets_In(5), 1);
    headless::SetClock(13499);
    Frame();
    EXPECT_EQ(rocket_list.size(), 2u);
}

TEST_F(GameTest, FullColumnsMakeNoRocketButAttemptsGoOn) {
    Enter_Play();
    for (int& c : column_tracker) c = 1;
    for (int t = 500; t <= 3000; t += 500) {
        headless::SetClock(t);
        Frame();
        EXPECT_TRUE(rocket_list.empty());
        EXPECT_EQ(rocket_timer, static_cast<float>(t));
    }
}

TEST_F(GameTest, ColumnOutsideOneToSevenMakesNoRocketAndIsLogged) {
    Enter_Play();
    headless::SetMouse(1000, 700);
    int t = 0;
    for (const int column : {0, 8, -5, 1 << 20}) {
        SCOPED_TRACE(column);
        headless::ClearLog();
        headless::SetClock(t += 500);
        headless::ScriptRandom({column});
        Frame();
        EXPECT_TRUE(rocket_list.empty());
        EXPECT_EQ(rocket_timer, static_cast<float>(t));
        ASSERT_EQ(headless::Log().size(), 1u);
        EXPECT_NE(headless::Log()[0].find(std::to_string(column)), std::string::npos) << headless::Log()[0];
    }
}

TEST_F(GameTest, PlayFrameDrawsInOrderAndShowsComboFromTwo) {
    Enter_Play();
    headless::SetClock(500);
    headless::ScriptRandom({2, 6, 300});
    headless::SetMouse(1000, 700);
    Frame();
    falling_rocket_list.push_back(new falling_rocket(t_rocket, 600, 500, 3.0f, 1));

    struct Case {
        int combo;
        bool shown;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{17, true}}) {
        SCOPED_TRACE(c.combo);
        combo_tracker = c.combo;
        Frame();
        const Quads frame = headless::FrameQuads();
        const int fps = hge->Timer_GetFPS();
        EXPECT_TRUE(Contains_Run(
            frame, Text_Quads(font1, 0xFF000000, 500, 100, HGETEXT_CENTER, "FPS: " + std::to_string(fps))));
        const Quads combo =
            Text_Quads(font1, 0xFF000000, 500, 150, HGETEXT_CENTER, "Combo - " + std::to_string(c.combo));
        EXPECT_EQ(Contains_Run(frame, combo), c.shown);
        bool any_below = false;
        for (const headless::Quad& q : Quads_With(frame, Font_Texture(font1))) any_below |= q.v[0].y >= 140;
        EXPECT_EQ(any_below, c.shown);

        // Back to front: background, "E", particles, rocket and box, falling rocket, texts.
        auto first = [&](HTEXTURE tex) {
            for (std::size_t i = 0; i < frame.size(); ++i) {
                if (frame[i].tex == tex) return i;
            }
            return frame.size();
        };
        auto last = [&](HTEXTURE tex) {
            for (std::size_t i = frame.size(); i-- > 0;) {
                if (frame[i].tex == tex) return i;
            }
            return frame.size();
        };
        EXPECT_EQ(first(t_background), 0u);
        EXPECT_LT(first(t_button_small), first(t_particle));
        EXPECT_LT(last(t_particle), first(t_rocket));
        EXPECT_LT(first(t_rocket), first(t_box));
        EXPECT_LT(first(t_box), last(t_rocket));               // the falling rocket comes after the boxes
        EXPECT_LT(last(t_rocket), last(Font_Texture(font1)));  // the frame rate and combo texts
    }
}

TEST_F(GameTest, BackToMenuEmptiesTheListsFreesTheColumnsAndKeepsTheCombo) {
    Enter_Play();
    headless::SetMouse(1000, 700);
    for (int t = 500, column = 1; column <= 4; t += 500, ++column) {
        headless::SetClock(t);
        headless::ScriptRandom({column, 6, 400});
        Frame();
    }
    ASSERT_EQ(rocket_list.size(), 4u);
    falling_rocket_list.push_back(new falling_rocket(t_rocket, 600, 500, 3.0f, -2));
    combo_tracker = 4;

    Click_Button(5);
    const Quads frame = headless::FrameQuads();
    EXPECT_TRUE(particle_list.empty());
    EXPECT_TRUE(rocket_list.empty());
    EXPECT_TRUE(falling_rocket_list.empty());
    for (const int c : column_tracker) EXPECT_EQ(c, 0);
    EXPECT_EQ(combo_tracker, 4);
    EXPECT_EQ(information, 1);
    EXPECT_FALSE(In_Play());
    // The rest of that play frame already draws the menu buttons, but no panel.
    EXPECT_NE(Picture_At(frame, t_button, 152, 82), nullptr);
    EXPECT_TRUE(Quads_With(frame, t_textbg).empty());
    EXPECT_TRUE(Quads_With(frame, t_rocket).empty());

    // From the next frame on the menu, welcome screen, with "Play!" shown this time.
    headless::SetMouse(500, 700);
    Frame();
    const Quads menu = headless::FrameQuads();
    EXPECT_EQ(Quads_With(menu, t_textbg).size(), 1u);
    EXPECT_TRUE(Panel_Shows(menu, kWelcome));
    EXPECT_NE(Picture_At(menu, t_button, 820, 514), nullptr);
    EXPECT_EQ(Picture_At(menu, t_button_small, 45, 45), nullptr);
}

// With a backend that wants the twice-size pictures the game gets them (fonts included) and still draws
// every frame with the same quads: it only ever sees the 1x sizes.
TEST_F(GameTest, TwiceSizePicturesLeaveEveryFrameAsItIs) {
    const auto play = [this](bool twice) {
        TearDown();
        double_art = twice;
        SetUp();
        double_art = false;
        std::vector<Quads> frames;
        std::int64_t clock = 0;
        const auto next = [&](float x, float y, bool click) {
            headless::SetClock(clock += 17);
            headless::SetMouse(x, y);
            if (click) headless::PressKey(HGEK_LBUTTON);
            Frame();
            frames.push_back(headless::FrameQuads());
        };
        for (int i = 0; i < 90; ++i) next(500, 600, false);  // the menu, with a firework
        next(392, 82, true);                                 // high scores
        next(632, 82, true);                                 // credits
        next(152, 82, true);                                 // rules, then play
        next(820, 514, true);
        for (int i = 0; i < 600; ++i) {
            // Click each column's box in turn as its rocket comes up.
            const int column = 1 + i % 7;
            next(static_cast<float>(column * 128), 400, i % 5 == 0);
        }
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(headless::TexturePixels(t_background, &width, &height, &pixels));
        EXPECT_EQ(width, twice ? 2048 : 1024);
        EXPECT_TRUE(headless::TexturePixels(Font_Texture(font2), &width, &height, &pixels));
        EXPECT_EQ(width, hge->Texture_GetWidth(Font_Texture(font2), false) * (twice ? 2 : 1));
        EXPECT_TRUE(headless::Log().empty()) << headless::Log().front();
        return frames;
    };
    const std::vector<Quads> one = play(false);
    const std::vector<Quads> two = play(true);
    ASSERT_TRUE(game_test::Same_Frames(one, two));
    std::size_t quads = 0;
    for (const Quads& frame : one) quads += frame.size();
    EXPECT_GT(quads, 50000u);
}

TEST_F(GameTest, MenuFireworkComesAtLeastEverySecondWithoutMakingUpMissedOnes) {
    headless::SetMouse(500, 700);
    headless::SetClock(999);
    Frame();
    EXPECT_TRUE(particle_list.empty());

    headless::SetClock(1000);
    headless::ScriptRandom({1024, 768});  // the point may lie on the right and bottom edges
    Frame();
    EXPECT_EQ(particle_list.size(), 50u);
    EXPECT_EQ(menu_particle_timer, 1000.0f);
    Frame();
    EXPECT_EQ(particle_list.size(), 50u);

    // Five seconds later: one firework (the first has died), then the next one second after it.
    headless::SetClock(6000);
    Frame();
    Frame();
    EXPECT_EQ(particle_list.size(), 50u);
    headless::SetClock(6999);
    Frame();
    EXPECT_EQ(particle_list.size(), 50u);
    headless::SetClock(7000);
    Frame();
    EXPECT_EQ(particle_list.size(), 100u);
}

// ---- The whole program ----

// Runs WinMain under the headless engine with a script called before every frame.
class WinMainTest : public testing::Test {
protected:
    void SetUp() override { headless::Install(); }
    void TearDown() override {
        EXPECT_EQ(engine::EngineReferences(), 0) << "something still holds the engine";
        EXPECT_EQ(hge, nullptr);
    }
};

TEST_F(WinMainTest, ExitDrawsItsFrameAndEndsTheProgramWithStatusZero) {
    headless::SetFrameStep(17);
    headless::SetFrameLimit(100);
    std::string title;
    int width = 0, height = 0;
    bool menu_first = false;
    headless::SetBeforeFrame([&](int n) {
        if (n == 0) {
            title = hge->System_GetState(HGE_TITLE);
            width = hge->System_GetState(HGE_SCREENWIDTH);
            height = hge->System_GetState(HGE_SCREENHEIGHT);
            menu_first = hge->System_GetState(HGE_FRAMEFUNC) == FrameFunc;
        }
        if (n == 2) {
            headless::SetMouse(872, 82);
            headless::PressKey(HGEK_LBUTTON);
        }
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(title, "Burstify 3");
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_TRUE(menu_first);
    EXPECT_EQ(headless::FramesPresented(), 3);
    // The last frame was drawn whole: background first, the hovered "Exit" button among it.
    const Quads& last = headless::FrameQuads();
    ASSERT_FALSE(last.empty());
    EXPECT_FLOAT_EQ(last.front().v[2].x, 1024.0f);
    bool exit_hovered = false;
    for (const headless::Quad& q : last) {
        exit_hovered |= Centre_X(q) == 872.0f && Centre_Y(q) == 82.0f && Width(q) == 220.0f;
    }
    EXPECT_TRUE(exit_hovered);
    // Shutdown freed the game's objects and textures.
    EXPECT_TRUE(button_vector.empty());
    EXPECT_EQ(font1, nullptr);
    EXPECT_EQ(t_background, 0u);
    Reset_World();
}

TEST_F(WinMainTest, ClosingTheWindowInPlayEndsTheProgramWithStatusZero) {
    headless::SetFrameStep(17);
    headless::SetFrameLimit(2000);
    headless::SetBeforeFrame([](int n) {
        if (n == 1) {
            headless::SetMouse(152, 82);  // "Start Game"
            headless::PressKey(HGEK_LBUTTON);
        }
        if (n == 2) {
            headless::SetMouse(820, 514);  // "Play!"
            headless::PressKey(HGEK_LBUTTON);
        }
        if (n == 200) headless::RequestQuit();
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(headless::FramesPresented(), 200);
    EXPECT_TRUE(rocket_list.empty());
    Reset_World();
}

TEST_F(WinMainTest, FailedStartLoadsNothingAndStillReturnsZero) {
    // An empty working directory: any font, picture or score file touched would be logged as missing.
    const fs::path empty = fs::temp_directory_path() / ("burstify_empty_" + std::to_string(getpid()));
    fs::create_directories(empty);
    const fs::path previous = fs::current_path();
    fs::current_path(empty);
    headless::FailInitiate(true);
    const int status = WinMain(nullptr, nullptr, nullptr, 0);
    fs::current_path(previous);
    fs::remove_all(empty);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(headless::FramesPresented(), 0);
    ASSERT_EQ(headless::Log().size(), 1u);
    EXPECT_NE(headless::Log()[0].find("window"), std::string::npos) << headless::Log()[0];
    EXPECT_TRUE(button_vector.empty());
    EXPECT_EQ(font1, nullptr);
}

}  // namespace
