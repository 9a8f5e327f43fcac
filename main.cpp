#include "main.h"

#include "button.h"
#include "falling_rocket.h"
#include "particle.h"
#include "rocket.h"

// ---- World state, in declaration order; the containers are constructed in exactly this order ----

HGE* hge = nullptr;
int Screen_Width = 1024;
int Screen_Height = 768;

HTEXTURE t_background = 0;
HTEXTURE t_textbg = 0;
HTEXTURE t_button = 0;
HTEXTURE t_button_small = 0;
HTEXTURE t_particle = 0;
HTEXTURE t_box = 0;
HTEXTURE t_rocket = 0;

hgeSprite* s_background = nullptr;
hgeSprite* s_textbg = nullptr;

hgeFont* font1 = nullptr;
hgeFont* font2 = nullptr;

std::vector<button*> button_vector;
std::vector<button*>::iterator button_iterator;
std::list<particle*> particle_list;
std::list<particle*>::iterator particle_iterator;
std::list<rocket*> rocket_list;
std::list<rocket*>::iterator rocket_iterator;
std::list<falling_rocket*> falling_rocket_list;
std::list<falling_rocket*>::iterator falling_rocket_iterator;

int column_tracker[7] = {0, 0, 0, 0, 0, 0, 0};
float mouse_x = 0;
float mouse_y = 0;
int information = 1;
int combo_tracker = 0;
int high_score_points[30] = {};
char high_score_names[30][11] = {};
bool quit_program = false;
float menu_particle_timer = static_cast<float>(hgeClock());
float rocket_timer = 0;

// ---- Start-up and shutdown ----

int WinMain(void*, void*, char*, int) {
    hge = hgeCreate(HGE_VERSION);

    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    hge->System_SetState(HGE_SCREENWIDTH, Screen_Width);
    hge->System_SetState(HGE_SCREENHEIGHT, Screen_Height);
    hge->System_SetState(HGE_WINDOWED, false);
    hge->System_SetState(HGE_USESOUND, false);
    hge->System_SetState(HGE_TITLE, "Burstify 3");
    hge->System_SetState(HGE_HIDEMOUSE, false);
    hge->System_SetState(HGE_FPS, 60);

    if (hge->System_Initiate()) {
        t_background = hge->Texture_Load("Images/B3_background.png", 0, false);
        s_background = new hgeSprite(t_background, 0, 0, 1024, 768);

        t_rocket = hge->Texture_Load("Images/B3_rocket.png", 0, false);
        t_box = hge->Texture_Load("Images/B3_box.png", 0, false);
        t_button = hge->Texture_Load("Images/B3_button.png", 0, false);
        t_button_small = hge->Texture_Load("Images/B3_button_small.png", 0, false);
        t_particle = hge->Texture_Load("Images/B3_particle.png", 0, false);
        t_textbg = hge->Texture_Load("Images/B3_textbg.png", 0, false);

        s_textbg = new hgeSprite(t_textbg, 0, 0, 920, 412);

        hge->System_Start();
    }

    hge->System_Shutdown();
    hge->Release();
    return 0;
}

// ---- Frame functions ----

bool FrameFunc() {
    hge->Input_GetMousePos(&mouse_x, &mouse_y);
    hge->Gfx_BeginScene(0);
    hge->Gfx_Clear(0xFFFFFFFF);
    s_background->Render(0, 0);
    hge->Gfx_EndScene();
    return quit_program;
}
