// What the circus board brings to the flow the board base runs: its level-start tutorials, its
// endless-game, won-stock and reminder pop-ups, the tutorial of its own glove bonus, the stocks it
// keeps for the profile, and which board follows it.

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
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "game/kit/BoardSlot.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

namespace {

// Each entry pairs a level number with the page shown when that level starts; the flag is the
// profile's once-only mark, and the ^...^ spans in the text are colour markup.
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

// The won pages run large gloves, golden gloves, power punch, then auto shoot; the board's own
// bonus page belongs to the large-gloves pickup and shares the large-gloves won page's flag.
const BoardTutorials kTutorials{
    .stockRow = 2,
    .levels = kLevelTutorials,
    .endless = {CircusBoard::kEndlessFlag, L"Zuziz Udeza", &IMAGE_TUT_CLOWN_PUNCHING,
        L"Punch as many clowns as you\ncan! For every clown that\ngets away ^40ff40^you lose a "
        L"life.^oldclr^\n\nYou'll get an ^40ff40^extra life^oldclr^ by picking up 100 tokens."},
    .won = {{CircusBoard::kLargeGlovesFlag, L"Large Gloves", &IMAGE_TUT_LARGE_GLOVES,
            L"Congratulations, you've won some ^40ff40^Large Gloves!^oldclr^ They're faster and make it "
            L"^40ff40^easier to hit targets.^oldclr^"},
            {CircusBoard::kGoldenGlovesFlag, L"Golden Gloves", &IMAGE_TUT_GOLDEN_GLOVES,
            L"Congratulations, you've won some ^40ff40^Golden Gloves!^oldclr^ Your punch is ^40ff40^super "
            L"sized^oldclr^ until you run out of gloves."},
            {CircusBoard::kPowerPunchFlag, L"Power Punch", &IMAGE_TUT_POWER_PUNCH,
            L"Congratulations, you've won some ^40ff40^Power Punches!^oldclr^ Press ^40ff40^space or your right "
            L"mouse button^oldclr^ to punch all visible clowns!"},
            {CircusBoard::kAutoShootFlag, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT,
            L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
            L"Every clown that your aim touches will then ^40ff40^automatically be "
            L"punched.^oldclr^"}},
    .shootersLaterText = L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
        L"Every clown that\nyour scope touches will then ^40ff40^automatically be "
        L"punched.^oldclr^",
    .thirdStockReminder = {MARK_NONE, L"Reminder", &IMAGE_TUT_POWER_PUNCH,
        L"Don't forget your ^40ff40^Power Punches!^oldclr^ Press ^40ff40^space or the right mouse "
        L"button^oldclr^ to punch all visible clowns!"},
    .shootersReminder = {MARK_NONE, L"Reminder", &IMAGE_TUT_AUTO_SHOOT,
        L"Don't forget the Auto Shooter! Press and ^40ff40^hold down your left mouse button^oldclr^ to "
        L"automatically punch every clown that your scope touches."},
    .ownBonusKind = PICKUP_LARGE_GLOVES,
    .ownBonus = {CircusBoard::kLargeGlovesFlag, L"Large Gloves", &IMAGE_TUT_LARGE_GLOVES,
        L"By picking up this bonus you'll get 10 punches with the ^40ff40^Large Gloves.^oldclr^ It "
        L"^40ff40^increases your aim size^oldclr^ and makes your punches faster."},
};

}  // namespace

// Returns the file's static table, so the reference stays valid for as long as the program runs.
const BoardTutorials& CircusBoard::Tutorials() const { return kTutorials; }

// ---- the manager punched ----

void CircusBoard::OnManagerPunched()
{
    // Nothing is done while the board is being torn down.
    if (tearingDown)
        return;
    // In the endless game, punching the manager costs the same as a penalty. In a level, every
    // prop's clown is told to end its stay instead, which scares all the clowns off at once.
    if (endless) {
        TakePenalty();
        return;
    }
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->target != nullptr)
            obstacle->target->EndStay();
    }
}

// ---- the level ends ----

MainBoard::StockCounts CircusBoard::StocksLeft() const
{
    // The first three counts follow the profile's stock indexes: large gloves 0, golden gloves 1,
    // power punches 2. The shooters' remaining ticks follow them.
    return {{largeGloves, goldenGloves, powerPunches}, autoShooterTicks, superShooterTicks};
}

// Power punches are the third stock, so their use count is returned here.
int CircusBoard::ThirdStockUsed() const { return powerPunchesUsed; }

// A circus board only for a circus level.
MainBoard* CircusBoard::OpenFollowingBoard(bool replay, int next)
{
    // A following level of another game gets null from this board.
    if (GameApp::GetGameOfLevel(next) != kCircusGame)
        return nullptr;
    // The board is opened as a normal, non-endless level, and Open's result goes straight to Keep,
    // null included.
    return BoardSlot::Keep<&GameApp::circusBoard>(app, Open(app, replay, next, false, 0));
}

// Clears the app's circus board slot for this board.
void CircusBoard::ForgetBoardSlot() { BoardSlot::Forget<&GameApp::circusBoard>(app, this); }

}  // namespace Vorn
