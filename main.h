// The game shell and the World state: the program-wide variables that every frame function, rule and
// screen reads and writes by name.
#pragma once

#include <cstdio>
#include <list>
#include <vector>

#include "hge.h"
#include "hgefont.h"
#include "hgesprite.h"

class button;
class particle;
class rocket;
class falling_rocket;

// The program's entry in the engine's tradition; reads none of its arguments and returns 0.
int WinMain(void* instance, void* previous_instance, char* command_line, int show_command);

// The start-up steps between System_Initiate and the frame loop, in order: the two fonts, the background
// texture and sprite, the other six textures, the panel sprite, the six buttons, the high-score table.
// Nothing loaded is checked: a missing picture gives texture 0, a missing font an empty font.
void Load_World();

// Frame functions: the menu (returns quit_program) and play (always false).
bool FrameFunc();
bool Game_Loop();
// Draws the current screen's panel text and carries out its effects.
void Show_Info();
// Reads "scores.BST3" from the working directory into the high-score arrays. The file is only read: when
// it cannot be opened for update it is opened for reading; when it cannot be opened at all the arrays keep
// their values and the engine log says so in one line.
void Load_High_Scores();
// Reads up to 30 records (name, points) from an open stream into the high-score arrays, in file order.
// A read that fails leaves its entry unchanged; a name longer than 10 characters keeps its first 10 and
// the rest of it is skipped, so the following records stay in place.
void Read_High_Scores(std::FILE* file);
// Draws the 30 entries in three columns of ten with font2, in font2's current colour.
void Show_High_Scores();

// Deletes the game's objects (the three lists, the buttons, the two screen sprites, the fonts) and frees
// the seven textures, leaving null pointers and 0 handles. Needs the engine alive: the destructors call it.
// Shutdown calls it before System_Shutdown so that leak checkers run clean.
void Free_World();
// Free_World, then every other World-state variable back to its starting value: columns free, cursor at
// (0, 0), information 1, combo 0, empty high-score table, quit_program false, rocket_timer 0 and
// menu_particle_timer the current clock reading (as static initialisation takes it). The engine pointer
// `hge` is left to whoever created the engine. Tests call it between cases, while the engine is alive.
void Reset_World();

// ---- World state, in declaration order ----

extern HGE* hge;
extern int Screen_Width;   // 1024
extern int Screen_Height;  // 768

extern HTEXTURE t_background;
extern HTEXTURE t_textbg;
extern HTEXTURE t_button;
extern HTEXTURE t_button_small;
extern HTEXTURE t_particle;
extern HTEXTURE t_box;
extern HTEXTURE t_rocket;

extern hgeSprite* s_background;  // 1024 x 768, drawn first in every frame at (0, 0)
extern hgeSprite* s_textbg;      // the 920 x 412 text panel of the menu

extern hgeFont* font1;  // big: button labels, frame rate and combo
extern hgeFont* font2;  // small: the text panel and the high-score table

extern std::vector<button*> button_vector;
extern std::vector<button*>::iterator button_iterator;
extern std::list<particle*> particle_list;
extern std::list<particle*>::iterator particle_iterator;
extern std::list<rocket*> rocket_list;
extern std::list<rocket*>::iterator rocket_iterator;
extern std::list<falling_rocket*> falling_rocket_list;
extern std::list<falling_rocket*>::iterator falling_rocket_iterator;

// Entry c - 1 is 1 while a rocket occupies column c (1..7).
extern int column_tracker[7];
// Cursor position in screen pixels, read at the start of every frame.
extern float mouse_x;
extern float mouse_y;
// Screen selector: 0 play, 1 welcome, 2 rules, 3 high scores, 4 credits, 5 quit, 6 start play, 7 back.
extern int information;
// Consecutive successes.
extern int combo_tracker;
extern int high_score_points[30];
extern char high_score_names[30][11];
extern bool quit_program;
// Clock readings (ms) of the last menu firework and the last rocket spawn attempt.
extern float menu_particle_timer;
extern float rocket_timer;
