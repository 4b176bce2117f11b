// Surface drawing in 5-6-5, 5-5-5 and 32 bits, checked pixel by pixel against a slow reference written
// from the formulas.
#include "DisplayTestSupport.h"

#include <algorithm>

namespace Vorn::DisplayTest {
namespace {

// One pixel layout under test: bits is the surface depth, layout555 picks 5-5-5 over 5-6-5 when
// bits is 16, and name becomes the test suffix.
struct Format {
    const char* name;
    int bits;
    bool layout555;
};
const Format kFormats[] = {{"565", 16, false}, {"555", 16, true}, {"x888", 32, false}};

// ---- the reference -------------------------------------------------------------------------------------

std::uint32_t RefNative(std::uint32_t p, const NativeDisplay& d)
{
    // Premultiplies each channel by alpha+1 over 256, then drops low bits to fit the display
    // field; alpha 0x80 with red 0xFF gives 0xFF*0x81>>8 = 0x80, which a 5-bit red field holds as
    // 16. a1 is at most 256, so 0xFF0000*256 still fits in 32 bits, and alpha 0 turns every
    // channel into 0.
    const std::uint32_t a1 = (p >> 24) + 1;
    const std::uint32_t r = ((((p & 0xFF0000) * a1) >> 8 >> (24 - d.redBits)) << d.redShift) & d.redMask;
    const std::uint32_t g = ((((p & 0xFF00) * a1) >> 8 >> (16 - d.greenBits)) << d.greenShift) & d.greenMask;
    const std::uint32_t b = ((((p & 0xFF) * a1) >> 8 >> (8 - d.blueBits)) << d.blueShift) & d.blueMask;
    // The source alpha stays in the top byte so the blit references can read it back with n >> 24.
    return r | g | b | (p & 0xFF000000);
}

// The spread masks put green in the upper half and red and blue in the lower half, so one multiply
// by a factor of at most 32 scales all three fields without carries crossing between them.
std::uint32_t SpreadMaskOf(const NativeDisplay& d) { return d.greenMask == 0x7E0 ? 0x07E0F81Fu : 0x03E07C1Fu; }
// Sp copies a 16-bit pixel into both halves before masking; Fo ORs the two halves back into one
// 16-bit pixel.
std::uint32_t Sp(std::uint32_t p, std::uint32_t m) { return ((p << 16) | p) & m; }
std::uint32_t Fo(std::uint32_t t) { return ((t >> 16) | t) & 0xFFFF; }

// One source pixel of a normal blit over destination pixel d.
std::uint32_t RefNormalBlit(std::uint32_t d, std::uint32_t argb, const Color& c, const DDInterface& disp)
{
    const std::uint32_t n = RefNative(argb, disp);
    const std::uint32_t sa = n >> 24;
    const bool is16 = disp.bitCount == 16;
    const std::uint32_t s = is16 ? (n & 0xFFFF) : n;
    const std::uint32_t m = SpreadMaskOf(disp);
    const std::uint32_t masks[3] = {disp.redMask, disp.greenMask, disp.blueMask};
    // A fully transparent source pixel leaves the destination as it was, whatever the colour.
    if (sa == 0)
        return d;
    // With plain white the premultiplied source is added to the destination scaled by 256 - alpha,
    // with no colour factor.
    if (c == gOpaqueWhite) {
        if (sa == 255)
            return s;
        // The inverse alpha is cut to 5 bits so the spread multiply fits; alpha 128 gives
        // (256-128)>>3 = 16, which halves each destination field after the >>5.
        if (is16)
            return Fo(((Sp(d, m) * ((256 - sa) >> 3)) >> 5) & m) + s;
        // In 32 bits red with blue and green alone are scaled under separate masks, which leaves
        // each 8-bit field room for its 16-bit product.
        return ((((d & 0xFF00FF) * (256 - sa)) >> 8) & 0xFF00FF) + n + ((((d & 0xFF00) * (256 - sa)) >> 8) & 0xFF00);
    }
    const std::uint32_t ac = static_cast<std::uint32_t>(c.alpha);
    // The colour channels are premultiplied by the colour's own alpha, and a is the combined alpha
    // of source and colour.
    const std::uint32_t parts[3] = {c.red * ac / 255, c.green * ac / 255, c.blue * ac / 255};
    // When all three colour factors are equal, one factor scales the whole pixel at once instead
    // of each field alone.
    const bool grey = parts[0] == parts[1] && parts[1] == parts[2];
    const bool opaque = sa == 255 && ac == 255;
    const std::uint32_t a = sa * ac / 255;
    if (grey && is16) {
        // In 16 bits the grey factor is cut to 5 bits to match the spread multiply; grey 128 at
        // alpha 255 gives k = 16.
        const std::uint32_t k = parts[0] >> 3;
        return opaque ? Fo(((Sp(s, m) * k) >> 5) & m) : Fo(((Sp(d, m) * ((256 - a) >> 3) + Sp(s, m) * k) >> 5) & m);
    }
    if (grey) {
        const std::uint32_t k = parts[0];
        // When both alphas are 255 the destination is ignored and only the scaled source is kept.
        if (opaque)
            return ((((s & 0xFF00FF) * k) >> 8) & 0xFF00FF) | ((((s & 0xFF00) * k) >> 8) & 0xFF00);
        return ((((d & 0xFF00FF) * (256 - a) + (s & 0xFF00FF) * k) >> 8) & 0xFF00FF) |
               ((((d & 0xFF00) * (256 - a) + (s & 0xFF00) * k) >> 8) & 0xFF00);
    }
    std::uint32_t v = 0;
    // A coloured tint scales each field in place by its own 8-bit factor over 256, masked so that
    // no field can spill into the next.
    for (int q = 0; q < 3; ++q) {
        v += opaque ? (((s & masks[q]) * parts[q]) >> 8) & masks[q]
                    : ((((d & masks[q]) * (256 - a)) + (s & masks[q]) * parts[q]) >> 8) & masks[q];
    }
    return v;
}

std::uint32_t RefAdditiveBlit(std::uint32_t d, std::uint32_t argb, const Color& c, const DDInterface& disp)
{
    const std::uint32_t n = RefNative(argb, disp);
    // A source that converts to no colour bits at all changes nothing in additive mode, even when
    // it has some alpha.
    if ((n & 0xFFFFFF) == 0)
        return d;
    const std::uint32_t masks[3] = {disp.redMask, disp.greenMask, disp.blueMask};
    const int shifts[3] = {disp.redShift, disp.greenShift, disp.blueShift};
    const int widths[3] = {disp.redBits, disp.greenBits, disp.blueBits};
    const std::uint32_t ac = static_cast<std::uint32_t>(c.alpha);
    const std::uint32_t parts[3] = {c.red * ac / 255, c.green * ac / 255, c.blue * ac / 255};
    std::uint32_t v = 0;
    for (int q = 0; q < 3; ++q) {
        // Each field is clamped at its own maximum; on a 5-bit red field 20 + 20 = 40 is written
        // as 31.
        const std::uint32_t max = (1u << widths[q]) - 1;
        // White adds the raw fields; any other colour first scales the source field by its
        // premultiplied factor over 256.
        const std::uint32_t sum = c == gOpaqueWhite ? ((d & masks[q]) + (n & masks[q])) >> shifts[q]
                                                    : (parts[q] * ((n & masks[q]) >> shifts[q])) / 256 +
                                                          ((d & masks[q]) >> shifts[q]);
        v |= std::min(sum, max) << shifts[q];
    }
    return v;
}

// ---- fixtures ------------------------------------------------------------------------------------------

// Source row classes: two opaque, three partial, two transparent (one of them coloured), one opaque,
// so every kind of run step appears; the second row differs.
const std::vector<std::uint32_t> kSource = {
    0xFFFF0000, 0xFF10E070, 0x80FF8040, 0x40FFFFFF, 0xC0203040, 0x00000000, 0x00FFFFFF, 0xFF0000FF,
    0x7F00FF00, 0xFF808080, 0x00123456, 0xFFFFFFFF, 0x01FFFFFF, 0xFEFFFFFF, 0xFF000000, 0x10ABCDEF,
};
// 8 x 2 matches the 16 entries of kSource, row by row.
constexpr int kSrcW = 8;
constexpr int kSrcH = 2;

// Gives a repeatable background of varied raw surface pixels for a given depth.
std::vector<std::uint32_t> Background(int bits, int count)
{
    std::vector<std::uint32_t> v;
    for (int i = 0; i < count; ++i) {
        // Using i + 1 keeps the first pixel from being zero.
        const std::uint32_t x = 0x9E3779B9u * static_cast<std::uint32_t>(i + 1);
        // 16 bits take the high half of the product; 32 bits keep the low 24 bits, so the top byte
        // starts at zero.
        v.push_back(bits == 16 ? (x >> 16) & 0xFFFF : x & 0xFFFFFF);
    }
    return v;
}

// Runs every test once per entry of kFormats, each time on a freshly started display, with kSource
// loaded as the source image.
class SurfaceBlit : public DisplayFixture, public ::testing::WithParamInterface<Format> {
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        // An ASSERT in SetUp stops the test, so no test body runs on a display that did not start.
        ASSERT_EQ(Start(GetParam().bits, true, GetParam().layout555), RESULT_OK);
        source.SetBits(kSource.data(), kSrcW, kSrcH);
    }

    // An opaque display image of w x h on its own surface, holding the given raw surface pixels.
    DDImage* Target(int w, int h, const std::vector<std::uint32_t>& raw)
    {
        // The image is built from opaque black memory pixels; its surface is then created and
        // overwritten so that the test starts from known native values.
        DDImage* image = MakeImage(std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0xFF000000), w, h);
        EXPECT_NE(image->GetSurface(), nullptr);
        WriteSurface(*image, raw);
        return image;
    }

    MemoryImage source;
};

TEST_P(SurfaceBlit, BlitsMatchTheReference)
{
    const int w = 12, h = 3;
    // The colours cover plain white, grey and non-grey tints at full alpha, a partial tint, white
    // at alpha 254 that is not plain white, and half-alpha grey.
    const Color colours[] = {gOpaqueWhite, Color(128, 128, 128, 255), Color(255, 0, 0, 255), Color(200, 100, 50, 160),
                             Color(255, 255, 255, 254), Color(90, 90, 90, 128)};
    const Rect srcRect(0, 0, kSrcW, kSrcH);
    for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
        for (bool mirror : {false, true}) {
            for (const Color& c : colours) {
                // Each combination gets a new target from the same background, so no earlier draw
                // leaks into the check.
                const auto before = Background(GetParam().bits, w * h);
                DDImage* target = Target(w, h, before);
                // At (3, 1) the 8 x 2 source covers columns 3 to 10 of rows 1 and 2, so row 0 and
                // columns 0-2 and 11 must stay as they were.
                const int x = 3, y = 1;
                if (mirror)
                    target->BltMirror(&source, x, y, srcRect, c, mode);
                else
                    target->Blt(&source, x, y, srcRect, c, mode);
                const auto after = ReadSurface(*target);
                ASSERT_EQ(after.size(), before.size());
                for (int py = 0; py < h; ++py) {
                    for (int px = 0; px < w; ++px) {
                        const std::uint32_t d = before[py * w + px];
                        std::uint32_t expected = d;
                        const int sy = py - y;
                        const int col = px - x;
                        if (sy >= 0 && sy < kSrcH && col >= 0 && col < kSrcW) {
                            // Mirroring reads each source row right to left: target column 3 takes
                            // source column 7.
                            const int sx = mirror ? kSrcW - 1 - col : col;
                            const std::uint32_t p = kSource[sy * kSrcW + sx];
                            expected = mode == DRAWMODE_NORMAL ? RefNormalBlit(d, p, c, *display)
                                                               : RefAdditiveBlit(d, p, c, *display);
                        }
                        ASSERT_EQ(after[py * w + px], expected)
                            << GetParam().name << " mode " << mode << " mirror " << mirror << " colour " << c.red
                            << "," << c.green << "," << c.blue << "," << c.alpha << " at " << px << "," << py;
                    }
                }
                // The surface is now the only copy: the memory forms are gone.
                EXPECT_EQ(target->mBits, nullptr);
            }
        }
    }
}

TEST_P(SurfaceBlit, MirroredRowAndOtherDrawModes)
{
    const std::uint32_t abc[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    MemoryImage row;
    row.SetBits(abc, 3, 1);
    DDImage* target = Target(16, 1, std::vector<std::uint32_t>(16, 0));
    target->BltMirror(&row, 10, 0, Rect(0, 0, 3, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    const auto after = ReadSurface(*target);
    // A 16-bit surface reads back 16 bits, so the alpha byte of the reference is masked off; in 32
    // bits the full converted value is expected.
    EXPECT_EQ(after[10], RefNative(abc[2], *display) & (GetParam().bits == 16 ? 0xFFFFu : 0xFFFFFFFFu));
    // The mirror puts the last source pixel at column 10 and the first at column 12.
    EXPECT_EQ(after[12], RefNative(abc[0], *display) & (GetParam().bits == 16 ? 0xFFFFu : 0xFFFFFFFFu));

    // Draw mode 2 draws nothing through the blits and fills.
    const auto before = ReadSurface(*target);
    target->Blt(&row, 0, 0, Rect(0, 0, 3, 1), gOpaqueWhite, 2);
    target->BltMirror(&row, 0, 0, Rect(0, 0, 3, 1), gOpaqueWhite, 2);
    target->FillRect(Rect(0, 0, 16, 1), Color(255, 255, 255), 2);
    EXPECT_EQ(ReadSurface(*target), before);
}

TEST_P(SurfaceBlit, FillsMatchTheReference)
{
    const int bits = GetParam().bits;
    const auto before = Background(bits, 8);
    // The colours cover opaque white, partial alpha, alpha 0 and opaque red.
    const Color colours[] = {Color(255, 255, 255, 255), Color(200, 100, 50, 100), Color(10, 250, 130, 0),
                             Color(255, 0, 0, 255)};
    for (const Color& c : colours) {
        for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
            DDImage* target = Target(8, 1, before);
            target->FillRect(Rect(0, 0, 8, 1), c, mode);
            const auto after = ReadSurface(*target);
            const std::uint32_t masks[3] = {display->redMask, display->greenMask, display->blueMask};
            const int shifts[3] = {display->redShift, display->greenShift, display->blueShift};
            const int widths[3] = {display->redBits, display->greenBits, display->blueBits};
            const int channels[3] = {c.red, c.green, c.blue};
            for (int i = 0; i < 8; ++i) {
                const std::uint32_t d = before[i];
                std::uint32_t expected = 0;
                for (int q = 0; q < 3; ++q) {
                    const std::uint32_t m = masks[q];
                    if (mode == DRAWMODE_ADDITIVE) {
                        // Additive fills premultiply the channel by alpha and cut it to the field
                        // width, then add and clamp; red 255 at alpha 255 on a 5-bit field adds
                        // 255>>3 = 31.
                        const std::uint32_t cc = (channels[q] * c.alpha / 255) >> (8 - widths[q]);
                        expected |= std::min(cc + ((d & m) >> shifts[q]), (1u << widths[q]) - 1) << shifts[q];
                    } else if (c.alpha == 255) {
                        // The channel is scaled into its field in place; in 16 bits one extra mask
                        // makes 255 fill the field, as 255*0xF800 + 0xF800 = 256*0xF800, while in
                        // 32 bits 255 gives 0xFE.
                        expected |= ((channels[q] * m + (bits == 16 ? m : 0)) >> 8) & m;
                    } else {
                        // The tint is rounded with 128 in 16 bits and 127 in 32 bits, then added
                        // to the destination scaled by 256 - alpha. At alpha 0 the tint rounds to
                        // 0 and the destination is kept whole.
                        const int rounded = (channels[q] * c.alpha + (bits == 16 ? 128 : 127)) >> 8;
                        const std::uint32_t k = bits == 16 ? m : 0;
                        expected += ((rounded * m + m) >> 8 & m) + ((((d & m) * (256 - c.alpha) + k) >> 8) & m);
                    }
                }
                ASSERT_EQ(after[i], expected) << GetParam().name << " mode " << mode << " alpha " << c.alpha << " @" << i;
            }
        }
    }
}

TEST_P(SurfaceBlit, NearestStretchesMatchTheReference)
{
    // The destination rectangle is 13 x 5 at (2, 1), so the 8 x 2 source is stretched unevenly in
    // both directions.
    const Rect dest(2, 1, 13, 5);
    const Color colours[] = {gOpaqueWhite, Color(200, 100, 50, 160)};
    // Any mode other than 0 is checked against the saturating-add formula here, mode 2 included.
    for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE, 2}) {
        for (const Color& c : colours) {
            const int w = 16, h = 7;
            const auto before = Background(GetParam().bits, w * h);
            DDImage* target = Target(w, h, before);
            target->StretchBlt(&source, dest, Rect(0, 0, kSrcW, kSrcH), Rect(0, 0, w, h), c, mode, true);
            const auto after = ReadSurface(*target);
            const std::uint32_t masks[3] = {display->redMask, display->greenMask, display->blueMask};
            const int shifts[3] = {display->redShift, display->greenShift, display->blueShift};
            const int widths[3] = {display->redBits, display->greenBits, display->blueBits};
            const std::uint32_t ac = static_cast<std::uint32_t>(c.alpha);
            const std::uint32_t f[3] = {c.red * ac / 255, c.green * ac / 255, c.blue * ac / 255};
            // Steps are 16.16 fixed point: 8*65536/13 = 40329, so target column offset 12 reads
            // source column 483948>>16 = 7, and 2*65536/5 = 26214 maps row offset 4 to source row
            // 1.
            const int stepX = kSrcW * 65536 / dest.width;
            const int stepY = kSrcH * 65536 / dest.height;
            for (int py = 0; py < h; ++py) {
                for (int px = 0; px < w; ++px) {
                    const std::uint32_t d = before[py * w + px];
                    std::uint32_t expected = d;
                    if (dest.Contains(px, py)) {
                        const int sx = ((px - dest.x) * stepX) >> 16;
                        const int sy = ((py - dest.y) * stepY) >> 16;
                        const std::uint32_t n = RefNative(kSource[sy * kSrcW + sx], *display);
                        std::uint32_t v = 0;
                        bool keep;
                        // Each branch sets keep when the source pixel must leave the destination
                        // untouched.
                        if (mode == 0 && c == gOpaqueWhite) {
                            keep = (n >> 24) == 0;
                            const std::uint32_t inv = 256 - (n >> 24);
                            for (int q = 0; q < 3; ++q)
                                v += (((d & masks[q]) * inv) >> 8) & masks[q];
                            v += n;
                        } else if (mode == 0) {
                            // The source alpha is scaled by the colour alpha, so a tinted pixel
                            // can become fully transparent.
                            const std::uint32_t hh = (n >> 24) * ac / 255;
                            keep = hh == 0;
                            for (int q = 0; q < 3; ++q)
                                v += ((((d & masks[q]) * (256 - hh)) + ((n & masks[q]) * f[q])) >> 8) & masks[q];
                        } else {
                            // RefNative turns every alpha-0 pixel into 0, so n == 0 marks exactly
                            // the transparent source pixels.
                            keep = n == 0;
                            for (int q = 0; q < 3; ++q) {
                                const std::uint32_t max = (1u << widths[q]) - 1;
                                const std::uint32_t index =
                                    c == gOpaqueWhite
                                        ? ((d & masks[q]) + (n & masks[q])) >> shifts[q]
                                        : ((d & masks[q]) >> shifts[q]) + ((((n & masks[q]) >> shifts[q]) * f[q]) >> 8);
                                v |= std::min(index, max) << shifts[q];
                            }
                        }
                        if (!keep)
                            expected = GetParam().bits == 16 ? v & 0xFFFF : v;
                    }
                    ASSERT_EQ(after[py * w + px], expected)
                        << GetParam().name << " mode " << mode << " alpha " << c.alpha << " at " << px << "," << py;
                }
            }
        }
    }
}

// The test suffix is the format name: 565, 555 or x888.
INSTANTIATE_TEST_SUITE_P(Formats, SurfaceBlit, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- single cases that pin the formulas down -------------------------------------------------------------

using SurfaceCases = DisplayFixture;

TEST_F(SurfaceCases, FillAndLineExtremes)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* t32 = MakeImage(std::vector<std::uint32_t>(8 * 4, 0xFF000000), 8, 4);
    t32->FillRect(Rect(0, 0, 2, 1), Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    t32->DrawLine(0, 1, 4, 3, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    auto px = ReadSurface(*t32);
    // Opaque white fills 255*0xFF>>8 = 0xFE into each 32-bit channel and leave the top byte at
    // zero.
    EXPECT_EQ(px[0], 0x00FEFEFEu);
    // The plain line from (0, 1) to (4, 3) covers (0,1), (1,1), (2,2), (3,2), (4,3).
    for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}})
        EXPECT_EQ(px[y * 8 + x], 0x00FEFEFEu) << x << "," << y;
    // (1, 2) lies next to the line but is not on it, so it keeps the cleared value.
    EXPECT_EQ(px[2 * 8 + 1], 0u);
    // The images are dropped before the display they were made on, and then a 16-bit display is
    // started.
    images.clear();
    display.reset();

    ASSERT_EQ(Start(16), RESULT_OK);
    DDImage* t16 = MakeImage(std::vector<std::uint32_t>(4, 0xFFFF0000), 4, 1);
    t16->GetSurface();
    t16->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    t16->FillRect(Rect(1, 0, 1, 1), Color(9, 9, 9, 0), DRAWMODE_NORMAL);
    t16->FillRect(Rect(2, 0, 1, 1), Color(255, 0, 0, 255), DRAWMODE_ADDITIVE);
    // A zero-length line is a 1 x 1 fill.
    t16->DrawLine(3, 0, 3, 0, Color(0, 0, 255, 255), DRAWMODE_NORMAL);
    px = ReadSurface(*t16);
    EXPECT_EQ(px[0], 0xFFFFu);
    // Alpha 0 leaves the red already in the pixel.
    EXPECT_EQ(px[1], 0xF800u);
    // Adding full red to full red clamps at 31, so the pixel stays 0xF800.
    EXPECT_EQ(px[2], 0xF800u);
    EXPECT_EQ(px[3], 0x001Fu);
}

TEST_F(SurfaceCases, AntiAliasedLineWeights)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* t = MakeImage(std::vector<std::uint32_t>(8 * 3, 0xFF000000), 8, 3);
    t->GetSurface();
    t->DrawLineAA(0, 0, 4, 0.5, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    const auto px = ReadSurface(*t);
    const auto red = [](std::uint32_t a) { return ((0xFE0000u * a) >> 8) & 0xFF0000; };
    // At columns 1 to 3 the weights on the two rows add up to 255 (223 + 32, 191 + 64, 159 + 96).
    const int row0[5] = {255, 223, 191, 159, 159};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(px[x] & 0xFF0000, red(static_cast<std::uint32_t>(row0[x]))) << x;
    const int row1[3] = {32, 64, 96};
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(px[8 + x] & 0xFF0000, red(static_cast<std::uint32_t>(row1[x - 1]))) << x;
    EXPECT_EQ(px[8], 0u);
    EXPECT_EQ(px[8 + 4], 0u);
}

TEST_F(SurfaceCases, RotatedAndStretchedOnSurfaces)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    MemoryImage white;
    const std::vector<std::uint32_t> opaque(9, 0xFFFFFFFF);
    white.SetBits(opaque.data(), 3, 3);
    DDImage* t = MakeImage(std::vector<std::uint32_t>(4 * 4, 0xFF000000), 4, 4);
    t->GetSurface();
    // With no rotation, the inner target pixel (1, 1) is fully covered and comes out full 16-bit
    // white.
    t->BltRotated(&white, 0, 0, Rect(0, 0, 3, 3), Rect(0, 0, 4, 4), gOpaqueWhite, DRAWMODE_NORMAL, 0.0, 0, 0);
    auto px = ReadSurface(*t);
    EXPECT_EQ(px[1 * 4 + 1], 0xFFFFu);
    // Additive white still multiplies by 255: 30 is added to a 5-bit red channel, not 31.
    WriteSurface(*t, std::vector<std::uint32_t>(16, 0));
    const std::vector<std::uint32_t> red(9, 0xFFFF0000);
    MemoryImage redImage;
    redImage.SetBits(red.data(), 3, 3);
    t->BltRotated(&redImage, 0, 0, Rect(0, 0, 3, 3), Rect(0, 0, 4, 4), gOpaqueWhite, 2, 0.0, 0, 0);
    px = ReadSurface(*t);
    EXPECT_EQ(px[1 * 4 + 1] >> 11, 30u);

    // A mirrored stretch of (0, 0, 2, 1) to 4 x 1 takes source columns 1, 1, 0, 0.
    const std::uint32_t two[2] = {0xFFFF0000, 0xFF0000FF};
    MemoryImage pair;
    pair.SetBits(two, 2, 1);
    WriteSurface(*t, std::vector<std::uint32_t>(16, 0));
    t->StretchBltMirror(&pair, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 4), gOpaqueWhite, DRAWMODE_NORMAL,
                        true);
    px = ReadSurface(*t);
    EXPECT_EQ((std::vector<std::uint32_t>{px[0], px[1], px[2], px[3]}),
              (std::vector<std::uint32_t>{0x1F, 0x1F, 0xF800, 0xF800}));
}

// Every third source pixel has alpha 0x80 and the rest are opaque, so both the partial and the
// opaque steps of the rotated loops run.
TEST_F(SurfaceCases, RotatedLoopsOnThirtyTwoBitsClearTheTopByte)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    MemoryImage src;
    std::vector<std::uint32_t> pixels(6 * 6);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 3 == 0 ? 0x80000000u : 0xFF000000u) | static_cast<std::uint32_t>(i * 0x050709);
    src.SetBits(pixels.data(), 6, 6);
    const Color colours[] = {gOpaqueWhite, Color(255, 255, 255, 254), Color(30, 200, 90, 255)};
    for (const Color& c : colours) {
        for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
            DDImage* t = MakeImage(std::vector<std::uint32_t>(10 * 10, 0xFF000000), 10, 10);
            ASSERT_NE(t->GetSurface(), nullptr);
            WriteSurface(*t, std::vector<std::uint32_t>(100, 0xFF102030));
            t->BltRotated(&src, 2, 2, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10), c, mode, 0.4, 3, 3);
            int written = 0;
            for (std::uint32_t p : ReadSurface(*t)) {
                if (p != 0xFF102030u) {
                    ++written;
                    // Every pixel that was drawn must have its top byte cleared, whatever the
                    // colour or mode.
                    EXPECT_EQ(p >> 24, 0u) << std::hex << p;
                }
            }
            // More than 10 changed pixels shows that the rotated draw actually reached the
            // surface.
            EXPECT_GT(written, 10) << c.alpha << " mode " << mode;
        }
    }
}

TEST_F(SurfaceCases, AlmostOpaqueWhiteTakesTheColouredRotatedLoop)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    MemoryImage white;
    const std::vector<std::uint32_t> opaque(9, 0xFFFFFFFF);
    white.SetBits(opaque.data(), 3, 3);
    DDImage* t = MakeImage(std::vector<std::uint32_t>(16, 0xFF000000), 4, 4);
    ASSERT_NE(t->GetSurface(), nullptr);
    t->BltRotated(&white, 0, 0, Rect(0, 0, 3, 3), Rect(0, 0, 4, 4), Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0.0,
                  0, 0);
    // Weights scaled by 254 / 256 leave a little of the black destination: no longer full white.
    const std::uint32_t p = ReadSurface(*t)[1 * 4 + 1];
    EXPECT_NE(p, 0xFFFFu);
    // At least 29 of 31 on the red field keeps the result close to full white.
    EXPECT_GE(p >> 11, 29u);
}

TEST_F(SurfaceCases, VolatileSourcesAreConvertedPerPixel)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* t = MakeImage(std::vector<std::uint32_t>(3, 0xFF000000), 3, 1);
    t->GetSurface();
    WriteSurface(*t, {0x00204060, 0x00204060, 0x00204060});
    const std::uint32_t pixels[3] = {0xFFFF8000, 0x80FF8000, 0x00FF8000};
    MemoryImage src;
    src.SetBits(pixels, 3, 1);
    src.SetVolatile(true);
    t->Blt(&src, 0, 0, Rect(0, 0, 3, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    const auto px = ReadSurface(*t);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t p = pixels[i], d = 0x00204060, a = p >> 24;
        // The expected value blends the straight, not premultiplied, source over the destination;
        // green 0x80 over 0x40 at alpha 0x80 gives (0x8000-0x4000)*0x80>>8 + 0x4000 = 0x6000.
        const std::uint32_t rb = ((((p & 0xFF00FF) - (d & 0xFF00FF)) * a >> 8) + (d & 0xFF00FF)) & 0xFF00FF;
        const std::uint32_t g = ((((p & 0xFF00) - (d & 0xFF00)) * a >> 8) + (d & 0xFF00)) & 0xFF00;
        EXPECT_EQ(px[i], g | rb) << i;
    }
    EXPECT_EQ(px[2], 0x00204060u);  // alpha 0 gives the old colour back
    // The per-pixel path leaves no native alpha copy behind on the volatile source.
    EXPECT_EQ(src.nativeAlphaData, nullptr);
}

}  // namespace
}  // namespace Vorn::DisplayTest
