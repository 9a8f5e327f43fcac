// Where the logical screen lies inside a window of any size: scaled with its aspect kept, centred, with
// bars on two sides; and how window points map back to logical screen pixels.
#pragma once

namespace engine {

struct ScreenFit {
    // The logical screen's rectangle in window (or drawable) pixels; whole numbers.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Window pixels per logical pixel.
    float scale = 1;
    // True when the scale is a whole number: each logical pixel becomes a square of whole pixels, so the
    // picture can be magnified without filtering and stays crisp.
    bool whole = true;
};

// Fits a logical_w x logical_h screen into a window_w x window_h area. Sizes of 0 or less give an
// empty fit at scale 1.
ScreenFit FitScreen(int window_w, int window_h, int logical_w, int logical_h);

// Maps a window point to logical screen pixels. A point inside the window but on a bar is clamped to the
// nearest edge of the screen (0..logical_w, 0..logical_h); a point outside the window (reported while a
// button is held and the cursor is dragged out) is mapped without clamping.
void WindowToLogical(const ScreenFit& fit, int window_w, int window_h, int logical_w, int logical_h, float wx,
                     float wy, float* lx, float* ly);

}  // namespace engine
