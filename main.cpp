#include "main.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "button.h"
#include "data_file.h"
#include "falling_rocket.h"
#include "particle.h"
#include "rocket.h"
#include "screen_texts.h"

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

namespace {

const char* const kScoreFile = "scores.BST3";

// Button indices in button_vector.
constexpr std::size_t kPlayButton = 4;
constexpr std::size_t kBackButton = 5;

// Buttons by index; an index the array does not hold is ignored rather than read past the end.
void Switch_Button(std::size_t index, bool on) {
    if (index < button_vector.size()) button_vector[index]->Change_On(on);
}

template <typename T>
void Delete_All(std::list<T*>& list, typename std::list<T*>::iterator& iterator) {
    for (iterator = list.begin(); iterator != list.end(); ++iterator) delete *iterator;
    list.clear();
}

void Free_Texture(HTEXTURE& texture) {
    if (texture != 0 && hge) hge->Texture_Free(texture);
    texture = 0;
}

// Consumes whitespace (is_blank) or non-whitespace characters; the first other one stays in the stream.
void Skip_While(std::FILE* file, bool is_blank) {
    int c = std::fgetc(file);
    while (c != EOF && (std::isspace(c) != 0) == is_blank) c = std::fgetc(file);
    if (c != EOF) std::ungetc(c, file);
}

// One score as "%d" reads it (blanks, a sign, digits; a sign without digits is lost, the next character
// stays), but a number beyond int is clamped to its limit instead of wrapping. False when no digits come.
bool Read_Score(std::FILE* file, int* score, bool* clamped) {
    Skip_While(file, true);
    int c = std::fgetc(file);
    const bool negative = c == '-';
    if (c == '+' || c == '-') c = std::fgetc(file);
    if (c == EOF || std::isdigit(c) == 0) {
        if (c != EOF) std::ungetc(c, file);
        return false;
    }
    // Magnitudes up to 2^31 fit here, enough to tell INT_MIN from anything beyond.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    *clamped = false;
    for (; c != EOF && std::isdigit(c) != 0; c = std::fgetc(file)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            magnitude = limit;
            *clamped = true;
        }
    }
    if (c != EOF) std::ungetc(c, file);
    *score = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// One name token into a 10-character entry. Characters past the tenth are skipped rather than stored, so
// an over-long name neither runs into the next entry nor becomes the next token.
void Read_Name(std::FILE* file, char (&name)[11]) {
    if (std::fscanf(file, "%10s", name) != 1) return;
    Skip_While(file, false);
    Skip_While(file, true);
}

}  // namespace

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
        Load_World();
        hge->System_Start();
    }

    // Sprites and fonts call the engine from their destructors, so they go while it is still running.
    Free_World();
    hge->System_Shutdown();
    hge->Release();
    hge = nullptr;
    return 0;
}

void Load_World() {
    font1 = new hgeFont("FGDbig.fnt");
    font2 = new hgeFont("FGDsmall.fnt");

    t_background = hge->Texture_Load("Images/B3_background.png", 0, false);
    s_background = new hgeSprite(t_background, 0, 0, 1024, 768);

    t_rocket = hge->Texture_Load("Images/B3_rocket.png", 0, false);
    t_box = hge->Texture_Load("Images/B3_box.png", 0, false);
    t_button = hge->Texture_Load("Images/B3_button.png", 0, false);
    t_button_small = hge->Texture_Load("Images/B3_button_small.png", 0, false);
    t_particle = hge->Texture_Load("Images/B3_particle.png", 0, false);
    t_textbg = hge->Texture_Load("Images/B3_textbg.png", 0, false);

    s_textbg = new hgeSprite(t_textbg, 0, 0, 920, 412);

    // The index of each button is the screen its click selects (index + 2).
    button_vector.push_back(new button(152, 82, t_button, "Start Game", true, 200, 100));
    button_vector.push_back(new button(392, 82, t_button, "High Scores", true, 200, 100));
    button_vector.push_back(new button(632, 82, t_button, "Credits", true, 200, 100));
    button_vector.push_back(new button(872, 82, t_button, "Exit", true, 200, 100));
    button_vector.push_back(new button(820, 514, t_button, "Play!", false, 200, 100));
    button_vector.push_back(new button(45, 45, t_button_small, "E", false, 50, 50));

    Load_High_Scores();
}

void Free_World() {
    Delete_All(particle_list, particle_iterator);
    Delete_All(rocket_list, rocket_iterator);
    Delete_All(falling_rocket_list, falling_rocket_iterator);
    for (button_iterator = button_vector.begin(); button_iterator != button_vector.end(); ++button_iterator) {
        delete *button_iterator;
    }
    button_vector.clear();
    button_iterator = {};
    particle_iterator = {};
    rocket_iterator = {};
    falling_rocket_iterator = {};

    delete s_background;
    s_background = nullptr;
    delete s_textbg;
    s_textbg = nullptr;
    // A font frees its own picture.
    delete font1;
    font1 = nullptr;
    delete font2;
    font2 = nullptr;

    Free_Texture(t_background);
    Free_Texture(t_textbg);
    Free_Texture(t_button);
    Free_Texture(t_button_small);
    Free_Texture(t_particle);
    Free_Texture(t_box);
    Free_Texture(t_rocket);
}

void Reset_World() {
    Free_World();
    Screen_Width = 1024;
    Screen_Height = 768;
    for (int& column : column_tracker) column = 0;
    mouse_x = 0;
    mouse_y = 0;
    information = 1;
    combo_tracker = 0;
    std::memset(high_score_points, 0, sizeof high_score_points);
    std::memset(high_score_names, 0, sizeof high_score_names);
    quit_program = false;
    menu_particle_timer = static_cast<float>(hgeClock());
    rocket_timer = 0;
}

// ---- Frame functions ----

bool FrameFunc() {
    hge->Input_GetMousePos(&mouse_x, &mouse_y);

    if (static_cast<float>(hgeClock()) >= menu_particle_timer + 1000) {
        const int x = hge->Random_Int(0, 1024);
        const int y = hge->Random_Int(0, 768);
        for (int i = 1; i <= 50; ++i) {
            const float speed = static_cast<float>(hge->Random_Int(4, 9));
            const int degree = hge->Random_Int(1, 360);
            particle_list.push_back(
                new particle(t_particle, static_cast<float>(x), static_cast<float>(y), speed, degree, 2000));
        }
        // Counted from after the firework exists; missed seconds are not made up.
        menu_particle_timer = static_cast<float>(hgeClock());
    }

    Button_Check();

    hge->Gfx_BeginScene(0);
    hge->Gfx_Clear(0xFFFFFFFF);
    s_background->Render(0, 0);
    Show_Particles();
    font1->SetColor(0xFF000000);
    s_textbg->SetColor(0xEAFFFFFF, -1);
    s_textbg->Render(52, 204);
    Show_Buttons();
    Show_Info();
    hge->Gfx_EndScene();

    return quit_program;
}

bool Game_Loop() {
    hge->Input_GetMousePos(&mouse_x, &mouse_y);

    if (static_cast<float>(hgeClock()) >= rocket_timer + 500) {
        const int column = hge->Random_Int(1, 7);
        // An occupied column uses up the attempt; no other column is tried.
        if (column < 1 || column > 7) {
            // Only a scripted random source can give this; never index outside the tracker.
            hge->System_Log("Game_Loop: random column %d is not 1..7; no rocket this time", column);
        } else if (column_tracker[column - 1] == 0) {
            const int speed = hge->Random_Int(6, 8);
            const int boxy = hge->Random_Int(200, 400);
            rocket_list.push_back(new rocket(t_rocket, t_box, column, speed, boxy));
            column_tracker[column - 1] = 1;
        }
        rocket_timer = static_cast<float>(hgeClock());
    }

    Button_Check();
    Falling_Rocket_Check();
    Rocket_Check();

    hge->Gfx_BeginScene(0);
    hge->Gfx_Clear(0xFFFFFFFF);
    s_background->Render(0, 0);
    Show_Info();
    Show_Buttons();
    Show_Particles();
    for (rocket_iterator = rocket_list.begin(); rocket_iterator != rocket_list.end(); ++rocket_iterator) {
        (*rocket_iterator)->Update_Rocket();
    }
    for (falling_rocket_iterator = falling_rocket_list.begin();
         falling_rocket_iterator != falling_rocket_list.end(); ++falling_rocket_iterator) {
        (*falling_rocket_iterator)->Update_Falling_Rocket();
    }
    font1->SetColor(0xFF000000);
    font1->printf(500, 100, HGETEXT_CENTER, "FPS: %d", hge->Timer_GetFPS());
    if (combo_tracker > 1) font1->printf(500, 150, HGETEXT_CENTER, "Combo - %d", combo_tracker);
    hge->Gfx_EndScene();

    return false;
}

// ---- Screens ----

void Show_Info() {
    std::string temp_string;
    font2->SetColor(0xFF000000);

    // Taken as unsigned so that a negative value, like any other out of range, selects no screen.
    switch (static_cast<unsigned>(information)) {
        case 0:
            temp_string = "";
            break;
        case 1:
            temp_string = Welcome_Text;
            break;
        case 2:
            temp_string = Rules_Text;
            Switch_Button(kPlayButton, true);
            break;
        case 3:
            temp_string = High_Score_Header;
            Show_High_Scores();
            Switch_Button(kPlayButton, false);
            break;
        case 4:
            temp_string = Credits_Text;
            Switch_Button(kPlayButton, false);
            break;
        case 5:
            quit_program = true;
            break;
        case 6:
            for (std::size_t i = 0; i <= kPlayButton; ++i) Switch_Button(i, false);
            Switch_Button(kBackButton, true);
            rocket_timer = static_cast<float>(hgeClock());
            information = 0;
            combo_tracker = 0;
            Delete_All(particle_list, particle_iterator);
            hge->System_SetState(HGE_FRAMEFUNC, Game_Loop);
            break;
        case 7:
            for (std::size_t i = 0; i <= kPlayButton; ++i) Switch_Button(i, true);
            Switch_Button(kBackButton, false);
            information = 1;
            Delete_All(particle_list, particle_iterator);
            Delete_All(rocket_list, rocket_iterator);
            Delete_All(falling_rocket_list, falling_rocket_iterator);
            for (int& column : column_tracker) column = 0;
            hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
            break;
        default:
            break;
    }

    font2->SetColor(0xFF000000);
    font2->printf(67, 214, HGETEXT_LEFT, "%s", temp_string.c_str());
}

// ---- High-score table ----

void Load_High_Scores() {
    // Only a regular file, and only as much as a table could hold: a FIFO or a link to a device named
    // like the table must not hang or flood the start. The game never writes the table.
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!engine::ReadDataFile(kScoreFile, engine::kMaxScoreFileBytes, &bytes, &error)) {
        if (hge) hge->System_Log("Can't read %s: %s; the high-score table stays empty", kScoreFile, error.c_str());
        return;
    }
    if (bytes.empty()) return;
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    if (!file) {
        if (hge) {
            hge->System_Log("Can't read %s: %s; the high-score table stays empty", kScoreFile,
                            std::strerror(errno));
        }
        return;
    }
    Read_High_Scores(file);
    std::fclose(file);
}

void Read_High_Scores(std::FILE* file) {
    for (int i = 0; i < 30; ++i) {
        Read_Name(file, high_score_names[i]);
        // A token that is not a number stays in the stream and becomes the next name.
        bool clamped = false;
        if (Read_Score(file, &high_score_points[i], &clamped)) {
            Skip_While(file, true);
            if (clamped && hge) {
                hge->System_Log("%s: the score of entry %d is beyond the range of scores; shown as %d", kScoreFile,
                                i, high_score_points[i]);
            }
        }
    }
}

void Show_High_Scores() {
    for (int r = 0; r < 10; ++r) {
        const float y = static_cast<float>(280 + 30 * r);
        font2->printf(100, y, HGETEXT_LEFT, "%d: %s", r, high_score_names[r]);
        font2->printf(230, y, HGETEXT_LEFT, "%d", high_score_points[r]);
        font2->printf(407, y, HGETEXT_LEFT, "%d: %s", r + 10, high_score_names[r + 10]);
        font2->printf(537, y, HGETEXT_LEFT, "%d", high_score_points[r + 10]);
        font2->printf(713, y, HGETEXT_LEFT, "%d: %s", r + 20, high_score_names[r + 20]);
        font2->printf(843, y, HGETEXT_LEFT, "%d", high_score_points[r + 20]);
    }
}
