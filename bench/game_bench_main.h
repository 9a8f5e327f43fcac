// The main() of the game's benchmarks: the headless engine on the game's data, the World state loaded by
// setup, every benchmark run, then the World freed and the engine shut down.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

#include "headless.h"
#include "main.h"

inline int Run_Game_Benchmarks(int argc, char** argv, void (*setup)()) {
    std::filesystem::current_path(BURSTIFY_DATA_DIR);
    headless::Install();
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_SCREENWIDTH, 1024);
    hge->System_SetState(HGE_SCREENHEIGHT, 768);
    if (!hge->System_Initiate()) return 1;
    if (setup) setup();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Reset_World();
    hge->System_Shutdown();
    hge->Release();
    hge = nullptr;
    return 0;
}
