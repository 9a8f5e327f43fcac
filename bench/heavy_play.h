// The heavy moment of play that the benchmarks measure: seven rockets held below their boxes (speed 0, so
// none ends), three falling rockets and 1,500 sparks. Game state only; the caller places the cursor.
#pragma once

#include <cstddef>

#include "button.h"
#include "falling_rocket.h"
#include "main.h"
#include "particle.h"
#include "rocket.h"

namespace heavy_play {

constexpr std::size_t kParticles = 1500;
constexpr std::size_t kFallingRockets = 3;

// Loads the world (the caller has reset it first), enters play and fills the screen with the moment.
inline void Enter() {
    Load_World();
    hge->System_SetState(HGE_FRAMEFUNC, Game_Loop);
    information = 0;
    for (int i = 0; i < 4; ++i) button_vector[static_cast<std::size_t>(i)]->Change_On(false);
    button_vector[5]->Change_On(true);
    rocket_timer = static_cast<float>(hgeClock());
    for (int column = 1; column <= 7; ++column) {
        rocket_list.push_back(new rocket(t_rocket, t_box, column, 0, 200 + 25 * column));
        column_tracker[column - 1] = 1;
    }
    for (std::size_t n = 0; n < kParticles; ++n) {
        particle_list.push_back(new particle(t_particle, static_cast<float>(hge->Random_Int(0, 1024)),
                                             static_cast<float>(hge->Random_Int(0, 768)),
                                             static_cast<float>(hge->Random_Int(4, 9)),
                                             hge->Random_Int(1, 360), 2000));
    }
    combo_tracker = 12;
}

// Holds the moment between frames: trail sparks appended at the end are cut back, fallen rockets replaced.
inline void Hold() {
    while (particle_list.size() > kParticles) {
        delete particle_list.back();
        particle_list.pop_back();
    }
    while (falling_rocket_list.size() < kFallingRockets) {
        const float x = 200.0f + 300.0f * static_cast<float>(falling_rocket_list.size());
        falling_rocket_list.push_back(new falling_rocket(t_rocket, x, 400, 3.0f, 2));
    }
}

}  // namespace heavy_play
