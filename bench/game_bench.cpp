// Processor time of whole engine frames of the game on the headless engine: a play frame at a heavy
// moment and a menu frame with two fireworks in the air. The virtual clock stands still, so nothing
// times out; each play iteration restores the moment (untimed) before running its frame.
#include <benchmark/benchmark.h>

#include <iterator>

#include "button.h"
#include "falling_rocket.h"
#include "game_bench_main.h"
#include "headless.h"
#include "main.h"
#include "particle.h"
#include "rocket.h"

namespace {

constexpr std::size_t kParticles = 1500;
constexpr std::size_t kFallingRockets = 3;

void Add_Falling_Rockets() {
    while (falling_rocket_list.size() < kFallingRockets) {
        const float x = 200.0f + 300.0f * static_cast<float>(falling_rocket_list.size());
        falling_rocket_list.push_back(new falling_rocket(t_rocket, x, 400, 3.0f, 2));
    }
}

// Trail sparks are appended at the end; cut the list back to the moment's size.
void Trim_Particles() {
    while (particle_list.size() > kParticles) {
        delete particle_list.back();
        particle_list.pop_back();
    }
}

void Report_Frame(benchmark::State& state) {
    state.counters["quads"] = static_cast<double>(headless::FrameQuads().size());
    state.counters["draw_calls"] = headless::FrameDrawCalls();
}

// Seven rockets held below their boxes (speed 0, so none ends), three falling rockets, 1,500 sparks, the
// cursor over a box without a click: every rule runs and everything is drawn.
void BM_Play_Frame_Heavy(benchmark::State& state) {
    Reset_World();
    Load_World();
    hge->System_SetState(HGE_FRAMEFUNC, Game_Loop);
    information = 0;
    button_vector[0]->Change_On(false);
    button_vector[1]->Change_On(false);
    button_vector[2]->Change_On(false);
    button_vector[3]->Change_On(false);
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
    headless::SetMouse(384, 275);

    for (auto _ : state) {
        state.PauseTiming();
        Trim_Particles();
        Add_Falling_Rockets();
        state.ResumeTiming();
        headless::RunFrame();
    }
    Report_Frame(state);
    state.counters["particles"] = static_cast<double>(particle_list.size());
    state.counters["falling_rockets"] = static_cast<double>(falling_rocket_list.size());
    state.counters["rockets"] = static_cast<double>(rocket_list.size());
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    Reset_World();
}
BENCHMARK(BM_Play_Frame_Heavy)->Unit(benchmark::kMicrosecond);

// The welcome screen with two fireworks (100 sparks) made by the menu itself.
void BM_Menu_Frame_Two_Fireworks(benchmark::State& state) {
    Reset_World();
    Load_World();
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    headless::SetMouse(152, 82);  // hovering "Start Game"
    headless::SetClock(headless::Clock() + 1000);
    headless::RunFrame();
    headless::SetClock(headless::Clock() + 1000);
    headless::RunFrame();

    for (auto _ : state) headless::RunFrame();
    Report_Frame(state);
    state.counters["particles"] = static_cast<double>(particle_list.size());
    Reset_World();
}
BENCHMARK(BM_Menu_Frame_Two_Fireworks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return Run_Game_Benchmarks(argc, argv, nullptr);
}
