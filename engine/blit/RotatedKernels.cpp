/*
 * Solves the geometry of rotated blits: RotatedDestRect gives the clipped box that the turned
 * source rectangle can cover, MakeRotatedSetup turns that area and the angle into per-call
 * constants with 16.16 source steps per destination column, and SolveRotatedRow finds, for one
 * destination row, the source position of the area's left edge and the columns whose 2 x 2
 * footprint stays inside the source rectangle. RotatedLoop calls SolveRotatedRow for each row of
 * one setup and steps by (du, dv) from the start it returns.
 */
#include "engine/blit/RotatedKernels.h"

#include <cmath>
#include <limits>

namespace Vorn::Blit {

bool RotatedDestRect(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float centerX,
                     float centerY, RectD* out)
{
    // The bounds use the angle rounded to float, while MakeRotatedSetup uses the double angle.
    const float af = static_cast<float>(angle);
    const float c = static_cast<float>(std::cos(static_cast<double>(af)));
    const float s = static_cast<float>(std::sin(static_cast<double>(af)));
    const float w = static_cast<float>(srcRect.width);
    const float h = static_cast<float>(srcRect.height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};

    float minX = 10000000.0f, minY = 10000000.0f;
    float maxX = -10000000.0f, maxY = -10000000.0f;
    for (const auto& corner : corners) {
        const float dx = corner[0] - centerX;
        const float dy = corner[1] - centerY;
        // Each corner is turned about the centre, then offset: px = dx*c + dy*s + centerX + x, py
        // = dy*c - dx*s + centerY + y; at angle pi/2 with centre (0, 0), x = y = 100 and a 20 x 10
        // source the bounds come out as about (100, 80, 10, 20).
        float px = dx * c;
        px = px + centerX;
        px = px + dy * s;
        px = px + x;
        float py = dy * c;
        py = py + centerY;
        py = py - dx * s;
        py = py + y;
        if (px < minX)
            minX = px;
        if (px > maxX)
            maxX = px;
        if (py < minY)
            minY = py;
        if (py > maxY)
            maxY = py;
    }
    const RectD bounds(minX, minY, static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY);
    const RectD clipD(clip.x, clip.y, clip.width, clip.height);
    const RectD area = bounds.Intersection(clipD);
    if (!(area.width > 0 && area.height > 0))
        return false;
    *out = area;
    return true;
}

RotatedSetup MakeRotatedSetup(float x, float y, const Rect& srcRect, const RectD& area, double angle, float centerX,
                              float centerY)
{
    RotatedSetup s;
    s.cosA = std::cos(angle);
    s.sinA = std::sin(angle);
    s.du = TruncToInt(s.cosA * 65536);
    s.dv = TruncToInt(s.sinA * 65536);
    s.left = TruncToInt(area.x);
    s.top = TruncToInt(area.y);
    s.last = TruncToInt(area.width - 1.0);
    s.areaHeight = area.height;
    s.x = x;
    s.y = y;
    s.centerX = centerX;
    s.centerY = centerY;
    s.srcWidth = srcRect.width;
    s.srcHeight = srcRect.height;
    s.srcX = srcRect.x;
    s.srcY = srcRect.y;
    return s;
}

namespace {

// The 64-bit quotients can fall outside int when the step is small; clamping keeps them comparable
// with first and last.
int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Narrows [first, last] along one axis so that the footprint's two samples stay inside 0 .. size - 1.
// `lowEdge` is the bound used for a negative step (the two axes differ there).
bool NarrowAxis(int pos, int step, int size, int lowEdge, int* first, int* last)
{
    // Example for a positive step of 65536, pos 0 and size 4: first becomes 65536 / 65536 = 1 and
    // last (262144 - 98303) / 65536 = 2, so columns 1 and 2 sample pixel pairs reaching at most
    // pixels 2 and 3.
    const std::int64_t p = pos;
    const std::int64_t span = static_cast<std::int64_t>(size) * 65536;
    if (step < 0) {
        // A negative step only moves the position down, so a negative start never comes back into
        // range.
        if (pos < 0)
            return false;
        *first = std::max(*first, ClampToInt((span - 0x27FFF - p) / step));
        *last = std::min(*last, ClampToInt((lowEdge - p) / step));
    } else if (step > 0) {
        // A positive step only moves the position up, so a start already on the last pixel pair or
        // beyond leaves nothing.
        if ((pos >> 16) >= size - 1)
            return false;
        *first = std::max(*first, ClampToInt((0x10000 - p) / step));
        *last = std::min(*last, ClampToInt((span - 0x17FFF - p) / step));
    } else if (pos < 0 || p >= static_cast<std::int64_t>(size - 1) * 65536) {
        // A zero step keeps one position for the whole row, so either every column is kept or
        // none.
        return false;
    }
    return true;
}

}  // namespace

bool SolveRotatedRow(const RotatedSetup& s, int row, RotatedRow* out)
{
    const int y = s.top + row;
    // Inverse rotation of the row's left pixel back into source space; at angle 0 this gives u =
    // (left - x) * 65536.
    const float fx = static_cast<float>(s.left) - s.centerX - s.x;
    const float fy = static_cast<float>(y) - s.centerY - s.y;
    const int u = TruncToInt((fx * s.cosA - fy * s.sinA + s.centerX) * 65536);
    const int v = TruncToInt((fy * s.cosA + fx * s.sinA + s.centerY) * 65536);

    int first = 0;
    int last = s.last;
    if (!NarrowAxis(u, s.du, s.srcWidth, 0x7FFF, &first, &last))
        return false;
    if (!NarrowAxis(v, s.dv, s.srcHeight, 0, &first, &last))
        return false;
    if (first > last)
        return false;
    // The start is advanced to the first kept column, so the loop begins there with the right
    // position.
    out->u = u + first * s.du;
    out->v = v + first * s.dv;
    out->first = first;
    out->last = last;
    return true;
}

}  // namespace Vorn::Blit
