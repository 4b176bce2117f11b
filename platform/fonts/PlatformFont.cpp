/*
 * Finds a font file through fontconfig, opens it as a FreeType face sized from the request, and
 * measures and draws text with it into 16- or 32-bit pixel blocks. CreateSystemFont matches the
 * request to a file, works out the pixel size and stores ascent, descent and underline sizes in a
 * SystemFont. MeasureSystemText adds up glyph advances line by line. DrawSystemText renders each
 * glyph and blends its coverage into the target through PixelBlender, which reads and writes
 * channels by their masks. Every function here that touches the FreeType library or a face holds
 * the one FreeType mutex while it does.
 */
#include "platform/fonts/PlatformFont.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Vorn::Platform {

namespace {

// FreeType objects are not thread-safe; every use goes through this lock.
std::mutex& FreeTypeLock()
{
    // A function-local static, so it is built on the first call and that first build is
    // thread-safe under C++11.
    static std::mutex lock;
    return lock;
}

FT_Library Library()
{
    // Made once, on the first call; a failed FT_Init_FreeType stays null for the life of the
    // process, so every later CreateSystemFont returns null.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

// Fontconfig's configuration is made once and released when the process ends.
bool InitFontconfig()
{
    // Like the library, the result is fixed by the first call. FcFini is registered with atexit
    // only when FcInit succeeded.
    static const bool ready = [] {
        if (!FcInit())
            return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

// Rounds a 26.6 fixed-point value up to whole pixels: 64 gives (127 >> 6) = 1, and 65 gives (128
// >> 6) = 2.
int CeilPixels(FT_Pos value)
{
    return static_cast<int>((value + 63) >> 6);
}

// The file and face index fontconfig picks for the request; its own substitutions choose an
// installed face when the asked one is missing.
bool MatchFontFile(const FontRequest& request, std::string& file, int& index)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    // A second family after the asked one gives the match a generic sans face as the next choice
    // in the pattern.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // Only two weights are asked for: 700 and above is bold and anything lighter is regular, so
    // 600 maps to regular.
    FcPatternAddInteger(pattern, FC_WEIGHT, request.weight >= FONT_WEIGHT_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Asks for a scalable face, whose pixel size FT_Set_Pixel_Sizes can set freely.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration and default substitutions have to fill in the pattern before FcFontMatch can
    // compare it with installed fonts.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    FcChar8* path = nullptr;
    int faceIndex = 0;
    // The path points into the match's memory. It is copied into `file` before the match is
    // destroyed below.
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        // A match without an index means face 0 of the file.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch)
            faceIndex = 0;
        index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

// Where one colour channel sits in a pixel: the position of its mask's lowest set bit and the
// count of set bits above it.
struct ChannelLayout {
    int shift = 0;
    int bits = 0;
};

// For mask 0x07E0 this gives shift 5 and 6 bits. A zero mask returns at once, because the first
// loop would never end on it.
ChannelLayout LayoutOf(std::uint32_t mask)
{
    ChannelLayout layout;
    if (mask == 0)
        return layout;
    while (((mask >> layout.shift) & 1u) == 0)
        ++layout.shift;
    // Stops at the first clear bit or at bit 32, so only the lowest run of set bits in the mask
    // counts.
    while (layout.shift + layout.bits < 32 && ((mask >> (layout.shift + layout.bits)) & 1u) != 0)
        ++layout.bits;
    return layout;
}

// Scales the channel to 0..255 with rounding. With 5 bits, maximum 31 and value 16 give (16 * 255
// + 15) / 31 = 132.
int ReadChannel(std::uint32_t pixel, const ChannelLayout& layout)
{
    if (layout.bits == 0)
        return 0;
    const std::uint32_t maximum = (1u << layout.bits) - 1;
    const std::uint32_t value = (pixel >> layout.shift) & maximum;
    return static_cast<int>((value * 255 + maximum / 2) / maximum);
}

// The inverse of ReadChannel, rounding back: 132 with 5 bits gives (132 * 31 + 127) / 255 = 16, so
// a round trip keeps the value.
std::uint32_t WriteChannel(int value, const ChannelLayout& layout)
{
    if (layout.bits == 0)
        return 0;
    const std::uint32_t maximum = (1u << layout.bits) - 1;
    return ((static_cast<std::uint32_t>(value) * maximum + 127) / 255) << layout.shift;
}

// Blends coverage of a colour over one pixel of the target.
class PixelBlender {
public:
    // Keeps a reference to the target, so the blender must not outlive it. colorMask joins the
    // three channel masks.
    explicit PixelBlender(const PixelTarget& target)
        : target(target),
          red(LayoutOf(target.redMask)),
          green(LayoutOf(target.greenMask)),
          blue(LayoutOf(target.blueMask)),
          colorMask(target.redMask | target.greenMask | target.blueMask)
    {
    }

    // The caller keeps x and y inside the target; only DrawSystemText's plot calls this, after its
    // clip test.
    void Blend(int x, int y, int coverage, int r, int g, int b) const
    {
        auto* row = static_cast<std::uint8_t*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch;
        std::uint32_t pixel = 0;
        if (target.bytesPerPixel == 2)
            pixel = reinterpret_cast<std::uint16_t*>(row)[x];
        else
            pixel = reinterpret_cast<std::uint32_t*>(row)[x];
        // A linear mix: coverage 0 keeps the pixel and 255 gives the colour. Under 0, over 200 and
        // coverage 128 give 200 * 128 / 255 = 100.
        const auto mix = [coverage](int under, int over) { return under + (over - under) * coverage / 255; };
        const std::uint32_t mixed = WriteChannel(mix(ReadChannel(pixel, red), r), red) |
                                    WriteChannel(mix(ReadChannel(pixel, green), g), green) |
                                    WriteChannel(mix(ReadChannel(pixel, blue), b), blue);
        // Bits outside the three masks, such as an alpha or unused byte, keep their old value.
        pixel = (pixel & ~colorMask) | mixed;
        if (target.bytesPerPixel == 2)
            reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(pixel);
        else
            reinterpret_cast<std::uint32_t*>(row)[x] = pixel;
    }

private:
    const PixelTarget& target;
    ChannelLayout red;
    ChannelLayout green;
    ChannelLayout blue;
    std::uint32_t colorMask;
};

}  // namespace

// Owns its face, which the destructor frees. DeleteSystemFont deletes it under the FreeType lock,
// because FT_Done_Face touches the shared library.
class SystemFont {
public:
    FontRequest request;
    FT_Face face = nullptr;
    FontMetrics metrics;
    // These defaults of 1 stay when the face is not scalable.
    int underlinePosition = 1;
    int underlineThickness = 1;

    ~SystemFont()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }

    // Loads the glyph of one character (rendered when asked); false when the face has none to show.
    bool LoadGlyph(wchar_t c, bool render) const
    {
        // Without FT_LOAD_RENDER only the glyph's metrics and outline are loaded, which is all
        // Advance needs. With it, TARGET_NORMAL gives anti-aliased bitmaps.
        const FT_Int32 flags = FT_LOAD_DEFAULT | (render ? FT_LOAD_RENDER : 0) | FT_LOAD_TARGET_NORMAL;
        return FT_Load_Char(face, static_cast<FT_ULong>(c), flags) == 0;
    }

    int Advance(wchar_t c) const
    {
        // Characters below 32 (newline and tab among them) and those the face cannot load advance
        // by nothing.
        if (c < 32 || !LoadGlyph(c, false))
            return 0;
        // The advance is 26.6 fixed point rounded to the nearest pixel: 600 gives (632 >> 6) = 9.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
};

SystemFont* CreateSystemFont(const FontRequest& request)
{
    // The lock covers the fontconfig match as well as FreeType.
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    FT_Library library = Library();
    if (library == nullptr || !InitFontconfig())
        return nullptr;
    std::string file;
    int index = 0;
    if (!MatchFontFile(request, file, index))
        return nullptr;

    // Allocated with new and freed only through DeleteSystemFont.
    auto* font = new SystemFont;
    font->request = request;
    if (FT_New_Face(library, file.c_str(), index, &font->face) != 0) {
        // Cleared so the destructor does not call FT_Done_Face for a face that was never opened.
        font->face = nullptr;
        delete font;
        return nullptr;
    }
    FT_Face face = font->face;
    // The size asked for, never below 1: a height of -16 gives 16, and 0 gives 1.
    const int asked = std::max(1, std::abs(request.height));
    // A positive height is the whole cell; scale the em so that ascent plus descent fill it.
    int pixelSize = asked;
    // Asked 20 with 2048 units per em, ascender 1900 and descender -500 gives 20 * 2048 / 2400 =
    // 17 pixels per em.
    if (request.height > 0 && face->height > 0 && face->units_per_EM > 0)
        pixelSize = std::max(1, static_cast<int>(static_cast<long long>(asked) * face->units_per_EM /
                                                 (face->ascender - face->descender)));
    // A width of 0 lets FreeType use the height for both.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

    const FT_Size_Metrics& size = face->size->metrics;
    font->metrics.ascent = CeilPixels(size.ascender);
    // FreeType gives the descender as a negative value below the baseline, so it is negated.
    font->metrics.descent = CeilPixels(-size.descender);
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    if (FT_IS_SCALABLE(face)) {
        const long scaleY = size.y_scale;
        // The font-unit underline values are scaled by the face's 16.16 y scale, which gives 26.6
        // pixels. The position lies below the baseline as a negative value, so it is negated; both
        // results are rounded up and kept at least 1.
        font->underlinePosition = std::max(1, CeilPixels(-FT_MulFix(face->underline_position, scaleY)));
        font->underlineThickness = std::max(1, CeilPixels(FT_MulFix(face->underline_thickness, scaleY)));
    }
    return font;
}

void DeleteSystemFont(SystemFont* font)
{
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    delete font;
}

FontRequest GetFontRequest(const SystemFont* font)
{
    // A null font gives a default-constructed value instead of failing.
    return font ? font->request : FontRequest();
}

FontMetrics GetFontMetrics(const SystemFont* font)
{
    return font ? font->metrics : FontMetrics();
}

// Each newline closes a line and the end of the text closes the last one. Empty text, or text of
// control characters only, measures 0.
int MeasureSystemText(const SystemFont* font, const std::wstring& text)
{
    if (font == nullptr)
        return 0;
    // Advance loads glyphs into the face's one shared glyph slot, so the lock is held across the
    // whole string.
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    int widest = 0;
    int line = 0;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += font->Advance(c);
    }
    return std::max(widest, line);
}

void DrawSystemText(const SystemFont* font, PixelTarget& target, int x, int y, const std::wstring& text,
                    std::uint32_t rgb, const TextClip& clip)
{
    // Nothing is drawn for a null font, no pixels, or pixels that are neither 2 nor 4 bytes.
    if (font == nullptr || target.bits == nullptr || (target.bytesPerPixel != 2 && target.bytesPerPixel != 4))
        return;
    // The clip is cut to the target. A right edge of 500 on a 320-wide target becomes 320, and an
    // empty result draws nothing.
    const int left = std::max(0, clip.left);
    const int top = std::max(0, clip.top);
    const int right = std::min(target.width, clip.right);
    const int bottom = std::min(target.height, clip.bottom);
    if (left >= right || top >= bottom)
        return;

    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    const PixelBlender blender(target);
    // Drops pixels with no coverage and any pixel outside the cut clip, so Blend only sees pixels
    // in range.
    const auto plot = [&](int px, int py, int coverage) {
        if (coverage > 0 && px >= left && px < right && py >= top && py < bottom)
            blender.Blend(px, py, coverage, r, g, b);
    };

    // Taken after the setup and held for the whole string, because each load overwrites the glyph
    // slot read below.
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    // y is the top of the cell, so the baseline lies one ascent below it.
    const int baseline = y + font->metrics.ascent;
    int penX = x;
    for (const wchar_t c : text) {
        // Skipped characters do not move the pen.
        if (c < 32 || !font->LoadGlyph(c, true))
            continue;
        const FT_GlyphSlot slot = font->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int originX = penX + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline while rows count down, so it is subtracted.
        const int originY = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // The row offset is computed as a signed ptrdiff_t, so a negative pitch (a bitmap
            // stored bottom-up) still steps through the rows.
            const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int coverage = 0;
                // Mono bitmaps hold one bit per pixel, leftmost pixel in the top bit. Gray levels
                // are scaled to 255; with 256 levels, 128 stays 128. Any other pixel mode leaves
                // coverage 0, which plot skips.
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    coverage = (line[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
                else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    coverage = bitmap.num_grays > 1 ? line[column] * 255 / (bitmap.num_grays - 1) : 0;
                plot(originX + static_cast<int>(column), originY + static_cast<int>(row), coverage);
            }
        }
        // Rounded the same way as Advance, so a drawn line is as wide as MeasureSystemText says.
        penX += static_cast<int>((slot->advance.x + 32) >> 6);
    }
    // The underline runs from x to the final pen position, starting underlinePosition rows below
    // the baseline. Empty text leaves penX at x and draws none.
    if (font->request.underline) {
        for (int row = 0; row < font->underlineThickness; ++row)
            for (int px = x; px < penX; ++px)
                plot(px, baseline + font->underlinePosition + row, 255);
    }
}

}  // namespace Vorn::Platform
