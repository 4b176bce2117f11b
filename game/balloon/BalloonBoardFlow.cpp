// What the balloon board brings to the flow the board base runs: its level-start tutorials, its
// endless-game, won-stock and reminder pop-ups, the tutorial of its own blowpipe bonus, the stocks it
// keeps for the profile, and which board follows it.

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
    // These values number once-only marks kept in the player profile, so renumbering one makes the
    // board read and set a different stored mark.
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

// This is the second page of the first level tutorial below. The caret codes in it are text markup
// for the tutorial dialog, not visible text.
const wchar_t* const kProgressPage =
    L"Every time you hit a balloon,\nthe ^40ff40^target on the progress bar^oldclr^ moves forward. Every miss\nmoves "
    L"it backwards.\n\nWhen it enters the green zone, you've reached ^40ff40^the level goal.^oldclr^";

// Each entry pairs a number with a once-only tutorial page. The entries are not sorted by that
// number. Only the first entry carries a second picture and page, the progress-bar explanation.
const LevelTutorial kLevelTutorials[] = {
    {0,
     {MARK_BALLOON_POPPING, L"Balloon Popping", &IMAGE_TUT_BALLOON_POPPING,
      L"Your mission is to ^40ff40^pop as many balloons as possible.^oldclr^ Aim at a balloon and ^40ff40^click to "
      L"shoot a pea^oldclr^ with your blowpipe!", 0, &IMAGE_TUT_PROGRESS, kProgressPage}},
    {1,
     {MARK_STILT_WALKER, L"Stilt Walker", &IMAGE_TUT_STILT_WALKER,
      L"Watch out for these ^40ff40^brats!^oldclr^ They love to ^40ff40^stand in the way^oldclr^ between you and "
      L"the balloons.", -12}},
    {5,
     {MARK_UNICYCLIST, L"Unicyclist", &IMAGE_TUT_UNICYCLIST,
      L"These entertainers sure know what they're doing! But watch out, ^40ff40^they'll jump^oldclr^ to prevent you "
      L"from shooting down balloons.", -12}},
    {3,
     {MARK_STAR_BALLOON, L"Star Balloon", &IMAGE_TUT_STAR_BALLOON,
      L"These star shaped balloon are thick. You'll have to shoot them with ^40ff40^two peas.^oldclr^ One pea will "
      L"only puncture them and make them ^40ff40^fly away!^oldclr^"}},
    {7,
     {MARK_MAD_EYE_BALLOON, L"Mad Eye Balloon", &IMAGE_TUT_MAD_EYE_BALLOON,
      L"These balloons are as thick as the star shaped ones. Shoot them down ^40ff40^quickly with two peas^oldclr^ "
      L"or they'll ^40ff40^fly away!^oldclr^"}},
    {36,
     {MARK_DOG_BALLOON, L"Dog Balloon", &IMAGE_TUT_DOG_BALLOON,
      L"These twisted balloons must be shot ^40ff40^three times.^oldclr^ Hit each different colored part once!"}},
    {2,
     {MARK_LOLLIPOP_GIRL_BALLOONS, L"Lollipop Girl", &IMAGE_TUT_LOLLIPOP_GIRL,
      L"Watch out! This foolish girl ^40ff40^releases one balloon^oldclr^ each time she takes a lick on her "
      L"lollipop."}},
    {32,
     {MARK_CANDY_FLOSS_BOY, L"Candy Floss Boy", &IMAGE_TUT_CANDY_FLOSS_BOY,
      L"This hungry kid ^40ff40^releases a balloon^oldclr^ every time he takes a bite of his candy floss."}},
};


// The three won-stock pages are listed long, brilliant, battery. This is the same order in which
// StocksLeft reports the blowpipe stocks, followed by the auto-shoot page. The two reminders use
// MARK_NONE, so no profile mark limits them to one showing. The third-stock reminder is the
// battery one, matching ThirdStockUsed.
const BoardTutorials kTutorials{
    .stockRow = 0,
    .levels = kLevelTutorials,
    .endless = {MARK_BALLOON_ENDLESS, L"Zuziz Udeza", &IMAGE_TUT_BALLOON_POPPING,
        L"Shoot as many balloons as possible! You ^40ff40^lose one life^oldclr^ for every bunch of balloons "
        L"that hasn't been completely popped.",
        0, &IMAGE_TUT_TOKENS,
        L"Remember to pick up all the tokens that you see! For every 100 you collect, you get ^40ff40^an extra "
        L"life.^oldclr^"},
    .won = {{MARK_LONG_BLOWPIPE, L"Long Blowpipe", &IMAGE_TUT_LONG_BLOWPIPE,
            L"Congratulations, you've won some ^40ff40^Long Blowpipe shots!^oldclr^ These make targets "
            L"^40ff40^easier to hit^oldclr^ and make your peas fly faster."},
            {MARK_BRILLIANT_BLOWPIPE, L"Brilliant Blowpipe", &IMAGE_TUT_BRILLIANT_BLOWPIPE,
            L"Congratulations, you've won some ^40ff40^Brilliant Blowpipe shots!^oldclr^ Your target scope is "
            L"^40ff40^super sized^oldclr^ until you run out of peas."},
            {MARK_BLOWPIPE_BATTERY, L"Blowpipe Battery", &IMAGE_TUT_BLOWPIPE_BATTERY,
            L"Congratulations, you've won some ^40ff40^Blowpipe Battery shots!^oldclr^ Press ^40ff40^space or "
            L"your right mouse button^oldclr^ to shoot down all visible balloons!"},
            {MARK_AUTO_SHOOT, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT,
            L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
            L"Every balloon that your aim touches will then ^40ff40^automatically be shot.^oldclr^"}},
    .shootersLaterText = L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
        L"Every balloon that your scope touches will then ^40ff40^automatically be "
        L"shot.^oldclr^",
    .thirdStockReminder = {MARK_NONE, L"Reminder", &IMAGE_TUT_BLOWPIPE_BATTERY,
        L"Don't forget your ^40ff40^Blowpipe Battery shots!^oldclr^ Press ^40ff40^space or your right mouse "
        L"button^oldclr^ to shoot down all visible balloons!"},
    .shootersReminder = {MARK_NONE, L"Reminder", &IMAGE_TUT_AUTO_SHOOT,
        L"Don't forget the Auto Shooter! Press and ^40ff40^hold down your left mouse button^oldclr^ to "
        L"automatically shoot every balloon that your scope touches."},
    .ownBonusKind = PICKUP_LONG_BLOWPIPE,
    .ownBonus = {MARK_LONG_BLOWPIPE, L"Long Blowpipe", &IMAGE_TUT_LONG_BLOWPIPE,
        L"By picking up this bonus you'll get ^40ff40^10 Long Blowpipe shots^oldclr^. These make targets "
        L"^40ff40^easier to hit^oldclr^ and make your peas fly faster."},
};

}  // namespace

// The board base reads all of its tutorial texts from this one static table, so edits here change
// what every balloon board shows.
const BoardTutorials& BalloonBoard::Tutorials() const { return kTutorials; }

// ---- the level ends ----

MainBoard::StockCounts BalloonBoard::StocksLeft() const
{
    // The first group holds the three blowpipe stocks in profile order (long, brilliant, battery).
    // The auto-aim and multi-aim counts follow as separate values.
    return {{longBlowpipes, brilliantBlowpipes, batteries}, autoAims, multiAims};
}

// The battery is this board's third stock. The count grows once per volley that produced at least
// one shot in FireBatteryVolley, not once per balloon hit.
int BalloonBoard::ThirdStockUsed() const { return batteryVolleys; }

MainBoard* BalloonBoard::OpenFollowingBoard(bool replay, int next)
{
    // The next board is opened with a zero last argument and false. The app's balloon slot is
    // replaced only when Open succeeds, so a null result leaves the current pointer in place and
    // is passed back to the caller.
    BalloonBoard* const board = Open(app, replay, next, false, 0);
    if (board != nullptr)
        app->balloonBoard = board;
    return board;
}

void BalloonBoard::ForgetBoardSlot()
{
    // The slot is cleared only if it still names this board. A board torn down after a following
    // board has registered itself therefore cannot erase the new board's pointer.
    if (app->balloonBoard == this)
        app->balloonBoard = nullptr;
}

}  // namespace Vorn
