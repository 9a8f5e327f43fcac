// A spark: flies off in a direction, falls under gravity while spinning, and dies after its lifetime.
#pragma once

#include <memory>

#include "hgesprite.h"

// Degrees to radians as the game has always computed it: 3.14159 / 180, not pi / 180.
constexpr double DEGREE_TO_RADIAN = 0.017453277777777776;

class particle {
public:
    // degree: direction of flight clockwise from straight up (any integer); speed in pixels per frame;
    // lifetime in clock milliseconds.
    particle(unsigned long const& texture, float const& x, float const& y, float const& speed,
             int const& degree, int const& lifetime);
    ~particle();
    particle(const particle&) = delete;
    particle& operator=(const particle&) = delete;

    // Ages, moves and draws the particle once; a particle found dead is still drawn in this call.
    void Update_Particle();
    bool Get_Dead() const;

private:
    std::unique_ptr<hgeSprite> m_sprite;
    std::unique_ptr<float> m_x;
    std::unique_ptr<float> m_y;
    std::unique_ptr<float> m_dirx;
    std::unique_ptr<float> m_diry;
    std::unique_ptr<int> m_spin;
    std::unique_ptr<float> m_frame;
    std::unique_ptr<float> m_timer;
    std::unique_ptr<int> m_lifetime;
    std::unique_ptr<bool> m_dead;
};

// One pass over particle_list: removes the dead, moves and draws the rest.
void Show_Particles();
// Appends count sparks on t_particle at (x, y) to particle_list. For each one, Random_Int draws the speed
// from speed_min..speed_max and then the degree from degree_min..degree_max, both ends included.
void Emit_Particles(int count, float x, float y, int speed_min, int speed_max, int degree_min, int degree_max,
                    int lifetime);
