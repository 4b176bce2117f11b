/*
 * Turns 16-bit and 32-bit frame rows into x888 words, keeps a list of changed rectangles, holds a
 * source's frame either as a view of its pixels or as a private copy, and scales a kept frame into
 * a picture by the nearest pixel. KeptFrame::Take records a frame, copies or views the changed
 * parts band by band, hands each band to the caller and adds it to the pending parts. A source
 * about to free pixels calls LetGoOfFramePixels, which turns every frame viewing them into a copy.
 * FrameScaler::Set must run for the frame's size before Paint draws anything, and PaintBars blacks
 * out what lies outside the fit.
 */
#include "platform/display/KeptFrame.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorn::Platform {

namespace {

// Eight pixels at a time, the same widening as WidenPixel; returns how many pixels it did.
int WidenSixteen(const std::uint8_t* row, bool is565, int width, std::uint32_t* out)
{
    // Without SSE2 this stays 0, so the caller's scalar loop converts every pixel.
    int x = 0;
#if defined(__SSE2__)
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i greenMask = _mm_set1_epi16(is565 ? 0x3F : 0x1F);
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::size_t>(x) * 2));
        // In 5-6-5 red is the top five bits, so the shift alone isolates it; in 5-5-5 the unused
        // top bit is masked off.
        __m128i r = is565 ? _mm_srli_epi16(p, 11) : _mm_and_si128(_mm_srli_epi16(p, 10), five);
        __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), greenMask);
        __m128i b = _mm_and_si128(p, five);
        // Each channel's top bits are repeated into its low bits, so full scale maps to 0xFF and
        // zero to 0: (31 << 3) | (31 >> 2) = 248 | 7 = 255.
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = is565 ? _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4))
                  : _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        // Each lane holds green in its high byte and blue in its low byte; interleaving with the
        // red lanes makes 32-bit words of blue, green, red and a zero top byte.
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r));
        // The upper four of the eight pixels.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r));
    }
#else
    (void)row;
    (void)is565;
    (void)width;
    (void)out;
#endif
    return x;
}

// The scalar twin of WidenSixteen; for 5-6-5 pure green 0x07E0, g is 63 and g8 = 252 | 3 = 255,
// giving 0x00FF00.
std::uint32_t WidenPixel(std::uint32_t v, bool is565)
{
    const std::uint32_t b = v & 0x1F;
    const std::uint32_t g = is565 ? (v >> 5) & 0x3F : (v >> 5) & 0x1F;
    const std::uint32_t r = is565 ? v >> 11 : (v >> 10) & 0x1F;
    const std::uint32_t g8 = is565 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
    return ((r << 3) | (r >> 2)) << 16 | g8 << 8 | ((b << 3) | (b >> 2));
}

// In 64 bits, so a whole-surface part with a width near 1 << 30 cannot overflow.
std::int64_t Area(const Rect32& r) { return static_cast<std::int64_t>(r.width) * r.height; }

Rect32 Union(const Rect32& a, const Rect32& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// Half-open edges: rectangles that only share an edge do not overlap.
bool Overlap(const Rect32& a, const Rect32& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

int FrameBytesPerPixel(FrameFormat format) { return format == FrameFormat::X888 ? 4 : 2; }

void FrameRowToX888(const std::uint8_t* row, FrameFormat format, int width, std::uint32_t* out)
{
    // An empty or negative width writes nothing.
    if (width <= 0)
        return;
    if (format == FrameFormat::X888) {
        // x888 rows are already in the output layout.
        std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
        return;
    }
    const bool is565 = format == FrameFormat::R5G6B5;
    // The SIMD path does whole groups of eight; for width 13 it returns 8 and the loop below does
    // pixels 8 to 12.
    int x = WidenSixteen(row, is565, width, out);
    for (; x < width; ++x) {
        std::uint16_t v;
        // Read by memcpy, so an odd row address needs no aligned load.
        std::memcpy(&v, row + static_cast<std::size_t>(x) * 2, 2);
        out[x] = WidenPixel(v, is565);
    }
}

// ---- changed parts ----

void ChangedParts::Add(Rect32 part, int width, int height)
{
    const int left = std::max(part.x, 0);
    const int top = std::max(part.y, 0);
    // Wide as the parts may be (a whole surface is marked with an open right edge), they are cut
    // without overflowing.
    const int right = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(part.x) + part.width, width));
    const int bottom =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(part.y) + part.height, height));
    // A part that is empty or wholly outside the surface adds nothing.
    if (left >= right || top >= bottom)
        return;
    part = {left, top, right - left, bottom - top};
    for (;;) {
        // A part that overlaps another, or that costs nothing to join to it (one beside the other along
        // a whole edge), becomes one with it; the joined part may then meet others.
        int joined = -1;
        for (int i = 0; i < mCount; ++i) {
            const Rect32& other = mParts[static_cast<std::size_t>(i)];
            // Two 10x4 parts stacked at y 0 and 4 give a 10x8 union of area 80, no more than 40 +
            // 40, so they join; two 4x4 parts at (0,0) and (4,4) give area 64 above 32 and stay
            // apart.
            if (Overlap(part, other) || Area(Union(part, other)) <= Area(part) + Area(other)) {
                joined = i;
                break;
            }
        }
        if (joined < 0 && mCount < kMost) {
            mParts[static_cast<std::size_t>(mCount++)] = part;
            return;
        }
        if (joined < 0) {
            // No room: the part joins the one whose rectangle grows least.
            std::int64_t least = 0;
            for (int i = 0; i < mCount; ++i) {
                const Rect32& other = mParts[static_cast<std::size_t>(i)];
                const std::int64_t growth = Area(Union(part, other)) - Area(other);
                // The first part seeds the minimum; later ones replace it only when they grow
                // strictly less.
                if (joined < 0 || growth < least) {
                    joined = i;
                    least = growth;
                }
            }
        }
        // Each pass removes one stored part before trying again with the union, so the loop ends
        // at the latest when the store is empty.
        part = Union(part, mParts[static_cast<std::size_t>(joined)]);
        Remove(joined);
    }
}

void ChangedParts::Remove(int i)
{
    // Order is not kept: the last part moves into the freed slot.
    mParts[static_cast<std::size_t>(i)] = mParts[static_cast<std::size_t>(mCount - 1)];
    --mCount;
}

// ---- kept frame ----

namespace {

// The frames that view a source's pixels, so that the source can find them when it lets the pixels go.
struct ViewRegistry {
    // Guards both the list and, in LetGoOfFramePixels, each listed frame's switch from view to
    // copy.
    std::mutex mutex;
    std::vector<KeptFrame*> frames;
};

ViewRegistry& Views()
{
    static ViewRegistry registry;
    return registry;
}

}  // namespace

// Unregisters the frame so the registry never keeps a pointer to a destroyed frame.
KeptFrame::~KeptFrame() { SetView(nullptr, 0); }

void KeptFrame::SetView(const std::uint8_t* view, int pitchBytes)
{
    ViewRegistry& registry = Views();
    std::lock_guard lock(registry.mutex);
    // Only the change from no view to a view adds the frame, so moving from one view to another
    // keeps a single entry.
    if (mView == nullptr && view != nullptr) {
        registry.frames.push_back(this);
        // A copy left from before is of no use while the frame is a view.
        std::vector<std::uint8_t>().swap(mPixels);
    } else if (mView != nullptr && view == nullptr) {
        std::erase(registry.frames, this);
    }
    mView = view;
    mViewPitch = pitchBytes;
}

void KeptFrame::CopyView()
{
    // Rows are packed at width times bytes per pixel, dropping any padding in the view's pitch.
    const std::size_t rowBytes = static_cast<std::size_t>(mWidth) * FrameBytesPerPixel(mFormat);
    mPixels.resize(rowBytes * static_cast<std::size_t>(mHeight));
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(mPixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    mView + static_cast<std::size_t>(y) * static_cast<std::size_t>(mViewPitch), rowBytes);
    mView = nullptr;
    mViewPitch = 0;
}

// Runs before a source frees its pixels; under the registry mutex every frame viewing them copies
// them and leaves the list, which is why CopyView itself takes no lock.
void LetGoOfFramePixels(const void* pixels)
{
    if (pixels == nullptr)
        return;
    ViewRegistry& registry = Views();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.frames, [pixels](KeptFrame* frame) {
        if (frame->mView != pixels)
            return false;
        frame->CopyView();
        return true;
    });
}

KeptFrame::Reading KeptFrame::Read() const
{
    // The lock is taken only when a guard was kept, that is while the frame is a view; copies are
    // read unlocked.
    Reading reading{mGuard, {}};
    if (reading.guard)
        reading.lock = std::unique_lock(*reading.guard);
    return reading;
}

void KeptFrame::Take(const FrameView& frame, const std::function<void(const Rect32& band)>& taken)
{
    mRowsTaken = 0;
    mPixelsTaken = 0;
    // A view needs both pixels and a lock to read them under; otherwise the frame copies.
    const bool view = frame.keptUnder != nullptr && frame.pixels != nullptr;
    // The copy holds the same source's last frame only when it was not a view meanwhile.
    const bool same = frame.origin != nullptr && frame.origin == mOrigin && frame.width == mWidth &&
                      frame.height == mHeight && frame.format == mFormat && frame.pixels != nullptr &&
                      (view || mView == nullptr);
    const int bytes = FrameBytesPerPixel(frame.format);
    // A new source, size or format makes everything pending and, below, everything copied.
    if (!same) {
        mWidth = std::max(frame.width, 0);
        mHeight = std::max(frame.height, 0);
        mFormat = frame.format;
        // The window shows all of its frame again, whatever the source says changed.
        mPending.Clear();
        mPending.AddWhole(mWidth, mHeight);
    }
    mOrigin = frame.origin;
    mGuard = view ? frame.keptUnder : nullptr;
    SetView(view ? static_cast<const std::uint8_t*>(frame.pixels) : nullptr, view ? frame.pitchBytes : 0);
    const std::size_t pitch = static_cast<std::size_t>(mWidth) * bytes;
    // No pixels: the frame becomes black, and dropping the origin makes the next Take a new frame.
    if (frame.pixels == nullptr) {
        mPixels.assign(pitch * static_cast<std::size_t>(mHeight), 0);
        mOrigin = nullptr;
        return;
    }
    // A same frame keeps its old copy, so only the changed parts need copying.
    if (!view && !same)
        mPixels.resize(pitch * static_cast<std::size_t>(mHeight));
    ChangedParts parts;
    // A negative count means the source does not know what changed, so the whole frame is taken.
    if (same && frame.changedCount >= 0) {
        for (int i = 0; i < frame.changedCount; ++i)
            parts.Add(frame.changed[i], mWidth, mHeight);
    } else {
        parts.AddWhole(mWidth, mHeight);
    }
    // Top to bottom, so that a source still making its rows makes each once and in order.
    std::array<Rect32, ChangedParts::kMost> order{};
    // Insertion sort by top edge of at most ChangedParts::kMost parts.
    for (int i = 0; i < parts.Count(); ++i) {
        int at = i;
        for (; at > 0 && order[static_cast<std::size_t>(at - 1)].y > parts[i].y; --at)
            order[static_cast<std::size_t>(at)] = order[static_cast<std::size_t>(at - 1)];
        order[static_cast<std::size_t>(at)] = parts[i];
    }
    for (int i = 0; i < parts.Count(); ++i) {
        const Rect32& part = order[static_cast<std::size_t>(i)];
        // A view with nobody to hand the bands to reads nothing: the source makes its rows regardless.
        if (!view || taken) {
            const std::size_t rowBytes = static_cast<std::size_t>(part.width) * bytes;
            const std::size_t offset = static_cast<std::size_t>(part.x) * bytes;
            // Rows per band come from FrameView::BandRows for this row width; PrepareRows runs
            // before each band is read or handed on.
            const int band = FrameView::BandRows(static_cast<int>(rowBytes));
            for (int bandTop = part.y; bandTop < part.y + part.height; bandTop += band) {
                const int bandBottom = std::min(part.y + part.height, bandTop + band);
                frame.PrepareRows(bandTop, bandBottom);
                for (int y = bandTop; !view && y < bandBottom; ++y)
                    std::memcpy(mPixels.data() + static_cast<std::size_t>(y) * pitch + offset,
                                static_cast<const std::uint8_t*>(frame.pixels) +
                                    static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.pitchBytes) + offset,
                                rowBytes);
                if (taken)
                    taken({part.x, bandTop, part.width, bandBottom - bandTop});
            }
        }
        // The counters and pending parts include parts whose bands were not read.
        mRowsTaken += part.height;
        mPixelsTaken += Area(part);
        mPending.Add(part, mWidth, mHeight);
    }
}

// ---- scaling ----

void FrameScaler::Set(int frameWidth, int frameHeight, const Rect32& fit)
{
    // Unchanged size and fit keep the existing tables.
    if (frameWidth == mFrameWidth && frameHeight == mFrameHeight && fit.x == mFit.x && fit.y == mFit.y &&
        fit.width == mFit.width && fit.height == mFit.height)
        return;
    mFrameWidth = frameWidth;
    mFrameHeight = frameHeight;
    mFit = fit;
    // The frame pixel under each shown pixel's centre.
    const auto map = [](std::vector<int>& table, int shown, int frame) {
        table.resize(static_cast<std::size_t>(std::max(shown, 0)));
        // Showing 6 frame pixels on 3 gives 1, 3, 5; showing 2 on 4 gives 0, 0, 1, 1.
        for (int d = 0; d < shown; ++d)
            table[static_cast<std::size_t>(d)] =
                static_cast<int>((static_cast<std::int64_t>(d) * 2 + 1) * frame / (static_cast<std::int64_t>(shown) * 2));
    };
    map(mColumns, fit.width, frameWidth);
    map(mRows, fit.height, frameHeight);
}

Rect32 FrameScaler::ShownPart(const Rect32& part) const
{
    // The maps only grow, so the shown pixels of frame pixels [first, end) are one run.
    const auto run = [](const std::vector<int>& table, int first, int end) {
        // With columns {0, 0, 1, 1}, frame columns 1 to 2 give shown columns 2 to 4.
        const auto from = std::lower_bound(table.begin(), table.end(), first);
        const auto to = std::lower_bound(from, table.end(), end);
        return std::pair<int, int>(static_cast<int>(from - table.begin()), static_cast<int>(to - table.begin()));
    };
    const auto [left, right] = run(mColumns, part.x, part.x + part.width);
    const auto [top, bottom] = run(mRows, part.y, part.y + part.height);
    // When shrinking, a part may fall between sampled pixels and show nothing.
    if (left >= right || top >= bottom)
        return {mFit.x, mFit.y, 0, 0};
    return {mFit.x + left, mFit.y + top, right - left, bottom - top};
}

void FrameScaler::Paint(const KeptFrame& frame, const Rect32& part, std::uint32_t* picture, int picturePitchBytes) const
{
    // Tables built for another frame size would index wrongly, so nothing is painted.
    if (frame.Width() != mFrameWidth || frame.Height() != mFrameHeight)
        return;
    const Rect32 shown = ShownPart(part);
    if (shown.width <= 0 || shown.height <= 0)
        return;
    const int left = shown.x - mFit.x;
    const int top = shown.y - mFit.y;
    const bool sameWidth = mFit.width == mFrameWidth;
    const FrameFormat format = frame.Format();
    const int bytes = FrameBytesPerPixel(format);
    const bool is565 = format == FrameFormat::R5G6B5;
    const auto rowOf = [&](int shownRow) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(picture) +
                                                static_cast<std::size_t>(mFit.y + shownRow) * picturePitchBytes) +
               shown.x;
    };
    for (int d = top; d < top + shown.height; ++d) {
        std::uint32_t* out = rowOf(d);
        const int sourceRow = mRows[static_cast<std::size_t>(d)];
        if (d > top && sourceRow == mRows[static_cast<std::size_t>(d - 1)]) {
            // A frame row shown on several rows is made once.
            std::memcpy(out, rowOf(d - 1), static_cast<std::size_t>(shown.width) * 4);
            continue;
        }
        const std::uint8_t* in = frame.Pixels() + static_cast<std::size_t>(sourceRow) * frame.PitchBytes();
        // When widths match, each column maps to itself ((2d + 1) * w / (2w) = d), so the row is
        // converted directly.
        if (sameWidth) {
            FrameRowToX888(in + static_cast<std::size_t>(left) * bytes, format, shown.width, out);
            continue;
        }
        // Offset by left so that columns[x] is the frame column under shown column x.
        const int* columns = mColumns.data() + left;
        if (format == FrameFormat::X888) {
            const auto* source = reinterpret_cast<const std::uint32_t*>(in);
            for (int x = 0; x < shown.width; ++x)
                out[x] = source[columns[x]];
        } else {
            const auto* source = reinterpret_cast<const std::uint16_t*>(in);
            for (int x = 0; x < shown.width; ++x)
                out[x] = WidenPixel(source[columns[x]], is565);
        }
    }
}

void PaintBars(std::uint32_t* picture, int pitchBytes, int width, int height, const Rect32& fit)
{
    const auto fill = [&](int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row)
            std::memset(reinterpret_cast<std::uint8_t*>(picture) + static_cast<std::size_t>(row) * pitchBytes +
                            static_cast<std::size_t>(x) * 4,
                        0, static_cast<std::size_t>(w) * 4);
    };
    // For an 800x600 picture and fit {100, 0, 600, 600}, the top and bottom bands are empty and
    // 100 columns are cleared on each side, the right band from column 700.
    const int fitRight = std::min(fit.x + fit.width, width);
    const int fitBottom = std::min(fit.y + fit.height, height);
    fill(0, 0, width, std::max(fit.y, 0));
    fill(0, fitBottom, width, std::max(height - fitBottom, 0));
    const int top = std::max(fit.y, 0);
    const int rows = std::max(fitBottom - top, 0);
    fill(0, top, std::max(fit.x, 0), rows);
    fill(fitRight, top, std::max(width - fitRight, 0), rows);
}

}  // namespace Vorn::Platform
