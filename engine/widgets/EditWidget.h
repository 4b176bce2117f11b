#pragma once

#include <list>
#include <string>

#include "engine/widgets/EditListener.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

class Font;
class Graphics;

// A one-line text entry: blinking caret, selection, clipboard copy, cut and paste, one level of undo, an
// optional password character, limits in characters and pixels, and horizontal scrolling.
class EditWidget : public Widget {
public:
    // Colour indices.
    static constexpr int COLOR_BKG = 0;
    static constexpr int COLOR_OUTLINE = 1;
    static constexpr int COLOR_TEXT = 2;
    static constexpr int COLOR_HILITE = 3;
    static constexpr int COLOR_HILITE_TEXT = 4;

    struct WidthCheck {
        Font* font = nullptr;  // owned copy
        int maxPixels = -1;    // -1: the widget's maxPixels
    };

    int id;
    std::wstring text;
    std::wstring maskedText;
    Font* font = nullptr;  // owned copy; a default is made before the first use
    std::list<WidthCheck> widthCheckFonts;
    EditListener* listener;
    bool caretVisible = false;
    bool showSelectionUnfocused = false;
    bool wordSelectPending = false;
    int cursorPos = 0;
    int selectionAnchor = -1;  // -1: no selection
    int blinkCounter = 0;
    int blinkDelay = 40;
    int firstVisible = 0;
    int maxChars = -1;
    int maxPixels = -1;
    wchar_t passwordChar = 0;
    std::wstring undoText;
    int undoCursorPos = 0;
    int undoSelectionAnchor = 0;
    int lastEditPos = 0;

    EditWidget(int editId, EditListener* editListener);
    ~EditWidget() override;

    virtual void ProcessKey(int key, wchar_t character);
    virtual void SelectWord();
    virtual void SetFont(Font* newFont, Font* widthCheckFont);
    virtual void SetText(const std::wstring& newText, bool scrollToStart);
    virtual bool IsWordChar(wchar_t character);
    virtual int GetCharIndexAt(int atX, int atY);
    virtual void ScrollToCursor(bool bigSteps);

    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    bool TakesFocusOnClick() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t character) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseButtonDown(int mouseX, int mouseY, int button, int clickCount) override;
    void MouseButtonUp(int mouseX, int mouseY, int button, int clickCount) override;
    void MouseDrag(int mouseX, int mouseY) override;

    void AddWidthCheckFont(Font* checkFont, int limitPixels);
    void ClearWidthCheckFonts();
    const std::wstring& GetDisplayText();
    void EnforcePixelLimits();
    void UpdateCaretPosition();

    bool HasSelection() const;
    int SelectionStart() const;
    int SelectionEnd() const;

private:
    // Input measures text with the font, so the default is made as soon as anything needs it.
    void EnsureFont();
    int Length() const { return static_cast<int>(text.size()); }
    int DisplayWidth(int from, int to);
    int PrefixWidth(const std::wstring& shown, int count);
    void DeleteSelection();
    void CopySelection();
    bool Paste();
    void SwapWithUndo();
    void MoveLeft(bool ctrl, bool shift);
    void MoveRight(bool ctrl, bool shift);
    bool Backspace();
    bool DeleteForward();
    // The typed character, when accepted; returns whether it changed the text as a new undo step.
    bool InsertCharacter(wchar_t character, bool* accepted);
    wchar_t HighestAcceptedChar() const;
    void SetCursorKind(int kind);
    void DrawPass(Graphics* g, int pass, const std::wstring& shown);
};

}  // namespace Vorn
