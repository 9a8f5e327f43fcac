// The texts of the menu's text panel, exactly as the game prints them. Kept apart from main.cpp so that the
// data checks and the preview tool measure the very texts the game shows.
#pragma once

#include "build_info.h"

inline constexpr const char* Welcome_Text =
    "Welcome to Burstify 3 Testing\n\nDate: February 14, 2007\nBy: Ravelle\n\n"
    "Click 'Start Game' to see full instructions. \n";

inline constexpr const char* Rules_Text =
    "Current Rules:\n\n"
    "  Click on transparent 'deactivated' boxes to 'activate' them.\n"
    "  When a rocket hits its activated box, it will burstify. Or, hit\n"
    "  the box while the rocket is inside to create a falling rocket\n"
    "  which you can then click (before it reaches the ground) to burstify.\n\n"
    "Upcoming Features:\n\n"
    "  -Grand Finale mode\n"
    "  -Different themes\n"
    "  -Scoring\n"
    "  -Fires!";

inline constexpr const char* High_Score_Header = "High Scores:    found in 'Burstify 3/scores.BST3'";

inline constexpr const char* Credits_Text =
    "Join the Burstify players online at " BURSTIFY_HOMEPAGE;
