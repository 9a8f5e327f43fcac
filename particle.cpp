/*
 * Sparks live in particle_list as owned raw pointers. Emit_Particles creates them with a random
 * speed and direction. Each Show_Particles call deletes those already marked dead, then ages,
 * moves and draws the rest. Each spark keeps every field of its motion state on the heap behind
 * its own unique_ptr.
 */
#include "particle.h"

#include <cmath>

#include "main.h"

// Degrees 0..179 spin clockwise and every other value, negative ones included, spins the other
// way. The clock reading taken now starts the lifetime. Degree 90 at speed 5 gives dirx 5 and diry
// about 0: straight right.
particle::particle(unsigned long const& texture, float const& x, float const& y, float const& speed,
                   int const& degree, int const& lifetime)
    : m_sprite(std::make_unique<hgeSprite>(static_cast<HTEXTURE>(texture), 0.0f, 0.0f, 27.0f, 27.0f)),
      m_x(std::make_unique<float>(x)),
      m_y(std::make_unique<float>(y)),
      m_dirx(std::make_unique<float>(0.0f)),
      m_diry(std::make_unique<float>(0.0f)),
      m_spin(std::make_unique<int>(degree >= 0 && degree <= 179 ? 1 : -1)),
      m_frame(std::make_unique<float>(1.0f)),
      m_timer(std::make_unique<float>(static_cast<float>(hgeClock()))),
      m_lifetime(std::make_unique<int>(lifetime)),
      m_dead(std::make_unique<bool>(false)) {
    // This is the centre of the 27 x 27 picture, so the spark spins about its middle and is drawn
    // centred on (x, y).
    m_sprite->SetHotSpot(13.5f, 13.5f);
    // Degrees run clockwise from straight up, and screen y grows downward: hence -cos for y.
    const double angle = degree * DEGREE_TO_RADIAN;
    *m_dirx = static_cast<float>(std::sin(angle) * speed);
    *m_diry = static_cast<float>(-std::cos(angle) * speed);
}

particle::~particle() = default;

void particle::Update_Particle() {
    // The spark is only marked dead here; it still moves and draws below, and Show_Particles
    // deletes it on its next pass.
    if (static_cast<float>(hgeClock()) >= *m_timer + static_cast<float>(*m_lifetime)) *m_dead = true;

    *m_diry += 0.25f;
    *m_x += *m_dirx;
    *m_y += *m_diry;

    *m_frame += static_cast<float>(6 * *m_spin);
    // The angle turns 6 degrees a frame: 354 + 6 = 360 wraps to 0, and going the other way 0 - 6
    // wraps to 359.
    if (*m_frame > 359.0f) *m_frame = 0.0f;
    if (*m_frame < 0.0f) *m_frame = 359.0f;

    m_sprite->SetColor(0xCCFFFFFF, -1);
    m_sprite->RenderEx(*m_x, *m_y, static_cast<float>(*m_frame * DEGREE_TO_RADIAN), 1.0f, 1.0f);
}

bool particle::Get_Dead() const {
    return *m_dead;
}

void Show_Particles() {
    particle_iterator = particle_list.begin();
    while (particle_iterator != particle_list.end()) {
        if ((*particle_iterator)->Get_Dead()) {
            delete *particle_iterator;
            // erase returns the following element, so the walk goes on without touching the freed
            // node.
            particle_iterator = particle_list.erase(particle_iterator);
        } else {
            (*particle_iterator)->Update_Particle();
            ++particle_iterator;
        }
    }
}

void Emit_Particles(int count, float x, float y, int speed_min, int speed_max, int degree_min, int degree_max,
                    int lifetime) {
    for (int n = 0; n < count; ++n) {
        // Separate statements: the speed must be drawn before the degree, and argument order is unspecified.
        const float speed = static_cast<float>(hge->Random_Int(speed_min, speed_max));
        const int degree = hge->Random_Int(degree_min, degree_max);
        particle_list.push_back(new particle(t_particle, x, y, speed, degree, lifetime));
    }
}
