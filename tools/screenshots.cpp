// Plays the real game on the headless engine with a scripted player and writes pictures of its screens:
// menu.png, rules.png, highscores.png and play.png (rockets, boxes, bursts and a falling rocket).
//
//   screenshots [output directory] [random seed] [2x]
//
// The output directory defaults to docs/screens of the source tree; the game runs from data/. With 2x the
// game gets the twice-size pictures and each screen is drawn at 2048 x 1536, as menu@2x.png and so on.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "button.h"
#include "engine_internal.h"
#include "falling_rocket.h"
#include "headless.h"
#include "main.h"
#include "particle.h"
#include "rocket.h"

namespace {

namespace fs = std::filesystem;

fs::path g_output;
int g_scale = 1;

// One frame 17 ms after the last, optionally with a left click at the cursor.
void Frame(bool click = false) {
    headless::AdvanceClock(17);
    if (click) headless::PressKey(HGEK_LBUTTON);
    headless::RunFrame();
}

void Click_Button(std::size_t index) {
    const button* b = button_vector.at(index);
    headless::SetMouse(static_cast<float>(b->Get_X()), static_cast<float>(b->Get_Y()));
    Frame(true);
}

bool Save(std::string name) {
    if (g_scale == 2) name.insert(name.rfind('.'), "@2x");
    const std::string path = (g_output / name).string();
    std::string error;
    if (!headless::SaveFramePng(path.c_str(), &error, g_scale)) {
        std::fprintf(stderr, "screenshots: can't write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// One frame of a player who activates some boxes early (their rockets burst), hits others while the
// rocket is inside (knocking it loose) and bursts falling rockets low down. At most one click per frame,
// as with a real mouse.
void Play_Frame(int frame) {
    for (falling_rocket* f : falling_rocket_list) {
        if (f->Get_Y() > 560) {
            headless::SetMouse(f->Get_X(), f->Get_Y());
            Frame(true);
            return;
        }
    }
    for (const rocket* r : rocket_list) {
        if (r->Get_BoxOn()) continue;
        const int below = r->Get_Y() - r->Get_BoxY();
        const bool knock = (r->Get_X() / 128) % 3 == 0;  // columns 3 and 6 get knocked loose
        if ((knock && below >= -20 && below <= 20) || (!knock && below > 150 && frame % 4 == 0)) {
            headless::SetMouse(static_cast<float>(r->Get_X()), static_cast<float>(r->Get_BoxY()));
            Frame(true);
            return;
        }
    }
    headless::SetMouse(900, 700);
    Frame();
}

}  // namespace

int main(int argc, char** argv) {
    g_output = argc > 1 ? fs::absolute(argv[1]) : fs::path(BURSTIFY_SOURCE_DIR) / "docs" / "screens";
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 2007u;
    g_scale = argc > 3 && std::string(argv[3]) == "2x" ? 2 : 1;
    fs::create_directories(g_output);
    fs::current_path(BURSTIFY_DATA_DIR);

    headless::Install();
    headless::WantDoubleArt(g_scale == 2);
    engine::SeedRandom(seed);
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    hge->System_SetState(HGE_SCREENWIDTH, Screen_Width);
    hge->System_SetState(HGE_SCREENHEIGHT, Screen_Height);
    hge->System_SetState(HGE_TITLE, "Burstify 3");
    if (!hge->System_Initiate()) {
        std::fprintf(stderr, "screenshots: the headless engine did not start\n");
        return 1;
    }
    Reset_World();
    Load_World();
    bool ok = true;

    // The welcome screen with "Start Game" under the cursor and two fireworks in the air.
    headless::SetMouse(150, 90);
    while (headless::Clock() < 2300) Frame();
    ok &= Save("menu.png");

    Click_Button(0);
    headless::SetMouse(810, 520);
    for (int i = 0; i < 20; ++i) Frame();
    ok &= Save("rules.png");

    Click_Button(1);
    headless::SetMouse(960, 700);
    for (int i = 0; i < 10; ++i) Frame();
    ok &= Save("highscores.png");

    Click_Button(0);
    Frame();
    Click_Button(4);
    // Play until rockets rise, boxes wait, a burst is in the air and a falling rocket tumbles.
    bool saved = false;
    int last_burst = -1000;
    for (int frame = 0; frame < 60 * 60 && !saved; ++frame) {
        const int combo_before = combo_tracker;
        Play_Frame(frame);
        if (combo_tracker > combo_before) last_burst = frame;
        // A burst 15 to 25 frames old has spread its sparks but not yet dropped them.
        const int burst_age = frame - last_burst;
        // A falling rocket that drifts from its column also tumbles, which shows what it is.
        falling_rocket* tumbling = falling_rocket_list.empty() ? nullptr : falling_rocket_list.front();
        if (frame > 300 && rocket_list.size() >= 2 && tumbling && tumbling->Get_Y() < 500 &&
            static_cast<int>(tumbling->Get_X()) % 128 != 0 && burst_age >= 15 && burst_age <= 25 &&
            combo_tracker >= 2) {
            saved = true;
        }
    }
    if (!saved) std::fprintf(stderr, "screenshots: no busy play moment came up; saving the last frame\n");
    ok &= Save("play.png");

    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    Reset_World();
    hge->System_Shutdown();
    hge->Release();
    hge = nullptr;
    return ok ? 0 : 1;
}
