/*
 * Shows a paged guide for one of three games, chosen by the game number (balloons, cakes, anything
 * else the clown game), in level or endless mode. The constructor picks the intro text, picture
 * and progress text, adds the close, next and previous buttons, centres the large frame and
 * renders the first snapshot; Resize keeps the buttons on the bottom inset. The page index maps to
 * a page kind: four pages in level mode, and three in endless mode, which has no progress bar
 * page. DrawContent draws that kind's page from the text and layout tables below, then the three
 * buttons. Next and previous wrap around; Enter, Escape and Close all close with result 0.
 */
#include "game/app/HelpDialog.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/util/Common.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

constexpr Insets kInsets{64, 52, 64, 52};
constexpr int kPictureGap = 8;
constexpr int kEntryTextHeight = 200;

const Color kPageTextColor(255, 255, 130);
const Color kEntryTextColor(168, 238, 255);
const Color kWhite(255, 255, 255);

// The end of the progress page text; ProgressText puts a game-specific first line before it.
const wchar_t* const kProgressText =
    L"the ^40ff40^target on the progress bar^oldclr^ moves forward. Every miss\nmoves it backwards.\n\nWhen it "
    L"enters the green zone, you've reached ^40ff40^the level goal.^oldclr^";

std::wstring IntroText(int game, bool endless)
{
    // Any game value other than balloons or cakes gets the clown texts, here and in ProgressText
    // and PictureOf.
    if (endless) {
        switch (game) {
        case HelpDialog::kBalloons:
            return L"Shoot as many balloons as possible! You ^40ff40^lose one life^oldclr^ for every bunch of "
                   L"balloons that hasn't been completely popped.";
        case HelpDialog::kCakes:
            return L"Splash as many people as you can! For every person that gets away unsplashed you will "
                   L"^40ff40^lose a life.^oldclr^";
        default:
            return L"Punch as many clowns as you\ncan! For every clown that\ngets away ^40ff40^you lose a "
                   L"life.^oldclr^";
        }
    }
    switch (game) {
    case HelpDialog::kBalloons:
        return L"Your mission is to ^40ff40^pop as many balloons as possible.^oldclr^ Aim at a balloon and "
               L"^40ff40^click to shoot a pea^oldclr^ with your blowpipe!";
    case HelpDialog::kCakes:
        return L"Your mission is to ^40ff40^splash as many people as possible^oldclr^ with cakes. Aim at a person "
               L"and ^40ff40^click to throw a cake.^oldclr^";
    default:
        return L"Your mission is to ^40ff40^punch as many clowns as possible.^oldclr^ Aim at a clown and "
               L"^40ff40^click to punch it!^oldclr^ The clowns can pop up from any object on the floor.";
    }
}

std::wstring ProgressText(int game, bool endless)
{
    // Empty in endless mode, whose page list has no progress bar page.
    if (endless)
        return L"";
    switch (game) {
    case HelpDialog::kBalloons:
        return std::wstring(L"Every time you hit a balloon,\n") + kProgressText;
    case HelpDialog::kCakes:
        return std::wstring(L"Every time you splash someone,\n") + kProgressText;
    default:
        return std::wstring(L"Every time you punch a clown,\n") + kProgressText;
    }
}

Image* PictureOf(int game)
{
    switch (game) {
    case HelpDialog::kBalloons:
        return IMAGE_TUT_BALLOON_POPPING;
    case HelpDialog::kCakes:
        return IMAGE_TUT_CAKE_THROWING;
    default:
        return IMAGE_TUT_CLOWN_PUNCHING;
    }
}

// One row of the bonus and items pages. The icon and text positions depend on the cel width cw, the
// dialog width w and the text width tw, so they are kept as the offsets of those formulas.
struct EntryLayout {
    int cel;
    bool iconRight;  // icon at w - R - cw + iconDx, else at L + iconDx
    int iconDx;
    int iconY;
    bool textAfterIcon;  // text at L + cw + textDx, else at L
    int textDx;
    int textY;
    int widthExtra;  // text width tw - cw + widthExtra
    const wchar_t* text;
};

// The bonus page is the same for every game; only the token row (cel 1) changes in endless mode,
// to kEndlessTokenText.
const EntryLayout kBonusRows[3] = {
    {0, false, -20, 64, true, -20, 67, 30,
     L"^fff020^Speed Blatzer\n^oldclr^If you click on this bonus, the game will speed up and you will score double "
     L"points."},
    {1, true, 15, 160, false, 0, 164, 40,
     L"^fff020^Tokens\n^oldclr^Aim at a token to pick it up. You can spend them in the Rezuzodu Rerezo contest."},
    {2, false, -12, 250, true, -12, 262, 20,
     L"^fff020^Slot Machine\n^oldclr^Aim at a slot machine and tokens will burst out."},
};

const wchar_t kEndlessTokenText[] =
    L"^fff020^Tokens\n^oldclr^Aim at a token to pick it up. Collect 100 of them to get\nan extra life!";

// One row per game, in GameIndex order: balloons, cakes, clowns; the cels run from 3 to 11 across
// them.
const EntryLayout kItemRows[3][3] = {
    {
        {3, true, 20, 64, false, 0, 67, 40,
         L"^fff020^Long Blowpipe\n^oldclr^You will get 10 shots with greater speed and scope size if you pick up "
         L"this bonus."},
        {4, false, -20, 154, true, -29, 164, 40,
         L"^fff020^Brilliant Blowpipe\n^oldclr^Maximize your speed and scope size with this blowpipe."},
        {5, true, 20, 244, false, 0, 244, 40,
         L"^fff020^Blowpipe Battery\n^oldclr^Pop all visible balloons by pressing space or your right mouse "
         L"button."},
    },
    {
        {6, true, 14, 64, false, 0, 67, 40,
         L"^fff020^Large Cakes\n^oldclr^You'll get 10 large cakes\nwith greater speed if you\npick this bonus up."},
        {7, false, -20, 154, true, -20, 164, 20,
         L"^fff020^Super Cakes\n^oldclr^Maximize your speed and accuracy with these cakes."},
        {8, true, 12, 244, false, 0, 244, 40,
         L"^fff020^Wedding Cake\n^oldclr^Splash all visible persons\nby pressing space or your right mouse "
         L"button."},
    },
    {
        {9, true, 12, 64, false, 0, 67, 40,
         L"^fff020^Large Gloves\n^oldclr^You'll get 10 punches with greater speed and size if\nyou pick this bonus "
         L"up."},
        {10, false, -16, 154, true, -16, 166, 30,
         L"^fff020^Golden Gloves\n^oldclr^Maximize your speed and punch size with these gloves."},
        {11, true, 12, 244, false, 0, 244, 40,
         L"^fff020^Power Punch\n^oldclr^Punch all visible clowns\nby pressing space or your right mouse button."},
    },
};

// Maps the game to its kItemRows row; as with the texts, any unknown game falls to the clown row,
// 2.
int GameIndex(int game) { return game == HelpDialog::kBalloons ? 0 : game == HelpDialog::kCakes ? 1 : 2; }

// Gives -1 when the dialog font is missing; the value goes to the text calls as their line
// spacing.
int FontLineSpacing() { return FONT_DIALOG != nullptr ? FONT_DIALOG->LineSpacing() : -1; }

}  // namespace

HelpDialog::HelpDialog(Widget* focus, StandardDialogListener* dialogListener, const std::wstring& dialogTitle,
                       int helpGame, bool endlessMode)
    : GameDialog(kDialogId, focus, dialogListener, dialogTitle, IMAGE_LARGE_DIALOG, false),
      firstText(IntroText(helpGame, endlessMode)),
      picture(PictureOf(helpGame)),
      secondText(ProgressText(helpGame, endlessMode)),
      game(helpGame),
      endless(endlessMode)
{
    // The insets are set before any button is placed, since PlaceOnBottom measures from them.
    contentInsets = kInsets;
    SetLamps(LargeFrameLamps());
    SetFlightPaths(kUpperRight, kUpperRight);
    // The buttons start disabled and are enabled by OnShown once the flight in ends.
    closeButton = AddButton(kClose, L"Close", IMAGE_SMALL_BUTTON, 0, -7);
    nextButton = AddButton(kNext, L">", IMAGE_REALLY_SMALL_BUTTON, 0, -7);
    previousButton = AddButton(kPrevious, L"<", IMAGE_REALLY_SMALL_BUTTON, -1, -7);
    // Sizes the dialog to the large frame and centres it on the screen.
    PlaceCentred();
    // The snapshot must exist before the first fractional update draws the flight in.
    RenderSnapshot();
    // RenderSnapshot leaves the state at prerendering, so the flight in is set here, with no
    // answer yet.
    state = STATE_APPEARING;
    result = 0;
}

HelpDialog::~HelpDialog() = default;

ButtonWidget* HelpDialog::GetButton(int id) const
{
    // The id is the array index, so this relies on kClose, kNext and kPrevious being 0, 1 and 2 in
    // that order; other ids give null.
    ButtonWidget* const byId[] = {closeButton, nextButton, previousButton};
    return id >= kClose && id <= kPrevious ? byId[id] : nullptr;
}

void HelpDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    GameDialog::Resize(newX, newY, newWidth, newHeight);
    // Returns early while the buttons do not exist yet or their images are missing.
    if (closeButton == nullptr || IMAGE_SMALL_BUTTON == nullptr || IMAGE_REALLY_SMALL_BUTTON == nullptr)
        return;
    // Close is centred, next stands at the right inset and previous at the left, all on the bottom
    // inset.
    PlaceOnBottom(closeButton, IMAGE_SMALL_BUTTON, BottomPlace::Centred);
    PlaceOnBottom(nextButton, IMAGE_REALLY_SMALL_BUTTON, BottomPlace::AtRight);
    PlaceOnBottom(previousButton, IMAGE_REALLY_SMALL_BUTTON, BottomPlace::AtLeft);
}

HelpDialog::PageKind HelpDialog::GetPageKind() const
{
    static constexpr PageKind kLevelPages[4] = {PAGE_INTRODUCTION, PAGE_PROGRESS_BAR, PAGE_BONUSES, PAGE_ITEMS};
    static constexpr PageKind kEndlessPages[3] = {PAGE_INTRODUCTION, PAGE_BONUSES, PAGE_ITEMS};
    // An out-of-range page falls back to the introduction instead of reading past either list.
    if (page < 0 || page >= GetPageCount())
        return PAGE_INTRODUCTION;
    // Endless mode skips the progress bar page, so its page 1 is the bonuses, where level mode
    // shows the progress bar.
    return endless ? kEndlessPages[page] : kLevelPages[page];
}

std::wstring HelpDialog::GetPageCaption() const
{
    // The page count in the caption is fixed text: page 0 in level mode reads "Guide - Page 1/4".
    return StringToWString(StrFormat(endless ? "Guide - Page %d/3" : "Guide - Page %d/4", page + 1));
}

std::vector<HelpDialog::Entry> HelpDialog::GetPageEntries() const
{
    // Lists the icon cel and text of each row that the bonus or items page draws, with the same
    // endless token swap; other pages give an empty list.
    std::vector<Entry> entries;
    const PageKind kind = GetPageKind();
    if (kind == PAGE_BONUSES) {
        for (const EntryLayout& row : kBonusRows)
            entries.push_back({row.cel, endless && row.cel == 1 ? kEndlessTokenText : row.text});
    } else if (kind == PAGE_ITEMS) {
        for (const EntryLayout& row : kItemRows[GameIndex(game)])
            entries.push_back({row.cel, row.text});
    }
    return entries;
}

void HelpDialog::DrawContent(Graphics* g)
{
    g->SetFont(FONT_DIALOG);
    switch (GetPageKind()) {
    case PAGE_INTRODUCTION:
        DrawIntroPage(g);
        break;
    case PAGE_PROGRESS_BAR:
        DrawProgressPage(g);
        break;
    case PAGE_BONUSES:
        DrawBonusPage(g);
        break;
    case PAGE_ITEMS:
        DrawItemsPage(g);
        break;
    }
    // The dialog draws its buttons itself, so they also appear in the snapshots.
    DrawControl(g, closeButton);
    DrawControl(g, nextButton);
    DrawControl(g, previousButton);
}

void HelpDialog::DrawIntroPage(Graphics* g)
{
    g->SetColor(kPageTextColor);
    const int textWidth = width - kInsets.left - kInsets.right;
    const int textHeight = GetTextWrappedHeight(g, textWidth, firstText, FontLineSpacing());
    const int total = picture != nullptr ? textHeight + picture->GetHeight() + kPictureGap : textHeight;
    // Picture, gap and text are centred together, then raised 32 rows: with height 412, a 150 high
    // picture and 100 rows of text the total is 258, the picture's top is 45 and the text's top
    // 203.
    int top = (height - total) / 2 - 32;
    if (picture != nullptr) {
        g->DrawImage(picture, (width - picture->GetWidth()) / 2, top);
        top += picture->GetHeight() + kPictureGap;
    }
    WriteTextWrapped(g, Rect(kInsets.left, top, textWidth, -1), firstText, FontLineSpacing(), 0);
}

void HelpDialog::DrawProgressPage(Graphics* g)
{
    g->SetColor(kPageTextColor);
    const int textWidth = width - kInsets.left - kInsets.right;
    const int textHeight = GetTextWrappedHeight(g, textWidth, secondText, FontLineSpacing());
    const int pictureHeight = IMAGE_TUT_PROGRESS != nullptr ? IMAGE_TUT_PROGRESS->GetHeight() : 0;
    // Centred the same way but raised 16 rows; with no picture its height counts as 0, while the
    // gap stays.
    const int top = (height - pictureHeight - textHeight - kPictureGap) / 2 - 16;
    if (IMAGE_TUT_PROGRESS != nullptr)
        g->DrawImage(IMAGE_TUT_PROGRESS, (width - IMAGE_TUT_PROGRESS->GetWidth()) / 2, top);
    WriteTextWrapped(g, Rect(kInsets.left, top + pictureHeight + kPictureGap, textWidth, -1), secondText,
                     FontLineSpacing(), 0);
}

namespace {

void DrawEntry(Graphics* g, const EntryLayout& row, const std::wstring& text, int dialogWidth)
{
    const int cw = IMAGE_HELP_OBJECTS != nullptr ? IMAGE_HELP_OBJECTS->GetCelWidth() : 0;
    const int tw = dialogWidth - kInsets.left - kInsets.right;
    // With a cel width cw of 80, the first bonus row puts its icon at L - 20 and its text at L +
    // 60, tw - 50 wide; the second puts its icon 15 right of the right-inset position and its text
    // at L, tw - 40 wide.
    const int iconX = row.iconRight ? dialogWidth - kInsets.right - cw + row.iconDx : kInsets.left + row.iconDx;
    if (IMAGE_HELP_OBJECTS != nullptr)
        g->DrawImageCel(IMAGE_HELP_OBJECTS, iconX, row.iconY, row.cel);
    const int textX = row.textAfterIcon ? kInsets.left + cw + row.textDx : kInsets.left;
    // Each entry's text gets a fixed box 200 rows high.
    g->WriteWordWrapped(Rect(textX, row.textY, tw - cw + row.widthExtra, kEntryTextHeight), text, FontLineSpacing(),
                        -1);
}

}  // namespace

void HelpDialog::DrawBonusPage(Graphics* g)
{
    g->SetColor(kEntryTextColor);
    // Endless mode swaps the token text, matching GetPageEntries.
    for (const EntryLayout& row : kBonusRows)
        DrawEntry(g, row, endless && row.cel == 1 ? kEndlessTokenText : row.text, width);
}

void HelpDialog::DrawItemsPage(Graphics* g)
{
    g->SetColor(kEntryTextColor);
    for (const EntryLayout& row : kItemRows[GameIndex(game)])
        DrawEntry(g, row, row.text, width);
}

void HelpDialog::KeyChar(wchar_t character)
{
    // Unlike the base dialog, Enter does not answer 1: both keys close with 0.
    if (state != STATE_SHOWN || (character != kEnter && character != kEscape))
        return;
    RequestClose(0);
}

void HelpDialog::OnButtonClick(int id)
{
    switch (id) {
    case kClose:
        RequestClose(0);
        break;
    case kNext:
        // Wraps both ways: with four pages, Next on page 3 goes to 0 and Previous on page 0 goes
        // to 3.
        page = page + 1 >= GetPageCount() ? 0 : page + 1;
        // Redrawn now; the snapshot for the flight out is rendered at close time, so it shows the
        // page chosen last.
        MarkDirty();
        break;
    case kPrevious:
        page = page - 1 < 0 ? GetPageCount() - 1 : page - 1;
        MarkDirty();
        break;
    default:
        break;
    }
}

}  // namespace Vorn
