// A clickable picture with a white label, drawn centred on its position: enlarged under the cursor,
// translucent elsewhere. Its index in button_vector decides which screen a click selects.
#pragma once

#include <memory>
#include <string>

#include "hge.h"
#include "hgesprite.h"

class button {
public:
    button(int const& x, int const& y, HTEXTURE const& texture, std::string const& name, bool const& on,
           int const& length, int const& height);
    ~button();
    button(const button&) = delete;
    button& operator=(const button&) = delete;

    // Draws the picture (not the label): scale 1.1 while hovered, alpha 0xAA while not.
    void Render_Button();

    int Get_X() const;
    int Get_Y() const;
    int Get_Length() const;
    int Get_Height() const;
    bool Get_On() const;
    std::string Get_Name() const;
    void Change_Bloat(bool option);
    void Change_Fade(bool option);
    void Change_On(bool option);

private:
    std::unique_ptr<int> m_x;
    std::unique_ptr<int> m_y;
    std::unique_ptr<int> m_length;
    std::unique_ptr<int> m_height;
    std::unique_ptr<hgeSprite> m_sprite;
    std::unique_ptr<bool> m_bloat;
    std::unique_ptr<bool> m_fade;
    std::unique_ptr<bool> m_on;
    std::unique_ptr<std::string> m_name;
};

// Hover and click processing for every shown button; a click on button i sets information = i + 2.
void Button_Check();
// Draws every shown button with its label in font1, white, centred 18 pixels above the button's centre.
void Show_Buttons();
