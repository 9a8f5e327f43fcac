/*
 * Implements the menu button: each button keeps its position, size, label and flags in separately
 * owned heap values, with its sprite's hot spot at its centre. Button_Check walks the global
 * button_vector, sets each shown button's hover flags from mouse_x and mouse_y, and records a
 * click in information; Show_Buttons walks the same vector and draws what those flags say. Both
 * loops share the global button_iterator, and the drawing shows the hover state left by the most
 * recent Button_Check.
 */
#include "button.h"

#include "main.h"

// A new button starts unhovered and translucent; only on is taken from the caller.
button::button(int const& x, int const& y, HTEXTURE const& texture, std::string const& name, bool const& on,
               int const& length, int const& height)
    : m_x(std::make_unique<int>(x)),
      m_y(std::make_unique<int>(y)),
      m_length(std::make_unique<int>(length)),
      m_height(std::make_unique<int>(height)),
      m_sprite(std::make_unique<hgeSprite>(texture, 0.0f, 0.0f, static_cast<float>(length),
                                           static_cast<float>(height))),
      m_bloat(std::make_unique<bool>(false)),
      m_fade(std::make_unique<bool>(true)),
      m_on(std::make_unique<bool>(on)),
      m_name(std::make_unique<std::string>(name)) {
    // Halved in integers first, so an odd size puts the centre on the same pixel the hit test uses.
    m_sprite->SetHotSpot(static_cast<float>(length / 2), static_cast<float>(height / 2));
}

button::~button() = default;

void button::Render_Button() {
    const float scale = *m_bloat ? 1.1f : 1.0f;
    const std::uint32_t fade = *m_fade ? 0xAAFFFFFF : 0xFFFFFFFF;
    // An index of -1 gives the colour to all four vertices, so the whole picture fades evenly.
    m_sprite->SetColor(fade, -1);
    // Scaling happens about the centre hot spot, so a hovered button grows evenly on every side.
    m_sprite->RenderEx(static_cast<float>(*m_x), static_cast<float>(*m_y), 0.0f, scale, scale);
}

int button::Get_X() const {
    return *m_x;
}
int button::Get_Y() const {
    return *m_y;
}
int button::Get_Length() const {
    return *m_length;
}
int button::Get_Height() const {
    return *m_height;
}
bool button::Get_On() const {
    return *m_on;
}
std::string button::Get_Name() const {
    return *m_name;
}
void button::Change_Bloat(bool option) {
    *m_bloat = option;
}
void button::Change_Fade(bool option) {
    *m_fade = option;
}
void button::Change_On(bool option) {
    *m_on = option;
}

void Button_Check() {
    // Counts every position, hidden buttons too, so the index matches button_vector: a click on
    // the third entry (index 2) sets information to 4.
    int button_info = 0;
    for (button_iterator = button_vector.begin(); button_iterator != button_vector.end();
         ++button_iterator, ++button_info) {
        button* b = *button_iterator;
        if (!b->Get_On()) continue;
        // The hit area is the unscaled picture, edges included, even while the picture is drawn enlarged.
        const int half_length = b->Get_Length() / 2;
        const int half_height = b->Get_Height() / 2;
        // For x = 100 and length 51, half_length is 25, so the cursor counts as over anywhere from
        // 75 to 125, ends included.
        const bool over = mouse_x >= static_cast<float>(b->Get_X() - half_length) &&
                          static_cast<float>(b->Get_X() + half_length) >= mouse_x &&
                          mouse_y >= static_cast<float>(b->Get_Y() - half_height) &&
                          static_cast<float>(b->Get_Y() + half_height) >= mouse_y;
        if (over) {
            b->Change_Bloat(true);
            b->Change_Fade(false);
            // No early exit: where two shown buttons overlap, the later one decides.
            if (hge->Input_GetKey() == HGEK_LBUTTON) information = button_info + 2;
        } else {
            b->Change_Bloat(false);
            b->Change_Fade(true);
        }
    }
}

void Show_Buttons() {
    for (button_iterator = button_vector.begin(); button_iterator != button_vector.end(); ++button_iterator) {
        button* b = *button_iterator;
        if (!b->Get_On()) continue;
        b->Render_Button();
        font1->SetColor(0xFFFFFFFF);
        // The string returned by Get_Name lives until this statement ends, so its c_str stays
        // valid for the call.
        font1->printf(static_cast<float>(b->Get_X()), static_cast<float>(b->Get_Y() - 18), HGETEXT_CENTER,
                      "%s", b->Get_Name().c_str());
    }
}
