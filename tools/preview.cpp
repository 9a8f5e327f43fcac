// Draws the game's pictures and fonts where the menu and play screens put them, through the headless
// engine, and writes the frame as a PNG: a quick look at the art without running the game.
//
// usage: preview <data-dir> <out.png> [menu|play|rules|scores]
//   menu (default): background, panel, the six buttons, the welcome text, rockets under their boxes and a
//   burst of sparks, all in one frame. play: the play screen with frame rate and combo. rules, scores: the
//   menu with the rules text or the high-score table in the panel.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "headless.h"
#include "hge.h"
#include "hgefont.h"
#include "hgesprite.h"
#include "screen_texts.h"

namespace {

HGE* hge = nullptr;
std::string mode = "menu";
HTEXTURE t_background, t_textbg, t_rocket, t_box, t_particle, t_button, t_button_small;
hgeFont* big = nullptr;
hgeFont* small = nullptr;


void Button(float x, float y, bool small_one, const char* label, bool hovered) {
    const float w = small_one ? 50 : 200, h = small_one ? 50 : 100;
    hgeSprite sprite(small_one ? t_button_small : t_button, 0, 0, w, h);
    sprite.SetHotSpot(static_cast<float>(static_cast<int>(w) / 2),
                      static_cast<float>(static_cast<int>(h) / 2));
    sprite.SetColor(hovered ? 0xFFFFFFFF : 0xAAFFFFFF);
    const float scale = hovered ? 1.1f : 1.0f;
    sprite.RenderEx(x, y, 0, scale, scale);
    big->SetColor(0xFFFFFFFF);
    big->printf(x, y - 18, HGETEXT_CENTER, "%s", label);
}

void RocketAndBox(int column, float y, float box_y, bool active) {
    hgeSprite rocket(t_rocket, 0, 0, 33, 52);
    rocket.SetHotSpot(16.5f, 26);
    hgeSprite box(t_box, 0, 0, 100, 100);
    box.SetHotSpot(50, 50);
    const float x = static_cast<float>(column * 128);
    rocket.Render(x, y);
    box.SetColor(active ? 0xFFFFFFFF : 0xAAFFFFFF);
    box.RenderEx(x, box_y, 0, active ? 1.0f : 0.95f, active ? 1.0f : 0.95f);
}

void Burst(float x, float y, int count, float radius) {
    hgeSprite spark(t_particle, 0, 0, 27, 27);
    spark.SetHotSpot(13.5f, 13.5f);
    spark.SetColor(0xCCFFFFFF);
    for (int i = 0; i < count; ++i) {
        // A ring of sparks falling away from the burst point, as a burst looks about half a second in.
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(count);
        const float r = radius * (0.55f + 0.45f * static_cast<float>((i * 7) % 5) / 4.0f);
        spark.RenderEx(x + std::sin(a) * r, y - std::cos(a) * r + r * 0.25f, a * 3.0f);
    }
}

bool Frame() {
    hge->Gfx_BeginScene();
    hge->Gfx_Clear(0xFFFFFFFF);
    hgeSprite background(t_background, 0, 0, 1024, 768);
    background.Render(0, 0);
    if (mode == "play") {
        RocketAndBox(1, 560, 300, false);
        RocketAndBox(2, 330, 250, false);
        RocketAndBox(4, 420, 390, true);
        RocketAndBox(5, 690, 210, false);
        RocketAndBox(7, 300, 360, true);
        Burst(768, 330, 50, 70);
        Button(45, 45, true, "E", false);
        big->SetColor(0xFF000000);
        big->printf(500, 100, HGETEXT_CENTER, "FPS: %d", 60);
        big->printf(500, 150, HGETEXT_CENTER, "Combo - %d", 7);
    } else {
        Burst(300, 150, 50, 90);
        Burst(900, 500, 50, 60);
        hgeSprite panel(t_textbg, 0, 0, 920, 412);
        panel.SetColor(0xEAFFFFFF);
        panel.Render(52, 204);
        Button(152, 82, false, "Start Game", false);
        Button(392, 82, false, "High Scores", true);
        Button(632, 82, false, "Credits", false);
        Button(872, 82, false, "Exit", false);
        if (mode != "scores") Button(820, 514, false, "Play!", false);
        Button(45, 45, true, "E", false);
        small->SetColor(0xFF000000);
        if (mode == "rules") {
            small->printf(67, 214, HGETEXT_LEFT, "%s", Rules_Text);
        } else if (mode == "scores") {
            small->printf(67, 214, HGETEXT_LEFT, "%s", "High Scores:    found in 'Burstify 3/scores.BST3'");
            std::ifstream file("scores.BST3");
            std::string name, points;
            for (int i = 0; i < 30 && file >> name >> points; ++i) {
                const float x = static_cast<float>(i < 10 ? 100 : i < 20 ? 407 : 713);
                const float y = static_cast<float>(280 + 30 * (i % 10));
                small->printf(x, y, HGETEXT_LEFT, "%d: %s", i, name.c_str());
                small->printf(x + 130, y, HGETEXT_LEFT, "%s", points.c_str());
            }
        } else {
            small->printf(67, 214, HGETEXT_LEFT, "%s", Welcome_Text);
        }
        // Rockets under boxes in several columns, in front of the panel to judge both looks.
        RocketAndBox(1, 690, 640, false);
        RocketAndBox(3, 655, 640, true);
        Burst(640, 690, 50, 55);
    }
    hge->Gfx_EndScene();
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "preview: usage: preview <data-dir> <out.png> [menu|play|rules|scores]\n");
        return 1;
    }
    if (argc == 4) mode = argv[3];
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "preview: cannot enter data folder '%s': %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    headless::Install();
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_SCREENWIDTH, 1024);
    hge->System_SetState(HGE_SCREENHEIGHT, 768);
    hge->System_SetState(HGE_FRAMEFUNC, Frame);
    if (!hge->System_Initiate()) {
        std::fprintf(stderr, "preview: the headless engine did not start\n");
        return 1;
    }
    big = new hgeFont("FGDbig.fnt");
    small = new hgeFont("FGDsmall.fnt");
    t_background = hge->Texture_Load("Images/B3_background.png");
    t_textbg = hge->Texture_Load("Images/B3_textbg.png");
    t_rocket = hge->Texture_Load("Images/B3_rocket.png");
    t_box = hge->Texture_Load("Images/B3_box.png");
    t_particle = hge->Texture_Load("Images/B3_particle.png");
    t_button = hge->Texture_Load("Images/B3_button.png");
    t_button_small = hge->Texture_Load("Images/B3_button_small.png");
    headless::RunFrame();
    int status = 0;
    std::string error;
    if (!headless::SaveFramePng(out.string().c_str(), &error)) {
        std::fprintf(stderr, "preview: cannot write '%s': %s\n", out.string().c_str(), error.c_str());
        status = 1;
    }
    for (const std::string& line : headless::Log())
        std::fprintf(stderr, "preview: engine log: %s\n", line.c_str());
    delete big;
    delete small;
    hge->System_Shutdown();
    hge->Release();
    return status;
}
