// Per-frame cost of the object passes on the headless engine: moving and drawing a crowd of sparks, and
// judging a full row of rockets.
#include <benchmark/benchmark.h>

#include "game_bench_main.h"
#include "headless.h"
#include "main.h"
#include "particle.h"
#include "rocket.h"

namespace {

// Sparks that outlive any run: the virtual clock never moves while benchmarking.
void Fill_Particles(int count) {
    for (int n = 0; n < count; ++n) {
        particle_list.push_back(new particle(t_particle, static_cast<float>(hge->Random_Int(0, 1024)),
                                             static_cast<float>(hge->Random_Int(0, 768)),
                                             static_cast<float>(hge->Random_Int(4, 9)),
                                             hge->Random_Int(1, 360), 1 << 30));
    }
}

void Clear_Particles() {
    for (particle* p : particle_list) delete p;
    particle_list.clear();
}

// One Show_Particles pass inside a scene, so every spark goes through the engine's quad batch.
void BM_Show_Particles_Frame(benchmark::State& state) {
    Fill_Particles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hge->Gfx_BeginScene(0);
        Show_Particles();
        hge->Gfx_EndScene();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Clear_Particles();
}
BENCHMARK(BM_Show_Particles_Frame)->Arg(1000);

// Seven rockets waiting below their boxes with the cursor on one of them: every test runs, none ends.
// Each pass appends seven trail sparks; freeing them belongs to their life cycle, so it is timed too.
void BM_Rocket_Check_Seven(benchmark::State& state) {
    for (int column = 1; column <= 7; ++column) {
        rocket_list.push_back(new rocket(t_rocket, t_box, column, 7, 200 + 25 * column));
        column_tracker[column - 1] = 1;
    }
    mouse_x = 512;
    mouse_y = 300;
    for (auto _ : state) {
        Rocket_Check();
        Clear_Particles();
    }
    state.SetItemsProcessed(state.iterations() * 7);
    for (rocket* r : rocket_list) delete r;
    rocket_list.clear();
}
BENCHMARK(BM_Rocket_Check_Seven);

}  // namespace

int main(int argc, char** argv) {
    return Run_Game_Benchmarks(argc, argv, [] {
        t_rocket = hge->Texture_Load("Images/B3_rocket.png", 0, false);
        t_box = hge->Texture_Load("Images/B3_box.png", 0, false);
        t_particle = hge->Texture_Load("Images/B3_particle.png", 0, false);
    });
}
