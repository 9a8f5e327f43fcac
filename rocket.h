// A rising rocket and the box that waits for it higher up in the same column.
#pragma once

#include <memory>

#include "hgesprite.h"

class rocket {
public:
    // column 1..7 (x = column * 128), speed in pixels per frame, boxy the screen y of the box centre.
    rocket(unsigned long const& rocket_texture, unsigned long const& box_texture, int const& column,
           int const& speed, int const& boxy);
    ~rocket();
    rocket(const rocket&) = delete;
    rocket& operator=(const rocket&) = delete;

    // Rises one step, then draws the rocket and its box (translucent and 95% until activated).
    void Update_Rocket();

    int Get_X() const;
    int Get_Y() const;
    int Get_BoxY() const;
    bool Get_BoxOn() const;
    bool Get_Dead() const;
    void Make_BoxOn();
    void Make_Dead();

private:
    std::unique_ptr<hgeSprite> m_rocket_sprite;
    std::unique_ptr<hgeSprite> m_box_sprite;
    std::unique_ptr<int> m_x;
    std::unique_ptr<int> m_y;
    std::unique_ptr<int> m_speed;
    std::unique_ptr<int> m_boxy;
    std::unique_ptr<bool> m_boxon;
    std::unique_ptr<bool> m_dead;
};

// One pass of the rocket rules over rocket_list: activate, burst, knock loose, fly past, trail, remove.
void Rocket_Check();
