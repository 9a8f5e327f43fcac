// A rocket knocked loose from its box: it hops, drifts, spins and falls until clicked or grounded.
#pragma once

#include <memory>

#include "hgesprite.h"

class falling_rocket {
public:
    // speed: upward speed in pixels per frame; direction: sideways drift per frame and spin factor.
    falling_rocket(unsigned long const& texture, float const& x, float const& y, float const& speed,
                   int const& direction);
    ~falling_rocket();
    falling_rocket(const falling_rocket&) = delete;
    falling_rocket& operator=(const falling_rocket&) = delete;

    // Spins, moves one step under gravity, then draws.
    void Update_Falling_Rocket();

    float Get_X();
    float Get_Y();
    bool Get_Dead();
    void Make_Dead();

private:
    std::unique_ptr<hgeSprite> m_sprite;
    std::unique_ptr<float> m_x;
    std::unique_ptr<float> m_y;
    std::unique_ptr<float> m_speed;
    std::unique_ptr<int> m_direction;
    std::unique_ptr<int> m_frame;
    std::unique_ptr<bool> m_dead;
};

// One pass of the falling-rocket rules: a click within 100 pixels bursts, the ground at y 768 ends.
void Falling_Rocket_Check();
// Distance between (x1, y1) and (x2, y2); note the order: both x first, then both y.
float Distance_Formula(float x1, float x2, float y1, float y2);
