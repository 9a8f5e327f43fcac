// Particles, rockets, falling rockets and their rules, driven through the headless engine: the tests set
// up the World state, run frames and judge the outcome from the lists, the World state and the drawn quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "falling_rocket.h"
#include "headless.h"
#include "main.h"
#include "particle.h"
#include "rocket.h"

namespace {

// What a drawn sprite looks like: its centre (all our sprites hang from their centre), size and angle.
struct Shape {
    float cx, cy;
    float width, height;
    double degrees;  // clockwise on screen, 0 <= degrees < 360
};

// Derives the drawn shape from the quad's corners. The edge from corner 0 to corner 1 is the
// sprite's top edge, giving the width and the turn. The edge from corner 0 to corner 3 gives the
// height. The midpoint of the 0–2 diagonal gives the centre. For an unturned 27-pixel sprite
// centred on (500, 400), corner 0 is (486.5, 386.5) and corner 1 is (513.5, 386.5): ux 27, uy 0,
// so the angle is 0 and the width 27.
Shape Shape_Of(const headless::Quad& q) {
    const float ux = q.v[1].x - q.v[0].x;
    const float uy = q.v[1].y - q.v[0].y;
    const float vx = q.v[3].x - q.v[0].x;
    const float vy = q.v[3].y - q.v[0].y;
    // Screen y grows downwards, so a positive atan2 of the top edge is a clockwise turn.
    double radians = std::atan2(uy, ux);
    // atan2 returns -pi..pi; adding a full turn to negative results maps a turn of -1 degree to
    // 359.
    if (radians < 0) radians += 2 * std::numbers::pi;
    // Dividing by the game's own DEGREE_TO_RADIAN means a turn the game made in whole degrees
    // reads back as whole degrees.
    return {(q.v[0].x + q.v[2].x) / 2, (q.v[0].y + q.v[2].y) / 2, std::hypot(ux, uy), std::hypot(vx, vy),
            radians / DEGREE_TO_RADIAN};
}

// True only when all four corners carry the colour, since a quad's corners can be coloured one by
// one.
bool All_Colours(const headless::Quad& q, std::uint32_t colour) {
    for (const hgeVertex& v : q.v) {
        if (v.col != colour) return false;
    }
    return true;
}

// The rules half of the play frame: cursor first, then the falling rockets, then the rockets.
bool Rules_Frame() {
    // The checks compare against the game's mouse_x and mouse_y globals, so the cursor must be
    // read into them before either check runs.
    hge->Input_GetMousePos(&mouse_x, &mouse_y);
    // Falling rockets are judged before Rocket_Check runs, so a falling rocket knocked loose in
    // this frame is first judged in the next one.
    Falling_Rocket_Check();
    Rocket_Check();
    // False keeps the engine's frame loop going, as HGE frame functions do.
    return false;
}

// The drawing half: every object moves and draws once, nothing else is drawn.
bool Draw_Frame() {
    // The quads come out in this order: particles, then each rocket with its box, then the falling
    // rockets. Tests index quads by this order.
    hge->Gfx_BeginScene(0);
    // Show_Particles also removes particles found dead in the previous pass, so it changes
    // particle_list as well as drawing.
    Show_Particles();
    for (rocket* r : rocket_list) r->Update_Rocket();
    for (falling_rocket* f : falling_rocket_list) f->Update_Falling_Rocket();
    hge->Gfx_EndScene();
    return false;
}

// A rocket in column whose centre already stands at y; its column is marked taken.
rocket* Place_Rocket(int column, int boxy, int y, bool boxon) {
    // The constructor's fourth argument is the speed and every rocket starts at y 745. A speed of
    // 745 - y therefore lands the first update on y. For y 300 the speed is 445 and the rocket
    // stands at 300. For y 745 the speed is 0 and the rocket never moves.
    auto* r = new rocket(t_rocket, t_box, column, 745 - y, boxy);
    r->Update_Rocket();  // outside a scene: moves without drawing
    if (boxon) r->Make_BoxOn();
    rocket_list.push_back(r);
    // column_tracker is indexed from 0 while columns count from 1, so column 3 marks entry 2.
    column_tracker[column - 1] = 1;
    return r;
}

// Each test gets a started 1024 by 768 engine with the three object pictures. Rules and Draw each
// run one engine frame of their own half, so a test judges and draws in separate frames, in
// whatever order it chooses.
class Objects : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, 1024);
        hge->System_SetState(HGE_SCREENHEIGHT, 768);
        hge->System_SetState(HGE_FRAMEFUNC, Rules_Frame);
        ASSERT_TRUE(hge->System_Initiate());
        Load_Textures();
    }

    // Placeholder or missing pictures still give the same geometry; only the handles differ.
    static void Load_Textures() {
        // Paths are relative to the working directory the tests run in.
        t_rocket = hge->Texture_Load("Images/B3_rocket.png", 0, false);
        t_box = hge->Texture_Load("Images/B3_box.png", 0, false);
        t_particle = hge->Texture_Load("Images/B3_particle.png", 0, false);
    }

    // For tables of cases within one test: the World state back at its start, the pictures loaded again.
    static void Next_Case() {
        Reset_World();
        Load_Textures();
    }

    void TearDown() override {
        // The World is cleared while the engine still runs, then the engine is shut down and
        // released. The global hge is nulled so no later test reaches a released engine.
        Reset_World();
        hge->System_Shutdown();
        hge->Release();
        hge = nullptr;
    }

    static void Rules(float mouse_at_x, float mouse_at_y, bool click) {
        // The cursor and the button press must be set before the frame runs, so the frame's input
        // reading sees the click.
        headless::SetMouse(mouse_at_x, mouse_at_y);
        if (click) headless::PressKey(HGEK_LBUTTON);
        // The frame function is set again on each call because Draw swaps it for Draw_Frame.
        hge->System_SetState(HGE_FRAMEFUNC, Rules_Frame);
        headless::RunFrame();
    }

    static const std::vector<headless::Quad>& Draw() {
        hge->System_SetState(HGE_FRAMEFUNC, Draw_Frame);
        headless::RunFrame();
        // The reference is to the engine's last frame, which the next frame replaces. Tests read
        // it fully before drawing again.
        return headless::FrameQuads();
    }

    static particle* Add_Particle(float x, float y, float speed, int degree, int lifetime) {
        // The particle belongs to particle_list from here on; the returned pointer is only for
        // inspection.
        particle_list.push_back(new particle(t_particle, x, y, speed, degree, lifetime));
        return particle_list.back();
    }
};

// ---- Particles ----

TEST_F(Objects, ParticleFliesInItsDirectionAndFallsWhileSpinning) {
    struct Case {
        int degree;
        float speed;
        // Degree 0 flies up and 90 flies right: x moves by speed times sin and y by minus speed
        // times cos, plus 0.25 of gravity. For 179 at speed 5: dx = 5 sin 179° ≈ 0.0873 and dy = 5
        // × 0.9998 + 0.25 ≈ 5.2492.
        float dx, dy;  // moved in the first update, gravity included
        // Directions below 180 (0, 90, 179) read 7 after the first update. 180 and above, 360 and
        // -5 read 359.
        double angle;  // after the first update
    };
    const Case cases[] = {
        {0, 4, 0, -3.75f, 7},
        {90, 4, 4, 0.25f, 7},
        {179, 5, 0.0873f, 5.2492f, 7},
        {180, 5, 0, 5.25f, 359},
        {270, 6, -6, 0.25f, 359},
        {360, 4, 0, -3.75f, 359},
        {-5, 10, -0.8716f, -9.7120f, 359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("degree " + std::to_string(c.degree));
        Next_Case();
        Add_Particle(500, 400, c.speed, c.degree, 2000);
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        const Shape s = Shape_Of(quads[0]);
        EXPECT_NEAR(s.cx, 500 + c.dx, 1e-3);
        EXPECT_NEAR(s.cy, 400 + c.dy, 1e-3);
        EXPECT_NEAR(s.degrees, c.angle, 1e-3);
        EXPECT_NEAR(s.width, 27, 1e-3);
        EXPECT_NEAR(s.height, 27, 1e-3);
        EXPECT_TRUE(All_Colours(quads[0], 0xCCFFFFFF));
    }
}

TEST_F(Objects, ParticleDegreesConvertWith314159) {
    // Straight down leaves a sideways drift of sin(3.14159) per unit of speed; pi would leave none.
    Add_Particle(0, 0, 10, 180, 100000);
    for (int n = 0; n < 100; ++n) Draw();
    // Each update drifts about 10 × 2.65e-6 sideways, so 100 updates drift about 2.65e-3. The 2e-5
    // tolerance lies far below that, so a converter using true pi would fail.
    EXPECT_NEAR(Shape_Of(headless::FrameQuads()[0]).cx, 100 * 10 * std::sin(3.14159), 2e-5);
}

TEST_F(Objects, ParticleKeepsGravityAcrossFrames) {
    Add_Particle(100, 100, 4, 0, 100000);
    // y after n updates: -4 n + 0.25 n (n + 1) / 2 from the start.
    for (int n = 1; n <= 40; ++n) {
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        // Gravity grows by 0.25 each update, so after n updates it totals 0.25 (1 + … + n) = 0.125
        // n (n + 1). For n = 2: 100 - 8 + 0.75 = 92.75.
        EXPECT_NEAR(Shape_Of(quads[0]).cy, 100 - 4.0 * n + 0.125 * n * (n + 1), 1e-3) << "update " << n;
        EXPECT_EQ(quads[0].tex, t_particle);
    }
}

TEST_F(Objects, ParticleAngleWrapsAtBothEnds) {
    struct Step {
        int update;
        double angle;
    };
    struct Case {
        int degree;
        std::vector<Step> steps;
    };
    // Speed 0 keeps the particle in place so only the turn is read. Direction 10 reads 7 and then
    // gains 6 per update: 7 + 6 × 58 = 355 at update 59, then 0 (not 1), then 6. Direction 200
    // reads 359 and then loses 6: 359 - 6 × 59 = 5 at update 60, then 359 again.
    const Case cases[] = {
        {10, {{1, 7}, {2, 13}, {59, 355}, {60, 0}, {61, 6}, {119, 354}, {120, 0}, {121, 6}}},
        {200, {{1, 359}, {2, 353}, {60, 5}, {61, 359}, {62, 353}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("degree " + std::to_string(c.degree));
        Next_Case();
        Add_Particle(512, 384, 0, c.degree, 100000);
        int done = 0;
        for (const Step& step : c.steps) {
            while (done < step.update) {
                Draw();
                ++done;
            }
            EXPECT_NEAR(Shape_Of(headless::FrameQuads()[0]).degrees, step.angle, 1e-3) << "update " << done;
        }
    }
}

TEST_F(Objects, ParticleDiesAtItsLifetimeIsDrawnOnceMoreAndGoesNextPass) {
    struct Case {
        int lifetime;
        std::int64_t last_alive;  // clock of the last pass that leaves it alive (-1: none)
    };
    // Born at clock 1000 with lifetime 2000, the particle is still alive at 2999, where 1999 have
    // passed. It is dead at 3000, where 2000 have passed. Lifetime 0 is dead in its first pass.
    for (const Case c : {Case{2000, 2999}, Case{0, -1}}) {
        SCOPED_TRACE("lifetime " + std::to_string(c.lifetime));
        Next_Case();
        headless::SetClock(1000);
        Add_Particle(300, 300, 4, 90, c.lifetime);
        if (c.last_alive >= 0) {
            headless::SetClock(c.last_alive);
            EXPECT_EQ(Draw().size(), 1u);
            EXPECT_FALSE(particle_list.front()->Get_Dead());
            headless::SetClock(c.last_alive + 1);
        }
        EXPECT_EQ(Draw().size(), 1u) << "drawn in the pass that finds its time up";
        ASSERT_EQ(particle_list.size(), 1u);
        EXPECT_TRUE(particle_list.front()->Get_Dead());
        EXPECT_EQ(Draw().size(), 0u);
        EXPECT_TRUE(particle_list.empty());
    }
}

TEST_F(Objects, ShowParticlesRemovesNeighbouringDeadWithoutSkipping) {
    // dead, dead, live, dead, dead, live: the live one after each pair of removals still moves.
    const int lifetimes[] = {0, 0, 100000, 0, 0, 100000};
    for (int n = 0; n < 6; ++n) Add_Particle(static_cast<float>(100 * n), 300, 0, 90, lifetimes[n]);
    // All six are drawn: the four dead ones are marked in this pass and still draw once more.
    EXPECT_EQ(Draw().size(), 6u);

    const auto& quads = Draw();
    // The second pass removes the four dead ones. The two live ones, at x 200 and 500, are still
    // updated and drawn.
    ASSERT_EQ(particle_list.size(), 2u);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(Shape_Of(quads[0]).cx, 200, 1e-3);
    EXPECT_NEAR(Shape_Of(quads[1]).cx, 500, 1e-3);
    // Second update: gravity 0.25 then 0.5.
    EXPECT_NEAR(Shape_Of(quads[0]).cy, 300.75, 1e-3);
    EXPECT_NEAR(Shape_Of(quads[1]).cy, 300.75, 1e-3);

    // The third pass keeps both: nothing further is removed.
    EXPECT_EQ(Draw().size(), 2u);
}

// ---- Rockets and boxes ----

TEST_F(Objects, RocketRisesAndDrawsWithItsBox) {
    struct Case {
        int column, speed, boxy;
    };
    for (const Case c : {Case{1, 6, 300}, Case{4, 7, 200}, Case{7, 8, 400}}) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        Next_Case();
        auto* r = new rocket(t_rocket, t_box, c.column, c.speed, c.boxy);
        rocket_list.push_back(r);
        // A column's x is 128 times its number, so columns 1 to 7 span 128 to 896.
        EXPECT_EQ(r->Get_X(), 128 * c.column);
        EXPECT_EQ(r->Get_Y(), 745);
        EXPECT_EQ(r->Get_BoxY(), c.boxy);

        for (int k = 1; k <= 3; ++k) {
            const auto& quads = Draw();
            EXPECT_EQ(r->Get_Y(), 745 - k * c.speed);
            ASSERT_EQ(quads.size(), 2u);
            const Shape rocket_shape = Shape_Of(quads[0]);
            EXPECT_EQ(quads[0].tex, t_rocket);
            EXPECT_FLOAT_EQ(rocket_shape.cx, static_cast<float>(128 * c.column));
            EXPECT_FLOAT_EQ(rocket_shape.cy, static_cast<float>(745 - k * c.speed));
            EXPECT_FLOAT_EQ(rocket_shape.width, 33);
            EXPECT_FLOAT_EQ(rocket_shape.height, 52);
            EXPECT_EQ(rocket_shape.degrees, 0);
            EXPECT_TRUE(All_Colours(quads[0], 0xFFFFFFFF));

            const Shape box = Shape_Of(quads[1]);
            EXPECT_EQ(quads[1].tex, t_box);
            EXPECT_FLOAT_EQ(box.cx, static_cast<float>(128 * c.column));
            EXPECT_FLOAT_EQ(box.cy, static_cast<float>(c.boxy));
            // A box that is not on is drawn 95 pixels square at colour 0xAA; once on it is 100
            // wide and fully opaque.
            EXPECT_FLOAT_EQ(box.width, 95);
            EXPECT_FLOAT_EQ(box.height, 95);
            EXPECT_TRUE(All_Colours(quads[1], 0xAAFFFFFF));
        }

        r->Make_BoxOn();
        // A second Make_BoxOn leaves the box on: it sets, it does not toggle.
        r->Make_BoxOn();
        r->Make_Dead();  // only a flag: the drawing does not change
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(Shape_Of(quads[1]).width, 100);
        EXPECT_FLOAT_EQ(Shape_Of(quads[1]).cy, static_cast<float>(c.boxy));
        EXPECT_TRUE(All_Colours(quads[1], 0xFFFFFFFF));
        EXPECT_TRUE(r->Get_BoxOn());
        EXPECT_TRUE(r->Get_Dead());
    }
}

TEST_F(Objects, RocketRulesDecideEachEnding) {
    // Column 3 (x 384), box at 300: band 265..335, click square 339..429 x 255..345, flown past below 200.
    struct Case {
        const char* name;
        bool boxon;
        int y;
        float mx, my;
        bool click;
        int combo;  // afterwards, from 5
        bool removed;
        std::size_t falling, particles;
        bool boxon_after;
    };
    // A burst adds 50 sparks plus that pass's one trail spark (51) and raises the combo by one.
    // Knocking loose adds one falling rocket and keeps the combo. Flying past zeroes the combo.
    // Every waiting case still adds its one trail spark.
    const Case cases[] = {
        {"burst at the lower band edge", true, 335, 0, 0, false, 6, true, 0, 51, true},
        {"burst at the upper band edge", true, 265, 0, 0, false, 6, true, 0, 51, true},
        {"activated box clicked again bursts, not knocks", true, 300, 384, 300, true, 6, true, 0, 51, true},
        {"below the band an activated box waits", true, 336, 0, 0, false, 5, false, 0, 1, true},
        {"above the band an activated box waits", true, 264, 0, 0, false, 5, false, 0, 1, true},
        {"knocked loose at the box centre", false, 300, 384, 300, true, 5, true, 1, 1, true},
        {"knocked loose at the lower band edge", false, 335, 429, 345, true, 5, true, 1, 1, true},
        {"click below the band only activates", false, 336, 384, 300, true, 5, false, 0, 1, true},
        {"click beside the square does nothing", false, 300, 429.1f, 300, true, 5, false, 0, 1, false},
        {"cursor on the box without a click", false, 300, 384, 300, false, 5, false, 0, 1, false},
        {"flown past", false, 199, 0, 0, false, 0, true, 0, 1, false},
        {"flown past with its box on", true, 199, 0, 0, false, 0, true, 0, 1, true},
        {"100 pixels above the box is not past", false, 200, 0, 0, false, 5, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Next_Case();
        // Every column is marked taken so that only column 3's own entry can change, and the loop
        // at the end can show that the others stay untouched.
        for (int& column : column_tracker) column = 1;
        combo_tracker = 5;
        rocket* r = Place_Rocket(3, 300, c.y, c.boxon);
        Rules(c.mx, c.my, c.click);

        EXPECT_EQ(combo_tracker, c.combo);
        EXPECT_EQ(falling_rocket_list.size(), c.falling);
        EXPECT_EQ(particle_list.size(), c.particles);
        if (c.removed) {
            EXPECT_TRUE(rocket_list.empty());
            EXPECT_EQ(column_tracker[2], 0);
        } else {
            ASSERT_EQ(rocket_list.size(), 1u);
            EXPECT_EQ(column_tracker[2], 1);
            EXPECT_EQ(r->Get_BoxOn(), c.boxon_after);
            EXPECT_FALSE(r->Get_Dead());
        }
        // Entries 0, 1 and 3 to 6 are the columns other than 3, which all started at 1.
        for (int column : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(column_tracker[column], 1);
    }
}

TEST_F(Objects, ClickSquareBoundsAreInclusive) {
    // Rocket at x 256 below its band, box at 300: a click in the square only activates the box.
    struct Case {
        float mx, my;
        bool inside;
    };
    // Column 2 is at x 256, so the square spans 211..301 (256 ± 45) by 255..345 (300 ± 45). Y 745
    // keeps the rocket below its band, so a hit only turns the box on.
    const Case cases[] = {
        {211, 255, true},     {301, 345, true},     {211, 345, true},
        {301, 255, true},     {256, 300, true},     {210.9f, 300, false},
        {301.1f, 300, false}, {256, 345.1f, false}, {256, 254.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor (" << c.mx << ", " << c.my << ")");
        Next_Case();
        rocket* r = Place_Rocket(2, 300, 745, false);
        Rules(c.mx, c.my, true);
        EXPECT_EQ(r->Get_BoxOn(), c.inside);
    }
}

TEST_F(Objects, RocketSparksAndFallingRocketComeFromRandomIntInOrder) {
    // Burst: 50 times speed then degree, then the trail's speed and degree.
    Place_Rocket(5, 300, 310, true);
    // Each random number is drawn in a fixed order. ScriptedRandomLeft of 0 shows that the rule
    // pass drew exactly as many as scripted.
    std::vector<int> script;
    for (int n = 0; n < 50; ++n) script.insert(script.end(), {4, 90});
    script.insert(script.end(), {5, 180});
    headless::ScriptRandom(script);
    Rules(0, 0, false);
    EXPECT_EQ(headless::ScriptedRandomLeft(), 0u);

    const auto& quads = Draw();
    // The burst rocket is gone, so only the 50 sparks and the trail are drawn.
    ASSERT_EQ(quads.size(), 51u);
    for (int n = 0; n < 50; ++n) {
        // Column 5 is x 640: speed 4 at 90 degrees moves 4 right and gravity adds 0.25 down.
        EXPECT_NEAR(Shape_Of(quads[n]).cx, 640 + 4, 1e-3);
        EXPECT_NEAR(Shape_Of(quads[n]).cy, 310 + 0.25, 1e-3);
    }
    EXPECT_NEAR(Shape_Of(quads[50]).cx, 640, 1e-3);
    // The trail starts 10 below the rocket (320). Speed 5 at 180 degrees moves it 5 down, plus
    // 0.25 of gravity.
    EXPECT_NEAR(Shape_Of(quads[50]).cy, 310 + 10 + 5 + 0.25, 1e-3);

    // Knocked loose: the direction first, then the trail.
    Next_Case();
    Place_Rocket(2, 300, 290, false);
    // The first number, -2, is the falling rocket's direction; 10 and 170 are the trail's speed
    // and degree.
    headless::ScriptRandom({-2, 10, 170});
    Rules(256, 300, true);
    EXPECT_EQ(headless::ScriptedRandomLeft(), 0u);
    ASSERT_EQ(falling_rocket_list.size(), 1u);
    const auto& after = Draw();
    ASSERT_EQ(after.size(), 2u);
    // The trail spark: speed 10 at 170 degrees, from 10 pixels below the rocket.
    EXPECT_NEAR(Shape_Of(after[0]).cx, 256 + 10 * std::sin(170 * std::numbers::pi / 180), 1e-3);
    EXPECT_NEAR(Shape_Of(after[0]).cy, 300 - 10 * std::cos(170 * std::numbers::pi / 180) + 0.25, 1e-3);
    // The falling rocket: speed 3.0 up, drift -2, turned by -6 degrees, which wraps to 359.
    const Shape fall = Shape_Of(after[1]);
    EXPECT_EQ(after[1].tex, t_rocket);
    // The falling rocket starts at the rocket's (256, 290): one update moves x by the direction
    // (-2) and y up by the speed 3.
    EXPECT_NEAR(fall.cx, 254, 1e-3);
    EXPECT_NEAR(fall.cy, 287, 1e-3);
    EXPECT_NEAR(fall.degrees, 359, 1e-3);
}

bool Spawn_Then_Rules_Frame() {
    hge->Input_GetMousePos(&mouse_x, &mouse_y);
    // A new rocket in column 6 (x 768) with speed 7 and box at 250, judged before it has moved
    // from y 745.
    rocket_list.push_back(new rocket(t_rocket, t_box, 6, 7, 250));
    column_tracker[5] = 1;
    Rocket_Check();
    return false;
}

TEST_F(Objects, RocketCreatedAndJudgedInTheSameFrame) {
    // Only the trail's speed and degree are scripted, since a rocket this far below its band
    // neither bursts nor is knocked loose.
    headless::ScriptRandom({7, 180});
    headless::SetMouse(768, 250);
    headless::PressKey(HGEK_LBUTTON);
    hge->System_SetState(HGE_FRAMEFUNC, Spawn_Then_Rules_Frame);
    headless::RunFrame();

    ASSERT_EQ(rocket_list.size(), 1u);
    EXPECT_TRUE(rocket_list.front()->Get_BoxOn()) << "a click on its box counts in the frame it appears";
    EXPECT_EQ(column_tracker[5], 1);
    ASSERT_EQ(particle_list.size(), 1u);

    const auto& quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    // The trail starts 10 below the unmoved rocket (755) and then moves 7 down plus 0.25 of
    // gravity.
    EXPECT_NEAR(Shape_Of(quads[0]).cy, 745 + 10 + 7 + 0.25, 1e-3) << "the trail starts below the new rocket";
    // The rocket's first update moves it to 745 - 7.
    EXPECT_FLOAT_EQ(Shape_Of(quads[1]).cy, 738);
    EXPECT_TRUE(All_Colours(quads[2], 0xFFFFFFFF));
}

TEST_F(Objects, NeighbouringDeadRocketsGoInOnePass) {
    // past, past, waiting, burst, waiting: every rocket trails once, three die, two columns stay taken.
    Place_Rocket(1, 300, 150, false);
    Place_Rocket(2, 300, 190, true);
    rocket* waiting1 = Place_Rocket(3, 300, 500, false);
    Place_Rocket(4, 300, 300, true);
    rocket* waiting2 = Place_Rocket(5, 300, 500, false);
    combo_tracker = 3;
    Rules(0, 0, false);

    ASSERT_EQ(rocket_list.size(), 2u);
    EXPECT_EQ(rocket_list.front(), waiting1);
    EXPECT_EQ(rocket_list.back(), waiting2);
    // One trail spark per rocket judged, plus 50 for the single burst.
    EXPECT_EQ(particle_list.size(), 5u + 50u);
    const int expected_columns[7] = {0, 0, 1, 0, 1, 0, 0};
    for (int column = 0; column < 7; ++column) EXPECT_EQ(column_tracker[column], expected_columns[column]);
    // The past rockets reset the combo before the burst later in the list raises it.
    EXPECT_EQ(combo_tracker, 1);
}

TEST_F(Objects, RocketOutsideTheColumnsLeavesTheTrackerAlone) {
    // Columns 0 and 8 lie outside 1..7. The dead rocket is still removed, but no column entry is
    // changed and one line naming Rocket_Check is logged.
    for (int column : {0, 8}) {
        SCOPED_TRACE("column " + std::to_string(column));
        Next_Case();
        headless::ClearLog();
        for (int& entry : column_tracker) entry = 1;
        rocket_list.push_back(new rocket(t_rocket, t_box, column, 8, 300));
        rocket_list.back()->Make_Dead();
        Rules(0, 0, false);
        EXPECT_TRUE(rocket_list.empty());
        for (int entry : column_tracker) EXPECT_EQ(entry, 1);
        ASSERT_EQ(headless::Log().size(), 1u);
        EXPECT_NE(headless::Log()[0].find("Rocket_Check"), std::string::npos);
    }
}

// ---- Falling rockets ----

TEST_F(Objects, FallingRocketHopsDriftsSpinsAndFalls) {
    struct Step {
        int update;
        float x, y;
        double angle;
    };
    struct Case {
        int direction;
        std::vector<Step> steps;
    };
    // With direction d, x moves by d each update and the turn by 3d degrees. A turn going below 0
    // reads 359; one reaching 360 reads 0. So direction 3 goes 351 to 0 at update 40, and -3 goes
    // 359, 350, 341.
    const Case cases[] = {
        // The hop stands still after 15 updates, 24 pixels up, then falls: y = 300 - 3 n + 0.1 n (n - 1).
        {0, {{1, 256, 297, 0}, {15, 256, 276, 0}, {16, 256, 276, 0}, {17, 256, 276.2f, 0}}},
        {3,
         {{1, 259, 297, 9},
          {2, 262, 294.2f, 18},
          {39, 373, 331.2f, 351},
          {40, 376, 336, 0},
          {41, 379, 341, 9}}},
        {-3, {{1, 253, 297, 359}, {2, 250, 294.2f, 350}, {3, 247, 291.6f, 341}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        Next_Case();
        falling_rocket_list.push_back(new falling_rocket(t_rocket, 256, 300, 3.0f, c.direction));
        int done = 0;
        for (const Step& step : c.steps) {
            while (done < step.update) {
                Draw();
                ++done;
            }
            const auto& quads = headless::FrameQuads();
            ASSERT_EQ(quads.size(), 1u);
            const Shape s = Shape_Of(quads[0]);
            EXPECT_NEAR(s.cx, step.x, 1e-3) << "update " << done;
            EXPECT_NEAR(s.cy, step.y, 1e-3) << "update " << done;
            EXPECT_NEAR(s.degrees, step.angle, 1e-3) << "update " << done;
            EXPECT_NEAR(s.width, 33, 1e-3);
            EXPECT_NEAR(s.height, 52, 1e-3);
            EXPECT_TRUE(All_Colours(quads[0], 0xFFFFFFFF));
            EXPECT_FLOAT_EQ(falling_rocket_list.front()->Get_X(), step.x);
        }
    }
}

TEST_F(Objects, FallingRocketReachesTheGroundOnTime) {
    struct Case {
        float start_y;
        int updates;  // the first update after which y >= 768
    };
    for (const Case c : {Case{435, 76}, Case{165, 95}}) {
        SCOPED_TRACE(testing::Message() << "from y " << c.start_y);
        // Texture 0 and updates outside any scene: the rocket only moves, so its y can be read
        // without a frame.
        falling_rocket f(0, 512, c.start_y, 3.0f, 3);
        // From 435, after 75 updates y = 435 - 225 + 0.1 × 75 × 74 = 765. After 76 updates it is
        // 777. From 165 the step is from 757.2 at 94 to 773 at 95.
        for (int n = 1; n < c.updates; ++n) f.Update_Falling_Rocket();
        EXPECT_LT(f.Get_Y(), 768.0f);
        f.Update_Falling_Rocket();
        EXPECT_GE(f.Get_Y(), 768.0f);
    }
}

TEST_F(Objects, FallingRocketClickCircleAndGround) {
    struct Case {
        const char* name;
        float y;
        float dx, dy;  // cursor offset from the centre
        bool click;
        int combo;  // afterwards, from 5
        bool removed;
        std::size_t particles;
    };
    // A click within 100 of the centre, edge included, bursts: (60, 80) is exactly 100 away. A
    // burst adds 100 sparks and raises the combo by one. At y 768 or below the ground removes the
    // rocket and zeroes the combo, after any burst in the same pass.
    const Case cases[] = {
        {"click 100 above bursts", 400, 0, -100, true, 6, true, 100},
        {"click at 100 on a slant bursts", 400, 60, 80, true, 6, true, 100},
        {"click 100.5 away misses", 400, 0, 100.5f, true, 5, false, 0},
        {"no click on the centre", 400, 0, 0, false, 5, false, 0},
        {"ground at exactly 768", 768, 500, 0, true, 0, true, 0},
        {"767.9 is still in the air", 767.9f, 0, 200, true, 5, false, 0},
        {"clicked on the ground: burst, then the ground", 770, 0, 0, true, 0, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Next_Case();
        combo_tracker = 5;
        falling_rocket_list.push_back(new falling_rocket(t_rocket, 500, c.y, 3.0f, 1));
        Rules(500 + c.dx, c.y + c.dy, c.click);
        EXPECT_EQ(combo_tracker, c.combo);
        EXPECT_EQ(falling_rocket_list.empty(), c.removed);
        EXPECT_EQ(particle_list.size(), c.particles);
    }
}

TEST_F(Objects, OneClickBurstsEveryFallingRocketInReach) {
    // Two rockets 50 apart with the click between them, one far off, and one more in reach at the end.
    falling_rocket_list.push_back(new falling_rocket(t_rocket, 400, 300, 3.0f, 0));
    // The click at (425, 300) is 25 from the first two rockets, 90 from the last and 375 from the
    // far one. Three bursts take the combo from 2 to 5 and use 3 × 100 speed and degree pairs.
    falling_rocket_list.push_back(new falling_rocket(t_rocket, 450, 300, 3.0f, 0));
    falling_rocket* far = new falling_rocket(t_rocket, 800, 300, 3.0f, 0);
    falling_rocket_list.push_back(far);
    falling_rocket_list.push_back(new falling_rocket(t_rocket, 425, 390, 3.0f, 0));
    combo_tracker = 2;
    std::vector<int> script;
    for (int n = 0; n < 300; ++n) script.insert(script.end(), {9, 90});
    headless::ScriptRandom(script);
    Rules(425, 300, true);

    EXPECT_EQ(headless::ScriptedRandomLeft(), 0u);
    EXPECT_EQ(combo_tracker, 5);
    ASSERT_EQ(falling_rocket_list.size(), 1u);
    EXPECT_EQ(falling_rocket_list.front(), far);
    ASSERT_EQ(particle_list.size(), 300u);

    // Sparks start at their rocket's centre; speed 9 at 90 degrees flies 9 to the right.
    const auto& quads = Draw();
    ASSERT_EQ(quads.size(), 301u);
    // The bursts are appended in list order: sparks 0..99 start at x 400, 100..199 at 450,
    // 200..299 at 425.
    EXPECT_NEAR(Shape_Of(quads[0]).cx, 409, 1e-3);
    EXPECT_NEAR(Shape_Of(quads[100]).cx, 459, 1e-3);
    EXPECT_NEAR(Shape_Of(quads[200]).cx, 434, 1e-3);
    EXPECT_NEAR(Shape_Of(quads[200]).cy, 390.25, 1e-3);
}

// The speed and degree a spark was given, read back from its first drawn step.
struct Draw_Values {
    int speed, degree;
};

// Inverts one particle step. After taking out the step's 0.25 of gravity, dx is speed times sin
// and -dy is speed times cos, so atan2(dx, -dy) is the direction measured clockwise from up. Speed
// 9 at 90 degrees moves (9, 0.25), giving dx 9, dy 0, and so 90 degrees at speed 9.
Draw_Values Spark_Values(const headless::Quad& q, float start_x, float start_y) {
    const Shape s = Shape_Of(q);
    const double dx = s.cx - start_x;
    const double dy = s.cy - start_y - 0.25;  // take this step's gravity out again
    double radians = std::atan2(dx, -dy);
    if (radians < 0) radians += 2 * std::numbers::pi;
    int degree = static_cast<int>(std::lround(radians / DEGREE_TO_RADIAN));
    // 0 and 360 fly alike; only 360 turns backwards (to 359 after one step).
    if (degree == 0 || degree == 360) degree = s.degrees > 180 ? 360 : 0;
    return {static_cast<int>(std::lround(std::hypot(dx, dy))), degree};
}

void One_Waiting_Rocket() {
    // Speed 0 keeps the rocket at 745 below its band. Each pass adds one trail spark, and the
    // click at the trail's start (384, 755) lies outside the click square.
    Place_Rocket(3, 300, 745, false);
}
void Rockets_At_Activated_Boxes() {
    // Boxes on at their centre: every rocket bursts in the first pass, adding 50 sparks then its
    // trail spark.
    for (int n = 0; n < 200; ++n) Place_Rocket(3, 300, 300, true);
}
void Falling_Rockets_At_One_Point() {
    // All at the click point, so one click bursts all of them, 100 sparks each.
    for (int n = 0; n < 100; ++n) {
        falling_rocket_list.push_back(new falling_rocket(t_rocket, 500, 400, 3.0f, 0));
    }
}

TEST_F(Objects, RandomRangesIncludeBothEnds) {
    // The seeded generator and many draws: every end of every range turns up, and nothing beyond it.
    // Each pass clicks on the sparks' starting point, which bursts falling rockets and nothing else here.
    struct Case {
        const char* name;
        void (*setup)();
        int passes;
        // group is the number of sparks one source appends in a pass. In the rocket burst,
        // positions 0..49 are the burst sparks and position 50 is the trail, which starts at
        // another point.
        std::size_t group, judged;  // in each group of sparks appended together, the first ones judged
        float start_x, start_y;
        Draw_Values low, high;
    };
    const Case cases[] = {
        {"rocket trail", One_Waiting_Rocket, 1000, 1, 1, 384, 755, {5, 170}, {10, 190}},
        {"rocket burst, trail skipped", Rockets_At_Activated_Boxes, 1, 51, 50, 384, 300, {4, 1}, {9, 360}},
        {"falling-rocket burst", Falling_Rockets_At_One_Point, 1, 100, 100, 500, 400, {4, 1}, {9, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Next_Case();
        c.setup();
        for (int n = 0; n < c.passes; ++n) Rules(c.start_x, c.start_y, true);
        const std::size_t sparks = particle_list.size();
        const auto& quads = Draw();  // the sparks come first, any rocket after them
        // Starting values lie outside every range, so the first spark judged sets both ends.
        Draw_Values low{1000, 1000}, high{-1000, -1000};
        for (std::size_t i = 0; i < sparks; ++i) {
            if (i % c.group >= c.judged) continue;
            const Draw_Values v = Spark_Values(quads[i], c.start_x, c.start_y);
            low = {std::min(low.speed, v.speed), std::min(low.degree, v.degree)};
            high = {std::max(high.speed, v.speed), std::max(high.degree, v.degree)};
        }
        EXPECT_EQ(low.speed, c.low.speed);
        EXPECT_EQ(low.degree, c.low.degree);
        EXPECT_EQ(high.speed, c.high.speed);
        EXPECT_EQ(high.degree, c.high.degree);
    }
}

TEST_F(Objects, KnockedLooseDirectionsRunFromMinusThreeToThree) {
    // At their box centre with the boxes off, one click knocks every rocket loose.
    for (int n = 0; n < 200; ++n) Place_Rocket(3, 300, 300, false);
    Rules(384, 300, true);
    ASSERT_EQ(falling_rocket_list.size(), 200u);
    int low = 1000, high = -1000;
    for (falling_rocket* f : falling_rocket_list) {
        f->Update_Falling_Rocket();
        // One update moves a falling rocket's x by exactly its direction, so the drift from 384 is
        // the direction itself.
        const int drift = static_cast<int>(std::lround(f->Get_X() - 384));
        low = std::min(low, drift);
        high = std::max(high, drift);
    }
    EXPECT_EQ(low, -3);
    EXPECT_EQ(high, 3);
}

TEST(DistanceFormula, TakesBothXThenBothY) {
    struct Case {
        float x1, x2, y1, y2, distance;
    };
    // Arguments come as x1, x2, y1, y2. (1, 4, 2, 6) means points (1, 2) and (4, 6), 5 apart. Read
    // as (x1, y1, x2, y2) it would give points (1, 4) and (2, 6), which are sqrt 5 apart.
    const Case cases[] = {
        {0, 3, 0, 4, 5},   {3, 0, 4, 0, 5},           {1, 4, 2, 6, 5},
        {-1, 2, -2, 2, 5}, {500, 500, 300, 400, 100}, {7, 7, 7, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Distance_Formula(c.x1, c.x2, c.y1, c.y2), c.distance)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

}  // namespace
