#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/blit/Fixed.h"
#include "engine/blit/PixelView.h"
#include "engine/blit/SourceForms.h"
#include "engine/util/Rect.h"

namespace Vorn::Blit {

// Nearest-pixel stretch of the fractional source rectangle f onto the destination rectangle d. Source
// positions advance by one addition per pixel exactly as a running sum would; the column of every
// destination pixel is worked out once per call. Positions are held inside the source image, so a source
// rectangle reaching past the image edge repeats the edge instead of reading beyond it.
template <class Format, class Source>
void StretchFastLoop(const PixelView<typename Format::Pixel>& dst, const SourceView& sv, const Rect& d,
                     const RectD& f)
{
    if (d.width <= 0 || d.height <= 0 || sv.width <= 0 || sv.height <= 0)
        return;
    const Source src(sv);
    const double stepX = f.width / d.width;
    const double stepY = f.height / d.height;

    std::vector<int> columns(static_cast<std::size_t>(d.width));
    double sx = f.x;
    for (int c = 0; c < d.width; ++c) {
        columns[c] = std::clamp(TruncToInt(sx), 0, sv.width - 1);
        sx += stepX;
    }

    double sy = f.y;
    for (int r = 0; r < d.height; ++r) {
        const auto srow = src.RowAt(0, std::clamp(TruncToInt(sy), 0, sv.height - 1));
        auto* drow = dst.Row(d.y + r) + d.x;
        for (int c = 0; c < d.width; ++c) {
            const std::uint32_t s = srow[columns[c]];
            if ((s >> 24) != 0)
                drow[c] = Format::StretchFastPixel(drow[c], s);
        }
        sy += stepY;
    }
}

namespace StretchDetail {

struct Cell {
    std::int32_t c[4];  // blue, green, red, alpha sums
};

inline void AddPixel(Cell& cell, std::uint32_t p, std::int32_t w)
{
    cell.c[0] += static_cast<std::int32_t>(p & 0xFF) * w;
    cell.c[1] += static_cast<std::int32_t>((p >> 8) & 0xFF) * w;
    cell.c[2] += static_cast<std::int32_t>((p >> 16) & 0xFF) * w;
    cell.c[3] += static_cast<std::int32_t>(p >> 24) * w;
}

// Where one source column (or row) lands when shrinking: up to two buffer cells and their weights. A
// weight whose cell lies outside the buffer is dropped: such cells stand for nothing inside the
// destination and are never written out.
struct Spread {
    int cell[2];
    std::int32_t weight[2];
};

inline std::vector<Spread> ShrinkSpreads(int n, double g, double j, double unit, bool floorIndex, int cells)
{
    std::vector<Spread> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double k = i * g + j;
        const double l = k + g;
        const int a = floorIndex ? TruncToInt(std::floor(k)) : TruncToInt(k);
        const int b = floorIndex ? TruncToInt(std::floor(l)) : TruncToInt(l);
        Spread s{{a, a + 1}, {0, 0}};
        if (a == b) {
            s.weight[0] = TruncToInt(unit * g);
        } else {
            s.weight[0] = TruncToInt((b - k) * unit);
            s.weight[1] = TruncToInt((l - b) * unit);
        }
        for (int h = 0; h < 2; ++h) {
            if (s.cell[h] < 0 || s.cell[h] >= cells) {
                s.cell[h] = 0;
                s.weight[h] = 0;
            }
        }
        out[i] = s;
    }
    return out;
}

}  // namespace StretchDetail

// Filtered stretch: area averaging where the destination is smaller than the source, linear
// interpolation where it is larger, separably (rows first, then columns). Returns false, drawing nothing,
// when the source rectangle lies outside the source image.
template <class Format, class Source>
bool StretchFilteredLoop(const PixelView<typename Format::Pixel>& dst, const SourceView& sv, const Rect& d,
                         const RectD& f)
{
    using namespace StretchDetail;
    const int W = d.width;
    const int H = d.height;
    if (W <= 0 || H <= 0)
        return false;

    int x0 = TruncToInt(std::floor(f.x));
    int y0 = TruncToInt(std::floor(f.y));
    int nx = TruncToInt(std::ceil(f.x - x0 + f.width));
    int ny = TruncToInt(std::ceil(f.y - y0 + f.height));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    nx = std::min(nx, sv.width - x0);
    ny = std::min(ny, sv.height - y0);
    if (nx < 1 || ny < 1)
        return false;

    const Source src(sv);
    const int cols = W + 4;
    std::vector<Cell> hb(static_cast<std::size_t>(ny) * cols, Cell{});
    std::vector<Cell> vb(static_cast<std::size_t>(H + 4) * cols, Cell{});

    // Horizontal pass: one buffer row per spanned source row.
    if (W <= f.width) {
        const double g = W / f.width;
        const std::vector<Spread> spreads = ShrinkSpreads(nx, g, (x0 - f.x) * g + 1, 257.0, false, cols);
        for (int r = 0; r < ny; ++r) {
            const auto srow = src.RowAt(x0, y0 + r);
            Cell* hrow = &hb[static_cast<std::size_t>(r) * cols];
            for (int i = 0; i < nx; ++i) {
                const std::uint32_t p = srow[i];
                for (int h = 0; h < 2; ++h)
                    if (spreads[i].weight[h] != 0)
                        AddPixel(hrow[spreads[i].cell[h]], p, spreads[i].weight[h]);
            }
        }
    } else {
        const double v = W == 1 ? f.width / W : (f.width - 1) / (W - 1);
        std::vector<int> left(static_cast<std::size_t>(W + 1));
        std::vector<int> right(static_cast<std::size_t>(W + 1));
        std::vector<std::int32_t> wl(static_cast<std::size_t>(W + 1));
        for (int k = 1; k <= W; ++k) {
            // The sample position stays inside the source image, so neither neighbour is read beyond it
            // and both weights stay in 0..257.
            const double pos = std::clamp((k - 1) * v + f.x, 0.0, static_cast<double>(sv.width - 1));
            const int xi = TruncToInt(pos);
            left[k] = xi;
            right[k] = xi + 1 < sv.width ? xi + 1 : xi;
            wl[k] = TruncToInt((1 - (pos - xi)) * 257);
        }
        for (int r = 0; r < ny; ++r) {
            const auto srow = src.RowAt(0, y0 + r);
            Cell* hrow = &hb[static_cast<std::size_t>(r) * cols];
            for (int k = 1; k <= W; ++k) {
                Cell cell{};
                AddPixel(cell, srow[left[k]], wl[k]);
                AddPixel(cell, srow[right[k]], 257 - wl[k]);
                hrow[k] = cell;
            }
        }
    }

    // Vertical pass: whole buffer rows into the column buffer.
    const auto addRow = [&](int target, int source, std::int32_t w) {
        if (w == 0)
            return;
        Cell* vrow = &vb[static_cast<std::size_t>(target) * cols];
        const Cell* hrow = &hb[static_cast<std::size_t>(source) * cols];
        for (int c = 0; c < cols; ++c)
            for (int ch = 0; ch < 4; ++ch)
                vrow[c].c[ch] += hrow[c].c[ch] * w;
    };
    if (H <= f.height) {
        const double g = H / f.height;
        const std::vector<Spread> spreads = ShrinkSpreads(ny, g, (y0 - f.y) * g + 1, 256.0, true, H + 4);
        for (int i = 0; i < ny; ++i) {
            for (int h = 0; h < 2; ++h)
                addRow(spreads[i].cell[h], i, spreads[i].weight[h]);
        }
    } else {
        const double u = H == 1 ? f.height / H : (f.height - 1) / (H - 1);
        const double offset = f.y - std::trunc(f.y);
        for (int k = 1; k <= H; ++k) {
            // Held inside the spanned rows for the same reason as the columns above.
            const double pos = std::clamp((k - 1) * u + offset, 0.0, static_cast<double>(ny - 1));
            const int yi = TruncToInt(pos);
            const std::int32_t wt = TruncToInt((1 - (pos - yi)) * 256);
            const std::int32_t wb = 256 - wt;
            const int lower = yi == ny - 1 ? yi : yi + 1;
            Cell* vrow = &vb[static_cast<std::size_t>(k) * cols];
            const Cell* top = &hb[static_cast<std::size_t>(yi) * cols];
            const Cell* bottom = &hb[static_cast<std::size_t>(lower) * cols];
            for (int c = 1; c <= W; ++c)
                for (int ch = 0; ch < 4; ++ch)
                    vrow[c].c[ch] = top[c].c[ch] * wt + bottom[c].c[ch] * wb;
        }
    }

    // Compositing.
    for (int r = 0; r < H; ++r) {
        const Cell* vrow = &vb[static_cast<std::size_t>(r + 1) * cols + 1];
        auto* drow = dst.Row(d.y + r) + d.x;
        for (int c = 0; c < W; ++c) {
            const auto channel = [&](int ch) { return static_cast<std::uint32_t>(vrow[c].c[ch]) >> 16; };
            const std::uint32_t a = channel(3);
            if (a != 0)
                drow[c] = Format::StretchFilteredPixel(drow[c], channel(0), channel(1), channel(2), a);
        }
    }
    return true;
}

}  // namespace Vorn::Blit
