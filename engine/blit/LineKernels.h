#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/blit/Fixed.h"

namespace Vorn::Blit {

// The one-pixel line between two already clipped end points that are neither on one row nor on one
// column. `plot(x, y)` is called for every pixel. `fractionalStart` lets the start point's minor
// fraction move the first minor step (the additive 32-bit lines leave it out).
template <class Plot>
void WalkPlainLine(double x1, double y1, double x2, double y2, bool fractionalStart, Plot&& plot)
{
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);

    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const bool xMajor = std::fabs(dx) > std::fabs(dy);
    double major = xMajor ? dx : dy;
    double minor = xMajor ? dy : dx;
    if (major < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        major = -major;
        minor = -minor;
    }
    int minorStep = 1;
    if (minor < 0) {
        minor = -minor;
        minorStep = -1;
    }

    const int e2 = TruncToInt(2 * minor);
    const int eDiag = TruncToInt(2 * (minor - major));
    const double startMinor = xMajor ? y1 : x1;
    const int base = TruncToInt(2 * minor - major);
    int e = fractionalStart ? TruncToInt(e2 * (startMinor - TruncToInt(startMinor)) + base) : base;

    const int px = TruncToInt(x1);
    const int py = TruncToInt(y1);
    plot(px, py);
    int m = (xMajor ? px : py) + 1;
    int n = xMajor ? py : px;
    const double endMajor = xMajor ? x2 : y2;
    while (m <= endMajor) {
        if (e > 0) {
            e += eDiag;
            n += minorStep;
            const int x = xMajor ? m : n;
            const int y = xMajor ? n : m;
            if (x < minX || x > maxX || y < minY || y > maxY)
                return;
        } else {
            e += e2;
        }
        plot(xMajor ? m : n, xMajor ? n : m);
        ++m;
    }
}

// The two-pixel-wide anti-aliased line in 16.16 fixed point. `plot(x, y, weight)` gets weights 0..255.
// `height` and `rowLength` bound the partner pixels that straddle the line.
template <class Plot>
void WalkLineAA(double x1, double y1, double x2, double y2, int height, int rowLength, Plot&& plot)
{
    int x0i = TruncToInt(x1);
    int y0i = TruncToInt(y1);
    int x1i = TruncToInt(x2);
    int y1i = TruncToInt(y2);
    if (y0i > y1i) {
        std::swap(x0i, x1i);
        std::swap(y0i, y1i);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int dxi = x1i - x0i;
    const int dyi = y1i - y0i;
    double fx = x2 - x1;
    const double fy = y2 - y1;
    int xStep = 1;
    if (dxi < 0) {
        dxi = -dxi;
        xStep = -1;
        fx = -fx;
    }

    std::uint32_t e = static_cast<std::uint32_t>(TruncToInt64(std::fabs(x1 - x0i) * std::fabs(y1 - y0i) * 65536.0));
    const bool xMajor = dxi >= dyi;
    const std::int64_t slope = xMajor ? TruncToInt64(fy / fx * 65536.0) : TruncToInt64(fx / fy * 65536.0);
    // A negative slope only arises when the end points share their minor pixel coordinate while the
    // fractions point the other way; the minor coordinate must then stay put. Added as unsigned it would
    // wrap below zero now and then and step the line away from its end points, off the image at its edge.
    const std::uint32_t step = slope < 0 ? 0u : static_cast<std::uint32_t>(slope);

    int x = x0i;
    int y = y0i;
    plot(x, y, 255 - ((e >> 8) & 0xFF));
    if (dxi == 0 && dyi == 0)
        return;

    const int count = (xMajor ? dxi : dyi) - 1;
    for (int i = 0; i < count; ++i) {
        e += step;
        if (e >= 0x10000) {
            e &= 0xFFFF;
            if (xMajor)
                ++y;
            else
                x += xStep;
        }
        if (xMajor)
            x += xStep;
        else
            ++y;
        const std::uint32_t f = (e >> 8) & 0xFF;
        plot(x, y, 255 - f);
        if (xMajor) {
            if (y < height - 1)
                plot(x, y + 1, f);
        } else if (x < rowLength - 1 && x + xStep >= 0) {
            plot(x + xStep, y, f);
        }
    }
    plot(x1i, y1i, 255 - ((e >> 8) & 0xFF));
}

}  // namespace Vorn::Blit
