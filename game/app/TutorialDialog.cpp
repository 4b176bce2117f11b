/*
 * Shows a tutorial page in the large dialog frame: an optional picture centred above wrapped text,
 * with one button under them. SetPicture stores a second page; the first button click then
 * switches to it and relabels the button "Got it!", and the next click closes. GetTextRect lays
 * out whichever page is shown, and DrawContent places the picture just above that text box.
 */
#include "game/app/TutorialDialog.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

const Color kTextColor(255, 255, 130);
const wchar_t kGotIt[] = L"Got it!";
const wchar_t kContinue[] = L"Continue";
constexpr int kPictureGap = 8;
constexpr int kTextRaise = 32;

}  // namespace

TutorialDialog::TutorialDialog(int dialogId, Widget* focus, StandardDialogListener* dialogListener,
                               const std::wstring& dialogTitle, const std::wstring& pageText, Image* pagePicture,
                               int pagePictureOffset, bool continueButton, int margin)
    : GameDialog(dialogId, focus, dialogListener, dialogTitle, IMAGE_LARGE_DIALOG, true),
      text(pageText),
      picture(pagePicture),
      pictureOffset(pagePictureOffset),
      textMargin(margin)
{
    contentInsets = Insets(kInset, 52, kInset, 52);
    startDelay = kStartDelayTicks;
    playsWhooshWhenAdded = false;
    SetLamps(LargeFrameLamps());
    SetFlightPaths(kUpperRight, kUpperRight);
    // "Continue" when the caller says another page follows, otherwise "Got it!".
    button = AddButton(kButtonId, continueButton ? kContinue : kGotIt, IMAGE_SMALL_BUTTON, 0, -7);
    PlaceCentred();
    // The snapshot is rendered once the dialog is placed, before it starts appearing.
    RenderSnapshot();
    state = STATE_APPEARING;
    result = 0;
}

TutorialDialog::~TutorialDialog() = default;

void TutorialDialog::SetPicture(Image* pagePicture, const std::wstring& pageText)
{
    secondPicture = pagePicture;
    secondText = pageText;
    // The second page always uses a fixed picture offset and, in GetTextRect, no extra text
    // margin.
    secondPictureOffset = kSecondPictureOffset;
}

void TutorialDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    GameDialog::Resize(newX, newY, newWidth, newHeight);
    if (button == nullptr || IMAGE_SMALL_BUTTON == nullptr)
        return;
    // The button is re-centred on the bottom edge after every resize; this is skipped while it or
    // its image is missing.
    PlaceOnBottom(button, IMAGE_SMALL_BUTTON, BottomPlace::Centred);
}

Rect TutorialDialog::GetTextRect(Graphics* g)
{
    const bool second = IsSecondPageShown();
    const std::wstring& pageText = second ? secondText : text;
    Image* const pagePicture = second ? secondPicture : picture;
    const int offset = second ? secondPictureOffset : pictureOffset;
    const int margin = second ? 0 : textMargin;
    const int spacing = FONT_DIALOG != nullptr ? FONT_DIALOG->LineSpacing() : -1;

    // Picture, gap and text are centred as one block, then raised. Example: height 400, text 100
    // and picture 80 give total 188 and top (400 - 188) / 2 - 32 = 74 plus offset; the text then
    // starts below the picture at 162.
    int total = GetTextWrappedHeight(g, width - 2 * kInset, pageText, spacing);
    if (pagePicture != nullptr)
        total += pagePicture->GetHeight() + kPictureGap;
    int top = (height - total) / 2 + offset - kTextRaise;
    if (pagePicture != nullptr)
        top += pagePicture->GetHeight() + kPictureGap;
    // The margin widens the text box on both sides; height -1 is passed on to WriteTextWrapped.
    return Rect(kInset - margin, top, width - 2 * kInset + 2 * margin, -1);
}

void TutorialDialog::DrawContent(Graphics* g)
{
    g->SetFont(FONT_DIALOG);
    g->SetColor(kTextColor);
    const Rect textRect = GetTextRect(g);
    Image* const pagePicture = GetShownPicture();
    if (pagePicture != nullptr) {
        g->SetColor(Color(255, 255, 255));
        // The picture is centred across the dialog and ends kPictureGap above the text.
        g->DrawImage(pagePicture, (width - pagePicture->GetWidth()) / 2,
                     textRect.y - pagePicture->GetHeight() - kPictureGap);
        g->SetColor(kTextColor);
    }
    const int spacing = FONT_DIALOG != nullptr ? FONT_DIALOG->LineSpacing() : -1;
    WriteTextWrapped(g, textRect, GetShownText(), spacing, 0);
    DrawControl(g, button);
}

void TutorialDialog::OnShown()
{
    GameDialog::OnShown();
    PlayDialogSound(SOUND_TUTORIAL);
}

void TutorialDialog::KeyChar(wchar_t character)
{
    // Enter or Escape close once the dialog is fully shown, even from the first of two pages.
    if (state != STATE_SHOWN || (character != kEnter && character != kEscape))
        return;
    RequestClose(0);
}

void TutorialDialog::OnButtonPress(int) { PlayDialogSound(SOUND_BUTTON); }

void TutorialDialog::OnButtonClick(int)
{
    // With a second page waiting, the first click turns the page instead of closing.
    if (secondPicture != nullptr && !IsSecondPageShown()) {
        secondPageShown = 1;
        button->label = kGotIt;
        MarkDirty();
        return;
    }
    RequestClose(0);
}

}  // namespace Vorn
