#include "hgerect.h"

#include <cmath>

void hgeRect::Set(float _x1, float _y1, float _x2, float _y2) {
    x1 = _x1;
    y1 = _y1;
    x2 = _x2;
    y2 = _y2;
    bClean = false;
}

void hgeRect::SetRadius(float x, float y, float r) {
    Set(x - r, y - r, x + r, y + r);
}

void hgeRect::Encapsulate(float x, float y) {
    if (bClean) {
        x1 = x2 = x;
        y1 = y2 = y;
        bClean = false;
        return;
    }
    // Four independent strict tests: a NaN coordinate fails them all and changes nothing.
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
}

bool hgeRect::TestPoint(float x, float y) const {
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool hgeRect::Intersect(const hgeRect* rect) const {
    // Doubled centres against full sizes, so no halving; the y values are read only if the x test passes.
    if (!(std::fabs((x1 + x2) - (rect->x1 + rect->x2)) < (x2 - x1) + (rect->x2 - rect->x1))) return false;
    return std::fabs((y1 + y2) - (rect->y1 + rect->y2)) < (y2 - y1) + (rect->y2 - rect->y1);
}
