// The circus board's listeners: what happens when one of its dialogs closes (the chain of won-glove
// pop-ups, leaving from the in-game menu), when the opening wipe has finished (the level-start
// tutorial, congratulation or reminder, or the Ready sign), when a pickup first appears, and when the
// closing wipe has covered the screen (the level's bookkeeping and the next screen).

#include "engine/sound/MusicInterface.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/CircusBoardSupport.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

using namespace CircusBoardSupport;

namespace {

constexpr int kCircusGame = 2;

struct TutorialPage {
    int mark;  // MARK_NONE: none
    const wchar_t* title;
    Image** picture;
    const wchar_t* text;
};

struct LevelTutorial {
    int level;
    TutorialPage page;
};

const LevelTutorial kLevelTutorials[] = {
    {17,
     {CircusBoard::kClownBoxingFlag, L"Clown Boxing", &IMAGE_TUT_CLOWN_PUNCHING,
      L"Your mission is to ^40ff40^punch as many clowns as possible.^oldclr^ Aim at a clown and ^40ff40^click to "
      L"punch it!^oldclr^ The clowns can pop up from any object on the floor."}},
    {19,
     {CircusBoard::kPinkCollarFlag, L"Pink Collar", &IMAGE_TUT_CLOWN_8,
      L"To beat this clown you\u2019ll have to ^40ff40^punch him twice.^oldclr^ Do so fast and he won't have the "
      L"time to dodge!"}},
    {28,
     {CircusBoard::kElSombreroFlag, L"El Sombrero", &IMAGE_TUT_CLOWN_1,
      L"This clown won't give up until you've ^40ff40^punched him three times.^oldclr^ Do it fast and he won't "
      L"have the chance to dodge!"}},
    {26,
     {CircusBoard::kCircusManagerFlag, L"Circus Manager", &IMAGE_TUT_MANAGER,
      L"Do ^40ff40^not punch this man!^oldclr^ If you do, he'll shout and ^40ff40^scare off^oldclr^ all the "
      L"clowns."}},
    {24,
     {CircusBoard::kSwingingClownFlag, L"Swinging Clown", &IMAGE_TUT_SWINGER,
      L"He's fast, but if you manage to ^40ff40^land a good punch^oldclr^ you'll get some extra points!"}},
};

// The won-stock pop-ups, in the order they are offered.
enum WonStock { WON_LARGE_GLOVES = 0, WON_GOLDEN_GLOVES, WON_POWER_PUNCHES, WON_SHOOTER, WON_COUNT };

TutorialPage WonStockPage(int which, bool atLevelStart)
{
    switch (which) {
    case WON_LARGE_GLOVES:
        return {CircusBoard::kLargeGlovesFlag, L"Large Gloves", &IMAGE_TUT_LARGE_GLOVES,
                L"Congratulations, you've won some ^40ff40^Large Gloves!^oldclr^ They're faster and make it "
                L"^40ff40^easier to hit targets.^oldclr^"};
    case WON_GOLDEN_GLOVES:
        return {CircusBoard::kGoldenGlovesFlag, L"Golden Gloves", &IMAGE_TUT_GOLDEN_GLOVES,
                L"Congratulations, you've won some ^40ff40^Golden Gloves!^oldclr^ Your punch is ^40ff40^super "
                L"sized^oldclr^ until you run out of gloves."};
    case WON_POWER_PUNCHES:
        return {CircusBoard::kPowerPunchFlag, L"Power Punch", &IMAGE_TUT_POWER_PUNCH,
                L"Congratulations, you've won some ^40ff40^Power Punches!^oldclr^ Press ^40ff40^space or your right "
                L"mouse button^oldclr^ to punch all visible clowns!"};
    default:
        return {CircusBoard::kAutoShootFlag, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT,
                atLevelStart ? L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
                               L"Every clown that your aim touches will then ^40ff40^automatically be "
                               L"punched.^oldclr^"
                             : L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
                               L"Every clown that\nyour scope touches will then ^40ff40^automatically be "
                               L"punched.^oldclr^"};
    }
}

bool PlayerHasWonStock(const PlayerProfile& profile, int which)
{
    switch (which) {
    case WON_LARGE_GLOVES: return profile.circusStocks[CircusBoard::kLargeGloveStock] > 0;
    case WON_GOLDEN_GLOVES: return profile.circusStocks[CircusBoard::kGoldenGloveStock] > 0;
    case WON_POWER_PUNCHES: return profile.circusStocks[CircusBoard::kPowerPunchStock] > 0;
    default:
        return profile.autoStocks[CircusBoard::kAutoAimStock] > 0 ||
               profile.autoStocks[CircusBoard::kMultiAimStock] > 0;
    }
}

// The tutorial a pickup of that kind brings the first time it appears; MARK_NONE for none.
TutorialPage PickupPage(int kind)
{
    if (kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN)
        return {CircusBoard::kTokensFlag, L"Tokens", &IMAGE_TUT_TOKENS,
                L"You can pick up ^40ff40^tokens^oldclr^ by simply moving your aim over them. Visit ^40ff40^the "
                L"Rezuzodu Rerezo Tent^oldclr^ from the map when you've saved up a bunch, to spend them on a bonus "
                L"game."};
    if (kind == PICKUP_SLOT_MACHINE)
        return {CircusBoard::kSlotMachineFlag, L"Slot Machine", &IMAGE_TUT_SLOT_MACHINE,
                L"^40ff40^Slot machines^oldclr^ are filled with tokens. ^40ff40^Aim at one^oldclr^ and it'll burst "
                L"open. Then pick up the scattered ^40ff40^tokens^oldclr^ by moving your aim over them!"};
    if (kind == PICKUP_FAST_BONUS)
        return {CircusBoard::kSpeedBlatzerFlag, L"Speed Blatzer", &IMAGE_TUT_SPEED,
                L"If you click on the ^40ff40^Speed Blatzer bonus^oldclr^ everything will speed up for some seconds. "
                L"During this period you'll ^40ff40^score double points!^oldclr^"};
    if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET)
        return {CircusBoard::kTicketsFlag, L"Mini Game Tickets", &IMAGE_TUT_TICKETS,
                L"Each ^40ff40^ticket^oldclr^ that you pick up lets you play a round of one of the ^40ff40^mini "
                L"games.^oldclr^ Visit the map and click on the mini games button to spend your tickets!"};
    if (kind == PICKUP_LARGE_GLOVES)
        return {CircusBoard::kLargeGlovesFlag, L"Large Gloves", &IMAGE_TUT_LARGE_GLOVES,
                L"By picking up this bonus you'll get 10 punches with the ^40ff40^Large Gloves.^oldclr^ It "
                L"^40ff40^increases your aim size^oldclr^ and makes your punches faster."};
    return {MARK_NONE, L"", nullptr, L""};
}

}  // namespace

// ---- dialogs ----

bool CircusBoard::ShowNextWonStockPopup()
{
    PlayerProfile& profile = Profile();
    for (int which = WON_LARGE_GLOVES; which < WON_COUNT; ++which) {
        const TutorialPage page = WonStockPage(which, false);
        if (!PlayerHasWonStock(profile, which) || profile.onceFlags[page.mark])
            continue;
        ShowTutorial(kLevelStartDialogId, page.title, page.text, *page.picture, 0);
        profile.onceFlags[page.mark] = true;
        RestorePlainCursor();
        return true;
    }
    return false;
}

// ---- the level starts ----

// Marks the level-start pop-up that is due, if any, and shows it when tutorials are on; true when one
// is shown.
bool CircusBoard::PrepareLevelStartDialog()
{
    PlayerProfile& profile = Profile();
    const auto show = [&](const TutorialPage& page) {
        if (!profile.showTutorials)
            return false;
        ShowTutorial(kLevelStartDialogId, page.title, page.text, *page.picture, 0);
        return true;
    };
    if (endless) {
        if (profile.onceFlags[kEndlessFlag])
            return false;
        profile.onceFlags[kEndlessFlag] = true;
        return show({kEndlessFlag, L"Zuziz Udeza", &IMAGE_TUT_CLOWN_PUNCHING,
                     L"Punch as many clowns as you\ncan! For every clown that\ngets away ^40ff40^you lose a "
                     L"life.^oldclr^\n\nYou'll get an ^40ff40^extra life^oldclr^ by picking up 100 tokens."});
    }
    for (const LevelTutorial& tutorial : kLevelTutorials) {
        if (tutorial.level != level || profile.onceFlags[tutorial.page.mark])
            continue;
        profile.onceFlags[tutorial.page.mark] = true;
        return show(tutorial.page);
    }
    for (int which = WON_LARGE_GLOVES; which < WON_COUNT; ++which) {
        const TutorialPage page = WonStockPage(which, true);
        if (!PlayerHasWonStock(profile, which) || profile.onceFlags[page.mark])
            continue;
        profile.onceFlags[page.mark] = true;
        return show(page);
    }
    if (profile.thirdStockIdleStreak >= 3 && powerPunches > 0 && profile.thirdStockReminders < 2) {
        ++profile.thirdStockReminders;
        profile.thirdStockIdleStreak = 0;
        return show({MARK_NONE, L"Reminder", &IMAGE_TUT_POWER_PUNCH,
                     L"Don't forget your ^40ff40^Power Punches!^oldclr^ Press ^40ff40^space or the right mouse "
                     L"button^oldclr^ to punch all visible clowns!"});
    }
    if (profile.autoIdleStreak >= 3 && profile.autoReminders < 2) {
        ++profile.autoReminders;
        profile.autoIdleStreak = 0;
        return show({MARK_NONE, L"Reminder", &IMAGE_TUT_AUTO_SHOOT,
                     L"Don't forget the Auto Shooter! Press and ^40ff40^hold down your left mouse button^oldclr^ to "
                     L"automatically punch every clown that your scope touches."});
    }
    return false;
}

// ---- pickup tutorials ----

void CircusBoard::OnBonusAppeared(Pickup* pickup)
{
    if (pickup == nullptr || tearingDown)
        return;
    PlayerProfile& profile = Profile();
    if (!profile.showTutorials)
        return;
    const TutorialPage page = PickupPage(pickup->GetKind());
    if (page.mark == MARK_NONE || profile.onceFlags[page.mark])
        return;
    ShowTutorial(kHelpDialogId, page.title, page.text, *page.picture, 0);
    profile.onceFlags[page.mark] = true;
}

// ---- the manager punched ----

void CircusBoard::OnManagerPunched()
{
    if (tearingDown)
        return;
    if (endless) {
        TakePenalty();
        return;
    }
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->target != nullptr)
            obstacle->target->EndStay();
    }
}

// ---- the level's points ----

// ---- the level ends ----

void CircusBoard::UpdateIdleStreaks()
{
    PlayerProfile& profile = Profile();
    const bool volleyIdle = profile.circusStocks[kPowerPunchStock] > 0 && powerPunchesUsed == 0;
    profile.thirdStockIdleStreak = volleyIdle ? profile.thirdStockIdleStreak + 1 : 0;
    const int autoAtStart = profile.autoStocks[kAutoAimStock];
    const bool autoIdle = autoAtStart > 0 && autoAtStart - autoShooterTicks < 25;
    profile.autoIdleStreak = autoIdle ? profile.autoIdleStreak + 1 : 0;
}

void CircusBoard::CopyStocksToProfile()
{
    PlayerProfile& profile = Profile();
    profile.tokens = tokens;
    profile.circusStocks[kLargeGloveStock] = largeGloves;
    profile.circusStocks[kGoldenGloveStock] = goldenGloves;
    profile.circusStocks[kPowerPunchStock] = powerPunches;
    profile.autoStocks[kAutoAimStock] = autoShooterTicks;
    profile.autoStocks[kMultiAimStock] = superShooterTicks;
}

// A lost replay is tried again; otherwise the player's next level follows. The map comes instead when
// that level is no circus level or its file is refused.
void CircusBoard::OpenNextBoard(bool replayAgain, int mapModeOtherwise)
{
    const bool again = replayAgain;
    const int next = again ? level : Profile().completedLevels;
    CircusBoard* const board =
        GameApp::GetGameOfLevel(next) == kCircusGame ? Open(app, again, next, false, 0) : nullptr;
    if (board == nullptr) {
        ShowNextMap(mapModeOtherwise);
        return;
    }
    app->circusBoard = board;
    ShowNextScreen(board);
}

void CircusBoard::ForgetBoardSlot()
{
    if (app->circusBoard == this)
        app->circusBoard = nullptr;
}

}  // namespace Vorn
