// The circus board's input: the pause counter and the grace after a resume, the menu button and the
// in-game menu, the click that throws a punch, the power punch, the help behind the interface strip,
// and the aim under the cursor with the held-button shooters.

#include <algorithm>

#include "engine/util/CRand.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/InGameMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TutorialDialog.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/CircusPunch.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "game/kit/AimLook.h"
#include "game/kit/AimPoint.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/FrameHelp.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"

namespace Vorn {

using BoardSupport::CelHeight;
using BoardSupport::CelWidth;
using BoardSupport::Play;

namespace {

// Held longer than this, the button fires the shooter.
constexpr int kShooterChargeTicks = 20;

// These match the codes of SetAimCursor, which takes -1 separately for a pickup under the aim.
enum AimResult { AIM_NOTHING = 0, AIM_CLOWN = 1, AIM_MANAGER = 2 };

// The pages of the strip's gloves and power punch spots, in that order, shown twice each (the
// shooters' spot shows the kit's auto-shoot page).
const TutorialPage kStripHelpPages[] = {
    {MARK_NONE, L"Gloves", &IMAGE_TUT_CIRCUS_IF,
     L"You can get ^40ff40^bigger gloves^oldclr^ by picking up different powerups.\n\nThe biggest "
     L"gloves are ^40ff40^automatically selected^oldclr^ for you.",
     5},
    {MARK_NONE, L"Power Punches", &IMAGE_TUT_POWER_PUNCH,
     L"Collect tokens to win ^40ff40^power punches^oldclr^ in the rezuzodu rerezo contest. Press "
     L"^40ff40^space or your right mouse button^oldclr^ to punch all visible clowns!"},
};

}  // namespace

// ---- pause and resume ----

// ---- hover ----

// ---- presses ----

void CircusBoard::MouseButtonDown(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonDown(x, y, button, clickCount);
    if (IsPaused())
        return;
    // The right button only fires a power punch. It returns before mouseHeld is set, so it never
    // charges the shooters.
    if (button == BUTTON_RIGHT) {
        PowerPunch();
        return;
    }
    mouseHeld = true;
    // Resetting heldTicks makes every press count its charge from zero.
    heldTicks = 0;
    // The trophy notice swallows the press unless its own click handler lets it through.
    if (trophyNotice.active && !trophyNotice.HandleClick())
        return;
    if (readyBanner.active)
        readyBanner.FadeAway();
    if (OverlayTakesPress(readyBanner.active || result.active || result.finished || timesUpSign.active ||
                          timesUpSign.done))
        return;
    // No punch lands until the ready banner has fully gone; the press that starts its fade does
    // nothing more.
    if (!readyBanner.done)
        return;
    // A pickup under the aim is taken instead of punching, and this counts as a hit for
    // ticksSinceHit.
    if (CollectHoveredPickup()) {
        ticksSinceHit = 0;
        return;
    }
    // With nothing left on the timeline and no clown out, presses are ignored.
    if (timeline.empty() && clownsOnScreen <= 0)
        return;
    // Presses below y 480 open the strip's help rather than punching.
    if (y > kStripTopY) {
        ShowStripHelp(x, y);
        return;
    }
    Punch(x, y);
}

// The best glove in stock wins, golden before large before normal; Punch then spends one of that
// kind.
int CircusBoard::CurrentGloveKind() const
{
    if (goldenGloves > 0)
        return GLOVE_GOLDEN;
    if (largeGloves > 0)
        return GLOVE_LARGE;
    return normalGloves > 0 ? GLOVE_NORMAL : GLOVE_NONE;
}

// Every prop is asked in drawing order, and a later answer deletes and replaces an earlier one, so
// the last prop that answers wins. The touched flag can be set by any of them.
Smash* CircusBoard::FindPunchTarget(int x, int y, int reach, bool fromLeft, bool* touched)
{
    Smash* found = nullptr;
    for (Obstacle* obstacle : obstacles) {
        Smash* const answer = obstacle->Punch(x, y, 1, fromLeft, reach, touched);
        if (answer == nullptr)
            continue;
        delete found;
        found = answer;
    }
    return found;
}

void CircusBoard::Punch(int x, int y)
{
    const int kind = CurrentGloveKind();
    const bool fromLeft = x < 400;
    bool touched = false;
    // An exact hit with reach 0 is tried first; only when no prop answers is the glove's wider
    // reach, kind + 1, used.
    Smash* smash = FindPunchTarget(x, y, 0, fromLeft, &touched);
    if (smash == nullptr)
        smash = FindPunchTarget(x, y, kind + 1, fromLeft, &touched);
    if (smash != nullptr) {
        smash->gloveKind = kind;
        gloves.push_back(smash);
        // Later punches must not aim at a clown that this one already beats.
        if (auto* const clownPunch = dynamic_cast<ClownSmash*>(smash); clownPunch != nullptr && HasTarget(smash)) {
            if (clownPunch->clown != nullptr)
                clownPunch->clown->AddHitsTaken(1);
        }
    } else if (hoveredButton != nullptr) {
        pressedButton = hoveredButton;
        Play(app, SOUND_BUTTON);
        return;
    } else {
        auto* const miss = new GloveMissSmash(this, x, y);
        miss->fromLeft = fromLeft;
        miss->gloveKind = kind;
        // A prop that was touched but gave no smash leaves the miss glove inactive.
        miss->active = !touched;
        gloves.push_back(miss);
    }
    // Every glove that flies is counted. A GLOVE_NONE punch takes from no stock.
    ++punches;
    if (kind == GLOVE_GOLDEN)
        --goldenGloves;
    else if (kind == GLOVE_LARGE)
        --largeGloves;
    else if (kind == GLOVE_NORMAL)
        --normalGloves;
}

void CircusBoard::PowerPunch()
{
    // Refused during the cooldown, with no power punches left, or while the banner, the result,
    // the times-up sign or the trophy notice is up.
    if (powerPunchCooldown > 0 || powerPunches <= 0 || readyBanner.active || result.active || timesUpSign.active ||
        timesUpSign.done || trophyNotice.active)
        return;
    powerPunchCooldown = kPowerPunchCooldown;
    // The power punch joins the back of the glove queue, and only the front glove flies, so it
    // waits for any gloves already thrown.
    Smash* const punch = new Smash();
    punch->gloveKind = GLOVE_POWER_PUNCH;
    punch->fromLeft = false;
    gloves.push_back(punch);
    --powerPunches;
    ++powerPunchesUsed;
}

void CircusBoard::MouseButtonUp(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonUp(x, y, button, clickCount);
    // Right-button releases are ignored, matching the press, which never set mouseHeld.
    if (button == BUTTON_RIGHT)
        return;
    mouseHeld = false;
    heldTicks = 0;
    // Passing !IsPaused() as the third argument ties releasing the menu button to the game not
    // being paused.
    ReleasePressedButton(kMenuButtonId, kMenuDialogId, !IsPaused());
}

// ---- the strip's help ----

void CircusBoard::ShowStripHelp(int x, int y)
{
    // No strip help is shown in the endless game or from area 3 on.
    if (endless || app->GetCurrentArea() >= 3)
        return;
    const int spot = StripHelpAt(x, y);
    if (spot == STRIP_HELP_NONE)
        return;
    PlayerProfile& profile = Profile();
    if (spot == STRIP_HELP_AUTO_SHOOT) {
        // The auto-shoot page is limited by profile.helpCount rather than by flag bits.
        if (profile.helpCount >= FrameHelp::kAutoShootShowings)
            return;
        ShowTutorial(kHelpDialogId, FrameHelp::kAutoShootHelp);
        ++profile.helpCount;
        return;
    }
    // The spot's offset from STRIP_HELP_GLOVES picks the page: 0 is the gloves page and 1 the
    // power punch page.
    const TutorialPage& page = kStripHelpPages[spot - STRIP_HELP_GLOVES];
    int& seen = spot == STRIP_HELP_GLOVES ? profile.helpSeenA : profile.helpSeenB;
    // Once bit 0x20 of the seen value is set, the page is never shown again. TakeTwiceShown is
    // given 0x10 and 0x20 as the bits of the two showings.
    if ((seen & 0x20) != 0)
        return;
    ShowTutorial(kHelpDialogId, page);
    FrameHelp::TakeTwiceShown(seen, 0x10, 0x20);
}

// ---- the aim ----

int CircusBoard::AimGloveKind() const
{
    // Once the button has been held past 20 ticks, the shooter mode decides the glove. Otherwise
    // the best stock decides, and it falls back to normal even when none are left.
    const bool charged = heldTicks > kShooterChargeTicks;
    if (shooterMode == 1 && charged)
        return GLOVE_NORMAL;
    if (shooterMode == 2 && charged)
        return GLOVE_GOLDEN;
    if (goldenGloves > 0)
        return GLOVE_GOLDEN;
    return largeGloves > 0 ? GLOVE_LARGE : GLOVE_NORMAL;
}

void CircusBoard::UpdateAim()
{
    AimAtPointer(app->cursor, mouseX, mouseY, aimX, aimY);
    // This is the same reach that Punch uses on its second try.
    const int reach = AimGloveKind() + 1;
    hoverClown = nullptr;
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;

    // The first pass looks for exact hits; in each prop a pickup wins over that prop's figure, and
    // a later prop overrides an earlier one. Only when that finds no figure does a second pass use
    // the wider reach. If a pickup was found, that pass starts at the pickup's prop and looks only
    // for figures.
    int result = AIM_NOTHING;
    // The aim comes to rest on a clown or the manager, which lets go of any pickup, or on a pickup.
    const auto aimAtFigure = [&](Obstacle* obstacle, int hit) {
        if (hit != AIM_CLOWN && hit != AIM_MANAGER)
            return false;
        hoverClown = hit == AIM_CLOWN ? obstacle->target : nullptr;
        pickupUnderAim = nullptr;
        pickupUnderAimObstacle = nullptr;
        result = hit;
        return true;
    };
    const auto aimAtPickup = [&](Pickup* pickup, Obstacle* obstacle) {
        pickupUnderAim = pickup;
        pickupUnderAimObstacle = obstacle;
        hoverClown = nullptr;
        result = AIM_NOTHING;
    };

    int pickupIndex = -1;
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        Obstacle* const obstacle = obstacles[i];
        // Every highlight is cleared each update, so only the current hoverClown ends up
        // highlighted.
        if (obstacle->target != nullptr)
            obstacle->target->highlighted = 0;
        if (Pickup* const pickup = obstacle->FindPickupAt(aimX, aimY, 0)) {
            aimAtPickup(pickup, obstacle);
            pickupIndex = static_cast<int>(i);
            continue;
        }
        aimAtFigure(obstacle, obstacle->HitTest(aimX, aimY, 0));
    }

    if (result == AIM_NOTHING) {
        const bool pickupFound = pickupUnderAim != nullptr;
        const std::size_t first = pickupFound ? static_cast<std::size_t>(pickupIndex) : 0;
        for (std::size_t i = first; i < obstacles.size(); ++i) {
            Obstacle* const obstacle = obstacles[i];
            if (aimAtFigure(obstacle, obstacle->HitTest(aimX, aimY, reach)) || pickupFound)
                continue;
            if (Pickup* const pickup = obstacle->FindPickupAt(aimX, aimY, reach))
                aimAtPickup(pickup, obstacle);
        }
    }
    if (hoverClown != nullptr)
        hoverClown->highlighted = 1;
    if (mouseHeld)
        ++heldTicks;
    // A charged hold fires at the hovered clown and uses up shooter time on every update for as
    // long as the button stays down.
    if (heldTicks > kShooterChargeTicks) {
        FireShooterAtHover(reach - 1);
        CountDownShooter();
    }
    SetAimCursor(pickupUnderAim != nullptr ? -1 : result);
}

void CircusBoard::FireShooterAtHover(int gloveKind)
{
    // Only the two shooter modes fire. The smash is made at the clown's own aim point, not at the
    // cursor, and the punch comes from a random side.
    if (hoverClown == nullptr || (shooterMode != 1 && shooterMode != 2))
        return;
    const bool fromLeft = CRand() % 2 == 0;
    bool touched = false;
    Smash* const smash = hoverClown->CreateSmashAt(static_cast<int>(hoverClown->GetAimX()),
                                                   static_cast<int>(hoverClown->GetAimY()), 1, false, fromLeft,
                                                   gloveKind + 1, &touched);
    if (smash == nullptr)
        return;
    smash->gloveKind = gloveKind;
    gloves.push_back(smash);
    // The hit is counted on the clown, as Punch does, so later punches do not aim at a clown
    // already beaten.
    hoverClown->AddHitsTaken(1);
    ++punches;
}

void CircusBoard::CountDownShooter()
{
    // Super shooter time is spent first; when it runs out, the mode falls back to the auto shooter
    // if any is left. For example, with super 1 and auto 50, super drops to 0 and the mode becomes
    // 1.
    if (superShooterTicks > 0) {
        if (--superShooterTicks <= 0)
            shooterMode = autoShooterTicks > 0 ? 1 : 0;
    } else if (autoShooterTicks > 0) {
        if (--autoShooterTicks <= 0)
            shooterMode = 0;
    }
}

// result: -1 a pickup, else what the aim found.
void CircusBoard::SetAimCursor(int result)
{
    if (app->cursor == nullptr)
        return;
    // The shooter's look and gauge appear only while a hold is charged.
    const int running = heldTicks > kShooterChargeTicks ? shooterMode : 0;
    const AimLook look = ChooseAimLook(running, running == 2 ? superShooterTicks : autoShooterTicks,
                                       goldenGloves > 0 ? 2 : (largeGloves > 0 ? 1 : 0));
    // Cel 0 means nothing under the aim, 1 a clown, 2 the manager and 3 a pickup.
    int cel = 0;
    if (result < 0)
        cel = 3;
    else if (result == AIM_CLOWN)
        cel = 1;
    else if (result == AIM_MANAGER)
        cel = 2;
    // The hotspot sits at the centre of the cel.
    app->cursor->SetCursor(look.image, cel, CelWidth(look.image) / 2, CelHeight(look.image) / 2, false, look.gauge,
                           look.gaugeCel, 255);
}

}  // namespace Vorn
