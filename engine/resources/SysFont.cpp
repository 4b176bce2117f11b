/*
 * Creates a platform font from a face, point size and style flags, keeps the ascent and height the
 * system reports, and draws strings through the platform's text output. DrawText picks one of two
 * paths by destination: a DDImage surface is locked and written in place, while any other
 * destination gets the string rendered twice into private buffers, on white and on black, from
 * which colour and alpha are recovered per pixel and drawn as a MemoryImage. Both paths go through
 * DrawLayers, which places the optional shadow and simulated-bold copies. Each instance owns its
 * platform font handle, and copies make their own.
 */
#include "engine/resources/SysFont.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn {

namespace {

constexpr int kDefaultDotsPerInch = 96;
constexpr int kAnsiCharset = 0;
constexpr std::uint32_t kBlack = 0x000000;

// Packs a Color as 0xRRGGBB for the platform's text output; its alpha is not passed on.
std::uint32_t RgbOf(const Color& color)
{
    return (static_cast<std::uint32_t>(color.red & 0xFF) << 16) | (static_cast<std::uint32_t>(color.green & 0xFF) << 8) |
           static_cast<std::uint32_t>(color.blue & 0xFF);
}

// Rounded a * b / c, as the system's scaling helper does.
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor, with the quotient's sign, is added before the truncating division, so
    // halves round away from zero: MulDiv(12, 96, 72) is (1152 + 36) / 72 = 16.
    const long long half = (c > 0) == (product >= 0) ? c / 2 : -(c / 2);
    return static_cast<int>((product + half) / c);
}

// The colour and coverage of one pixel from its value drawn on white (a) and on black (b).
std::uint32_t RecoverPixel(std::uint32_t onWhite, std::uint32_t onBlack)
{
    onWhite &= 0xFFFFFF;
    onBlack &= 0xFFFFFF;
    // Equal results on both backgrounds mean the background showed through nowhere, so the pixel
    // is opaque in that colour.
    if (onWhite == onBlack)
        return 0xFF000000u | onWhite;
    // Both backgrounds untouched: a fully transparent pixel.
    if (onWhite == 0xFFFFFF && onBlack == 0)
        return 0;
    int alpha = 255;
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int a = static_cast<int>((onWhite >> shift) & 0xFF);
        const int b = static_cast<int>((onBlack >> shift) & 0xFF);
        // On white a channel is alpha*c + (1-alpha)*255 and on black alpha*c, so b - a + 255 is
        // alpha*255 and b*255/coverage is c; half-covered red gives b = 128, a = 255, coverage
        // 128, value 255.
        const int coverage = b - a + 255;
        const int value = coverage > 0 ? b * 255 / coverage : 0;
        // The pixel's alpha is the smallest coverage over the three channels; clamping absorbs
        // rounding.
        alpha = std::min(alpha, coverage);
        rgb |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
    }
    return (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24) | rgb;
}

}  // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
{
    CreateSystemFont(face, pointSize, kDefaultDotsPerInch, kAnsiCharset, bold, italic, underline);
}

SysFont::SysFont(ResourceHost* host, const std::string& face, int pointSize, int charset, bool bold, bool italic,
                 bool underline)
    : app(host)
{
    // The stand-in display has no resolution of its own; it shows 96 dots per inch.
    CreateSystemFont(face, pointSize, kDefaultDotsPerInch, charset, bold, italic, underline);
}

// Builds a new platform font from the source's request instead of sharing the handle, since each
// destructor deletes its own; a source without a font leaves hFont null.
SysFont::SysFont(const SysFont& other) : Font(other), app(other.app)
{
    ascentPadding = 0;
    lineSpacingOffset = 0;
    if (other.hFont != nullptr)
        hFont = Platform::CreateSystemFont(Platform::GetFontRequest(other.hFont));
}

SysFont::~SysFont()
{
    Platform::DeleteSystemFont(hFont);
}

Font* SysFont::Clone()
{
    return new SysFont(*this);
}

int SysFont::CharacterHeightFor(int pointSize, int dotsPerInch)
{
    // 12 points at 96 dots per inch asks for -16.
    return -MulDiv(pointSize, dotsPerInch, 72);
}

void SysFont::CreateSystemFont(const std::string& face, int pointSize, int dotsPerInch, int charset, bool bold,
                               bool italic, bool underline)
{
    Platform::FontRequest request;
    request.face = face;
    request.height = CharacterHeightFor(pointSize, dotsPerInch);
    request.weight = bold ? Platform::FONT_WEIGHT_BOLD : Platform::FONT_WEIGHT_NORMAL;
    request.italic = italic;
    request.underline = underline;
    request.charset = charset;
    hFont = Platform::CreateSystemFont(request);
    TakeMetrics();
    drawShadow = false;
    simulateBold = false;
}

void SysFont::TakeMetrics()
{
    const Platform::FontMetrics metrics = Platform::GetFontMetrics(hFont);
    ascent = metrics.ascent;
    height = metrics.height;
}

int SysFont::MeasureString(const std::wstring& text)
{
    if (text.empty())
        return 0;
    return Platform::MeasureSystemText(hFont, text);
}

void SysFont::DrawLayers(Platform::PixelTarget& target, const std::function<Point(int, int)>& place,
                         const std::wstring& text, const Color& color, const Platform::TextClip& clip) const
{
    const auto draw = [&](int dx, int dy, std::uint32_t rgb) {
        const Point at = place(dx, dy);
        Platform::DrawSystemText(hFont, target, at.x, at.y, text, rgb, clip);
    };
    // The shadow goes first so the coloured text lands on top; with simulated bold the shadow is
    // doubled one pixel further right to match.
    if (drawShadow) {
        draw(1, 1, kBlack);
        if (simulateBold)
            draw(2, 1, kBlack);
    }
    draw(0, 0, RgbOf(color));
    if (simulateBold)
        draw(1, 0, RgbOf(color));
}

void SysFont::DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    if (text.empty() || hFont == nullptr)
        return;
    if (dynamic_cast<DDImage*>(g->destImage) != nullptr)
        DrawOnSurface(g, x, y, text, color, clip);
    else
        DrawIntoMemory(g, x, y, text, color);
}

void SysFont::DrawOnSurface(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    auto* image = static_cast<DDImage*>(g->destImage);
    DDImage::Surface* surface = image->GetSurface();
    if (surface == nullptr)
        return;
    // A lock the caller holds is released so this method can take its own, and is taken again at
    // the end into the image's own surface description.
    const bool wasLocked = image->lockCount > 0;
    if (wasLocked)
        surface->Unlock(nullptr);
    // For the 3D-accelerated screen image, pending device drawing is flushed so it reaches the
    // surface before the text is written.
    if (image->display != nullptr && image->display->GetScreenImage() == image && image->display->is3D &&
        image->display->d3d != nullptr)
        image->display->d3d->Flush();

    Platform::SurfaceDesc desc;
    if (surface->Lock(nullptr, &desc, Platform::DDLOCK_WAIT) == 0 && desc.surface != nullptr) {
        Platform::PixelTarget target;
        target.bits = desc.surface;
        target.width = static_cast<int>(desc.width);
        target.height = static_cast<int>(desc.height);
        target.pitch = desc.pitch;
        target.bytesPerPixel = static_cast<int>(desc.pixelFormat.bitCount / 8);
        target.redMask = desc.pixelFormat.redMask;
        target.greenMask = desc.pixelFormat.greenMask;
        target.blueMask = desc.pixelFormat.blueMask;
        // Rect x, y, width, height becomes left, top, right, bottom.
        const Platform::TextClip textClip{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
        // y is the baseline, so subtracting the ascent (plus one) gives the top of the text cell;
        // the graphics translation is added on both axes before truncating to whole pixels.
        const int top = y - ascent + 1;
        const auto place = [&](int dx, int dy) {
            return Point(static_cast<int>(static_cast<float>(x) + g->transX + static_cast<float>(dx)),
                         static_cast<int>(static_cast<float>(top) + g->transY + static_cast<float>(dy)));
        };
        DrawLayers(target, place, text, color, textClip);
        surface->Unlock(nullptr);
        // Data the image keeps besides the surface no longer matches the changed pixels, so it is
        // discarded.
        image->DeleteAllNonSurfaceData();
    }

    if (wasLocked)
        surface->Lock(nullptr, &image->surfaceDesc, Platform::DDLOCK_WAIT);
}

void SysFont::DrawIntoMemory(Graphics* g, int x, int y, const std::wstring& text, const Color& color)
{
    if (g->destImage == &Graphics::EmptyImage)
        return;
    const int w = MeasureString(text);
    const int h = height;
    if (w <= 0 || h <= 0)
        return;

    const auto pixelCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Drawing the same layers on a white and a black canvas is what lets RecoverPixel separate
    // colour from coverage.
    std::vector<std::uint32_t> onWhite(pixelCount, 0xFFFFFF);
    std::vector<std::uint32_t> onBlack(pixelCount, 0x000000);
    const Platform::TextClip whole{0, 0, w, h};
    for (std::vector<std::uint32_t>* canvas : {&onWhite, &onBlack}) {
        Platform::PixelTarget target;
        target.bits = canvas->data();
        target.width = w;
        target.height = h;
        target.pitch = w * 4;
        DrawLayers(target, [](int dx, int dy) { return Point(dx, dy); }, text, color, whole);
    }

    MemoryImage textImage;
    textImage.Create(w, h);
    std::uint32_t* bits = textImage.GetBits();
    for (std::size_t i = 0; i < pixelCount; ++i)
        bits[i] = RecoverPixel(onWhite[i], onBlack[i]);
    textImage.BitsChanged();
    // The block's top edge is the cell top, ascent above the baseline y.
    g->DrawImage(&textImage, x, y - ascent);
}

}  // namespace Vorn
