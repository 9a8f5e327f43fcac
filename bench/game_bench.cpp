// Processor time of whole engine frames of the game on the headless engine: a play frame at a heavy
// moment and a menu frame with two fireworks in the air. The virtual clock stands still, so nothing
// times out; each play iteration restores the moment (untimed) before running its frame.
#include <benchmark/benchmark.h>

#include <iterator>

#include "game_bench_main.h"
#include "headless.h"
#include "heavy_play.h"
#include "main.h"

namespace {

void Report_Frame(benchmark::State& state) {
    state.counters["quads"] = static_cast<double>(headless::FrameQuads().size());
    state.counters["draw_calls"] = headless::FrameDrawCalls();
}

// Seven rockets held below their boxes (speed 0, so none ends), three falling rockets, 1,500 sparks, the
// cursor over a box without a click: every rule runs and everything is drawn.
void BM_Play_Frame_Heavy(benchmark::State& state) {
    Reset_World();
    heavy_play::Enter();
    headless::SetMouse(384, 275);

    for (auto _ : state) {
        state.PauseTiming();
        heavy_play::Hold();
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
