/*
 * Runs the hiscore screen declared in the header. The constructor picks the first table shown from
 * the mode, enters the score and builds the buttons. Update and UpdateFraction drive the name
 * countdown, the blink, the logo's drop and the wheel's turn, and Draw paints all of it in a fixed
 * layer order. A pause count freezes animation and input: each dialog raises it when it opens and
 * OnStandardDialogClosed lowers it. Leaving goes through the application's transition: Leave
 * starts the fade, then OnTransitionCovered passes the button id to ShowNextScreen, which takes
 * this screen off and places the main menu or a new map.
 */
#include "game/app/TopBlatzer.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ScreenSupport.h"
#include "game/app/StandardDialogs.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/ButtonLooks.h"
#include "game/kit/ChildWidgetDrawing.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// The quest table is index 0. Modes 0, 4 and 5 leave the shown table at this value, because the
// constructor only copies modes 1 to 3 into it.
constexpr int kQuestTable = 0;
constexpr int kBlinkStep = 8;
constexpr int kLogoDelayTicks = 25;
// With a fraction of 1 per call, the logo goes from 0 to 1 in 50 calls.
constexpr float kLogoStep = 0.02f;
constexpr float kWheelStep = 0.001f;
// One full turn in radians. The wheel angle wraps at this value so it stays small.
constexpr float kFullTurn = 6.2831855f;
// A sixteenth of a full turn, so the kBowlCount bowls are spread evenly around the whole wheel.
constexpr float kBowlSpacing = 0.3926991f;
constexpr int kBowlCount = 16;
// The highest character a byte of the profile file holds.
constexpr wchar_t kHighestStoredChar = 255;

const Color kLabelUnderPointer(255, 255, 128);
const Color kHeadingColour(80, 220, 80);

bool IsQuestTable(int table) { return table == kQuestTable; }

void DrawImageCentred(Graphics* g, Image* image, int centreX, int centreY)
{
    if (image != nullptr)
        g->DrawImage(image, centreX - image->width / 2, centreY - image->height / 2);
}

// Centred on (centreX, centreY), scaled by the same factor both ways.
void DrawImageScaledCentred(Graphics* g, Image* image, float scale, float centreX, float centreY)
{
    if (image == nullptr)
        return;
    Transform2D transform;
    transform.Scale(scale, scale);
    g->DrawImageTransformF(image, transform, centreX, centreY);
}

void WriteLeft(Graphics* g, const std::wstring& text, int atX, int atY) { g->WriteString(text, atX, atY, -1, -1); }

void WriteRight(Graphics* g, const std::wstring& text, int rightX, int atY)
{
    const int textWidth = g->GetFont() != nullptr ? g->GetFont()->MeasureString(text) : 0;
    g->WriteString(text, rightX - textWidth, atY, -1, -1);
}

std::wstring ScoreText(int value)
{
    char digits[16];
    FormatNumberWithCommas(digits, value);
    return ToWide(std::string(digits));
}

// Where the table's rows stand: the first row's baseline and the step to the next, and the columns.
struct TableLayout {
    int rowTop;
    int rowSpacing;
    int nameX;
    int scoreRight;
    int difficultyCentre;
};
// The row at rank r has its baseline at 252 + 22·r, so rank 3 sits at 318. The header row is
// written above it, at 224.
constexpr TableLayout kTable{252, 22, 163, 646, 403};

}  // namespace

// ---- texts ----

std::wstring TopBlatzer::DifficultyText(int difficulty)
{
    static const wchar_t* const kTexts[] = {L"Zorezari Zoravo", L"Zavor Ezoreza", L"Zingaroo"};
    // Any value past the known ones shows as the hardest.
    return kTexts[difficulty == 0 || difficulty == 1 ? difficulty : 2];
}

std::wstring TopBlatzer::ClearQuestion(int table)
{
    static const wchar_t* const kQuestions[] = {
        L"Do you really want to clear all Vivor Evevi hiscore entries?",
        L"Do you really want to clear all hiscore entries for Zuziz Udeza - Balloon Game?",
        L"Do you really want to clear all hiscore entries for Zuziz Udeza - Cake Game?",
        L"Do you really want to clear all hiscore entries for Zuziz Udeza - Circus Game?",
    };
    // Any value past the known ones asks for the last table.
    return kQuestions[table >= 0 && table <= 2 ? table : 3];
}

// Runs in two steps: it drops NUL characters and anything above kHighestStoredChar, then cuts what
// is left to kMaxStoredNameLength. Dropping before cutting means a name with leading wide
// characters still keeps its full allowed length of storable ones. A name that is all dropped
// characters comes back empty, and the name dialog then keeps the entry's old name.
std::wstring TopBlatzer::StorableName(const std::wstring& typed)
{
    std::wstring kept;
    for (const wchar_t c : typed) {
        if (c != 0 && c <= kHighestStoredChar)
            kept.push_back(c);
    }
    if (kept.size() > static_cast<size_t>(kMaxStoredNameLength))
        kept.resize(static_cast<size_t>(kMaxStoredNameLength));
    return kept;
}

// ---- opening and closing ----

TopBlatzer::TopBlatzer(GameApp* application, int screenMode, int scoreToEnter, int difficultyToStore)
    : app(application),
      resources(application, "TopBlatzer", FetchTopBlatzerResources),
      mode(screenMode),
      score(scoreToEnter),
      difficulty(difficultyToStore)
{
    if (app->cursor != nullptr)
        app->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);

    // The shown table must be set before EnterScore, which inserts into the current table. Modes 0
    // and 5 both keep table 0, the quest table.
    if (mode >= kBalloonEndless && mode <= kCircusEndless)
        table = mode;

    if (mode == kFromMainMenu) {
        mainMenuButton = MakeButton(kMainMenuButton, IMAGE_SMALL_BUTTON_GREEN, 0, 1, 0, L"Main Menu");
        mainMenuButton->Move(508, 466);
    } else {
        continueButton = MakeButton(kContinueButton, IMAGE_SMALL_BUTTON_GREEN, 0, 1, 0, L"Continue");
        continueButton->Move(508, 466);
        // Called before the browsing buttons exist. The disabling that a new row needs therefore
        // waits until after they are built below.
        EnterScore(difficulty);
    }

    // Both arrows use the same image: the left one uses cels 2 and 3, the right one cels 0 and 1.
    // An empty label gives image-only buttons.
    leftButton = MakeButton(kLeftButton, IMAGE_BALLOON_NEXT_BUTTON, 2, 3, 2, L"");
    leftButton->Move(313 - CelWidth(IMAGE_BALLOON_NEXT_BUTTON) / 2, 158);
    rightButton = MakeButton(kRightButton, IMAGE_BALLOON_NEXT_BUTTON, 0, 1, 0, L"");
    rightButton->Move(497 - CelWidth(IMAGE_BALLOON_NEXT_BUTTON) / 2, 158);
    clearButton = MakeButton(kClearButton, IMAGE_SMALL_BUTTON, 0, 1, 0, L"Clear");
    clearButton->Move(152, 468);

    // While a new row waits for its name, Clear, the arrows and Continue stay off.
    // OnStandardDialogClosed turns them back on after the name dialog.
    if (newRow != -1)
        SetBrowsingButtonsDisabled(true);

    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    if (app->mMusicInterface != nullptr && !app->mMusicInterface->IsSongPlaying(kMenuSong))
        app->mMusicInterface->FadeSongIn(kMenuSong, 0, kMenuSongFadeIn, false);
}

TopBlatzer::~TopBlatzer()
{
    // Each pointer is nulled after deletion, so any later walk over the buttons sees nullptr for
    // them.
    for (ButtonWidget** button : {&leftButton, &rightButton, &clearButton, &mainMenuButton, &continueButton}) {
        delete *button;
        *button = nullptr;
    }
}

// The button is sized to one cel of its image. It is kept out of the manager's own drawing because
// DrawButtons paints it as a child of this screen. A label gets the dialog font, a 7-pixel lift,
// and white text that turns yellowish under the pointer.
ButtonWidget* TopBlatzer::MakeButton(int id, Image* image, int normalCel, int overCel, int pressedCel,
                                     const std::wstring& label)
{
    auto* button = new ButtonWidget(id, this);
    SetFramedLooks(button, image, normalCel, overCel, pressedCel);
    button->managerDraws = false;
    if (!label.empty()) {
        button->label = label;
        button->SetFont(FONT_DIALOG);
        button->labelOffsetY = -7;
        button->SetColor(ButtonWidget::COLOR_LABEL, Color::White);
        button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, kLabelUnderPointer);
    }
    button->Resize(0, 0, CelWidth(image), CelHeight(image));
    return button;
}

void TopBlatzer::EnterScore(int difficultyToStore)
{
    // A rank outside 0..kHiscoreRanks-1 means the score did not make the table. In that case no
    // row is highlighted and no name is asked.
    const int rank = app->InsertHiscore(table, score);
    if (rank < 0 || rank >= kHiscoreRanks)
        return;
    newRow = rank;
    nameCountdown = kNameDelayTicks;
    if (HiscoreEntry* entry = app->GetHiscoreEntry(rank, table))
        entry->difficulty = difficultyToStore;
}

void TopBlatzer::SetBrowsingButtonsDisabled(bool disable)
{
    for (ButtonWidget* button : {clearButton, leftButton, rightButton, continueButton}) {
        if (button != nullptr)
            button->SetDisabled(disable);
    }
}

ButtonWidget* TopBlatzer::GetButton(int id) const
{
    switch (id) {
    case kMainMenuButton:
        return mainMenuButton;
    case kContinueButton:
        return continueButton;
    case kClearButton:
        return clearButton;
    case kLeftButton:
        return leftButton;
    case kRightButton:
        return rightButton;
    default:
        return nullptr;
    }
}

// Mode 5 (quest complete) stores into the quest table. Every other mode uses its own number, which
// for modes 0 to 3 is the table the constructor chose.
int TopBlatzer::EntryTable() const { return mode == kQuestComplete ? kQuestTable : mode; }

bool TopBlatzer::IsRowHighlighted(int rank) const
{
    // The new row blinks only while its own table is on show. For example, after a cake endless
    // game (mode 2) with newRow 4, rank 4 blinks on table 2 but not on the others.
    return newRow != -1 && rank == newRow && table == EntryTable();
}

// ---- widget tree ----

void TopBlatzer::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    // The buttons are added after the base call. A null slot, such as the leave button the mode
    // did not create, is handed over as it is.
    AddOwnedWidgets(widgetManager, {leftButton, rightButton, clearButton, mainMenuButton, continueButton});
}

void TopBlatzer::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    RemoveOwnedWidgets(widgetManager, {leftButton, rightButton, clearButton, mainMenuButton, continueButton});
}

void TopBlatzer::RemoveFromScreen()
{
    TakeOffScreen(app, this);
    if (app->topBlatzer == this)
        app->topBlatzer = nullptr;
    // Each button is handed to the application's deferred removal, and the header says this queues
    // it for deletion.
    for (ButtonWidget** button : {&leftButton, &rightButton, &continueButton, &mainMenuButton, &clearButton})
        TakeOwnedOffScreen(app, *button);
}

// ---- pausing ----

void TopBlatzer::Pause()
{
    // Pauses nest: each call needs its own Resume.
    MarkDirty();
    ++pauseCount;
}

void TopBlatzer::Resume()
{
    // The count stops at zero, so an unmatched Resume cannot leave it negative.
    if (pauseCount > 0)
        --pauseCount;
    MarkDirty();
}

// ---- updates ----

void TopBlatzer::Update()
{
    Widget::Update();
    if (pauseCount > 0)
        return;
    ++ticks;
    // Ticks and the blink stop while paused, so the highlighted row's colour freezes under a
    // dialog.
    blink.Advance(kBlinkStep, kBlinkStep);
    if (newRow != -1 && nameCountdown > 0) {
        --nameCountdown;
        // The countdown only runs while nothing pauses the screen. If it reaches zero after the
        // closing wipe has started, no dialog opens, and the countdown stays at zero so it never
        // fires later.
        if (nameCountdown == 0 && !leaving)
            OpenNameDialog();
    }
    MarkDirty();
}

void TopBlatzer::UpdateFraction(float fraction)
{
    Widget::UpdateFraction(fraction);
    if (pauseCount > 0)
        return;
    // The logo starts dropping once kLogoDelayTicks ticks have passed since opening, then grows by
    // the frame fraction until it is clamped at 1.
    if (ticks > kLogoDelayTicks && logoProgress < 1.0f) {
        logoProgress += kLogoStep * fraction;
        if (logoProgress > 1.0f)
            logoProgress = 1.0f;
    }
    // A fixed step per call, whatever the elapsed time.
    wheelAngle += kWheelStep;
    if (wheelAngle >= kFullTurn)
        wheelAngle -= kFullTurn;
}

// ---- dialogs ----

void TopBlatzer::OpenNameDialog()
{
    // Paused before the dialog is added. OnStandardDialogClosed resumes once for this pause.
    Pause();
    const PlayerProfile* player = app->GetCurrentProfile();
    const std::wstring currentName = player != nullptr ? player->GetName() : std::wstring();
    app->AddDialog(new StandardInputDialog(kNameDialog, this, this, true, L"Congratulations",
                                           L"Please enter your name", currentName, L"Submit", L"Cancel"));
}

void TopBlatzer::OpenClearDialog()
{
    // The same Pause/Resume pairing as the name dialog applies. Focus goes to the question so its
    // keys reach it and not this screen.
    auto* question = new StandardDialog(kClearDialog, this, this, true, L"Clear", ClearQuestion(table), L"Yes",
                                        L"No", true);
    Pause();
    app->AddDialog(question);
    if (app->widgetManager != nullptr)
        app->widgetManager->SetFocus(question);
}

void TopBlatzer::OnStandardDialogClosed(Dialog* dialog, int result)
{
    // Every close balances the Pause made when either dialog opened, and this runs before any
    // early return.
    Resume();
    if (dialog == nullptr)
        return;
    if (dialog->dialogId == kClearDialog) {
        // Result 1 is the Yes button. Any other result leaves the table as it is.
        if (result != 1)
            return;
        app->ResetHiscores(table);
        // Only the cleared table loses its rows; a new row in another table still stands.
        if (table == EntryTable())
            newRow = -1;
        return;
    }
    if (dialog->dialogId != kNameDialog)
        return;
    // Result 1 is Submit. Cancel, or a name that filters down to empty, keeps whatever name the
    // entry already has.
    if (result == 1) {
        const std::wstring name = StorableName(static_cast<StandardInputDialog*>(dialog)->GetInputText());
        HiscoreEntry* entry = app->GetHiscoreEntry(newRow, EntryTable());
        if (!name.empty() && entry != nullptr)
            entry->name = name;
    }
    // Reached after the name dialog whatever the result, so browsing is always restored once the
    // name has been asked.
    SetBrowsingButtonsDisabled(false);
}

// ---- input ----

void TopBlatzer::OnButtonClick(int id)
{
    // Once the closing wipe runs this screen is on its way out: a dialog opened now would outlive it.
    if (pauseCount > 0 || leaving)
        return;
    switch (id) {
    case kMainMenuButton:
    case kContinueButton:
        Leave(id);
        break;
    case kClearButton:
        OpenClearDialog();
        break;
    case kLeftButton:
        // The arrows cycle through the kHiscoreTables tables. Left from 0 wraps to the last table,
        // and right from the last wraps to 0.
        table = table == 0 ? kHiscoreTables - 1 : table - 1;
        break;
    case kRightButton:
        table = table == kHiscoreTables - 1 ? 0 : table + 1;
        break;
    default:
        break;
    }
}

// Only one of the two leave buttons is ever made, chosen by whether the mode is kFromMainMenu.
int TopBlatzer::LeaveButtonId() const { return mainMenuButton != nullptr ? kMainMenuButton : kContinueButton; }

void TopBlatzer::KeyChar(wchar_t character)
{
    if (pauseCount > 0 || leaving)
        return;
    // Keys are ignored while a fade is still running. This stops a second Leave from starting over
    // the first.
    if (app->transition != nullptr && !app->transition->IsIdle())
        return;
    if (character != kKeyEscape && character != kKeyEnter)
        return;
    // The keys stand for the leave button, and like it they wait until the name has been asked.
    const ButtonWidget* const leaveButton = GetButton(LeaveButtonId());
    if (leaveButton == nullptr || leaveButton->disabled)
        return;
    Leave(LeaveButtonId());
}

// ---- leaving ----

void TopBlatzer::Leave(int id)
{
    // This is set before the fade starts, so clicks, keys and a due name dialog are shut out from
    // this moment on.
    leaving = true;
    if (app->transition != nullptr)
        app->transition->FadeOut(id, this, 0);
}

void TopBlatzer::OnTransitionCovered(int id)
{
    // Id 0 carries no screen change. Only the leave button ids, 1 and 2, lead on.
    if (id == 0)
        return;
    ShowNextScreen(id);
}

void TopBlatzer::ShowNextScreen(int id)
{
    // App, size and mode are copied first because RemoveFromScreen queues this screen for
    // deletion. Nothing after it may read members.
    GameApp* const application = app;
    const int screenWidth = width;
    const int screenHeight = height;
    const int leavingMode = mode;
    RemoveFromScreen();

    Widget* next = nullptr;
    // Continue after a completed quest (mode 5) also goes to the main menu. Continue after an
    // endless game (modes 1 to 3) opens an endless map, and after mode 0 a visit map.
    const bool toMainMenu = id == kMainMenuButton || leavingMode == kQuestComplete;
    if (toMainMenu) {
        next = MainMenu::OpenInSlot(application);
    } else {
        const bool afterEndless = leavingMode >= kBalloonEndless && leavingMode <= kCircusEndless;
        next = application->KitNewMap(afterEndless ? Map::kEndless : Map::kVisit);
    }
    application->PlaceScreen(next, screenWidth, screenHeight);
}

// ---- drawing ----

void TopBlatzer::Draw(Graphics* g)
{
    // The layers run from back to front: background, wheel, table picture, rows, title, logo, then
    // the buttons and the pause cover on top. The clip is cleared before the buttons so the logo's
    // clip cannot cut them.
    g->SetColor(Color::White);
    DrawImage(g, IMAGE_TOP_BLATZER, 0, 0);
    DrawWheel(g);
    DrawTablePicture(g);
    DrawRows(g);
    DrawTitle(g);
    DrawLogo(g);
    g->ClearClipRect();
    DrawButtons(g);
    DrawPauseCover(g);
}

void TopBlatzer::DrawWheel(Graphics* g)
{
    // The whole wheel is clipped to the strip from x 563 to the right edge, so bowls swinging past
    // it are cut off.
    g->SetClipRect(563, 0, 237, 600);
    if (IMAGE_TOP_BLATZER_WHEEL != nullptr) {
        Transform2D turn;
        // Turned by the negative of the angle, while the bowls below are placed at the positive
        // angle.
        turn.RotateRad(-wheelAngle);
        g->DrawImageTransform(IMAGE_TOP_BLATZER_WHEEL, turn, 743.0f, 216.0f);
    }
    DrawImage(g, IMAGE_TOP_BLATZER_WHEEL_FRONT, 575, 48);
    Image* const bowl = IMAGE_TOP_BLATZER_WHEEL_BOWL;
    if (bowl != nullptr) {
        // The half sizes are taken in integers before the conversion, so an odd cel width loses
        // its half pixel.
        const float halfWidth = static_cast<float>(bowl->GetCelWidth() / 2);
        const float halfHeight = static_cast<float>(bowl->GetCelHeight() / 2);
        for (int i = 0; i < kBowlCount; ++i) {
            const float angle = wheelAngle + static_cast<float>(i) * kBowlSpacing;
            // Each bowl is centred on a circle of radius 162 around (743, 222). For example, bowl
            // 4 at wheel angle 0 sits at 4·π/8 = π/2, straight below the centre at y 384. Cels 0
            // and 1 alternate from bowl to bowl.
            const float atX = 743.0f + 162.0f * std::cos(angle) - halfWidth;
            const float atY = 222.0f + 162.0f * std::sin(angle) - halfHeight;
            g->DrawImageRegionF(bowl, atX, atY, bowl->GetCelRect(i % 2));
        }
    }
    DrawImage(g, IMAGE_TOP_BLATZER_BOARD_PIECE, 563, 123);
    g->ClearClipRect();
}

void TopBlatzer::DrawTablePicture(Graphics* g)
{
    // Table 0 gets no picture, and DrawImageCentred skips a null image.
    Image* picture = nullptr;
    switch (table) {
    case 1:
        picture = IMAGE_TOP_BLATZER_BALLOONS;
        break;
    case 2:
        picture = IMAGE_TOP_BLATZER_CAKES;
        break;
    case 3:
        picture = IMAGE_TOP_BLATZER_GLOVES;
        break;
    default:
        break;
    }
    DrawImageCentred(g, picture, 403, 330);
}

void TopBlatzer::DrawRows(Graphics* g)
{
    if (FONT_DIALOG == nullptr)
        return;
    g->SetFont(FONT_DIALOG);
    g->SetColor(kHeadingColour);
    WriteLeft(g, L"Name", kTable.nameX, 224);
    WriteRight(g, L"Score", kTable.scoreRight, 224);
    WriteCentred(g, L"Difficulty", kTable.difficultyCentre, 224);
    for (int rank = 0; rank < kHiscoreRanks; ++rank) {
        const HiscoreEntry* entry = app->GetHiscoreEntry(rank, table);
        if (entry == nullptr)
            continue;
        const int atY = kTable.rowTop + kTable.rowSpacing * rank;
        // The highlighted row is white with its blue part taken from the blink level, so it moves
        // between white and yellow.
        g->SetColor(IsRowHighlighted(rank) ? Color(255, 255, blink.level) : Color::White);
        WriteLeft(g, entry->name, kTable.nameX, atY);
        WriteRight(g, ScoreText(entry->score), kTable.scoreRight, atY);
        WriteCentred(g, DifficultyText(entry->difficulty), kTable.difficultyCentre, atY);
    }
}

void TopBlatzer::DrawTitle(Graphics* g)
{
    if (FONT_DIALOG == nullptr)
        return;
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color::White);
    if (IsQuestTable(table)) {
        WriteCentred(g, L"Vivor Evevi", 403, 185);
        return;
    }
    WriteCentred(g, L"Zuziz Udeza", 403, 176);
    static const wchar_t* const kGames[] = {L"Balloons", L"Cakes", L"Circus"};
    // Tables 1 to 3 map to entries 0 to 2 of this list. For example, table 1 shows "Balloons".
    WriteCentred(g, kGames[table - 1], 403, 194);
}

void TopBlatzer::DrawLogo(Graphics* g)
{
    const float p = logoProgress;
    g->SetClipRect(0, 123, 800, 477);
    if (p < 1.0f) {
        // Falling is (1-p)², which goes from 1 to 0 with the motion slowing at the end. At p = 0.5
        // it is 0.25, which gives scale 1.125, logo centre y 76 - 50 = 26, and shadow alpha (1 -
        // 0.25)·255 = 191.
        const float falling = (1.0f - p) * (1.0f - p);
        const float scale = 1.0f + 0.5f * falling;
        // Only the shadow is tinted with the alpha and clipped to y 123 and below. The logo itself
        // is drawn opaque and unclipped.
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>((2.0f * p - p * p) * 255.0f)));
        DrawImageScaledCentred(g, IMAGE_TOP_BLATZER_LOGO_SHADOW, scale, 400.0f, 86.0f);
        g->SetColorizeImages(false);
        g->SetColor(Color::White);
        g->ClearClipRect();
        DrawImageScaledCentred(g, IMAGE_TOP_BLATZER_LOGO, scale, 400.0f, 76.0f - 200.0f * falling);
        return;
    }
    DrawImageCentred(g, IMAGE_TOP_BLATZER_LOGO_SHADOW, 400, 86);
    g->ClearClipRect();
    DrawImageCentred(g, IMAGE_TOP_BLATZER_LOGO, 400, 76);
}

void TopBlatzer::DrawButtons(Graphics* g)
{
    for (ButtonWidget* button : {mainMenuButton, continueButton, leftButton, rightButton, clearButton})
        DrawChildWidget(g, button, *this);
}

void TopBlatzer::DrawPauseCover(Graphics* g)
{
    // The cover shows only while the application is inactive and at most one pause is held. An
    // open dialog adds a further pause and hides it.
    if (app->mActive || pauseCount > 1)
        return;
    Vorn::DrawPauseCover(g, width, height);
}

}  // namespace Vorn
