// What the cake board brings to the flow the board base runs: its level-start tutorials, its
// endless-game, won-stock and reminder pop-ups, the tutorial of its own cake bonus, the stocks it
// keeps for the profile, and which board follows it.

#include "engine/sound/MusicInterface.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/cake/CakeBoard.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardSlot.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

namespace {

// Once-only marks of the profile that only the cake board uses.
enum CakeMark : int {
    // Each value is the number of a once-only mark in the profile, handed to the tutorial pages
    // below. The numbers are not consecutive (they skip 18 to 28 and 32 to 38), so a new mark's
    // number has to be checked against the rest of the profile's marks.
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

// Each entry pairs a level number with the page shown when that level starts. The entries are not
// in level order (14 comes before 11, and 47 before 45), so nothing reading this table may assume
// it is sorted.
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

// The four won-stock pages run large cakes, super cakes, wedding cakes, then auto shoot; the last
// uses MARK_AUTO_SHOOT, which this file's enum does not declare. Both reminders carry MARK_NONE,
// so no once-only mark is tied to them. The own-bonus page shares MARK_LARGE_CAKES with the first
// won page.
const BoardTutorials kTutorials{
    .stockRow = 1,
    .levels = kLevelTutorials,
    .endless = {MARK_CAKE_ENDLESS, L"Zuziz Udeza", &IMAGE_TUT_CAKE_THROWING,
        L"Splash as many people as you can! For every person that gets away unsplashed ^40ff40^you will "
        L"lose a life.^oldclr^\n\nEarn an ^40ff40^extra life^oldclr^ by picking up 100 tokens."},
    .won = {{MARK_LARGE_CAKES, L"Large Cakes", &IMAGE_TUT_LARGE_CAKE,
            L"Congratulations, you've won some ^40ff40^Large Cakes!^oldclr^ They're faster and make targets "
            L"^40ff40^easier to hit.^oldclr^"},
            {MARK_SUPER_CAKES, L"Super Cakes", &IMAGE_TUT_SUPER_CAKE,
            L"Congratulations, you've won some ^40ff40^Super Cakes!^oldclr^ Your target scope is ^40ff40^super "
            L"sized^oldclr^ until you run out of cakes."},
            {MARK_WEDDING_CAKE, L"Wedding Cake", &IMAGE_TUT_WEDDING_CAKE,
            L"Congratulations, you've won some ^40ff40^Wedding Cakes!^oldclr^ Press ^40ff40^space or the right "
            L"mouse button^oldclr^ to splash all visible people!"},
            {MARK_AUTO_SHOOT, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT,
            L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
            L"Every person that your aim touches will then ^40ff40^automatically be splashed.^oldclr^"}},
    .shootersLaterText = L"Press and ^40ff40^hold down your left mouse button^oldclr^ to use the Auto Shooter! "
        L"Every person that\nyour scope touches will then ^40ff40^automatically be "
        L"splashed.^oldclr^",
    .thirdStockReminder = {MARK_NONE, L"Reminder", &IMAGE_TUT_WEDDING_CAKE,
        L"Don't forget your ^40ff40^Wedding Cakes!^oldclr^ Press ^40ff40^space or the right mouse "
        L"button^oldclr^ to splash all visible people!"},
    .shootersReminder = {MARK_NONE, L"Reminder", &IMAGE_TUT_AUTO_SHOOT,
        L"Don't forget the Auto Shooter! Press and ^40ff40^hold down your left mouse button^oldclr^ to "
        L"automatically splash every person that your scope touches"},
    .ownBonusKind = PICKUP_LARGE_CAKES,
    .ownBonus = {MARK_LARGE_CAKES, L"Large Cakes", &IMAGE_TUT_LARGE_CAKE,
        L"By picking up this bonus you'll get 10 ^40ff40^Large Cakes.^oldclr^ They make targets "
        L"^40ff40^easier to hit^oldclr^ and fly faster."},
};

}  // namespace

// Hands back a reference to the file-scope constant, so the caller can keep it for as long as the
// program runs.
const BoardTutorials& CakeBoard::Tutorials() const { return kTutorials; }

// ---- the level ends ----

MainBoard::StockCounts CakeBoard::StocksLeft() const
{
    // The three stocks come in the order large, super, wedding, followed by the auto-aim ticks and
    // then the multi-aim ticks. SetUpLevel reads the two tick counts back from
    // autoStocks[kAutoAimStock] and autoStocks[kMultiAimStock], so the two orders have to agree.
    return {{largeCakes, superCakes, weddingCakes}, largeRapidTicks, superRapidTicks};
}

// ThrowWeddingCake raises this count once for each wedding cake thrown, and ResetLevelState does
// not clear it.
int CakeBoard::ThirdStockUsed() const { return weddingCakesUsed; }

// A cake board only for a cake level.
MainBoard* CakeBoard::OpenFollowingBoard(bool replay, int next)
{
    // A null result tells the caller that this board cannot host the next level because that level
    // belongs to another game.
    if (GameApp::GetGameOfLevel(next) != kCakeGame)
        return nullptr;
    // Keep stores the new board in the app's cakeBoard slot and hands it back. The replay flag and
    // the next level pass straight through to Open.
    return BoardSlot::Keep<&GameApp::cakeBoard>(app, Open(app, replay, next, false, 0));
}

// Clears the app's cakeBoard slot when it holds this board.
void CakeBoard::ForgetBoardSlot() { BoardSlot::Forget<&GameApp::cakeBoard>(app, this); }

}  // namespace Vorn
