/*
 * Tests Graphics text layout with FixedFont, a stub font whose characters are each 10 pixels wide
 * and which records every DrawText call with its target, position, text and colour. TextDraw gives
 * each test a 200 x 200 target with that font selected. The tests check colour codes in
 * WriteString, justification and character ranges, word wrapping with its line positions and
 * heights, and GetWordWrappedHeight. A final test draws with a real ImageFont whose glyphs are
 * recoloured by codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "FontTestSupport.h"
#include "engine/resources/Font.h"
#include "engine/resources/ImageFont.h"

namespace Vorn {
namespace {

// Every character 10 pixels wide; records what is drawn.
class FixedFont : public Font {
public:
    // One recorded DrawText call.
    struct Call {
        Image* dest;
        int x;
        int y;
        std::wstring text;
        Color color;
    };
    std::vector<Call> calls;

    FixedFont()
    {
        ascent = 8;
        ascentPadding = 1;
        height = 10;
        lineSpacingOffset = 2;  // line spacing 12, descent 2
    }
    int MeasureString(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&) override
    {
        // Empty pieces are not recorded, so the call counts only see text that is actually drawn.
        if (!text.empty())
            calls.push_back({g->destImage, x, y, text, color});
    }
    // The copy also takes the calls recorded so far.
    Font* Clone() override { return new FixedFont(*this); }

    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (const Call& call : calls)
            texts.push_back(call.text);
        return texts;
    }
};

class TextDraw : public ::testing::Test {
protected:
    MemoryImage target;
    FixedFont font;
    Graphics* g = nullptr;

    void SetUp() override
    {
        target.Create(200, 200);
        // Created after the target, so that the Graphics draws into a 200 x 200 image; TearDown
        // deletes it.
        g = new Graphics(&target);
        g->SetFont(&font);
    }
    void TearDown() override { delete g; }
};

TEST_F(TextDraw, ColourCodesSplitTheStringAndTakeNoWidth)
{
    const Color blue(0, 0, 255, 128);
    const Color red(255, 0, 0, 128);
    // Each code takes the alpha of the current colour, 128; ^oldclr^ takes its RGB from the last
    // argument of WriteString, 0x008000.
    const Color green(0x40, 0xff, 0x40, 128);
    const struct {
        const wchar_t* text;
        int width;
        std::vector<std::pair<std::wstring, Color>> pieces;
    } cases[] = {
        {L"ab^ff0000^cd", 40, {{L"ab", blue}, {L"cd", red}}},
        {L"50^^", 30, {{L"50^", blue}}},
        {L"abc^12", 30, {{L"abc", blue}}},
        {L"^FF0000^a^oldclr^b", 20, {{L"a", red}, {L"b", Color(0, 0x80, 0, 128)}}},
        {L"^o12345^x", 10, {{L"x", Color(0, 0, 0, 128)}}},
        {L"^4Gff40^x", 10, {{L"x", green}}},
        {L"x^40ff40^", 10, {{L"x", blue}}},
        {L"^40ff40^y", 10, {{L"y", green}}},
    };
    for (const auto& c : cases) {
        font.calls.clear();
        g->SetColor(blue);
        // The text is drawn at (5, 20) with no width limit, starting at character 0 and running to
        // the end.
        EXPECT_EQ(g->WriteString(c.text, 5, 20, -1, -1, true, 0, -1, 0x008000), c.width) << c.text;
        ASSERT_EQ(font.calls.size(), c.pieces.size()) << c.text;
        int x = 5;
        for (std::size_t k = 0; k < c.pieces.size(); ++k) {
            EXPECT_EQ(font.calls[k].text, c.pieces[k].first) << c.text;
            EXPECT_EQ(font.calls[k].color, c.pieces[k].second) << c.text;
            EXPECT_EQ(font.calls[k].x, x) << c.text;
            EXPECT_EQ(font.calls[k].y, 20) << c.text;
            // Each piece starts where the previous piece's characters end; the codes themselves
            // add no width.
            x += 10 * static_cast<int>(c.pieces[k].first.size());
        }
    }
    // Measuring alone changes no colour.
    g->SetColor(blue);
    // Passing false only measures, so the codes leave the current colour alone.
    EXPECT_EQ(g->WriteString(L"ab^ff0000^cd", 0, 0, -1, -1, false), 40);
    EXPECT_EQ(g->GetColor(), blue);

    g->writeColoredString = false;
    font.calls.clear();
    // With codes turned off, the ten characters are drawn literally as one piece, 10 * 10 = 100
    // pixels wide.
    EXPECT_EQ(g->WriteString(L"a^ff0000^b", 0, 0), 100);
    EXPECT_EQ(font.Texts(), std::vector<std::wstring>{L"a^ff0000^b"});
}

TEST_F(TextDraw, JustifiesAndDrawsRanges)
{
    const struct {
        int justification;
        int x;
    } justified[] = {{0, 30}, {1, 60}, {-1, 0}, {7, 0}};
    for (const auto& c : justified) {
        font.calls.clear();
        EXPECT_EQ(g->WriteString(L"abcd", 0, 10, 100, c.justification), 40);
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_EQ(font.calls[0].x, c.x) << c.justification;
    }

    font.calls.clear();
    // Start 2 with length 3 draws "cde"; a length of 10 from start 4 is cut off at the end of the
    // text, leaving "ef".
    EXPECT_EQ(g->WriteString(L"abcdef", 0, 0, -1, -1, true, 2, 3), 30);
    EXPECT_EQ(g->WriteString(L"abcdef", 0, 0, -1, -1, true, 4, 10), 20);
    // The clamped call from start 2 draws only "c" and returns 10, while the one from start 3
    // returns -1 and draws nothing.
    EXPECT_EQ(g->WriteStringClamped(L"abcdef", 0, 0, -1, -1, true, 2, 3, -1, 3), 10);
    EXPECT_EQ(g->WriteStringClamped(L"abcdef", 0, 0, -1, -1, true, 3, 3, -1, 3), -1);
    EXPECT_EQ(font.Texts(), (std::vector<std::wstring>{L"cde", L"ef", L"c"}));
}

TEST_F(TextDraw, WrapsAtSpacesAndBreaksLongWords)
{
    const struct {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"aaa bbb ccc", 50, {L"aaa", L"bbb", L"ccc"}},
        {L"aaa   bbb", 50, {L"aaa  ", L"bbb"}},  // breaks at the last space that fits
        {L"abcdefgh", 50, {L"abcde", L"fgh"}},
        {L"ab", 5, {L"a", L"b"}},
        {L"aa^ff0000^aa bb", 40, {L"aaaa", L"bb"}},
        {L"a\nb", 50, {L"a", L"b"}},
    };
    for (const auto& c : cases) {
        font.calls.clear();
        // The text is laid out from x 4 and y 100; a height of 0 leaves the rectangle open
        // downward.
        const int height = g->WriteWordWrapped(Rect(4, 100, c.width, 0), c.text);
        std::vector<std::wstring> lines;
        int expectedY = 100 + 7;
        for (const auto& call : font.calls) {
            // A call at the left margin starts a new line, while colour codes split one line into
            // several calls that are joined here.
            if (call.x == 4 || lines.empty()) {
                if (!lines.empty())
                    expectedY += 12;
                lines.push_back(call.text);
            } else {
                lines.back() += call.text;
            }
            EXPECT_EQ(call.y, expectedY) << c.text;
        }
        EXPECT_EQ(lines, c.lines) << c.text;
        // Height is the first line's 7, plus 12 for each further line, plus a descent of 2; three
        // lines give 7 + 24 + 2 = 33.
        EXPECT_EQ(height, 7 + 12 * static_cast<int>(c.lines.size() - 1) + 2) << c.text;
    }
}

TEST_F(TextDraw, WrapSpacingHeightsAndState)
{
    // Two extra line breaks add half a line each.
    g->WriteWordWrapped(Rect(0, 0, 100, 0), L"a\n\n\nb");
    ASSERT_EQ(font.calls.size(), 2u);
    // One break moves down 12, and the two extra breaks add 6 each, for 24 in all.
    EXPECT_EQ(font.calls[1].y - font.calls[0].y, 24);

    // An empty text still has a line's ascent and descent, less one line.
    EXPECT_EQ(g->WriteWordWrapped(Rect(0, 0, 100, 0), L""), 7 + 2 - 12);
    // A trailing newline still counts as a second line.
    EXPECT_EQ(g->WriteWordWrapped(Rect(0, 0, 100, 0), L"a\n"), 7 + 12 + 2);

    // The colour of the call comes back, and "^oldclr^" returns to it even when it is opaque white.
    g->SetColor(Color(255, 255, 255));
    font.calls.clear();
    int widest = 0;
    g->WriteWordWrapped(Rect(0, 0, 100, 0), L"^ff0000^a^oldclr^b", -1, -1, &widest);
    EXPECT_EQ(g->GetColor(), Color(255, 255, 255));
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(font.calls[1].color, Color(255, 255, 255));
    // The widest line, "ab", is 2 * 10 = 20 pixels.
    EXPECT_EQ(widest, 20);

    // Characters from maxChars on are never drawn.
    font.calls.clear();
    g->WriteWordWrapped(Rect(0, 0, 50, 0), L"aaa bbb", -1, -1, nullptr, 5);
    // maxChars 5 covers "aaa b", so only the first b of the second word is drawn.
    EXPECT_EQ(font.Texts(), (std::vector<std::wstring>{L"aaa", L"b"}));

    // The first line continues at the given offset; the last line's width comes back.
    font.calls.clear();
    int last = 30;
    // "aa" fits from x 30 within the width of 50, "bbbb" wraps to x 0, and last returns 40.
    g->WriteWordWrapped(Rect(0, 0, 50, 0), L"aa bbbb", -1, -1, nullptr, -1, &last);
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(font.calls[0].x, 30);
    EXPECT_EQ(font.calls[1].x, 0);
    EXPECT_EQ(last, 40);
}

TEST_F(TextDraw, WordWrappedHeightDrawsNothing)
{
    g->SetColor(Color(1, 2, 3));
    int widest = 0;
    // Three lines give 7 + 2 * 12 + 2 = 33; with a line spacing of 20, two lines give 7 + 20 + 2.
    EXPECT_EQ(g->GetWordWrappedHeight(50, L"aaa bbb ccc", -1, &widest), 7 + 24 + 2);
    EXPECT_EQ(g->GetWordWrappedHeight(50, L"aaa bbb", 20), 7 + 20 + 2);
    for (const auto& call : font.calls)
        EXPECT_EQ(call.dest, &Graphics::EmptyImage);
    EXPECT_EQ(g->GetColor(), Color(1, 2, 3));

    Graphics noFont(&target);
    // A Graphics with no font set writes nothing and returns 0.
    EXPECT_EQ(noFont.WriteString(L"abc", 0, 0), 0);
}

TEST(TextDrawImageFont, ColourCodesRecolourGlyphs)
{
    FontTest::TempFolder folder("textdraw");
    std::unique_ptr<MemoryImage> strip(FontTest::MakeWhiteStrip(6, 5));
    ImageFont font(strip.get(), folder.Write("widths.txt", "2 5\na 3\nb 3\n"));
    ASSERT_TRUE(font.fontData->loaded);

    MemoryImage target;
    target.Create(20, 10);
    Graphics g(&target);
    g.SetFont(&font);
    g.SetColor(Color(255, 0, 0));
    // Three glyphs 3 pixels wide give 9; the first 'a' covers x 1..3, 'b' covers x 4..6 and the
    // last 'a' covers x 7..9.
    EXPECT_EQ(g.WriteString(L"a^40ff40^b^oldclr^a", 1, 6), 9);
    EXPECT_TRUE(FontTest::Near(FontTest::PixelAt(target, 2, 3), 0xFFFF0000u));
    EXPECT_TRUE(FontTest::Near(FontTest::PixelAt(target, 5, 3), 0xFF40FF40u));
    EXPECT_TRUE(FontTest::Near(FontTest::PixelAt(target, 8, 3), 0xFFFF0000u));
    // Column 11 lies past the last glyph, so it stays untouched.
    EXPECT_EQ(FontTest::PixelAt(target, 11, 3), 0u);
}

}  // namespace
}  // namespace Vorn
