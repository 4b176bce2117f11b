// The balloon board's listeners: what happens when one of its dialogs closes (the chain of won-shots
// pop-ups, leaving from the in-game menu), when the opening wipe has finished (the level-start tutorial,
// reminders or the Ready sign), when a bonus first appears, and when the closing wipe has covered the
// screen (the level's bookkeeping and the next screen).

#include "engine/sound/MusicInterface.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

// Once-only marks of the profile that only the balloon board uses.
enum BalloonMark : int {
    MARK_BALLOON_POPPING = 1,
    MARK_STILT_WALKER = 2,
    MARK_UNICYCLIST = 3,
    MARK_STAR_BALLOON = 4,
    MARK_MAD_EYE_BALLOON = 5,
    MARK_DOG_BALLOON = 6,
    MARK_LOLLIPOP_GIRL_BALLOONS = 7,
    MARK_CANDY_FLOSS_BOY = 8,
    MARK_LONG_BLOWPIPE = 26,
    MARK_BRILLIANT_BLOWPIPE = 27,
    MARK_BLOWPIPE_BATTERY = 28,
    MARK_BALLOON_ENDLESS = 38,
};

struct TutorialPage {
    int mark;  // MARK_NONE: none
    const wchar_t* title;
    Image** picture;
    int offset;
    const wchar_t* text;
};

struct LevelTutorial {
    int level;
    TutorialPage page;
};

const LevelTutorial kLevelTutorials[] = {
    {0,
     {MARK_BALLOON_POPPING, L"Balloon Popping", &IMAGE_TUT_BALLOON_POPPING, 0,
      L"Your mission is to ^40ff40^pop as many balloons as possible.^oldclr^ Aim at a balloon and ^40ff40^click to "
      L"shoot a pea^oldclr^ with your blowpipe!"}},
    {1,
     {MARK_STILT_WALKER, L"Stilt Walker", &IMAGE_TUT_STILT_WALKER, -12,
      L"Watch out for these ^40ff40^brats!^oldclr^ They love to ^40ff40^stand in the way^oldclr^ between you and "
      L"the balloons."}},
    {5,
     {MARK_UNICYCLIST, L"Unicyclist", &IMAGE_TUT_UNICYCLIST, -12,
      L"These entertainers sure know what they're doing! But watch out, ^40ff40^they'll jump^oldclr^ to prevent you "
      L"from shooting down balloons."}},
    {3,
     {MARK_STAR_BALLOON, L"Star Balloon", &IMAGE_TUT_STAR_BALLOON, 0,
      L"These star shaped balloon are thick. You'll have to shoot them with ^40ff40^two peas.^oldclr^ One pea will "
      L"only puncture them and make them ^40ff40^fly away!^oldclr^"}},
    {7,
     {MARK_MAD_EYE_BALLOON, L"Mad Eye Balloon", &IMAGE_TUT_MAD_EYE_BALLOON, 0,
      L"These balloons are as thick as the star shaped ones. Shoot them down ^40ff40^quickly with two peas^oldclr^ "
      L"or they'll ^40ff40^fly away!^oldclr^"}},
    {36,
     {MARK_DOG_BALLOON, L"Dog Balloon", &IMAGE_TUT_DOG_BALLOON, 0,
      L"These twisted balloons must be shot ^40ff40^three times.^oldclr^ Hit each different colored part once!"}},
    {2,
     {MARK_LOLLIPOP_GIRL_BALLOONS, L"Lollipop Girl", &IMAGE_TUT_LOLLIPOP_GIRL, 0,
      L"Watch out! This foolish girl ^40ff40^releases one balloon^oldclr^ each time she takes a lick on her "
      L"lollipop."}},
    {32,
     {MARK_CANDY_FLOSS_BOY, L"Candy Floss Boy", &IMAGE_TUT_CANDY_FLOSS_BOY, 0,
      L"This hungry kid ^40ff40^releases a balloon^oldclr^ every time he takes a bite of his candy floss."}},
};

const wchar_t* const kProgressPage =
    L"Every time you hit a balloon,\nthe ^40ff40^target on the progress bar^oldclr^ moves forward. Every miss\nmoves "
    L"it backwards.\n\nWhen it enters the green zone, you've reached ^40ff40^the level goal.^oldclr^";

// The won-shots pop-ups, in the order they are offered.
enum WonShots { WON_LONG = 0, WON_BRILLIANT, WON_BATTERY, WON_AUTO };

TutorialPage WonShotsPage(int which, bool atLevelStart)
{
    switch (which) {
    case WON_LONG:
        return {MARK_LONG_BLOWPIPE, L"Long Blowpipe", &IMAGE_TUT_LONG_BLOWPIPE, 0,
                L"Congratulations, you've won some ^40ff40^Long Blowpipe shots!^oldclr^ These make targets "
                L"^40ff40^easier to hit^oldclr^ and make your peas fly faster."};
    case WON_BRILLIANT:
        return {MARK_BRILLIANT_BLOWPIPE, L"Brilliant Blowpipe", &IMAGE_TUT_BRILLIANT_BLOWPIPE, 0,
                L"Congratulations, you've won some ^40ff40^Brilliant Blowpipe shots!^oldclr^ Your target scope is "
                L"^40ff40^super sized^oldclr^ until you run out of peas."};
    case WON_BATTERY:
        return {MARK_BLOWPIPE_BATTERY, L"Blowpipe Battery", &IMAGE_TUT_BLOWPIPE_BATTERY, 0,
                L"Congratulations, you've won some ^40ff40^Blowpipe Battery shots!^oldclr^ Press ^40ff40^space or "
                L"your right mouse button^oldclr^ to shoot down all visible balloons!"};
    default:
        return {MARK_AUTO_SHOOT, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT, 0,
                atLevelStart ? L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
                               L"Every balloon that your aim touches will then ^40ff40^automatically be shot.^oldclr^"
                             : L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
                               L"Every balloon that your scope touches will then ^40ff40^automatically be "
                               L"shot.^oldclr^"};
    }
}

bool PlayerHasWonShots(const PlayerProfile& profile, int which)
{
    switch (which) {
    case WON_LONG: return profile.balloonStocks[BalloonBoard::kLongStock] > 0;
    case WON_BRILLIANT: return profile.balloonStocks[BalloonBoard::kBrilliantStock] > 0;
    case WON_BATTERY: return profile.balloonStocks[BalloonBoard::kBatteryStock] > 0;
    default:
        return profile.autoStocks[BalloonBoard::kAutoAimStock] > 0 ||
               profile.autoStocks[BalloonBoard::kMultiAimStock] > 0;
    }
}

// The tutorial a bonus of that kind brings the first time it appears; flag 0 for none.
TutorialPage BonusPage(int kind)
{
    if (kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN)
        return {MARK_TOKENS, L"Tokens", &IMAGE_TUT_TOKENS, 0,
                L"You can pick up ^40ff40^tokens^oldclr^ by simply moving your aim over them. Visit ^40ff40^the "
                L"Rezuzodu Rerezo Tent^oldclr^ from the map when you've saved up a bunch, to spend them on a bonus "
                L"game."};
    if (kind == PICKUP_SLOT_MACHINE)
        return {MARK_SLOT_MACHINE, L"Slot Machine", &IMAGE_TUT_SLOT_MACHINE, 0,
                L"^40ff40^Slot machines^oldclr^ are filled with tokens. ^40ff40^Aim at one^oldclr^ and it'll burst "
                L"open. Then pick up the scattered ^40ff40^tokens^oldclr^ by moving your aim over them!"};
    if (kind == PICKUP_FAST_BONUS)
        return {MARK_SPEED_BLATZER, L"Speed Blatzer", &IMAGE_TUT_SPEED, 0,
                L"If you click on the ^40ff40^Speed Blatzer bonus^oldclr^ everything will speed up for some seconds. "
                L"During this period you'll ^40ff40^score double points!^oldclr^"};
    if (kind == PICKUP_LONG_BLOWPIPE)
        return {MARK_LONG_BLOWPIPE, L"Long Blowpipe", &IMAGE_TUT_LONG_BLOWPIPE, 0,
                L"By picking up this bonus you'll get ^40ff40^10 Long Blowpipe shots^oldclr^. These make targets "
                L"^40ff40^easier to hit^oldclr^ and make your peas fly faster."};
    if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET)
        return {MARK_TICKETS, L"Mini Game Tickets", &IMAGE_TUT_TICKETS, 0,
                L"Each ^40ff40^ticket^oldclr^ that you pick up lets you play a round of one of the ^40ff40^mini "
                L"games.^oldclr^ Visit the map and click on the mini games button to spend your tickets!"};
    return {MARK_NONE, L"", nullptr, 0, L""};
}

}  // namespace

// ---- dialogs ----

bool BalloonBoard::ShowNextWonStockPopup()
{
    PlayerProfile& profile = Profile();
    for (int which = WON_LONG; which <= WON_AUTO; ++which) {
        const TutorialPage page = WonShotsPage(which, false);
        if (!PlayerHasWonShots(profile, which) || profile.onceFlags[page.mark])
            continue;
        ShowTutorial(kLevelStartDialogId, page.title, page.text, *page.picture, page.offset, false, nullptr, L"");
        profile.onceFlags[page.mark] = true;
        RestorePlainCursor();
        return true;
    }
    return false;
}

// ---- the level starts ----

// Shows the level-start tutorial, won-shots pop-up or reminder that is due, if any; true when one is shown.
bool BalloonBoard::PrepareLevelStartDialog()
{
    PlayerProfile& profile = Profile();
    const bool tutorials = profile.showTutorials;
    const auto show = [&](const TutorialPage& page, bool continueButton, Image* secondPicture,
                          const std::wstring& secondText) {
        if (!tutorials)
            return false;
        ShowTutorial(kLevelStartDialogId, page.title, page.text, *page.picture, page.offset, continueButton,
                     secondPicture, secondText);
        return true;
    };
    if (endless) {
        if (profile.onceFlags[MARK_BALLOON_ENDLESS])
            return false;
        profile.onceFlags[MARK_BALLOON_ENDLESS] = true;
        const TutorialPage page{MARK_BALLOON_ENDLESS, L"Zuziz Udeza", &IMAGE_TUT_BALLOON_POPPING, 0,
                                L"Shoot as many balloons as possible! You ^40ff40^lose one life^oldclr^ for every "
                                L"bunch of balloons that hasn't been completely popped."};
        return show(page, true, IMAGE_TUT_TOKENS,
                    L"Remember to pick up all the tokens that you see! For every 100 you collect, you get "
                    L"^40ff40^an extra life.^oldclr^");
    }
    for (const LevelTutorial& tutorial : kLevelTutorials) {
        if (tutorial.level != level || profile.onceFlags[tutorial.page.mark])
            continue;
        profile.onceFlags[tutorial.page.mark] = true;
        if (tutorial.page.mark == MARK_BALLOON_POPPING)
            return show(tutorial.page, true, IMAGE_TUT_PROGRESS, kProgressPage);
        return show(tutorial.page, false, nullptr, L"");
    }
    for (int which = WON_LONG; which <= WON_AUTO; ++which) {
        const TutorialPage page = WonShotsPage(which, true);
        if (!PlayerHasWonShots(profile, which) || profile.onceFlags[page.mark])
            continue;
        profile.onceFlags[page.mark] = true;
        return show(page, false, nullptr, L"");
    }
    if (profile.thirdStockIdleStreak >= 3 && batteries > 0 && profile.thirdStockReminders < 2) {
        ++profile.thirdStockReminders;
        profile.thirdStockIdleStreak = 0;
        const TutorialPage page{MARK_NONE, L"Reminder", &IMAGE_TUT_BLOWPIPE_BATTERY, 0,
                                L"Don't forget your ^40ff40^Blowpipe Battery shots!^oldclr^ Press ^40ff40^space or "
                                L"your right mouse button^oldclr^ to shoot down all visible balloons!"};
        return show(page, false, nullptr, L"");
    }
    if (profile.autoIdleStreak >= 3 && profile.autoReminders < 2) {
        ++profile.autoReminders;
        profile.autoIdleStreak = 0;
        const TutorialPage page{MARK_NONE, L"Reminder", &IMAGE_TUT_AUTO_SHOOT, 0,
                                L"Don't forget the Auto Shooter! Press and ^40ff40^hold down your left mouse "
                                L"button^oldclr^ to automatically shoot every balloon that your scope touches."};
        return show(page, false, nullptr, L"");
    }
    return false;
}

// ---- bonus tutorials ----

void BalloonBoard::OnBonusAppeared(Pickup* pickup)
{
    if (pickup == nullptr || tearingDown)
        return;
    PlayerProfile& profile = Profile();
    if (!profile.showTutorials)
        return;
    const TutorialPage page = BonusPage(pickup->GetKind());
    if (page.mark == MARK_NONE || profile.onceFlags[page.mark])
        return;
    ShowTutorial(kHelpDialogId, page.title, page.text, *page.picture, page.offset, false, nullptr, L"");
    profile.onceFlags[page.mark] = true;
}

// ---- the level's points ----

// ---- the level ends ----

void BalloonBoard::UpdateIdleStreaks()
{
    PlayerProfile& profile = Profile();
    const bool volleyIdle = profile.balloonStocks[kBatteryStock] > 0 && batteryVolleys == 0;
    profile.thirdStockIdleStreak = volleyIdle ? profile.thirdStockIdleStreak + 1 : 0;
    const int autoAtStart = profile.autoStocks[kAutoAimStock];
    const bool autoIdle = autoAtStart > 0 && autoAtStart - autoAims < 25;
    profile.autoIdleStreak = autoIdle ? profile.autoIdleStreak + 1 : 0;
}

void BalloonBoard::CopyStocksToProfile()
{
    PlayerProfile& profile = Profile();
    profile.tokens = tokens;
    profile.balloonStocks[kLongStock] = longBlowpipes;
    profile.balloonStocks[kBrilliantStock] = brilliantBlowpipes;
    profile.balloonStocks[kBatteryStock] = batteries;
    profile.autoStocks[kAutoAimStock] = autoAims;
    profile.autoStocks[kMultiAimStock] = multiAims;
}

// The same level again after a lost replay, else the player's next level; the map when its file is refused.
void BalloonBoard::OpenNextBoard(bool replayAgain, int mapModeOtherwise)
{
    BalloonBoard* const next = Open(app, replayAgain, replayAgain ? level : Profile().completedLevels, false, 0);
    if (next == nullptr) {
        ShowNextMap(mapModeOtherwise);
        return;
    }
    app->balloonBoard = next;
    ShowNextScreen(next);
}

void BalloonBoard::ForgetBoardSlot()
{
    if (app->balloonBoard == this)
        app->balloonBoard = nullptr;
}

}  // namespace Vorn
