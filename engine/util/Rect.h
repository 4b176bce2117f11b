#pragma once

namespace Vorn {

// Integer rectangle. Width and height are stored as given: nothing normalises a negative size.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Rect() = default;
    Rect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}

    // The right and bottom edges lie outside.
    bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }

    // Overlap with a non-empty area; touching edges do not overlap.
    bool Intersects(const Rect& other) const {
        return x < other.x + other.width && y < other.y + other.height &&
               other.x < x + width && other.y < y + height;
    }

    // Rectangles that only touch give a zero-width (or zero-height) rectangle at the shared edge;
    // disjoint ones give (0, 0, 0, 0).
    Rect Intersection(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

struct RectD {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    RectD() = default;
    RectD(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

    RectD Intersection(const RectD& other) const;

    bool operator==(const RectD&) const = default;
};

// A fraction reduced by its greatest common divisor, used for aspect ratios.
struct Ratio {
    int numerator = 1;
    int denominator = 1;

    Ratio() = default;
    Ratio(int n, int d) { Set(n, d); }

    void Set(int n, int d);

    bool operator==(const Ratio&) const = default;
};

} // namespace Vorn
