// The cake board's listeners: what happens when one of its dialogs closes (the chain of won-cakes
// pop-ups, leaving from the in-game menu), when the opening wipe has finished (the level-start
// tutorial, pop-ups and reminders, or the Ready sign), when a bonus first appears, and when the closing
// wipe has covered the screen (the level's bookkeeping and the next screen).

#include "engine/sound/MusicInterface.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeBoardSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

using namespace CakeBoardSupport;

namespace {

constexpr int kLevelHiscoreTable = 0;
constexpr int kMaxReminders = 2;
constexpr int kIdleLevelsBeforeReminder = 3;
constexpr int kAutoShooterUseWorthNoting = 25;

// Once-only marks of the profile that only the cake board uses.
enum CakeMark : int {
    MARK_CAKE_THROWING = 9,
    MARK_LOLLIPOP_GIRL_CAKES = 10,
    MARK_HAT_MAN = 11,
    MARK_CAMERAMAN = 12,
    MARK_ONE_PERSON_HATCH = 13,
    MARK_TWO_PEOPLE_HATCH = 14,
    MARK_THREE_PEOPLE_HATCH = 15,
    MARK_WATER_BUCKET = 16,
    MARK_CAKE_MANAGER = 17,
    MARK_LARGE_CAKES = 29,
    MARK_SUPER_CAKES = 30,
    MARK_WEDDING_CAKE = 31,
    MARK_CAKE_ENDLESS = 39,
};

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

// In the order they are looked at: the first that fits the level is the one.
const LevelTutorial kLevelTutorials[] = {
    {8,
     {MARK_CAKE_THROWING, L"Cake Throwing", &IMAGE_TUT_CAKE_THROWING,
      L"Your mission is to ^40ff40^splash as many people as possible^oldclr^ with cakes. Aim at a person and "
      L"^40ff40^click to throw a cake.^oldclr^"}},
    {9,
     {MARK_LOLLIPOP_GIRL_CAKES, L"Lollipop Girl", &IMAGE_TUT_LOLLIPOP_PEEPER,
      L"This girl is hungry. ^40ff40^She'll eat^oldclr^ the first cake you throw at her, but a ^40ff40^second "
      L"cake^oldclr^ will do the job!"}},
    {14,
     {MARK_HAT_MAN, L"Hat Man", &IMAGE_TUT_HATMAN_PEEPER,
      L"Watch out for this jolly fellow! You'll need to ^40ff40^hit him three times,^oldclr^ as he eats the first "
      L"two cakes you throw at him."}},
    {11,
     {MARK_CAMERAMAN, L"Cameraman", &IMAGE_TUT_CAMERAMAN,
      L"When this man comes running you should try to ^40ff40^hit people that are close to him!^oldclr^ If he takes "
      L"a photo of a splashed person you'll get extra points."}},
    {12,
     {MARK_ONE_PERSON_HATCH, L"Hatch", &IMAGE_TUT_HATCH_1,
      L"There is always a ^40ff40^person hiding^oldclr^ behind hatches like this. Open one up by ^40ff40^clicking on "
      L"it.^oldclr^"}},
    {13,
     {MARK_CAKE_MANAGER, L"Circus Manager", &IMAGE_TUT_MANAGER,
      L"Do ^40ff40^not throw cakes^oldclr^ at this man! If you do, he'll shout and ^40ff40^scare everybody "
      L"off.^oldclr^"}},
    {15,
     {MARK_TWO_PEOPLE_HATCH, L"Hatch", &IMAGE_TUT_HATCH_2,
      L"There are always ^40ff40^two people hiding^oldclr^ behind these hatches. The first one will close the hatch "
      L"when leaving, so you'll have to give it a ^40ff40^second knock.^oldclr^"}},
    {47,
     {MARK_THREE_PEOPLE_HATCH, L"Hatch", &IMAGE_TUT_HATCH_3,
      L"^40ff40^Three people^oldclr^ are hiding behind hatches like these. The first two will close the hatch when "
      L"they leave."}},
    {45,
     {MARK_WATER_BUCKET, L"Water Bucket", &IMAGE_TUT_WATER_BUCKET,
      L"Click on a bucket like this to ^40ff40^pour out water.^oldclr^ If a person gets splashed you'll earn lots of "
      L"extra score."}},
};

// The won-cakes pop-ups, in the order they are offered.
enum WonCakes { WON_LARGE = 0, WON_SUPER, WON_WEDDING, WON_AUTO };

TutorialPage WonCakesPage(int which, bool atLevelStart)
{
    switch (which) {
    case WON_LARGE:
        return {MARK_LARGE_CAKES, L"Large Cakes", &IMAGE_TUT_LARGE_CAKE,
                L"Congratulations, you've won some ^40ff40^Large Cakes!^oldclr^ They're faster and make targets "
                L"^40ff40^easier to hit.^oldclr^"};
    case WON_SUPER:
        return {MARK_SUPER_CAKES, L"Super Cakes", &IMAGE_TUT_SUPER_CAKE,
                L"Congratulations, you've won some ^40ff40^Super Cakes!^oldclr^ Your target scope is ^40ff40^super "
                L"sized^oldclr^ until you run out of cakes."};
    case WON_WEDDING:
        return {MARK_WEDDING_CAKE, L"Wedding Cake", &IMAGE_TUT_WEDDING_CAKE,
                L"Congratulations, you've won some ^40ff40^Wedding Cakes!^oldclr^ Press ^40ff40^space or the right "
                L"mouse button^oldclr^ to splash all visible people!"};
    default:
        return {MARK_AUTO_SHOOT, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT,
                atLevelStart ? L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
                               L"Every person that your aim touches will then ^40ff40^automatically be splashed.^oldclr^"
                             : L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
                               L"Every person that\nyour scope touches will then ^40ff40^automatically be "
                               L"splashed.^oldclr^"};
    }
}

bool PlayerHasWonCakes(const PlayerProfile& profile, int which)
{
    switch (which) {
    case WON_LARGE: return profile.cakeStocks[CakeBoard::kLargeStock] > 0;
    case WON_SUPER: return profile.cakeStocks[CakeBoard::kSuperStock] > 0;
    case WON_WEDDING: return profile.cakeStocks[CakeBoard::kWeddingStock] > 0;
    default:
        return profile.autoStocks[CakeBoard::kAutoAimStock] > 0 || profile.autoStocks[CakeBoard::kMultiAimStock] > 0;
    }
}

// The tutorial a bonus of that kind brings the first time it appears; flag 0 for none.
TutorialPage BonusPage(int kind)
{
    if (kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN)
        return {MARK_TOKENS, L"Tokens", &IMAGE_TUT_TOKENS,
                L"You can pick up ^40ff40^tokens^oldclr^ by simply moving your aim over them. Visit ^40ff40^the "
                L"Rezuzodu Rerezo Tent^oldclr^ from the map when you've saved up a bunch, to spend them on a bonus "
                L"game."};
    if (kind == PICKUP_SLOT_MACHINE)
        return {MARK_SLOT_MACHINE, L"Slot Machine", &IMAGE_TUT_SLOT_MACHINE,
                L"^40ff40^Slot machines^oldclr^ are filled with tokens. ^40ff40^Aim at one^oldclr^ and it'll burst "
                L"open. Then pick up the scattered ^40ff40^tokens^oldclr^ by moving your aim over them!"};
    if (kind == PICKUP_FAST_BONUS)
        return {MARK_SPEED_BLATZER, L"Speed Blatzer", &IMAGE_TUT_SPEED,
                L"If you click on the ^40ff40^Speed Blatzer bonus^oldclr^ everything will speed up for some seconds. "
                L"During this period you'll ^40ff40^score double points!^oldclr^"};
    if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET)
        return {MARK_TICKETS, L"Mini Game Tickets", &IMAGE_TUT_TICKETS,
                L"Each ^40ff40^ticket^oldclr^ that you pick up lets you play a round of one of the ^40ff40^mini "
                L"games.^oldclr^ Visit the map and click on the mini games button to spend your tickets!"};
    if (kind == PICKUP_LARGE_CAKES)
        return {MARK_LARGE_CAKES, L"Large Cakes", &IMAGE_TUT_LARGE_CAKE,
                L"By picking up this bonus you'll get 10 ^40ff40^Large Cakes.^oldclr^ They make targets "
                L"^40ff40^easier to hit^oldclr^ and fly faster."};
    return {MARK_NONE, L"", nullptr, L""};
}

}  // namespace

// ---- dialogs ----

bool CakeBoard::ShowNextWonStockPopup()
{
    PlayerProfile& profile = Profile();
    for (int which = WON_LARGE; which <= WON_AUTO; ++which) {
        const TutorialPage page = WonCakesPage(which, false);
        if (!PlayerHasWonCakes(profile, which) || profile.onceFlags[page.mark])
            continue;
        ShowTutorial(kLevelStartDialogId, page.title, page.text, *page.picture, 0);
        profile.onceFlags[page.mark] = true;
        RestorePlainCursor();
        return true;
    }
    return false;
}

// ---- the level starts ----

// Shows the level-start tutorial, won-cakes pop-up or reminder that is due, if any; true when one is
// shown. With tutorials off the one that is due still counts as done.
bool CakeBoard::PrepareLevelStartDialog()
{
    PlayerProfile& profile = Profile();
    const auto show = [&](const wchar_t* title, const wchar_t* text, Image* picture) {
        if (!profile.showTutorials)
            return false;
        ShowTutorial(kLevelStartDialogId, title, text, picture, 0);
        return true;
    };
    if (endless) {
        if (profile.onceFlags[MARK_CAKE_ENDLESS])
            return false;
        profile.onceFlags[MARK_CAKE_ENDLESS] = true;
        return show(L"Zuziz Udeza",
                    L"Splash as many people as you can! For every person that gets away unsplashed ^40ff40^you will "
                    L"lose a life.^oldclr^\n\nEarn an ^40ff40^extra life^oldclr^ by picking up 100 tokens.",
                    IMAGE_TUT_CAKE_THROWING);
    }
    for (const LevelTutorial& tutorial : kLevelTutorials) {
        if (tutorial.level != level || profile.onceFlags[tutorial.page.mark])
            continue;
        profile.onceFlags[tutorial.page.mark] = true;
        return show(tutorial.page.title, tutorial.page.text, *tutorial.page.picture);
    }
    for (int which = WON_LARGE; which <= WON_AUTO; ++which) {
        const TutorialPage page = WonCakesPage(which, true);
        if (!PlayerHasWonCakes(profile, which) || profile.onceFlags[page.mark])
            continue;
        profile.onceFlags[page.mark] = true;
        return show(page.title, page.text, *page.picture);
    }
    if (profile.thirdStockIdleStreak >= kIdleLevelsBeforeReminder && weddingCakes > 0 &&
        profile.thirdStockReminders < kMaxReminders) {
        ++profile.thirdStockReminders;
        profile.thirdStockIdleStreak = 0;
        return show(L"Reminder",
                    L"Don't forget your ^40ff40^Wedding Cakes!^oldclr^ Press ^40ff40^space or the right mouse "
                    L"button^oldclr^ to splash all visible people!",
                    IMAGE_TUT_WEDDING_CAKE);
    }
    if (profile.autoIdleStreak >= kIdleLevelsBeforeReminder && profile.autoReminders < kMaxReminders) {
        ++profile.autoReminders;
        profile.autoIdleStreak = 0;
        return show(L"Reminder",
                    L"Don't forget the Auto Shooter! Press and ^40ff40^hold down your left mouse button^oldclr^ to "
                    L"automatically splash every person that your scope touches",
                    IMAGE_TUT_AUTO_SHOOT);
    }
    return false;
}

// ---- bonus tutorials ----

void CakeBoard::OnBonusAppeared(Pickup* pickup)
{
    if (pickup == nullptr || tearingDown)
        return;
    PlayerProfile& profile = Profile();
    if (!profile.showTutorials)
        return;
    const TutorialPage page = BonusPage(pickup->GetKind());
    if (page.mark == MARK_NONE || profile.onceFlags[page.mark])
        return;
    ShowTutorial(kHelpDialogId, page.title, page.text, *page.picture, 0);
    profile.onceFlags[page.mark] = true;
}

// ---- the level's points ----

// ---- the level ends ----

// Computed from the profile as the level found it, before the stocks are copied back.
void CakeBoard::UpdateIdleStreaks()
{
    PlayerProfile& profile = Profile();
    const bool weddingIdle = profile.cakeStocks[kWeddingStock] > 0 && weddingCakesUsed == 0;
    profile.thirdStockIdleStreak = weddingIdle ? profile.thirdStockIdleStreak + 1 : 0;
    const int autoAtStart = profile.autoStocks[kAutoAimStock];
    const bool autoIdle = autoAtStart > 0 && autoAtStart - largeRapidTicks < kAutoShooterUseWorthNoting;
    profile.autoIdleStreak = autoIdle ? profile.autoIdleStreak + 1 : 0;
}

void CakeBoard::CopyStocksToProfile()
{
    PlayerProfile& profile = Profile();
    profile.tokens = tokens;
    profile.cakeStocks[kLargeStock] = largeCakes;
    profile.cakeStocks[kSuperStock] = superCakes;
    profile.cakeStocks[kWeddingStock] = weddingCakes;
    profile.autoStocks[kAutoAimStock] = largeRapidTicks;
    profile.autoStocks[kMultiAimStock] = superRapidTicks;
}

// The same level again after a lost replay, else the player's next level; the map when that is no cake
// level or its file is refused.
void CakeBoard::OpenNextBoard(bool replayAgain, int mapModeOtherwise)
{
    const int next = replayAgain ? level : Profile().completedLevels;
    CakeBoard* const board =
        GameApp::GetGameOfLevel(next) == kCakeGame ? Open(app, replayAgain, next, false, 0) : nullptr;
    if (board == nullptr) {
        ShowNextMap(mapModeOtherwise);
        return;
    }
    app->cakeBoard = board;
    ShowNextScreen(board);
}

void CakeBoard::ForgetBoardSlot()
{
    if (app->cakeBoard == this)
        app->cakeBoard = nullptr;
}

}  // namespace Vorn
