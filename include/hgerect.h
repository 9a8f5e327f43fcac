// Axis-aligned rectangle that can grow to enclose points; sprites report bounding boxes with it.
#pragma once

class hgeRect {
public:
    float x1, y1;  // minimum corner
    float x2, y2;  // maximum corner

    // A clean rectangle: it encloses no point yet.
    hgeRect() : x1(0), y1(0), x2(0), y2(0), bClean(true) {}
    // A rectangle with the given corners (not clean).
    hgeRect(float _x1, float _y1, float _x2, float _y2) : x1(_x1), y1(_y1), x2(_x2), y2(_y2), bClean(false) {}

    // Makes the rectangle clean.
    void Clear() { bClean = true; }
    bool IsClean() const { return bClean; }
    // Stores the four coordinates and marks the rectangle not clean.
    void Set(float _x1, float _y1, float _x2, float _y2);
    // The square (x - r, y - r) to (x + r, y + r), not clean.
    void SetRadius(float x, float y, float r);
    // A clean rectangle becomes the single point (x, y); otherwise each edge moves out to reach it.
    void Encapsulate(float x, float y);
    // True when x1 <= x < x2 and y1 <= y < y2: minimum edges inside, maximum edges outside. NaN gives false.
    bool TestPoint(float x, float y) const;
    // True when the centres are closer than the half-sizes together on both axes, strictly: rectangles
    // that only share an edge do not intersect.
    bool Intersect(const hgeRect* rect) const;

private:
    bool bClean;
};
