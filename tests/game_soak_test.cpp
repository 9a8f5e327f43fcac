// A long game with a random player: 100,000 play frames of random cursor moves and clicks, many of them
// aimed at boxes and falling rockets, with trips back to the menu. Run under the sanitizers it shows no
// crash or leak; every frame it checks that a column holds at most one rocket and that column_tracker
// matches the rockets.
#include <algorithm>
#include <iterator>
#include <random>

#include "falling_rocket.h"
#include "game_support.h"
#include "particle.h"
#include "rocket.h"

namespace {

class SoakTest : public game_test::Game {};

TEST_F(SoakTest, HundredThousandPlayFramesKeepColumnsConsistent) {
    std::mt19937 player(20070214);
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    std::int64_t clock = 0;
    int play_frames = 0;
    int menu_trips = 0;
    std::size_t most_particles = 0;
    int best_combo = 0;
    auto chance = [&](int one_in) { return std::uniform_int_distribution<int>(1, one_in)(player) == 1; };
    auto coordinate = [&](int limit) {
        return static_cast<float>(std::uniform_int_distribution<int>(0, limit)(player));
    };

    while (play_frames < 100000) {
        // 60 frames a second: 16 or 17 ms apart.
        clock += (play_frames % 3 == 0) ? 16 : 17;
        headless::SetClock(clock);

        if (hge->System_GetState(HGE_FRAMEFUNC) != Game_Loop) {
            // In the menu: look around a little, then back into play through "Start Game" and "Play!".
            quit_program = false;
            ++menu_trips;
            Click_Button(0);
            headless::SetClock(clock += 17);
            Click_Button(4);
            continue;
        }

        float x = coordinate(1024);
        float y = coordinate(768);
        if (chance(3) && !rocket_list.empty()) {
            // Aim at a box, near its rocket's height half the time so that rockets get knocked loose.
            const rocket* r = *std::next(
                rocket_list.begin(),
                std::uniform_int_distribution<long>(0, static_cast<long>(rocket_list.size()) - 1)(player));
            x = static_cast<float>(r->Get_X()) + coordinate(90) - 45;
            y = static_cast<float>(r->Get_BoxY()) + coordinate(90) - 45;
        } else if (chance(4) && !falling_rocket_list.empty()) {
            falling_rocket* f = falling_rocket_list.front();
            x = f->Get_X() + coordinate(120) - 60;
            y = f->Get_Y() + coordinate(120) - 60;
        }
        headless::SetMouse(x, y);
        // "E" is clicked only now and then, so that most frames are play frames.
        const bool on_back_button = x >= 20 && x <= 70 && y >= 20 && y <= 70;
        if (chance(4) && (!on_back_button || chance(5))) headless::PressKey(HGEK_LBUTTON);
        Frame();
        ++play_frames;

        int rockets_in[7] = {};
        bool columns_ok = true;
        for (const rocket* r : rocket_list) {
            const int column = r->Get_X() / 128;
            columns_ok &= column >= 1 && column <= 7 && r->Get_X() == column * 128;
            if (columns_ok) ++rockets_in[column - 1];
        }
        for (int c = 0; c < 7 && columns_ok; ++c) {
            columns_ok = rockets_in[c] <= 1 && column_tracker[c] == rockets_in[c];
        }
        ASSERT_TRUE(columns_ok) << "after play frame " << play_frames;
        most_particles = std::max(most_particles, particle_list.size());
        best_combo = std::max(best_combo, combo_tracker);
    }
    // The run did what it was meant to: rockets came and went, and play was left and entered again.
    EXPECT_GT(menu_trips, 1);
    EXPECT_GT(best_combo, 1);
    EXPECT_GT(most_particles, 100u);
    EXPECT_LT(most_particles, 20000u);
}

}  // namespace
