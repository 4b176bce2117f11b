// The cake board's input: the pause counter and the grace after a resume, the Menu button and the
// in-game menu, the press that knocks on a hatch or throws a cake, the wedding cake, the help behind
// the frame's icons, and the aim that runs every frame with the automatic throws of the shooters.

#include <algorithm>

#include "engine/util/CRand.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/InGameMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TutorialDialog.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AimLook.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/FrameHelp.h"
#include "game/kit/Pickup.h"
#include "game/kit/PickupUnderAim.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// Both ShooterRunning and UpdateAim compare with a strict greater-than, so the shooters fire from
// the 21st tick of holding the button.
constexpr int kHeldFireAfter = 20;
// Frame help is offered only while the current area number is 2 or lower.
constexpr int kLastHelpArea = 2;
// The two values are bits in the profile's count of showings. A help is shown again for as long as
// the kHelpShownTwice bit is clear.
constexpr int kHelpShownOnce = 4;
constexpr int kHelpShownTwice = 8;
constexpr float kAutoShooterStep = 0.06f;
constexpr float kSuperShooterStep = 0.1f;

// A frame help shown twice at most: the box of its icon on the frame (edges included), the profile's
// flags that count its showings, and its page.
struct TwiceShownHelp {
    int left, right, top, bottom;
    // A pointer to a member lets one loop in ShowFrameHelp read and update whichever profile field
    // belongs to the help it found.
    int PlayerProfile::*shown;
    TutorialPage page;
};

// The two boxes do not overlap: x 166 to 328 by y 496 to 589, and x 350 to 440 by y 477 to 557.
// Their order therefore changes nothing.
const TwiceShownHelp kTwiceShownHelps[] = {
    {166, 328, 496, 589, &PlayerProfile::helpSeenA,
     {MARK_NONE, L"Cakes", &IMAGE_TUT_CAKE_IF,
      L"You can get ^40ff40^bigger cakes^oldclr^ by picking up different powerups.\n\nThe biggest cakes "
      L"are ^40ff40^automatically selected^oldclr^ for you.",
      7}},
    {350, 440, 477, 557, &PlayerProfile::helpSeenB,
     {MARK_NONE, L"Wedding Cakes", &IMAGE_TUT_WEDDING_CAKE,
      L"Collect tokens to win ^40ff40^wedding cakes^oldclr^ in the rezuzodu rerezo contest. Press "
      L"^40ff40^space or your right mouse button^oldclr^ to splash all visible people!",
      0}},
};

// The aim's scope (1 normal, 2 large, 3 super) of a cake size.
int ScopeOf(int size)
{
    // Any size other than super or large maps to scope 1, and that includes the wedding cake.
    if (size == kSuperCakeSize)
        return 3;
    return size == kLargeCakeSize ? 2 : 1;
}

}  // namespace

// ---- pause and resume ----

// ---- hover ----

// ---- presses ----

int CakeBoard::NextCakeSize() const
{
    // Super cakes take priority over large, and large over normal. UpdateHudCounters and
    // SetAimCursor use the same order, so the selector, the cursor and the cake actually thrown
    // always agree.
    if (superCakes > 0)
        return kSuperCakeSize;
    return largeCakes > 0 ? kLargeCakeSize : kNormalCakeSize;
}

void CakeBoard::MouseButtonDown(int x, int y, int button, int clickCount)
{
    // The base handler runs before the pause check, so the widget's own bookkeeping still happens
    // while the game is paused.
    Widget::MouseButtonDown(x, y, button, clickCount);
    if (IsPaused())
        return;
    // The right button goes straight to the wedding cake, which makes its own overlay checks. It
    // neither sets mouseHeld nor restarts heldTicks.
    if (button == BUTTON_RIGHT) {
        ThrowWeddingCake();
        return;
    }
    // Holding starts counting before any overlay has a say, so a press that an overlay swallows
    // still builds up heldTicks.
    mouseHeld = true;
    heldTicks = 0;
    // While a trophy notice is up, the press ends here unless HandleClick returns true.
    if (trophyNotice.active && !trophyNotice.HandleClick())
        return;
    bool overlay = false;
    // The first press starts the ready banner fading. It counts as an overlay press only while the
    // banner is still active after FadeAway.
    if (readyBanner.active) {
        readyBanner.FadeAway();
        overlay = readyBanner.active;
    }
    if (result.active || timesUpSign.active || timesUpSign.done)
        overlay = true;
    if (OverlayTakesPress(overlay))
        return;
    if (!readyBanner.done)
        return;
    // A floor pickup under the aim is collected in place of a throw, and ticksSinceHit is reset
    // just as it is for a hit.
    if (CollectFloorPickupUnderAim(pickups)) {
        ticksSinceHit = 0;
        return;
    }
    // Once no people are scheduled or on the wall, presses do nothing at all; this also blocks the
    // frame help below.
    if (schedule.empty() && activePeepers <= 0)
        return;
    if (y > kFrameTopY) {
        ShowFrameHelp(x, y);
        return;
    }
    if (hoveredButton != nullptr) {
        pressedButton = hoveredButton;
        PlaySound(SOUND_BUTTON);
        return;
    }
    // Converts the screen x to wall coordinates. For example, a press at x 100 with scrollX 350
    // lands on wall x 450.
    const int wallX = x + static_cast<int>(scrollX);
    for (Hatch* hatch : hatches) {
        // The first hatch that takes the knock ends the press, so no cake is thrown.
        if (hatch->Knock(wallX, y)) {
            ticksSinceHit = 0;
            return;
        }
    }

    ++cakesThrown;
    const int size = NextCakeSize();
    CakeSmash* const cake = new CakeSmash(wallX, y, size, nullptr, aimOnWallTop);
    cake->progressStep = CakeThrowStep(size);
    cakes.push_back(cake);
    // NextCakeSize picks a size only while its stock is above zero, so neither decrement can take
    // a stock below zero.
    if (size == kSuperCakeSize)
        --superCakes;
    else if (size == kLargeCakeSize)
        --largeCakes;
    // The cake carries no person, so hits are settled right here against every person at the
    // point. Two overlapping people can both be splashed by one cake.
    for (Hatch* hatch : hatches) {
        Peeper* const person = hatch->peeper;
        if (person != nullptr && person->TakeHit(wallX, y, size))
            person->AddSplashes(1);
    }
}

void CakeBoard::MouseButtonUp(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonUp(x, y, button, clickCount);
    // The hold is cleared before the pause check, so a hold never carries across a pause.
    mouseHeld = false;
    heldTicks = 0;
    if (IsPaused())
        return;
    ReleasePressedButton(kMenuButtonId, kMenuDialogId);
}

// ---- frame help ----

void CakeBoard::ShowFrameHelp(int x, int y)
{
    // The endless game never shows frame help.
    if (endless || app->GetCurrentArea() > kLastHelpArea)
        return;
    PlayerProfile& profile = Profile();
    // The first box that contains the press ends the search, even when its help is used up, so the
    // auto-shoot boxes are not tried after it.
    for (const TwiceShownHelp& help : kTwiceShownHelps) {
        if (!FrameHelp::InBox(x, y, help.left, help.right, help.top, help.bottom))
            continue;
        int& shown = profile.*help.shown;
        if ((shown & kHelpShownTwice) == 0) {
            ShowTutorial(kHelpDialogId, help.page);
            FrameHelp::TakeTwiceShown(shown, kHelpShownOnce, kHelpShownTwice);
        }
        return;
    }
    // The boxes start at x 454 and 563, the same x values that DrawFrameCounters passes to
    // DrawAimIcons.
    if (FrameHelp::InBox(x, y, 454, 493, 534, 591) || FrameHelp::InBox(x, y, 563, 602, 534, 591)) {
        // helpCount counts the showings of the auto-shoot help until it reaches
        // kAutoShootShowings.
        if (profile.helpCount >= FrameHelp::kAutoShootShowings)
            return;
        ShowTutorial(kHelpDialogId, FrameHelp::kAutoShootHelp);
        ++profile.helpCount;
    }
}

// ---- wedding cake ----

void CakeBoard::ThrowWeddingCake()
{
    // No wedding cake can be thrown during the cooldown, without stock, or while any banner,
    // result, notice or time's-up sign is up.
    if (weddingCakeCooldown > 0 || weddingCakes <= 0 || readyBanner.active || result.active || trophyNotice.active ||
        timesUpSign.active || timesUpSign.done)
        return;
    ++weddingCakesUsed;
    --weddingCakes;
    // The cake is placed at the middle of the view, (400, 300), converted to wall x. It carries no
    // person.
    cakes.push_back(new CakeSmash(400 + static_cast<int>(scrollX), 300, kWeddingCakeSize, nullptr, true));
    for (Hatch* hatch : hatches) {
        // Every person flagged as a manager is sent into hiding.
        if (hatch->peeper != nullptr && hatch->peeper->isManager)
            hatch->peeper->StartHiding(true);
    }
    // The cooldown starts from its full value; this file never counts it down.
    weddingCakeCooldown = kWeddingCakeCooldown;
}

// ---- the aim ----

bool CakeBoard::ShooterRunning(int kind) const { return rapidFireKind == kind && heldTicks > kHeldFireAfter; }

int CakeBoard::AimSize() const
{
    // While a shooter is firing, the aim uses that shooter's size whatever cakes are in stock.
    if (ShooterRunning(2))
        return kSuperCakeSize;
    if (ShooterRunning(1))
        return kLargeCakeSize;
    return NextCakeSize();
}

void CakeBoard::UpdateAim()
{
    // Falls back to the board's own mouse position when there is no widget manager.
    const int lastX = app->widgetManager != nullptr ? app->widgetManager->lastMouseX : mouseX;
    const int lastY = app->widgetManager != nullptr ? app->widgetManager->lastMouseY : mouseY;
    aimX = lastX + static_cast<int>(scrollX);
    aimY = lastY;
    const int size = AimSize();
    const int scope = ScopeOf(size);

    bool pickupExact = false;
    pickupUnderAim = PickupUnderAim(pickups, aimX, aimY, scope, &pickupExact);

    bool overDoor = false;
    bool onManager = false;
    Peeper* aimed = nullptr;
    // Every hatch is checked. When several people are under the aim, the last one in hatch order
    // becomes aimedPeeper, and onManager is set if any of them is a manager.
    for (Hatch* hatch : hatches) {
        if (hatch->IsKnockable(aimX, aimY))
            overDoor = true;
        Peeper* const person = hatch->peeper;
        if (person == nullptr)
            continue;
        // The highlight is rewritten for every person on every frame, which clears the highlights
        // of people the aim has left.
        person->highlighted = person->HitTest(aimX, aimY, size, false);
        if (person->highlighted) {
            aimed = person;
            if (person->isManager)
                onManager = true;
        }
    }
    aimedPeeper = aimed;

    aimOnWallTop = false;
    // AddWallTop lays the tops left to right with no gaps, so the loop can stop at the first top
    // that starts to the right of the aim.
    for (const WallTop* top : wallTops) {
        if (top->x > aimX)
            break;
        if (top->HitTest(aimX, aimY))
            aimOnWallTop = true;
    }

    int glowAlpha = 128;
    if (mouseHeld)
        ++heldTicks;
    // Each frame of firing throws at most one cake and spends one tick of shooter time. While
    // firing, the cursor glows at 255 instead of 128.
    if (heldTicks > kHeldFireAfter && (rapidFireKind == 1 || (rapidFireKind == 2 && mouseHeld))) {
        glowAlpha = 255;
        ThrowAutomaticCake(size);
        RunShooterTime();
    }
    SetAimCursor(glowAlpha, overDoor, onManager, pickupExact);
}

// One cake at the person under the aim, unless enough are already on their way to it.
void CakeBoard::ThrowAutomaticCake(int size)
{
    Peeper* const person = aimedPeeper;
    if (person == nullptr || person->hitsLeft <= 0)
        return;
    // Counts the cakes already tied to this person. With hitsLeft at 3 and one cake in flight
    // another is thrown; with three in flight none is.
    const int inFlight = static_cast<int>(
        std::count_if(cakes.begin(), cakes.end(), [person](CakeSmash* cake) { return cake->GetPeeper() == person; }));
    if (inFlight >= person->hitsLeft)
        return;
    const Hatch* const hatch = person->hatch;
    // Aims at the hatch centre, 32 pixels higher, or at the person's own centre when the person
    // has no hatch.
    const int x = hatch != nullptr ? hatch->GetCentreX() : static_cast<int>(person->GetCentreX());
    const int y = hatch != nullptr ? hatch->GetCentreY() - 32 : static_cast<int>(person->GetCentreY());
    CakeSmash* const cake = new CakeSmash(x, y, size, person, true);
    cake->progressStep = rapidFireKind == 1 ? kAutoShooterStep : kSuperShooterStep;
    cakes.push_back(cake);
    ++cakesThrown;
    // The hit is settled at once at the person's centre, so an automatic throw never misses the
    // person it was aimed at.
    if (person->TakeHit(static_cast<int>(person->GetCentreX()), static_cast<int>(person->GetCentreY()), size))
        person->AddSplashes(1);
}

// The super shooter's time is spent first; when it runs out the auto shooter takes over.
void CakeBoard::RunShooterTime()
{
    // Super ticks are spent whenever any remain. When they run out, the mode falls back to 1 if
    // auto ticks remain, otherwise to 0. For example, super 1 and large 50 leave super 0 and mode
    // 1 after one tick.
    if (superRapidTicks > 0) {
        if (--superRapidTicks == 0)
            rapidFireKind = largeRapidTicks > 0 ? 1 : 0;
    } else if (largeRapidTicks > 0) {
        if (--largeRapidTicks == 0)
            rapidFireKind = 0;
    }
}

void CakeBoard::SetAimCursor(int glowAlpha, bool overDoor, bool onManager, bool pickupExact)
{
    const int running = ShooterRunning(2) ? 2 : (ShooterRunning(1) ? 1 : 0);
    // The gauge shows the running shooter's remaining ticks, and the last argument is the stock
    // index that the selector uses.
    const AimLook look = ChooseAimLook(running, running == 2 ? superRapidTicks : largeRapidTicks,
                                       superCakes > 0 ? 2 : (largeCakes > 0 ? 1 : 0));
    int cel = 0;
    // A door or an exact pickup wins the cursor. A person otherwise takes it, and pickupUnderAim
    // is cleared so that an inexact pickup gives way to the person.
    if (overDoor || pickupExact) {
        cel = 3;
    } else if (aimedPeeper != nullptr) {
        cel = onManager ? 2 : 1;
        pickupUnderAim = nullptr;
    } else if (pickupUnderAim != nullptr) {
        cel = 3;
    }
    // The cursor's hot spot is set to the middle of the cel.
    if (app->cursor != nullptr)
        app->cursor->SetCursor(look.image, cel, BoardSupport::CelWidth(look.image) / 2,
                               BoardSupport::CelHeight(look.image) / 2, false, look.gauge, look.gaugeCel, glowAlpha);
}

}  // namespace Vorn
