/*
 * Tests EditWidget, a single-line text field, by sending it the keyboard and mouse events a
 * WidgetManager passes on, with the headless platform backend holding the clipboard. The fixture
 * focuses one 200 x 30 field at (10, 10) drawn with 6-pixel FixedFont characters and heard by
 * EditLog; Play turns short scripts into the KeyDown, KeyChar and KeyUp sequences a keyboard would
 * send. The last test runs under the application fixture instead, whose clipboard and character
 * option take over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ControlsAppSupport.h"
#include "ControlsTestSupport.h"
#include "engine/widgets/EditWidget.h"
#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"

namespace Vorn::Testing {
namespace {

// Key codes with the Windows virtual-key values for these keys.
constexpr int kBack = 8, kReturn = 13, kShift = 16, kControl = 17, kEnd = 35, kHome = 36, kLeft = 37,
              kRight = 39, kDelete = 46;

// Refuses one chosen key, one chosen character and any whole text containing '!', and collects the
// text of each Enter.
class EditLog : public EditListener {
public:
    void OnEditEnter(int, const std::wstring& text) override { entered.push_back(text); }
    bool AllowEditKey(int, int key) override { return key != blockedKey; }
    bool AllowEditChar(int, wchar_t c) override { return c != blockedChar; }
    bool AllowEditText(int, const std::wstring& text) override { return text.find(L'!') == std::wstring::npos; }

    std::vector<std::wstring> entered;
    int blockedKey = -1;
    wchar_t blockedChar = 0;
};

class EditWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless backend is chosen and reset before each test, so each test starts from a
        // reset headless state.
        Platform::SelectBackend(Platform::BackendKind::Headless);
        Platform::Headless::Reset();
        SetUpScreen(&manager);
        edit.SetFont(&font, nullptr);
        edit.Resize(10, 10, 200, 30);
        manager.AddWidget(&edit);
        manager.SetFocus(&edit);
    }
    // The field is taken out of the manager while both still exist; as members the manager is
    // destroyed before the field.
    void TearDown() override { manager.RemoveWidget(&edit); }

    // Space-separated steps: "t:text" types the text; a key name presses it, with "shift+" or "ctrl+" held;
    // "ctrl+c" and the like type the control character Ctrl gives the letter.
    void Play(const std::string& script)
    {
        std::istringstream steps(script);
        std::string step;
        while (steps >> step) {
            if (step.rfind("t:", 0) == 0) {
                for (const char c : step.substr(2))
                    manager.KeyChar(static_cast<wchar_t>(static_cast<unsigned char>(c)));
                continue;
            }
            int modifier = 0;
            if (step.rfind("shift+", 0) == 0) {
                modifier = kShift;
                step = step.substr(6);
            } else if (step.rfind("ctrl+", 0) == 0) {
                modifier = kControl;
                step = step.substr(5);
            }
            // The modifier is held down around the step's own key events, as a keyboard would send
            // them.
            if (modifier != 0)
                manager.KeyDown(modifier);
            Press(step, modifier == kControl);
            if (modifier != 0)
                manager.KeyUp(modifier);
        }
    }

    void Press(const std::string& name, bool ctrl)
    {
        // Ctrl with a letter sends the letter's key code and its control character: ctrl+c sends
        // 'C' (67) down, character 67 - 65 + 1 = 3, then 'C' up.
        if (name.size() == 1 && ctrl) {
            const int letter = std::toupper(static_cast<unsigned char>(name[0]));
            manager.KeyDown(letter);
            manager.KeyChar(static_cast<wchar_t>(letter - 'A' + 1));
            manager.KeyUp(letter);
            return;
        }
        const int key = name == "bs"      ? kBack
                        : name == "enter" ? kReturn
                        : name == "end"   ? kEnd
                        : name == "home"  ? kHome
                        : name == "left"  ? kLeft
                        : name == "right" ? kRight
                        : name == "del"   ? kDelete
                                          : -1;
        // An unknown name fails the test; ASSERT only returns from Press, so Play goes on with the
        // next step.
        ASSERT_NE(key, -1) << name;
        manager.KeyDown(key);
        if (key == kBack || key == kReturn)
            manager.KeyChar(static_cast<wchar_t>(key));  // the character these keys also type
        manager.KeyUp(key);
    }

    FixedFont font;
    EditLog listener;
    EditWidget edit{3, &listener};
    WidgetManager manager{nullptr};
};

struct EditCase {
    const char* name;
    std::wstring start;  // set with SetText, which selects it all
    std::string script;
    std::wstring text;
    // caret is checked against cursorPos and anchor against selectionAnchor, which is -1 when
    // nothing is selected.
    int caret;
    int anchor;
    // Left empty, the clipboard is expected to still hold the "keep" each case starts with.
    std::string clipboard = "";
};

TEST_F(EditWidgetTest, KeyScripts)
{
    // In "shift extends from the anchor", home puts the caret at 0, right at 1, and each
    // shift+right moves the caret on while the anchor stays at 1, ending at caret 3 with bc
    // selected. In "unshowable and vetoed characters", '~' measures 0 pixels and '!' fails
    // AllowEditText, so abc remains.
    const EditCase cases[] = {
        {"typing replaces the selected new text", L"Anna", "t:b", L"b", 1, -1},
        {"home and end", L"abc", "home right end left", L"abc", 2, -1},
        {"left and right collapse a selection", L"abcd", "home shift+right shift+right right", L"abcd", 2, -1},
        {"left collapses to the selection start", L"abcd", "left", L"abcd", 0, -1},
        {"shift extends from the anchor", L"abcd", "home right shift+right shift+right", L"abcd", 3, 1},
        {"copy keeps text and selection", L"abcd", "home right shift+right shift+right ctrl+c", L"abcd", 3, 1, "bc"},
        {"cut removes the selection", L"abcd", "home right shift+right shift+right ctrl+x", L"ad", 1, -1, "bc"},
        {"copy without a selection does nothing", L"abcd", "end ctrl+c", L"abcd", 4, -1, "keep"},
        {"backspace at the start", L"abc", "home bs", L"abc", 0, -1},
        {"delete at the end", L"abc", "end del", L"abc", 3, -1},
        {"backspace and delete", L"abcd", "home right del end bs", L"ac", 2, -1},
        {"backspace removes a selection", L"abcd", "bs", L"", 0, -1},
        {"selection replaced by a typed character", L"abcd", "end shift+left shift+left t:X", L"abX", 3, -1},
        {"control word jumps", L"foo bar baz", "end ctrl+left ctrl+left", L"foo bar baz", 4, -1},
        {"control right lands on the next word", L"foo bar baz", "home ctrl+right ctrl+right", L"foo bar baz", 8, -1},
        {"shift typing inserts", L"", "shift+right t:A", L"A", 1, -1},
        {"unshowable and vetoed characters", L"", "t:a~b!c", L"abc", 3, -1},
        {"letters typed with ctrl are not text", L"ab", "end ctrl+q", L"ab", 2, -1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::SetClipboardText("keep");
        edit.SetText(c.start, false);
        Play(c.script);
        EXPECT_EQ(edit.text, c.text);
        EXPECT_EQ(edit.cursorPos, c.caret);
        EXPECT_EQ(edit.selectionAnchor, c.anchor);
        EXPECT_EQ(Platform::GetClipboardText(), c.clipboard.empty() ? "keep" : c.clipboard);
    }
}

TEST_F(EditWidgetTest, PasteTakesTheFirstLineOfShowableAllowedCharacters)
{
    // Each case pastes with the caret between x and y, so two pasted characters leave it at 3 and
    // nothing pasted leaves it at 1.
    const struct {
        std::string clipboard;
        std::wstring text;
        int caret;
    } cases[] = {
        {"ab\r\ncd", L"xaby", 3},
        {"a~b", L"xaby", 3},   // '~' has no glyph
        {"q\xe9", L"xq\xe9y", 3},
        {"", L"xy", 1},        // nothing to paste
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard);
        edit.SetText(L"xy", false);
        Play("home right");
        Platform::SetClipboardText(c.clipboard);
        Play("ctrl+v");
        EXPECT_EQ(edit.text, c.text);
        EXPECT_EQ(edit.cursorPos, c.caret);
    }
    // A character the listener refuses is dropped from the paste while the rest still goes in: abc
    // becomes ac.
    listener.blockedChar = L'b';
    edit.SetText(L"", false);
    Platform::SetClipboardText("abc");
    Play("ctrl+v");
    EXPECT_EQ(edit.text, L"ac");
}

TEST_F(EditWidgetTest, UndoTakesBackOneStepOfTypingOrDeletingAndRedoes)
{
    // A second ctrl+z redoes what the first undid. In "typing elsewhere", left moves the caret to
    // 1, so c typed there is a separate step and undo takes back only c.
    const struct {
        const char* name;
        std::wstring start;
        std::string script;
        std::wstring afterUndo;
        std::wstring afterRedo;
    } cases[] = {
        {"typing in a row", L"", "t:xyz ctrl+z", L"", L"xyz"},
        {"typing elsewhere starts a new step", L"", "t:ab left t:c ctrl+z", L"ab", L"acb"},
        {"back-spacing in a row", L"abcd", "end bs bs ctrl+z", L"abcd", L"ab"},
        {"deleting in a row", L"abcd", "home right del del ctrl+z", L"abcd", L"ad"},
        {"a cut", L"abcd", "ctrl+x ctrl+z", L"abcd", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undo state is cleared directly so one case's step cannot be undone in the next.
        edit.undoText.clear();
        edit.lastEditPos = 0;
        edit.SetText(c.start, false);
        Play(c.script);
        EXPECT_EQ(edit.text, c.afterUndo);
        Play("ctrl+z");
        EXPECT_EQ(edit.text, c.afterRedo);
    }
}

TEST_F(EditWidgetTest, LimitsInCharactersAndPixels)
{
    // Three characters fill maxChars 3, so the fourth is refused and the caret stays at 3.
    edit.maxChars = 3;
    Play("t:abcd");
    EXPECT_EQ(edit.text, L"abc");
    EXPECT_EQ(edit.cursorPos, 3);

    // With maxChars -1 the pixel limit decides: three characters take 18 pixels and a fourth would
    // need 24.
    edit.maxChars = -1;
    edit.maxPixels = 20;  // three characters of 6 pixels fit
    edit.SetText(L"", false);
    Play("t:wxyz");
    EXPECT_EQ(edit.text, L"wxy");

    // A width-check font with its own limit overrules the widget's font.
    FixedFont check;
    // The check font's limit of 12 admits two 6-pixel characters and refuses the third at 18,
    // although the widget's own limit of 20 would allow it.
    edit.AddWidthCheckFont(&check, 12);
    edit.SetText(L"", false);
    Play("t:wxyz");
    EXPECT_EQ(edit.text, L"wx");
}

TEST_F(EditWidgetTest, ListenerVetoesKeysAndTextsAndHearsEnter)
{
    edit.SetText(L"abc", false);
    listener.blockedKey = kDelete;
    Play("home del");
    EXPECT_EQ(edit.text, L"abc");
    Play("t:! enter");  // a text the listener refuses comes back as it was
    EXPECT_EQ(edit.text, L"abc");
    EXPECT_EQ(edit.cursorPos, 0);
    EXPECT_THAT(listener.entered, ::testing::ElementsAre(L"abc"));
}

TEST_F(EditWidgetTest, HighCharactersAndPasswords)
{
    // 0xE9 goes in; 0x100 lies beyond the 8-bit range and 0x1F is a control character, and neither
    // goes in.
    manager.KeyChar(0xE9);
    manager.KeyChar(0x100);
    manager.KeyChar(0x1F);
    EXPECT_EQ(edit.text, L"\xe9");

    edit.passwordChar = L'*';
    edit.SetText(L"pw", false);
    // The password character masks each character on display, and copying the whole selection
    // takes the masked text, not pw.
    EXPECT_EQ(edit.GetDisplayText(), L"**");
    Play("ctrl+c");
    EXPECT_EQ(Platform::GetClipboardText(), "**");
}

TEST_F(EditWidgetTest, HasAFontBeforeTheFirstKeyOrPaste)
{
    // A field whose SetFont was never called must still have a font after its first typed
    // character, paste or caret move.
    for (const char* script : {"t:a", "ctrl+v", "left"}) {
        SCOPED_TRACE(script);
        EditWidget bare(4, &listener);
        bare.Resize(0, 0, 100, 30);
        manager.AddWidget(&bare);
        manager.SetFocus(&bare);
        Platform::SetClipboardText("z");
        Play(script);
        EXPECT_NE(bare.font, nullptr);
        EXPECT_LE(bare.text.size(), 1u);
        manager.RemoveWidget(&bare);
    }
}

TEST_F(EditWidgetTest, ClicksPlaceTheCaretAndDoubleClicksSelectAWord)
{
    // 6-pixel characters: the boundary after character i is at (6i + 6(i + 1)) / 2 + 5 from the text start.
    edit.SetText(L"one two", true);
    manager.MouseMove(20, 20);
    // Boundaries fall at (0 + 6) / 2 + 5 = 8 and (6 + 12) / 2 + 5 = 14, so x 13 lies between them
    // and the caret goes after the first character.
    manager.MouseDown(10 + 13, 20, 1);  // just left of the second boundary, at 14
    manager.MouseUp(10 + 13, 20, 1);
    EXPECT_EQ(edit.cursorPos, 1);
    EXPECT_EQ(edit.selectionAnchor, -1);

    manager.MouseDown(10 + 34, 20, 1);
    manager.MouseUp(10 + 34, 20, 1);
    // A double click inside two, characters 4 to 6, selects the word from 4 to 7.
    manager.MouseDown(10 + 34, 20, 2);
    manager.MouseUp(10 + 34, 20, 2);
    EXPECT_EQ(edit.SelectionStart(), 4);
    EXPECT_EQ(edit.SelectionEnd(), 7);

    manager.MouseDown(10 + 2, 20, 1);
    // Dragging from the start to x 25, short of the boundary after the third character at (18 +
    // 24) / 2 + 5 = 26, selects 0 to 3.
    manager.MouseDrag(10 + 25, 20);
    manager.MouseUp(10 + 25, 20, 1);
    EXPECT_EQ(edit.SelectionStart(), 0);
    EXPECT_EQ(edit.SelectionEnd(), 3);
}

TEST_F(EditWidgetTest, AClickLeftOfTheFirstVisibleCharacterScrollsBackToTheStart)
{
    edit.Resize(10, 10, 60, 30);
    edit.SetText(L"abcdefghijklmnopqrstuvwxyz", false);
    ASSERT_GT(edit.firstVisible, 0);
    // A click 3 pixels into the field is left of the first visible character, so the caret goes to
    // 0 and the view scrolls back.
    manager.MouseDown(10 + 3, 20, 1);
    manager.MouseUp(10 + 3, 20, 1);
    EXPECT_EQ(edit.cursorPos, 0);
    EXPECT_EQ(edit.firstVisible, 0);
}

TEST_F(EditWidgetTest, CaretBlinksEvery41UpdatesWhileFocused)
{
    ASSERT_TRUE(edit.hasFocus);
    EXPECT_TRUE(edit.caretVisible);
    std::vector<int> flips;
    bool last = edit.caretVisible;
    // Over 100 frame updates the caret flips at updates 41 and 82 only; losing focus then hides
    // it.
    for (int update = 1; update <= 100; ++update) {
        manager.UpdateFrame();
        if (edit.caretVisible != last) {
            flips.push_back(update);
            last = edit.caretVisible;
        }
    }
    EXPECT_THAT(flips, ::testing::ElementsAre(41, 82));
    manager.SetFocus(nullptr);
    EXPECT_FALSE(edit.caretVisible);
}

TEST_F(EditWidgetTest, DrawsTheSelectionInverted)
{
    std::vector<DrawnText> texts;
    FixedFont drawing(&texts);
    edit.SetFont(&drawing, nullptr);
    edit.SetText(L"abcd", true);
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    edit.Draw(&g);
    // background, selection box in colour 3, both passes of the text at x = 4, baseline (30 - 14) / 2 + 10
    ASSERT_GE(screen.fills.size(), 2u);
    // The first fill covers the whole 200 x 30 field at its own origin; the selection box starts
    // at the text's x of 4 and is 4 x 6 = 24 wide.
    EXPECT_TRUE(SameRect(screen.fills[0].rect, Rect(0, 0, 200, 30)));
    EXPECT_TRUE(SameColor(screen.fills[1].color, Color(0, 0, 0)));
    EXPECT_EQ(screen.fills[1].rect.x, 4);
    EXPECT_EQ(screen.fills[1].rect.width, 24);
    // The text is drawn twice, black and then white, for the inverted selection.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 4);
    EXPECT_EQ(texts[0].y, 18);
    EXPECT_TRUE(SameColor(texts[0].color, Color(0, 0, 0)));
    EXPECT_TRUE(SameColor(texts[1].color, Color(255, 255, 255)));
}

// In an application the clipboard and the 8-bit-character option are the application's.
TEST_F(ControlsAppTest, EditFieldUsesTheApplicationsClipboardAndCharacterRange)
{
    FixedFont font;
    EditLog listener;
    EditWidget edit(1, &listener);
    edit.SetFont(&font, nullptr);
    edit.Resize(0, 0, 200, 30);
    app->widgets->AddWidget(&edit);
    app->widgets->SetFocus(&edit);

    // With high characters off, 0x7F still goes in but 0xE9 does not.
    app->mAllowHighCharacters = false;
    for (const wchar_t c : {L'a', L'\x7f', L'\xe9'})
        app->widgets->KeyChar(c);
    EXPECT_EQ(edit.text, L"a\x7f");

    app->CopyToClipboard("pasted");
    // 22 is the control character for V, so this pastes the app's clipboard at the caret.
    app->widgets->KeyChar(22);
    EXPECT_EQ(edit.text, L"a\x7fpasted");
    // Shift (16) held with Home (36) selects back to the start; then 3, the control character for
    // C, copies all of it to the app's clipboard.
    app->widgets->KeyDown(16);
    app->widgets->KeyDown(36);
    app->widgets->KeyUp(16);
    app->widgets->KeyChar(3);
    EXPECT_EQ(app->GetClipboard(), "a\x7fpasted");
    app->widgets->RemoveWidget(&edit);
}

} // namespace
} // namespace Vorn::Testing
