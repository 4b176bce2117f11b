/*
 * Implements the one-line edit field. Keys and typed characters go through ProcessKey, which first
 * snapshots the text, cursor and anchor. It then dispatches to the editing and movement helpers,
 * trims to the character and pixel limits, clamps positions and scrolls, and finally lets the
 * listener veto the result. The selection is the span between cursorPos and selectionAnchor, with
 * -1 meaning none. firstVisible is the first character drawn, and pixel positions are measured on
 * the display text, which is the password mask when passwordChar is set. Undo is one saved
 * snapshot shared by a run of typing or deleting, with lastEditPos telling whether an edit
 * continues the run.
 */
#include "engine/widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Font.h"
#include "engine/resources/SysFont.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Dialogs.h"

namespace Vorn {

namespace {

// One row per COLOR_ index, in index order: background, outline, text, highlight, highlight text.
constexpr int kEditColors[][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

constexpr int kKeyBack = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;

// Control characters typed with Ctrl held.
constexpr wchar_t kCharCopy = 3;
constexpr wchar_t kCharPaste = 22;
constexpr wchar_t kCharCut = 24;
constexpr wchar_t kCharUndo = 26;

// The application the widget lives in: its manager's, else the global one.
VornAppBase* OwningApp(const WidgetManager* manager) {
    // Without a manager, or with a manager that has no app, the global application is used; that
    // may itself be null, and callers then fall back to the platform clipboard.
    if (manager != nullptr && manager->app != nullptr) {
        return manager->app;
    }
    return gVornApp;
}

// Clamps both ends into the text, so out-of-range or reversed bounds give a shorter or empty
// string instead of throwing; for example Slice("abc", -1, 5) is "abc" and Slice("abc", 2, 1) is
// empty.
std::wstring Slice(const std::wstring& text, int from, int to) {
    const int length = static_cast<int>(text.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

}  // namespace

EditWidget::EditWidget(int editId, EditListener* editListener) : id(editId), listener(editListener) {
    // Five rows, matching the five COLOR_ indices.
    SetColorsRGB(kEditColors, 5);
}

EditWidget::~EditWidget() {
    // The widget owns the font and the width check fonts as clones, so it deletes them here.
    delete font;
    ClearWidthCheckFonts();
}

void EditWidget::EnsureFont() {
    if (font == nullptr) {
        // Made lazily, so a widget whose font is set before its first use never builds this
        // default.
        font = new SysFont(nullptr, "Arial Unicode MS", 10, 0, false, false, false);
    }
}

void EditWidget::SetFont(Font* newFont, Font* widthCheckFont) {
    delete font;
    // Stores a clone, so the caller keeps ownership of newFont; any width check fonts are
    // replaced, and a given check font gets -1, which means the widget's maxPixels.
    font = newFont != nullptr ? newFont->Clone() : nullptr;
    ClearWidthCheckFonts();
    if (widthCheckFont != nullptr) {
        AddWidthCheckFont(widthCheckFont, -1);
    }
}

void EditWidget::AddWidthCheckFont(Font* checkFont, int limitPixels) {
    widthCheckFonts.push_back({checkFont->Clone(), limitPixels});
}

void EditWidget::ClearWidthCheckFonts() {
    for (WidthCheck& check : widthCheckFonts) {
        delete check.font;
    }
    widthCheckFonts.clear();
}

const std::wstring& EditWidget::GetDisplayText() {
    if (passwordChar == 0) {
        return text;
    }
    // The mask is rebuilt only when the length differs, so after typing one character it grows by
    // one mask character.
    if (maskedText.size() != text.size()) {
        maskedText.assign(text.size(), passwordChar);
    }
    return maskedText;
}

// An anchor equal to the cursor is an empty selection and counts as none.
bool EditWidget::HasSelection() const { return selectionAnchor != -1 && selectionAnchor != cursorPos; }

int EditWidget::SelectionStart() const { return std::min(cursorPos, selectionAnchor); }

int EditWidget::SelectionEnd() const { return std::max(cursorPos, selectionAnchor); }

void EditWidget::SetText(const std::wstring& newText, bool scrollToStart) {
    text = newText;
    cursorPos = Length();
    // With the anchor at 0 and the cursor at the end, the whole new text is selected.
    selectionAnchor = 0;
    if (scrollToStart) {
        firstVisible = 0;
    } else {
        ScrollToCursor(true);
    }
    MarkDirty();
}

bool EditWidget::IsWordChar(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           (c >= 192 && c <= 255);
}

int EditWidget::PrefixWidth(const std::wstring& shown, int count) {
    return font->MeasureString(Slice(shown, 0, count));
}

int EditWidget::DisplayWidth(int from, int to) { return font->MeasureString(Slice(GetDisplayText(), from, to)); }

// For each visible character, index passes beyond it once atX reaches its midpoint plus 5 pixels;
// with 6-pixel characters from firstVisible 0, the thresholds are 8, 14, 20, so atX 10 gives index
// 1. When no threshold is reached the result is 0.
int EditWidget::GetCharIndexAt(int atX, int) {
    EnsureFont();
    int index = 0;
    for (int i = firstVisible; i < Length(); ++i) {
        const int before = DisplayWidth(firstVisible, i);
        const int through = DisplayWidth(firstVisible, i + 1);
        if (atX >= (before + through) / 2 + 5) {
            index = i + 1;
        }
    }
    return index;
}

void EditWidget::ScrollToCursor(bool bigSteps) {
    const int step = bigSteps ? 10 : 1;
    // Scrolls left in steps until the cursor is at or after the first visible character; this
    // needs no font.
    while (cursorPos < firstVisible) {
        firstVisible = std::max(0, firstVisible - step);
        MarkDirty();
    }
    if (font == nullptr) {
        return;
    }
    const std::wstring& shown = GetDisplayText();
    // Scrolls right while the cursor's pixel offset from the first visible character reaches the
    // inner width (width less 8, as in DrawPass), never past the last character; with width 100,
    // 6-pixel characters, cursor 20 and a step of 10, firstVisible goes from 0 to 10, and the
    // offset drops to 60.
    while (width >= 9 && PrefixWidth(shown, cursorPos) - PrefixWidth(shown, firstVisible) >= width - 8 &&
           firstVisible < Length() - 1) {
        firstVisible = std::min(firstVisible + step, Length() - 1);
        MarkDirty();
    }
}

void EditWidget::SelectWord() {
    const std::wstring& shown = GetDisplayText();
    const int length = static_cast<int>(shown.size());
    // A cursor at or past the end has no character under it, so nothing is selected.
    if (cursorPos >= length) {
        return;
    }
    selectionAnchor = cursorPos;
    while (selectionAnchor > 0 && IsWordChar(shown[static_cast<size_t>(selectionAnchor - 1)])) {
        --selectionAnchor;
    }
    while (cursorPos < length - 1 && IsWordChar(shown[static_cast<size_t>(cursorPos + 1)])) {
        ++cursorPos;
    }
    // Moves one past the last word character so the selection end is exclusive; in "ab cd" with
    // the cursor at 1, the anchor goes to 0 and the cursor ends at 2, selecting "ab".
    ++cursorPos;
}

void EditWidget::EnforcePixelLimits() {
    if (widthCheckFonts.empty()) {
        if (font == nullptr) {
            return;
        }
        // With no check fonts, only the widget's own font and maxPixels apply; characters are
        // dropped from the end until the text fits.
        while (maxPixels > 0 && !text.empty() && font->MeasureString(text) > maxPixels) {
            text.pop_back();
        }
        return;
    }
    for (WidthCheck& check : widthCheckFonts) {
        // Each check font trims against its own limit, or the widget's maxPixels when its limit is
        // not positive; a limit of 0 or less skips trimming.
        const int limit = check.maxPixels > 0 ? check.maxPixels : maxPixels;
        while (limit > 0 && !text.empty() && check.font->MeasureString(text) > limit) {
            text.pop_back();
        }
    }
}

void EditWidget::DeleteSelection() {
    const int start = SelectionStart();
    // Removes [start, end), then leaves the cursor where the selection began with no selection.
    text.erase(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
    cursorPos = start;
    selectionAnchor = -1;
}

void EditWidget::CopySelection() {
    // Copies the display text, so a password field puts mask characters on the clipboard, not the
    // real text.
    const std::string narrow = ToNarrow(Slice(GetDisplayText(), SelectionStart(), SelectionEnd()));
    if (VornAppBase* app = OwningApp(manager)) {
        app->CopyToClipboard(narrow);
    } else {
        Platform::SetClipboardText(narrow);
    }
}

bool EditWidget::Paste() {
    VornAppBase* app = OwningApp(manager);
    const std::wstring clipboard = ToWide(app != nullptr ? app->GetClipboard() : Platform::GetClipboardText());
    // Returns true whenever the clipboard held anything, even if every character was then dropped;
    // ProcessKey then records an undo step.
    if (clipboard.empty()) {
        return false;
    }
    std::wstring retained;
    for (const wchar_t c : clipboard) {
        // Only the first line is pasted.
        if (c == L'\r' || c == L'\n') {
            break;
        }
        // Characters the font draws with no width, or that the listener refuses, are dropped;
        // maxChars and pixel limits are applied afterwards by ProcessKey.
        if (font->MeasureChar(c) != 0 && listener->AllowEditChar(id, c)) {
            retained.push_back(c);
        }
    }
    if (HasSelection()) {
        DeleteSelection();
    }
    text.insert(static_cast<size_t>(cursorPos), retained);
    cursorPos += static_cast<int>(retained.size());
    selectionAnchor = -1;
    return true;
}

void EditWidget::SwapWithUndo() {
    // Swapping, not restoring, so a second undo puts the text back again.
    std::swap(text, undoText);
    std::swap(cursorPos, undoCursorPos);
    std::swap(selectionAnchor, undoSelectionAnchor);
    // Resets the run, so the next typing or deletion starts a new undo step.
    lastEditPos = -1;
}

void EditWidget::MoveLeft(bool ctrl, bool shift) {
    if (ctrl) {
        const std::wstring& shown = GetDisplayText();
        // Ctrl skips the non-word characters left of the cursor, then the word before them,
        // stopping at its first character.
        while (cursorPos > 0 && !IsWordChar(shown[static_cast<size_t>(cursorPos - 1)])) {
            --cursorPos;
        }
        while (cursorPos > 0 && IsWordChar(shown[static_cast<size_t>(cursorPos - 1)])) {
            --cursorPos;
        }
    } else if (shift || selectionAnchor == -1) {
        // Can reach -1 at the start; ProcessKey clamps the cursor afterwards.
        --cursorPos;
    } else {
        // Without Shift, an existing selection collapses to its left end; ProcessKey then clears
        // the anchor.
        cursorPos = SelectionStart();
    }
}

void EditWidget::MoveRight(bool ctrl, bool shift) {
    if (ctrl) {
        const std::wstring& shown = GetDisplayText();
        const int length = static_cast<int>(shown.size());
        // Ctrl moves to the last character of the current word, then over the gap to just before
        // the next word; the step below then moves one more. In "ab cd" from 0, Ctrl stops at 2
        // and the step leaves the cursor at 3, at "cd".
        while (cursorPos < length - 1 && IsWordChar(shown[static_cast<size_t>(cursorPos + 1)])) {
            ++cursorPos;
        }
        while (cursorPos < length - 1 && !IsWordChar(shown[static_cast<size_t>(cursorPos + 1)])) {
            ++cursorPos;
        }
    }
    // Not an else branch: the Ctrl scan above is always followed by this step or collapse.
    if (shift || selectionAnchor == -1) {
        ++cursorPos;
    } else {
        cursorPos = SelectionEnd();
    }
}

bool EditWidget::Backspace() {
    if (HasSelection()) {
        DeleteSelection();
        return true;
    }
    // At the start there is nothing to delete, and the undo state stays as it is.
    if (cursorPos <= 0) {
        return false;
    }
    // Continues a run when the previous backspace left lastEditPos one before this cursor; for
    // example, backspacing from 6 leaves cursor 5 and lastEditPos 4, so the next backspace at 5
    // continues.
    const bool continuesEdit = cursorPos == lastEditPos + 1;
    text.erase(static_cast<size_t>(cursorPos - 1), 1);
    --cursorPos;
    selectionAnchor = -1;
    lastEditPos = cursorPos - 1;
    // True only at the start of a run, so ProcessKey saves undo once per run and undo restores the
    // text before it.
    return !continuesEdit;
}

bool EditWidget::DeleteForward() {
    if (HasSelection()) {
        DeleteSelection();
        return true;
    }
    if (cursorPos >= Length()) {
        return false;
    }
    // Forward deletion keeps the cursor in place, so a run continues while the cursor stays on
    // lastEditPos.
    const bool continuesEdit = cursorPos == lastEditPos;
    text.erase(static_cast<size_t>(cursorPos), 1);
    lastEditPos = cursorPos;
    return !continuesEdit;
}

wchar_t EditWidget::HighestAcceptedChar() const {
    const VornAppBase* app = OwningApp(manager);
    // Without an app, characters up to 255 are allowed.
    return app == nullptr || app->mAllowHighCharacters ? 255 : 127;
}

bool EditWidget::InsertCharacter(wchar_t c, bool* accepted) {
    *accepted = c >= 32 && c <= HighestAcceptedChar() && font->MeasureChar(c) != 0 && listener->AllowEditChar(id, c);
    if (!*accepted) {
        return false;
    }
    bool edited = true;
    if (HasSelection()) {
        DeleteSelection();
        text.insert(static_cast<size_t>(cursorPos), 1, c);
    } else {
        // Typing right after the previous inserted character continues the run: lastEditPos holds
        // the insertion point, and the cursor is then one past it.
        edited = cursorPos != lastEditPos + 1;
        lastEditPos = cursorPos;
        // The insertion point is clamped, since the cursor can lie outside the text before
        // ProcessKey clamps it.
        text.insert(static_cast<size_t>(std::clamp(cursorPos, 0, Length())), 1, c);
        selectionAnchor = -1;
    }
    ++cursorPos;
    ScrollToCursor(false);
    return edited;
}

void EditWidget::ProcessKey(int key, wchar_t c) {
    // Modifier keys alone change nothing, and returning early keeps them from clearing the
    // selection.
    if (key == kKeyShift || key == kKeyControl) {
        return;
    }
    EnsureFont();
    const bool shift = manager != nullptr && manager->IsKeyDown(kKeyShift);
    const bool ctrl = manager != nullptr && manager->IsKeyDown(kKeyControl);
    bool clearSelection = !shift;
    bool edited = false;
    // Shift with no selection anchors the selection at the cursor before movement, so the move
    // extends from there.
    if (shift && selectionAnchor == -1) {
        selectionAnchor = cursorPos;
    }
    // The snapshot is both what a listener veto restores and what becomes the undo state after an
    // edit.
    const std::wstring oldText = text;
    const int oldCursor = cursorPos;
    const int oldAnchor = selectionAnchor;

    // Copy and cut need a selection; without one the character falls through to InsertCharacter,
    // which refuses it.
    if ((c == kCharCopy || c == kCharCut) && HasSelection()) {
        CopySelection();
        if (c == kCharCopy) {
            // Copy keeps the selection; other handled keys clear it unless Shift is held.
            clearSelection = false;
        } else {
            DeleteSelection();
            edited = true;
        }
    } else if (c == kCharPaste) {
        edited = Paste();
    } else if (c == kCharUndo) {
        SwapWithUndo();
        clearSelection = false;
    } else if (key == kKeyBack) {
        // Character events arrive with key 0 and key events with character 0, so the key and
        // character branches never both match.
        edited = !text.empty() && Backspace();
    } else if (key == kKeyReturn) {
        listener->OnEditEnter(id, text);
    } else if (key == kKeyEnd) {
        cursorPos = Length();
    } else if (key == kKeyHome) {
        cursorPos = 0;
    } else if (key == kKeyLeft) {
        MoveLeft(ctrl, shift);
    } else if (key == kKeyRight) {
        MoveRight(ctrl, shift);
    } else if (key == kKeyDelete) {
        edited = !text.empty() && DeleteForward();
    } else {
        bool accepted = false;
        edited = InsertCharacter(c, &accepted);
        if (!accepted) {
            clearSelection = false;
        }
    }

    // -1 means no limit; other negative values truncate to empty.
    if (maxChars != -1 && Length() > maxChars) {
        text.resize(static_cast<size_t>(std::max(maxChars, 0)));
    }
    EnforcePixelLimits();
    cursorPos = std::clamp(cursorPos, 0, Length());
    if (selectionAnchor > Length()) {
        selectionAnchor = Length();
    }
    if (cursorPos != oldCursor) {
        // Restarts the blink so the caret is shown at once after it moves.
        blinkCounter = 0;
        caretVisible = true;
    }
    ScrollToCursor(true);
    if (clearSelection || selectionAnchor == cursorPos) {
        selectionAnchor = -1;
    }
    // The listener sees the final text and can refuse it, restoring text, cursor and anchor even
    // for moves; undo is saved only for accepted edits.
    if (!listener->AllowEditText(id, text)) {
        text = oldText;
        cursorPos = oldCursor;
        selectionAnchor = oldAnchor;
    } else if (edited) {
        undoText = oldText;
        undoCursorPos = oldCursor;
        undoSelectionAnchor = oldAnchor;
    }
    MarkDirty();
}

void EditWidget::KeyDown(int key) {
    // Letters arrive as characters.
    if ((key < 'A' || key > 'Z') && listener->AllowEditKey(id, key)) {
        ProcessKey(key, 0);
    }
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t character) {
    // The listener hears every character before it is processed; veto comes later through
    // AllowEditChar and AllowEditText.
    listener->OnEditKeyChar(character);
    ProcessKey(0, character);
}

void EditWidget::MarkDirty() {
    // An opaque background covers everything under the widget; otherwise what shows through must
    // be redrawn too.
    if (GetColor(COLOR_BKG).alpha == 255) {
        Widget::MarkDirty();
    } else {
        MarkDirtyWithBackground();
    }
}

void EditWidget::Update() {
    Widget::Update();
    if (!hasFocus) {
        return;
    }
    // With blinkDelay 40 the counter runs to 41, so the caret toggles every 41 updates while
    // focused.
    if (++blinkCounter > blinkDelay) {
        MarkDirty();
        blinkCounter = 0;
        caretVisible = !caretVisible;
    }
}

void EditWidget::UpdateCaretPosition() {
    // Only a system caret for handwriting and accessibility tools would follow the insertion point; this
    // system has none, so there is nothing to place.
}

void EditWidget::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    // A new width changes how much text fits, so the scroll position is rechecked.
    ScrollToCursor(false);
}

bool EditWidget::TakesFocusOnClick() { return true; }

void EditWidget::GotFocus() {
    Widget::GotFocus();
    caretVisible = true;
    blinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    caretVisible = false;
    MarkDirty();
}

void EditWidget::SetCursorKind(int kind) {
    // Cursor changes apply only to widgets that ask for them.
    if (wantsHandCursor && manager != nullptr) {
        AppSetCursor(manager->app, kind);
    }
}

void EditWidget::MouseEnter() { SetCursorKind(kCursorText); }

void EditWidget::MouseLeave() { SetCursorKind(kCursorArrow); }

void EditWidget::MouseButtonDown(int mouseX, int mouseY, int, int clickCount) {
    selectionAnchor = -1;
    cursorPos = GetCharIndexAt(mouseX, mouseY);
    if (clickCount > 1) {
        // A double click selects the word now and again at release, where MouseButtonUp picks the
        // word under the release point.
        wordSelectPending = true;
        SelectWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDrag(int mouseX, int mouseY) {
    if (selectionAnchor == -1) {
        // The first drag anchors the selection where the button was pressed.
        selectionAnchor = cursorPos;
    }
    cursorPos = GetCharIndexAt(mouseX, mouseY);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseButtonUp(int mouseX, int mouseY, int, int) {
    // A press without a drag leaves the anchor on the cursor; that empty selection is dropped.
    if (selectionAnchor == cursorPos) {
        selectionAnchor = -1;
    }
    if (wordSelectPending) {
        selectionAnchor = -1;
        cursorPos = GetCharIndexAt(mouseX, mouseY);
        wordSelectPending = false;
        SelectWord();
    }
    MarkDirty();
}

void EditWidget::DrawPass(Graphics* g, int pass, const std::wstring& shown) {
    // Each pass draws in its own context, so its clip and colour do not reach the next pass or the
    // outline.
    const std::unique_ptr<Graphics> context(g->Create());
    context->SetFont(font);
    const bool showsSelection = hasFocus || showSelectionUnfocused;
    const int fontHeight = font->Height();
    // Pass 0 clips to the inner box, 4 pixels in from each side and 7 from top and bottom.
    Rect clip(4, 7, width - 8, height - 14);
    if (pass == 1) {
        const int visibleStart = PrefixWidth(shown, firstVisible);
        int caret = PrefixWidth(shown, cursorPos) - visibleStart;
        // Without a selection the span is the caret, 2 pixels wide; hiding the caret shifts its
        // left end by 2 so the span is empty, for example caret 30 with other 32 becomes 32 to 32.
        int other = HasSelection() ? PrefixWidth(shown, selectionAnchor) - visibleStart : caret + 2;
        if (!caretVisible) {
            caret += 2;
        }
        const int limit = std::max(0, width - 8);
        caret = std::clamp(caret, 0, limit);
        other = std::clamp(other, 0, limit);
        // Pass 1 clips to the selection or caret span, so redrawing the text there shows only that
        // part in the highlight colours.
        clip = Rect(std::min(caret, other) + 4, (height - fontHeight) / 2 + 7, std::abs(other - caret),
                    fontHeight - 14);
        if (showsSelection) {
            context->SetColor(GetColor(COLOR_HILITE));
            context->FillRect(clip);
        }
    }
    // The text may start two pixels left of the box, where a caret at the very start is drawn.
    context->ClipRect(clip.x - 2, clip.y, clip.width + 2, clip.height);
    context->SetColor(GetColor(pass == 1 && showsSelection ? COLOR_HILITE_TEXT : COLOR_TEXT));
    // The text is drawn from firstVisible at x 4, with the baseline placed to centre the font's
    // height vertically.
    context->DrawString(Slice(shown, firstVisible, static_cast<int>(shown.size())), 4,
                        (height - fontHeight) / 2 + font->Ascent());
}

void EditWidget::Draw(Graphics* g) {
    EnsureFont();
    // A copy, so both passes draw the same text even if the mask is rebuilt meanwhile.
    const std::wstring shown = GetDisplayText();
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, width, height);
    DrawPass(g, 0, shown);
    DrawPass(g, 1, shown);
    g->SetColor(GetColor(COLOR_OUTLINE));
    g->DrawRect(0, 0, width - 1, height - 1);
}

}  // namespace Vorn
