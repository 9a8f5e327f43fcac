/*
 * Rockets rise in their column toward a box that the player activates by clicking. Rocket_Check
 * walks rocket_list through the shared rocket_iterator, which the helpers below read. For each
 * rocket it decides whether it bursts, is knocked loose as a falling_rocket, or overshoots, and it
 * updates combo_tracker. It then frees a dead rocket's column in column_tracker and deletes the
 * rocket.
 */
#include "rocket.h"

#include "falling_rocket.h"
#include "main.h"
#include "particle.h"

// Column 3 gives x = 3 << 7 = 384; every rocket starts at y 745 and moves up the screen as y
// shrinks.
rocket::rocket(unsigned long const& rocket_texture, unsigned long const& box_texture, int const& column,
               int const& speed, int const& boxy)
    : m_rocket_sprite(
          std::make_unique<hgeSprite>(static_cast<HTEXTURE>(rocket_texture), 0.0f, 0.0f, 33.0f, 52.0f)),
      m_box_sprite(
          std::make_unique<hgeSprite>(static_cast<HTEXTURE>(box_texture), 0.0f, 0.0f, 100.0f, 100.0f)),
      m_x(std::make_unique<int>(column << 7)),
      m_y(std::make_unique<int>(745)),
      m_speed(std::make_unique<int>(speed)),
      m_boxy(std::make_unique<int>(boxy)),
      m_boxon(std::make_unique<bool>(false)),
      m_dead(std::make_unique<bool>(false)) {
    m_rocket_sprite->SetHotSpot(16.5f, 26.0f);
    m_box_sprite->SetHotSpot(50.0f, 50.0f);
}

rocket::~rocket() {
    m_rocket_sprite.reset();
    m_box_sprite.reset();
}

void rocket::Update_Rocket() {
    *m_y -= *m_speed;
    m_rocket_sprite->Render(static_cast<float>(*m_x), static_cast<float>(*m_y));

    // Until the player activates it the box shows through and sits slightly smaller.
    const float scale = *m_boxon ? 1.0f : 0.95f;
    m_box_sprite->SetColor(*m_boxon ? 0xFFFFFFFF : 0xAAFFFFFF, -1);
    m_box_sprite->RenderEx(static_cast<float>(*m_x), static_cast<float>(*m_boxy), 0.0f, scale, scale);
}

int rocket::Get_X() const {
    return *m_x;
}
int rocket::Get_Y() const {
    return *m_y;
}
int rocket::Get_BoxY() const {
    return *m_boxy;
}
bool rocket::Get_BoxOn() const {
    return *m_boxon;
}
bool rocket::Get_Dead() const {
    return *m_dead;
}
void rocket::Make_BoxOn() {
    *m_boxon = true;
}
void rocket::Make_Dead() {
    *m_dead = true;
}

namespace {

bool Rocket_In_Band() {
    const int y = (*rocket_iterator)->Get_Y();
    const int boxy = (*rocket_iterator)->Get_BoxY();
    return boxy - 35 <= y && y <= boxy + 35;
}

// The hit area is a 90 x 90 square around (x, boxy), a little inside the 100 x 100 box picture,
// tested against the mouse position read at the start of the frame.
bool Cursor_On_Box() {
    const int x = (*rocket_iterator)->Get_X();
    const int boxy = (*rocket_iterator)->Get_BoxY();
    return static_cast<float>(x - 45) <= mouse_x && mouse_x <= static_cast<float>(x + 45) &&
           static_cast<float>(boxy - 45) <= mouse_y && mouse_y <= static_cast<float>(boxy + 45);
}

bool Clicked() {
    return hge->Input_GetKey() == HGEK_LBUTTON;
}

}  // namespace

void Rocket_Check() {
    rocket_iterator = rocket_list.begin();
    while (rocket_iterator != rocket_list.end()) {
        rocket& r = **rocket_iterator;

        if (Rocket_In_Band()) {
            // Clicking a still inactive box while its rocket is inside knocks the rocket loose. A
            // falling_rocket starts where the rocket is, with a random sideways direction of
            // -3..3.
            if (Cursor_On_Box() && !r.Get_BoxOn() && Clicked()) {
                const int direction = hge->Random_Int(-3, 3);
                falling_rocket_list.push_back(new falling_rocket(
                    t_rocket, static_cast<float>(r.Get_X()), static_cast<float>(r.Get_Y()), 3.0f, direction));
                r.Make_Dead();
            }
            // A rocket inside an active box bursts into 50 sparks flying in every direction and
            // adds one to the combo.
            if (r.Get_BoxOn()) {
                ++combo_tracker;
                Emit_Particles(50, static_cast<float>(r.Get_X()), static_cast<float>(r.Get_Y()), 4, 9, 1, 360,
                               2000);
                r.Make_Dead();
            }
        }

        // The rocket has flown past its box: with boxy 200 it dies once y falls below 100, and the
        // combo drops to 0.
        if (r.Get_Y() < r.Get_BoxY() - 100) {
            combo_tracker = 0;
            r.Make_Dead();
        }

        // Activation comes after the band checks, so a box activated on this call is only tested
        // for a burst on the next one.
        if (Cursor_On_Box() && Clicked()) r.Make_BoxOn();

        // The trail spark starts 10 pixels below the rocket, aimed at 170..190 degrees, around
        // straight down.
        Emit_Particles(1, static_cast<float>(r.Get_X()), static_cast<float>(r.Get_Y() + 10), 5, 10, 170, 190,
                       2000);

        if (r.Get_Dead()) {
            // x / 128 recovers the column: x 384 gives column 3 and clears entry 2.
            const int column = r.Get_X() / 128;
            if (column >= 1 && column <= 7) {
                column_tracker[column - 1] = 0;
            } else {
                // Only the play frame makes rockets, always in 1..7; never write outside the tracker.
                hge->System_Log(
                    "Rocket_Check: rocket at x %d is in no column 1..7; column_tracker left as it is",
                    r.Get_X());
            }
            delete *rocket_iterator;
            rocket_iterator = rocket_list.erase(rocket_iterator);
        } else {
            ++rocket_iterator;
        }
    }
}
