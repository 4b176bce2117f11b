/*
 * Implements the small-board message box and its one-line input variant on top of GameDialog. The
 * constructor adds one or two buttons, and Resize pins them to the bottom edge. DrawContent writes
 * the wrapped lines in a rect derived from their measured height. Enter, Escape and button clicks
 * all funnel into Answer, and the listener is told only after the flight out has ended and the
 * dialog has left. LinesFit and FitIntoPages measure text against the same layout rule before any
 * dialog exists. The input dialog adds an owned EditWidget that it registers with the manager,
 * places and draws itself.
 */
#include "game/app/StandardDialogs.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/EditWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

const Color kTextColor(255, 240, 32);
const Point kLabelOffset(0, -7);
constexpr int kTextRaise = 22;
constexpr int kPromptBaseline = 81;
constexpr int kFieldTop = 90;
constexpr int kFieldSideMargin = 20;

// Passes -1 as the spacing when the font is absent.
int LineSpacingOf(Font* font) { return font != nullptr ? font->LineSpacing() : -1; }

// The lines of a dialog of this size: centred over the text width a little above the middle, where
// the buttons leave room.
Rect TextRectFor(int dialogWidth, int dialogHeight, int textHeight)
{
    // For example, a 300-high board with 100 pixels of text gives a top of (300 - 100) / 2 - 22 =
    // 78.
    return Rect(StandardDialog::kInset, (dialogHeight - textHeight) / 2 - kTextRaise,
                dialogWidth - 2 * StandardDialog::kInset, textHeight);
}

}  // namespace

bool StandardDialog::LinesFit(const std::wstring& text)
{
    // With any of the resources absent nothing can be measured, so every text counts as fitting.
    if (FONT_DIALOG == nullptr || IMAGE_SMALL_DIALOG == nullptr || IMAGE_SMALL_BUTTON == nullptr)
        return true;
    const int width = IMAGE_SMALL_DIALOG->GetWidth();
    const int height = IMAGE_SMALL_DIALOG->GetHeight();
    // A Graphics built over nullptr is used only for its font metrics, so the measurement needs no
    // dialog.
    Graphics layout(nullptr);
    layout.SetFont(FONT_DIALOG);
    const int textHeight = layout.GetWordWrappedHeight(width - 2 * kInset, text, LineSpacingOf(FONT_DIALOG), nullptr);
    const Rect rect = TextRectFor(width, height, textHeight);
    const int buttonTop = height - kInset - IMAGE_SMALL_BUTTON->GetCelHeight();
    // Applies the same rect as GetTextRect to the board image's size. The text must start below
    // the inset and end above the top of the bottom buttons.
    return rect.y >= kInset && rect.y + rect.height <= buttonTop;
}

std::vector<std::wstring> StandardDialog::FitIntoPages(const std::vector<std::wstring>& messages)
{
    std::vector<std::wstring> pages;
    for (const std::wstring& message : messages) {
        // Greedy packing: each message is tried on the last page, separated by a newline, and
        // otherwise starts a new page. For messages A, B, C where A+B fits but A+B+C does not, the
        // pages are "A\nB" and "C". A new page is pushed without measuring it, which is why an
        // oversized message still gets a page of its own.
        if (!pages.empty() && LinesFit(pages.back() + L"\n" + message))
            pages.back() += L"\n" + message;
        else
            pages.push_back(message);
    }
    return pages;
}

StandardDialog::StandardDialog(int dialogId, Widget* focus, StandardDialogListener* dialogListener,
                               bool dimFollows, const std::wstring& dialogTitle, const std::wstring& bodyLines,
                               const std::wstring& firstLabel, const std::wstring& secondLabel, bool renderNow)
    : GameDialog(dialogId, focus, dialogListener, dialogTitle, IMAGE_SMALL_DIALOG, dimFollows), lines(bodyLines)
{
    contentInsets = Insets(kInset, kInset, kInset, kInset);
    SetLamps(SmallFrameLamps());
    SetFlightPaths(kUpperLeft, kUpperRight);
    firstButton = AddButton(kFirstButtonId, firstLabel, IMAGE_SMALL_BUTTON, kLabelOffset.x, kLabelOffset.y);
    // An empty second label leaves secondButton null; Resize, AnswerForKey and the layout all
    // branch on that.
    if (!secondLabel.empty())
        secondButton = AddButton(kSecondButtonId, secondLabel, IMAGE_SMALL_BUTTON, kLabelOffset.x, kLabelOffset.y);
    PlaceCentred();
    if (renderNow)
        RenderSnapshot();
    // State and result are set after placement and the optional snapshot.
    state = STATE_APPEARING;
    result = 0;
}

StandardDialog::~StandardDialog() = default;

void StandardDialog::PrepareSnapshot()
{
    if (IMAGE_SMALL_DIALOG != nullptr)
        Resize(x, y, IMAGE_SMALL_DIALOG->GetWidth(), IMAGE_SMALL_DIALOG->GetHeight());
}

void StandardDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    GameDialog::Resize(newX, newY, newWidth, newHeight);
    if (IMAGE_SMALL_BUTTON == nullptr)
        return;
    // Two buttons sit at the bottom left and bottom right; a single button is centred.
    if (secondButton != nullptr) {
        PlaceOnBottom(firstButton, IMAGE_SMALL_BUTTON, BottomPlace::AtLeft);
        PlaceOnBottom(secondButton, IMAGE_SMALL_BUTTON, BottomPlace::AtRight);
    } else if (firstButton != nullptr) {
        PlaceOnBottom(firstButton, IMAGE_SMALL_BUTTON, BottomPlace::Centred);
    }
}

void StandardDialog::DrawContent(Graphics* g)
{
    g->SetFont(FONT_DIALOG);
    g->SetColor(kTextColor);
    const Rect text = GetTextRect(g);
    WriteTextWrapped(g, Rect(text.x, text.y, text.width, -1), lines, LineSpacingOf(FONT_DIALOG), 0);
    DrawControl(g, firstButton);
    DrawControl(g, secondButton);
}

Rect StandardDialog::GetTextRect(Graphics* g)
{
    // Measures at the dialog's current width, so it agrees with LinesFit while the dialog has the
    // board image's size.
    const int textWidth = width - 2 * kInset;
    return TextRectFor(width, height, GetTextWrappedHeight(g, textWidth, lines, LineSpacingOf(FONT_DIALOG)));
}

bool StandardDialog::DrawAnimated(Graphics* g)
{
    if (!IsFlying())
        return false;
    DrawFlying(g);
    return true;
}

int StandardDialog::AnswerForKey(wchar_t key) const
{
    // With one button both keys answer 1; with two, Enter gives 1 and Escape gives 0.
    if (secondButton == nullptr)
        return 1;
    return key == kEnter ? 1 : 0;
}

void StandardDialog::Answer(int answer) { RequestClose(answer); }

void StandardDialog::KeyChar(wchar_t character)
{
    // Keys count only once the dialog is fully shown, and only Enter and Escape.
    if (state != STATE_SHOWN || (character != kEnter && character != kEscape))
        return;
    Answer(AnswerForKey(character));
}

void StandardDialog::OnButtonPress(int) { PlayDialogSound(SOUND_BUTTON); }

// The button ids are the answers themselves.
void StandardDialog::OnButtonClick(int id) { Answer(id); }

void StandardDialog::OnFlightOutEnded()
{
    // The subclass hook runs first. The listener is told last, after the dialog has left the
    // application and focus has been restored.
    AnimationDone();
    RemoveFromApplication();
    RestoreFocus();
    TellListener();
}

StandardInputDialog::StandardInputDialog(int dialogId, Widget* focus, StandardDialogListener* dialogListener,
                                         bool dimFollows, const std::wstring& dialogTitle,
                                         const std::wstring& promptText, const std::wstring& initialText,
                                         const std::wstring& firstLabel, const std::wstring& secondLabel)
    : StandardDialog(dialogId, focus, dialogListener, dimFollows, dialogTitle, L"", firstLabel, secondLabel, false),
      prompt(promptText)
{
    field = new EditWidget(kFieldId, this);
    field->SetFont(FONT_DIALOG, nullptr);
    // Clear background and outline let the field image drawn in DrawContent show through; the
    // highlight is half-transparent white.
    field->SetColor(EditWidget::COLOR_BKG, Color(0, 0, 0, 0));
    field->SetColor(EditWidget::COLOR_OUTLINE, Color(0, 0, 0, 0));
    field->SetColor(EditWidget::COLOR_TEXT, Color(255, 255, 255));
    field->SetColor(EditWidget::COLOR_HILITE, Color(255, 255, 255, 128));
    field->SetHandCursor(false);
    // The dialog draws the field itself through DrawControl in DrawContent, not the manager.
    field->managerDraws = false;
    field->SetText(initialText, true);
    field->maxPixels = kFieldPixelLimit;
    RenderSnapshot();
    state = STATE_APPEARING;
}

StandardInputDialog::~StandardInputDialog() { delete field; }

void StandardInputDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    StandardDialog::Resize(newX, newY, newWidth, newHeight);
    if (field == nullptr || IMAGE_DIALOG_TEXT_FIELD == nullptr)
        return;
    const int fw = IMAGE_DIALOG_TEXT_FIELD->GetWidth();
    const int fh = IMAGE_DIALOG_TEXT_FIELD->GetHeight();
    // Centres the field image horizontally and narrows the edit area by 20 on each side. For
    // example, a 400-wide dialog and a 200-wide image give x = newX + 100 + 20 and a width of 160,
    // with the top 90 below the dialog.
    field->Resize(newX + (newWidth - fw) / 2 + kFieldSideMargin, newY + kFieldTop, fw - 2 * kFieldSideMargin, fh);
}

void StandardInputDialog::DrawContent(Graphics* g)
{
    StandardDialog::DrawContent(g);
    g->SetFont(FONT_DIALOG);
    g->SetColor(kTextColor);
    WriteStringJustified(g, prompt, width / 2, kPromptBaseline, -1, 0, true, 0, -1);
    // Converts the field's position to dialog-relative coordinates. The image is drawn 20 to its
    // left, undoing the side margin, and 2 lower.
    const int fieldX = field->x - x;
    const int fieldY = field->y - y;
    g->SetColor(Color(255, 255, 255));
    if (IMAGE_DIALOG_TEXT_FIELD != nullptr)
        g->DrawImage(IMAGE_DIALOG_TEXT_FIELD, fieldX - kFieldSideMargin, fieldY + 2);
    DrawControl(g, field);
}

void StandardInputDialog::OnAddedToManager(WidgetManager* widgetManager)
{
    // The field joins the manager before the dialog and takes focus after the dialog has been
    // added.
    widgetManager->AddWidget(field);
    StandardDialog::OnAddedToManager(widgetManager);
    widgetManager->SetFocus(field);
}

void StandardInputDialog::OnRemovedFromManager(WidgetManager* widgetManager)
{
    widgetManager->RemoveWidget(field);
    StandardDialog::OnRemovedFromManager(widgetManager);
}

void StandardInputDialog::GotFocus()
{
    StandardDialog::GotFocus();
    // Creators often focus the dialog itself; the typing belongs in the field.
    if (manager != nullptr && field->manager == manager)
        manager->SetFocus(field);
}

std::wstring StandardInputDialog::GetInputText() { return field->text; }

void StandardInputDialog::OnEditEnter(int, const std::wstring&) {}

bool StandardInputDialog::IsRefusedNameChar(wchar_t character)
{
    static constexpr wchar_t kRefused[] = L"\"#$%&/()[]{}='^~";
    // The loop also visits the array's terminating null, which the zero check keeps from ever
    // matching.
    for (const wchar_t refused : kRefused) {
        if (refused != 0 && refused == character)
            return true;
    }
    return false;
}

bool StandardInputDialog::AllowEditChar(int, wchar_t character) { return !IsRefusedNameChar(character); }

void StandardInputDialog::OnEditKeyChar(wchar_t character)
{
    // Answers count while the dialog flies in too, but the first answer is final.
    if (state == STATE_CLOSE_REQUESTED || state == STATE_DISAPPEARING)
        return;
    // Enter answers 1 and Escape answers 0; other characters leave the dialog open.
    if (character == kEnter)
        Answer(1);
    else if (character == kEscape)
        Answer(0);
}

}  // namespace Vorn
