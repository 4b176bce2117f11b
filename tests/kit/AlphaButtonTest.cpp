/*
 * Checks that an AlphaButton answers hit tests only on the opaque pixels of its state-0 cel, or of
 * the global menu-button mask when one is built from it. It also checks that drawing applies
 * dimming, tint and per-state caption colours. The fixture turns text pictures into MemoryImages
 * and builds each button at (100, 50) over a three-cel strip, with an optional hit mask. Tests
 * that point IMAGE_MENU_BUTTON_MASK elsewhere rely on TearDown to put it back. Drawing is observed
 * through a RecordingImage's call log and a RecordingFont's list of drawn strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/Font.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "graphics/RecordingImage.h"

namespace Vorn {
namespace {

// A strip of three 4 x 4 cels drawn as text ('#' opaque, '.' transparent): cel 0 is opaque on its left
// half, cel 1 everywhere, cel 2 on its top half.
const std::vector<std::string> STRIP = {
    "##..########",
    "##..########",
    "##..####....",
    "##..####....",
};

// Width comes from the first row and height from the row count, so every row must be as long as
// the first. '#' becomes an opaque pixel and '.' a zero pixel. Setting numCols splits the width
// into that many cels: 12 pixels over 3 columns gives 4-pixel cels.
std::unique_ptr<MemoryImage> Picture(const std::vector<std::string>& rows, int columns)
{
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(c == '#' ? 0xFF808080u : 0x00000000u);
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(pixels.data(), static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), true);
    image->numCols = columns;
    return image;
}

class AlphaButtonTest : public ::testing::Test {
protected:
    // The buttons receive a raw pointer to this strip; as a fixture member it lives until after
    // every button made in a test body.
    std::unique_ptr<MemoryImage> strip = Picture(STRIP, 3);
    // Captured when the fixture is built so TearDown can restore the global after tests that point
    // it at a local image, which is gone by then.
    Image* savedMenuMask = IMAGE_MENU_BUTTON_MASK;

    void TearDown() override { IMAGE_MENU_BUTTON_MASK = savedMenuMask; }

    // State 0 shows the requested strip column and state 1 shows column 1, the fully opaque cel.
    // When masked is set, CreateHitMask is called once the image, cels and position are in place.
    std::unique_ptr<AlphaButton> Button(int stateZeroColumn, bool masked)
    {
        auto button = std::make_unique<AlphaButton>(7);
        button->SetImage(strip.get(), true);
        button->SetStateCel(0, stateZeroColumn, 0);
        button->SetStateCel(1, 1, 0);
        button->SetPosition(100, 50);
        if (masked)
            button->CreateHitMask();
        return button;
    }
};

TEST_F(AlphaButtonTest, ReactsOnlyOnOpaquePixelsOfItsNormalCel)
{
    struct Case {
        std::string name;
        int column;  // state-0 cel
        bool masked;
        std::function<void(AlphaButton&)> prepare;
        int dx, dy;  // from the button's corner
        bool expected;
    };
    const auto none = [](AlphaButton&) {};
    // Without a mask, any point in the 4 x 4 box from (100, 50) to (103, 53) hits, and 104 on
    // either axis misses. With a mask, cel 0 hits at dx 1 but not at dx 2, and cel 2 hits at dy 0
    // but not at dy 3. Hover shows the fully opaque cel 1, yet (2, 2) still misses, so the mask
    // stays the state-0 one. Disabling always misses, and hiding does not change HitTest.
    const std::vector<Case> cases = {
        {"no mask: corner", 0, false, none, 0, 0, true},
        {"no mask: transparent pixel still hits", 0, false, none, 3, 3, true},
        {"no mask: right edge", 0, false, none, 4, 0, false},
        {"no mask: bottom edge", 0, false, none, 0, 4, false},
        {"no mask: left of it", 0, false, none, -1, 0, false},
        {"opaque half", 0, true, none, 1, 2, true},
        {"transparent half", 0, true, none, 2, 2, false},
        {"third cel: top half", 2, true, none, 2, 0, true},
        {"third cel: lower half", 2, true, none, 0, 3, false},
        {"hover look keeps the normal hit area", 0, true, [](AlphaButton& b) { b.SetState(1); }, 2, 2, false},
        {"pressed", 0, true, [](AlphaButton& b) { b.SetState(2); }, 1, 2, true},
        {"disabled never hits", 0, true, [](AlphaButton& b) { b.SetDisabled(true); }, 1, 2, false},
        {"disabled without mask", 0, false, [](AlphaButton& b) { b.SetDisabled(true); }, 1, 1, false},
        {"enabled again", 0, true, [](AlphaButton& b) { b.SetDisabled(true); b.SetDisabled(false); }, 1, 2,
         true},
        {"hidden still answers", 0, true, [](AlphaButton& b) { b.Hide(); }, 1, 2, true},
    };
    // A fresh button for each case keeps one case's state change from carrying into the next.
    for (const Case& c : cases) {
        const std::unique_ptr<AlphaButton> button = Button(c.column, c.masked);
        c.prepare(*button);
        EXPECT_EQ(button->HitTest(100 + c.dx, 50 + c.dy), c.expected) << c.name;
    }
}

TEST_F(AlphaButtonTest, MenuButtonMaskDecidesInsteadOfThePicture)
{
    // Same size as the strip; cel 0 opaque on its right half, the picture's transparent half.
    const std::unique_ptr<MemoryImage> menuMask = Picture({"..##........", "..##........", "..##........",
                                                           "..##........"},
                                                          3);
    // The mask is opaque only on columns 2 and 3 of cel 0, where the picture is transparent. So
    // (103, 51) hits, and (100, 51), over opaque picture pixels, misses.
    IMAGE_MENU_BUTTON_MASK = menuMask.get();
    const std::unique_ptr<AlphaButton> button = Button(0, false);
    button->CreateMenuButtonHitMask();
    EXPECT_TRUE(button->HitTest(103, 51));
    EXPECT_FALSE(button->HitTest(100, 51));
}

TEST_F(AlphaButtonTest, MaskSmallerThanTheCelGridIsNeverReadPastItsEnd)
{
    // One opaque cel's worth of mask while the button shows the third cel of the strip.
    const std::unique_ptr<MemoryImage> small = Picture({"####", "####", "####", "####"}, 1);
    // This mask is 4 pixels wide with one column, while cel 2 lies at x 8 to 11 of the strip.
    // Every point of that cel must miss rather than read outside the mask, while cel 0, which lies
    // inside the mask, still hits at (103, 53).
    IMAGE_MENU_BUTTON_MASK = small.get();
    const std::unique_ptr<AlphaButton> third = Button(2, false);
    third->CreateMenuButtonHitMask();
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            EXPECT_FALSE(third->HitTest(100 + dx, 50 + dy)) << dx << "," << dy;

    const std::unique_ptr<AlphaButton> first = Button(0, false);
    first->CreateMenuButtonHitMask();
    EXPECT_TRUE(first->HitTest(103, 53)) << "inside the mask it still decides";
}

TEST_F(AlphaButtonTest, MaskFromAPictureWithoutPixelsLeavesTheBoxTest)
{
    // An Image with no pixels in memory leaves the mask empty, so HitTest falls back to the 4 x 4
    // box. A null IMAGE_MENU_BUTTON_MASK leads to the same box test.
    Image notInMemory;
    notInMemory.width = 12;
    notInMemory.height = 4;
    IMAGE_MENU_BUTTON_MASK = &notInMemory;
    const std::unique_ptr<AlphaButton> button = Button(0, false);
    button->CreateMenuButtonHitMask();
    EXPECT_TRUE(button->mask.empty());
    EXPECT_TRUE(button->HitTest(103, 53));
    IMAGE_MENU_BUTTON_MASK = nullptr;
    button->CreateMenuButtonHitMask();
    EXPECT_TRUE(button->HitTest(103, 53));
}

// A font that measures 6 pixels per character and writes down what it is asked to draw.
class RecordingFont : public Font {
public:
    // One logged DrawText call: the position, string and colour exactly as passed.
    struct Drawn {
        int x, y;
        std::wstring text;
        Color color;
    };
    // Not owned: the log belongs to the test. Clone copies this pointer, so clones write to the
    // same log.
    std::vector<Drawn>* drawn;

    explicit RecordingFont(std::vector<Drawn>* log) : drawn(log) { ascent = 12; height = 15; }
    int MeasureString(const std::wstring& text) override { return 6 * static_cast<int>(text.size()); }
    int MeasureChar(wchar_t) override { return 6; }
    int MeasureCharAfter(wchar_t, wchar_t) override { return 6; }
    void DrawText(Graphics*, int x, int y, const std::wstring& text, const Color& color, const Rect&) override
    {
        // Empty strings are not logged, so a log of size 1 means exactly one non-empty caption was
        // drawn.
        if (!text.empty())
            drawn->push_back({x, y, text, color});
    }
    Font* Clone() override { return new RecordingFont(*this); }
};

// rfind from position 0 can only match at the start, which makes this a prefix test that keeps the
// "Blt " calls and drops the rest of the log.
std::vector<std::string> Blits(const Testing::RecordingImage& screen)
{
    std::vector<std::string> blits;
    for (const std::string& call : screen.calls)
        if (call.rfind("Blt ", 0) == 0)
            blits.push_back(call);
    return blits;
}

TEST_F(AlphaButtonTest, DimmedButtonIsFaintExceptWhileHovered)
{
    struct Case {
        int state;
        std::string blit;
    };
    // Dimmed, states 0, 2 and 3 draw cel 0 at alpha 102; only states 0 and 1 were given cels here.
    // Hovering (state 1) draws cel 1, from source x 4, at full alpha and moved by the hover
    // offset: 100 + 3 = 103 and 50 - 2 = 48.
    const std::vector<Case> cases = {
        {0, "Blt 100,50 src 0,0,4,4 255,255,255,102 m0"},
        {1, "Blt 103,48 src 4,0,4,4 255,255,255,255 m0"},
        {2, "Blt 100,50 src 0,0,4,4 255,255,255,102 m0"},
        {3, "Blt 100,50 src 0,0,4,4 255,255,255,102 m0"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<AlphaButton> button = Button(0, false);
        button->hoverDx = 3;
        button->hoverDy = -2;
        button->dimmed = true;
        button->SetState(c.state);
        Testing::RecordingImage screen(800, 600);
        Graphics g(&screen);
        button->Draw(&g);
        EXPECT_EQ(Blits(screen), std::vector<std::string>{c.blit}) << c.state;
        // Draw must turn image colourising back off, or later drawing through the same Graphics
        // would be dimmed too.
        EXPECT_FALSE(g.GetColorizeImages()) << "the owner's later drawing is not dimmed";
    }
}

TEST_F(AlphaButtonTest, TintFadesTheCaptionWithThePicture)
{
    std::vector<RecordingFont::Drawn> drawn;
    RecordingFont font(&drawn);
    const std::unique_ptr<AlphaButton> button = Button(0, false);
    button->SetText(L"OK", &font, 2, 1);
    // The state-0 caption colour is opaque black. The tint's alpha 128 is applied both to the blit
    // and to this colour, giving (0, 0, 0, 128).
    button->SetTextColor(0, 0, 0, 0, 255, true);
    button->SetTint(255, 255, 255, 128);
    Testing::RecordingImage screen(800, 600);
    Graphics g(&screen);
    button->Draw(&g);
    EXPECT_EQ(Blits(screen), std::vector<std::string>{"Blt 100,50 src 0,0,4,4 255,255,255,128 m0"});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"OK");
    EXPECT_EQ(drawn[0].color, Color(0, 0, 0, 128));
    // Centred on the button's middle moved by the caption offset: 100 + 4 / 2 + 2.
    EXPECT_EQ(drawn[0].x + 6, 104);
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(AlphaButtonTest, CaptionWithoutPictureAndNothingWhenHidden)
{
    std::vector<RecordingFont::Drawn> drawn;
    RecordingFont font(&drawn);
    // No SetImage call, so there is no picture: Draw makes no blits but still draws the caption in
    // the state-2 colour set next.
    auto button = std::make_unique<AlphaButton>(3);
    button->SetText(L"Go", &font, 0, 0);
    button->SetTextColor(2, 10, 20, 30, 255, false);
    button->SetState(2);
    Testing::RecordingImage screen(800, 600);
    Graphics g(&screen);
    button->Draw(&g);
    EXPECT_TRUE(Blits(screen).empty());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, Color(10, 20, 30, 255)) << "the colour of the current state";

    drawn.clear();
    button->Hide();
    button->Draw(&g);
    EXPECT_TRUE(drawn.empty());
    // The screen is not cleared between the two draws, so an empty log also shows that the first
    // Draw made no call on it; the caption went only to the font.
    EXPECT_TRUE(screen.calls.empty());
}

}  // namespace
}  // namespace Vorn
