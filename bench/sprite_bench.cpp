// The cost of putting sprites on screen: a frame of 1,000 rotated 27 x 27 sprites over a full-screen
// background on the headless engine, and RenderEx alone up to the engine's quad batch.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless.h"
#include "hge.h"
#include "hgesprite.h"

namespace {

constexpr int kSprites = 1000;

struct Scene {
    HGE* hge = nullptr;
    HTEXTURE background_tex = 0;
    HTEXTURE spark_tex = 0;

    Scene() {
        headless::Install();
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, 1024);
        hge->System_SetState(HGE_SCREENHEIGHT, 768);
        hge->System_Initiate();
        const std::string images = std::string(BURSTIFY_DATA_DIR) + "/Images/";
        background_tex = hge->Texture_Load((images + "B3_background.png").c_str(), 0, false);
        spark_tex = hge->Texture_Load((images + "B3_particle.png").c_str(), 0, false);
    }
    ~Scene() {
        hge->Texture_Free(background_tex);
        hge->Texture_Free(spark_tex);
        hge->System_Shutdown();
        hge->Release();
    }
    bool Ready() const { return hge != nullptr && background_tex != 0 && spark_tex != 0; }
};

struct Placement {
    float x, y, rot, scale;
};

// Spread over the screen, every one turned (a zero angle would skip the trigonometry).
std::vector<Placement> Placements() {
    std::vector<Placement> placements;
    for (int i = 0; i < kSprites; ++i) {
        placements.push_back({static_cast<float>((i * 37) % 1024), static_cast<float>((i * 53) % 768),
                              0.01f + static_cast<float>(i % 360) * 0.0174533f,
                              0.5f + static_cast<float>(i % 4) * 0.25f});
    }
    return placements;
}

// One whole frame: clear, background, 1,000 rotated sprites, end of scene (the backend takes the quads).
void BM_SpriteFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the game's pictures did not load");
        return;
    }
    hgeSprite background(scene.background_tex, 0, 0, 1024, 768);
    hgeSprite spark(scene.spark_tex, 0, 0, 27, 27);
    spark.SetHotSpot(13.5f, 13.5f);
    const std::vector<Placement> placements = Placements();

    for (auto _ : state) {
        scene.hge->Gfx_BeginScene(0);
        scene.hge->Gfx_Clear(0xFFFFFFFF);
        background.Render(0, 0);
        for (const Placement& p : placements) spark.RenderEx(p.x, p.y, p.rot, p.scale);
        scene.hge->Gfx_EndScene();
    }

    const int draw_calls = headless::FrameDrawCalls();
    if (draw_calls != 2) state.SkipWithError("expected one draw call per texture run");
    state.counters["draw_calls"] = draw_calls;
    state.counters["time_per_sprite"] =
        benchmark::Counter(static_cast<double>(kSprites + 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * (kSprites + 1));
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMicrosecond);

// RenderEx alone, from the sprite's arithmetic into the engine's batch: the end of each scene, where the
// backend takes the quads, is left out of the timing.
void BM_RenderExToBatch(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the game's pictures did not load");
        return;
    }
    hgeSprite spark(scene.spark_tex, 0, 0, 27, 27);
    spark.SetHotSpot(13.5f, 13.5f);
    const std::vector<Placement> placements = Placements();

    for (auto _ : state) {
        scene.hge->Gfx_BeginScene(0);
        for (const Placement& p : placements) spark.RenderEx(p.x, p.y, p.rot, p.scale);
        state.PauseTiming();
        scene.hge->Gfx_EndScene();
        state.ResumeTiming();
    }
    state.counters["time_per_sprite"] = benchmark::Counter(
        kSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_RenderExToBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
