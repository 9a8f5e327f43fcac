/*
 * Moves and draws rockets knocked loose, and each frame decides which ones burst or land.
 * Falling_Rocket_Check walks the shared falling_rocket_list: a left click within 100 pixels raises
 * combo_tracker and emits a burst, reaching the ground resets the combo, and dead rockets are
 * deleted and erased.
 */
#include "falling_rocket.h"

#include <cmath>

#include "main.h"
#include "particle.h"

falling_rocket::falling_rocket(unsigned long const& texture, float const& x, float const& y,
                               float const& speed, int const& direction)
    : m_sprite(std::make_unique<hgeSprite>(static_cast<HTEXTURE>(texture), 0.0f, 0.0f, 33.0f, 52.0f)),
      m_x(std::make_unique<float>(x)),
      m_y(std::make_unique<float>(y)),
      m_speed(std::make_unique<float>(speed)),
      m_direction(std::make_unique<int>(direction)),
      m_frame(std::make_unique<int>(0)),
      m_dead(std::make_unique<bool>(false)) {
    // The hot spot is the centre of the 33 x 52 region, so RenderEx spins the rocket about its
    // middle.
    m_sprite->SetHotSpot(16.5f, 26.0f);
}

falling_rocket::~falling_rocket() = default;

void falling_rocket::Update_Falling_Rocket() {
    *m_frame += 3 * *m_direction;
    // The angle wraps by jumping, not by remainder: direction 1 at 357 gives 360, which becomes 0.
    if (*m_frame > 359) *m_frame = 0;
    if (*m_frame < 0) *m_frame = 359;

    *m_x += static_cast<float>(*m_direction);
    *m_y -= *m_speed;
    *m_speed = static_cast<float>(*m_speed - 0.2);

    m_sprite->RenderEx(*m_x, *m_y, static_cast<float>(*m_frame * DEGREE_TO_RADIAN), 1.0f, 1.0f);
}

float falling_rocket::Get_X() {
    return *m_x;
}
float falling_rocket::Get_Y() {
    return *m_y;
}
bool falling_rocket::Get_Dead() {
    return *m_dead;
}
void falling_rocket::Make_Dead() {
    *m_dead = true;
}

void Falling_Rocket_Check() {
    falling_rocket_iterator = falling_rocket_list.begin();
    while (falling_rocket_iterator != falling_rocket_list.end()) {
        falling_rocket& f = **falling_rocket_iterator;

        if (hge->Input_GetKey() == HGEK_LBUTTON &&
            Distance_Formula(mouse_x, f.Get_X(), mouse_y, f.Get_Y()) <= 100.0f) {
            ++combo_tracker;
            Emit_Particles(100, f.Get_X(), f.Get_Y(), 4, 9, 1, 360, 2000);
            f.Make_Dead();
        }

        // Tested even after a burst: a rocket clicked at the ground still loses the combo.
        if (f.Get_Y() >= 768.0f) {
            combo_tracker = 0;
            f.Make_Dead();
        }

        if (f.Get_Dead()) {
            // The list holds owning raw pointers; erase returns the next element, so the iterator
            // is not advanced here.
            delete *falling_rocket_iterator;
            falling_rocket_iterator = falling_rocket_list.erase(falling_rocket_iterator);
        } else {
            ++falling_rocket_iterator;
        }
    }
}

float Distance_Formula(float x1, float x2, float y1, float y2) {
    return static_cast<float>(std::sqrt(std::pow(x2 - x1, 2.0) + std::pow(y2 - y1, 2.0)));
}
