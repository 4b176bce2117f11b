// The balloon board's input: the pause counter and the grace after a resume, the Menu button and the
// in-game menu, the click that shoots a pea, the battery volley, the help behind the frame's icons, and
// the scoring of a popped balloon with its combo chain.

#include <cmath>
#include <cstdlib>

#include "engine/util/CRand.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/InGameMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TutorialDialog.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/FrameBox.h"
#include "game/kit/FrameHelp.h"
#include "game/kit/Transition.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

// Battery volleys reach holder balloons whose centre x lies strictly between these bounds. The
// bounds sit 16 pixels beyond each side of the 800-wide board, so balloons just entering or
// leaving are still hit.
constexpr int kBatteryReachLeft = -16;
constexpr int kBatteryReachRight = 816;
// This margin is added to half a holder balloon's size when testing whether a click is too close
// to that balloon to count as a button press.
constexpr int kNearBalloonMargin = 64;

// The frame's two stock spots; each shows its tutorial twice (marks 1 and 2 of its flags in the profile).
struct StockHelp {
    FrameBox box;
    // A pointer to the profile's flag field for this spot. Bit 2 set means the help has already
    // been shown twice, and ShowFrameHelp then stays silent.
    int PlayerProfile::*seen;
    const wchar_t* title;
    const wchar_t* text;
    // Stored as a pointer to the image global so that the image is read when the help is shown,
    // not when this table is built.
    Image** picture;
};

// The boxes are tested in order and the first one containing the click wins. A click outside both
// falls through to the auto-shoot spots.
const StockHelp kStockHelp[] = {
    {{187, 331, 507, 595}, &PlayerProfile::helpSeenA, L"Blowpipes",
     L"You can get ^40ff40^better blowpipes^oldclr^ by picking up different powerups.\n\nThe best "
     L"blowpipe is ^40ff40^automatically selected^oldclr^ for you.",
     &IMAGE_TUT_BALLOON_IF},
    {{342, 448, 510, 583}, &PlayerProfile::helpSeenB, L"Blowpipe Batteries",
     L"Collect tokens to win ^40ff40^blowpipe battery shots^oldclr^ in the rezuzodu rerezo contest. "
     L"Press ^40ff40^space or your right mouse button^oldclr^ to shoot down all visible balloons!",
     &IMAGE_TUT_BLOWPIPE_BATTERY},
};

}  // namespace

// ---- pause and resume ----

// ---- hover ----

// ---- presses ----

int BalloonBoard::CurrentBlowpipe() const
{
    // The brilliant stock takes precedence over the long one, and plain peas are the fallback. The
    // returned 1 to 3 is both the mask index used for hit tests and the stock that MouseButtonDown
    // spends from.
    if (brilliantBlowpipes > 0)
        return 3;
    return longBlowpipes > 0 ? 2 : 1;
}

void BalloonBoard::MouseButtonDown(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonDown(x, y, button, clickCount);
    if (IsPaused())
        return;
    // A right click never shoots a pea. It only tries a battery volley, which has its own guards.
    if (button == BUTTON_RIGHT) {
        FireBatteryVolley();
        return;
    }
    bool overlay = false;
    // While the trophy notice is up, a click goes to it. Play continues only if HandleClick
    // reports that the click was not consumed.
    if (trophyNotice.active && !trophyNotice.HandleClick())
        return;
    if (readyBanner.active) {
        readyBanner.FadeAway();
        // The click that starts the ready banner's fade still counts as an overlay click while the
        // banner remains active.
        overlay = readyBanner.active;
    }
    if (!overlay && (result.active || timesUpSign.active || timesUpSign.done))
        overlay = true;
    if (OverlayTakesPress(overlay))
        return;
    // No shots are taken until the ready banner has finished.
    if (!readyBanner.done)
        return;
    mouseHeld = true;
    heldTicks = 0;
    // Picking up a floor pickup uses the click without spending a pea. It also restarts the
    // fast-hit gap measured in AddHitScore.
    if (CollectFloorPickupUnderAim(pickups)) {
        ticksSinceHit = 0;
        return;
    }
    // With no entries left to spawn and no live balloons, a click does nothing, so a pea cannot be
    // spent on an empty board.
    if (timeline.empty() && liveBalloons <= 0)
        return;
    if (y >= kFrameTopY) {
        ShowFrameHelp(x, y);
        return;
    }
    const int blowpipe = CurrentBlowpipe();
    bool touched = false;
    // The exact mask (index 0) is tried first. Only if it finds nothing is the current blowpipe's
    // larger mask tried, so a precise hit is preferred over one that relies on the blowpipe's
    // reach.
    Smash* shot = FindShotTarget(x, y, 0, &touched);
    if (shot == nullptr)
        shot = FindShotTarget(x, y, blowpipe, &touched);
    if (shot != nullptr) {
        smashes.push_back(shot);
        // Marking the balloon as pending lets the balloon know a smash is already in flight for
        // it.
        if (shot->IsBalloonSmash())
            static_cast<BalloonSmash*>(shot)->GetBalloon()->SetPendingSmash(shot);
    } else if (hoveredButton != nullptr) {
        // A click close to a holder balloon is neither a button press nor a shot. The method
        // returns before any pea is spent.
        if (IsNearHolderBalloon(x, y))
            return;
        pressedButton = hoveredButton;
        Play(app, SOUND_BUTTON);
        return;
    } else {
        auto* const miss = new PeaMissSmash(this, x, y, blowpipe);
        // A miss counts against the player only when no mask reported a touch.
        miss->countsAsMiss = !touched;
        smashes.push_back(miss);
    }
    // A pea is spent on both hits and misses, taken from the stock of the blowpipe that
    // CurrentBlowpipe chose.
    ++shotsFired;
    if (blowpipe == 3)
        --brilliantBlowpipes;
    else if (blowpipe == 2)
        --longBlowpipes;
    else
        --normalPeas;
}

Smash* BalloonBoard::FindShotTarget(int x, int y, int maskIndex, bool* balloonTouched)
{
    Smash* found = nullptr;
    // Each later non-null answer replaces the earlier one, and the replaced smash is deleted.
    // Since holders are scanned after bunches, a holder balloon wins over a bunch balloon at the
    // same point. Only the returned smash survives.
    const auto take = [&](Smash* answer) {
        if (answer == nullptr)
            return;
        delete found;
        found = answer;
    };
    // Bunch balloons behind a hill cannot be shot. Holders are tested regardless of hills.
    if (!IsBehindHill(x, y)) {
        for (BalloonBunch* bunch : bunches)
            take(bunch->CreateSmashAt(x, y, maskIndex, balloonTouched));
    }
    for (BalloonHolder* holder : holders)
        take(holder->CreateSmashAt(x, y, maskIndex, balloonTouched));
    return found;
}

bool BalloonBoard::IsNearHolderBalloon(int x, int y)
{
    for (BalloonHolder* holder : holders) {
        for (Balloon* balloon : holder->balloons) {
            if (balloon == nullptr)
                continue;
            // For example, a 40-pixel-wide balloon gives reachX = 20 + 64 = 84, so clicks up to 83
            // pixels from its centre horizontally count as near.
            const float reachX = static_cast<float>(balloon->GetWidth() / 2 + kNearBalloonMargin);
            const float reachY = static_cast<float>(balloon->GetHeight() / 2 + kNearBalloonMargin);
            if (std::fabs(static_cast<float>(x) - balloon->GetCentreX()) < reachX &&
                std::fabs(static_cast<float>(y) - balloon->GetCentreY()) < reachY)
                return true;
        }
    }
    return false;
}

void BalloonBoard::MouseButtonUp(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonUp(x, y, button, clickCount);
    // The held state is cleared before the pause check, so an auto-shoot hold cannot stay latched
    // across a pause.
    mouseHeld = false;
    heldTicks = 0;
    if (IsPaused() || button == BUTTON_RIGHT)
        return;
    ReleasePressedButton(kMenuButtonId, kButtonMenuId);
}

// ---- frame help ----

void BalloonBoard::ShowFrameHelp(int x, int y)
{
    // Frame help is given only in numbered levels of the first three areas, never in the endless
    // game.
    if (endless || app->GetCurrentArea() >= 3)
        return;
    PlayerProfile& profile = Profile();
    for (const StockHelp& help : kStockHelp) {
        if (!help.box.Contains(x, y))
            continue;
        int& seen = profile.*help.seen;
        if ((seen & 2) != 0)
            return;
        ShowTutorial(kHelpDialogId, help.title, help.text, *help.picture, 0);
        // This updates the twice-shown flags, so after the second showing bit 2 is set and the
        // early return above applies.
        FrameHelp::TakeTwiceShown(seen, 1, 2);
        return;
    }
    // These are the two auto-shoot spots. Their showings are capped by a shared counter in the
    // profile, not by the per-spot flags.
    const bool autoShootSpot =
        FrameHelp::InBox(x, y, 453, 492, 540, 587) || FrameHelp::InBox(x, y, 562, 601, 540, 597);
    if (autoShootSpot && profile.helpCount < FrameHelp::kAutoShootShowings) {
        ShowTutorial(kHelpDialogId, FrameHelp::kAutoShootHelp);
        ++profile.helpCount;
    }
}

// ---- battery volley ----

void BalloonBoard::FireBatteryVolley()
{
    // No volley is fired during the cooldown, without batteries, or while any banner, result or
    // sign is on screen.
    if (batteryCooldown > 0 || batteries <= 0 || readyBanner.active || result.active || timesUpSign.active ||
        timesUpSign.done || trophyNotice.active)
        return;
    int count = 0;
    batteryVolleyTicks = 0;
    const auto volleyAt = [&](Balloon* balloon) {
        // Every part of a balloon gets its own smash, numbered 1 to hitsToPop. A dog balloon
        // needing three hits therefore takes three shots from one volley.
        for (int part = 1; part <= balloon->hitsToPop; ++part) {
            bool targeted = false;
            Smash* const shot = balloon->CreateSmashAt(0, 0, part, 0, &targeted);
            if (shot == nullptr)
                continue;
            if (auto* const balloonShot = dynamic_cast<BalloonSmash*>(shot))
                balloonShot->MarkBatteryShot();
            // Volley smashes are kept in their own list, separate from the click smashes.
            batterySmashes.push_back(shot);
            balloon->SetPendingSmash(shot);
            ++count;
        }
    };
    // Every balloon in every bunch is targeted. Holder balloons below are filtered by horizontal
    // position.
    for (BalloonBunch* bunch : bunches) {
        for (int i = 0; i < bunch->GetCount(); ++i) {
            if (Balloon* const balloon = bunch->GetBalloon(i))
                volleyAt(balloon);
        }
    }
    for (BalloonHolder* holder : holders) {
        for (Balloon* balloon : holder->balloons) {
            if (balloon == nullptr)
                continue;
            const float centreX = balloon->GetCentreX();
            if (centreX > static_cast<float>(kBatteryReachLeft) && centreX < static_cast<float>(kBatteryReachRight))
                volleyAt(balloon);
        }
    }
    // A battery is used, and the cooldown starts, only if at least one shot was created. A volley
    // at an empty sky costs nothing.
    if (count > 0) {
        --batteries;
        ++batteryVolleys;
        batteryCooldown = kBatteryCooldown;
    }
}

// ---- pop scoring ----

void BalloonBoard::AddHitScore(int points, float x, float y, bool batteryShot)
{
    // Points arriving while the board is tearing down are dropped.
    if (tearingDown)
        return;
    // The endless rank is taken before the points are added, so TellHiscoreChase can compare the
    // standing before and after this hit.
    const int rankBefore = endless ? app->FindNextHiscore(kEndlessHiscoreTable, score) : 0;
    // StepCombo returns how far to raise the popup. The popup is then shown with combo - 1 as its
    // combo argument.
    const float raise = StepCombo(points, x, y, batteryShot, false);
    AddScorePopup(points, x, y + raise, combo - 1, false);
    // While the speed factor exceeds 1, each hit is worth double. For example, 50 points add 100.
    score += speedFactor > 1.0f ? points * 2 : points;
    if (!endless) {
        // Hits less than 50 ticks apart extend the fast run. A slower hit, or any battery hit,
        // resets the profile's run. The endless game does not track fast runs.
        if (ticksSinceHit < 50 && !batteryShot)
            CountFastHit();
        else
            Profile().ResetFastRun();
    }
    ticksSinceHit = 0;
    if (endless)
        TellHiscoreChase(rankBefore, app->FindNextHiscore(kEndlessHiscoreTable, score));
}

}  // namespace Vorn
