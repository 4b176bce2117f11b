/*
 * Moves the biker and the stilt walker across an 800-pixel-wide board. Start places a figure just
 * off one edge, and Update then moves it each frame by a swaying speed until it is past the far
 * edge, where it becomes inactive. The direction field decides facing for both drawing and hit
 * tests: pictures are drawn as stored when moving left and mirrored when moving right, and the
 * static cel masks are read the same way. The biker also jumps whenever the cursor's x lies over
 * it.
 */
#include "game/balloon/BalloonPassersBy.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/balloon/BalloonMasks.h"
#include "game/balloon/BalloonSound.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Angles.h"

namespace Vorn {

HitMask* Biker::hitMask = nullptr;
HitMask* StiltWalker::hitMask = nullptr;

namespace {

using namespace Angles;

constexpr float kScreenWidth = 800.0f;

// A null picture counts as zero wide, so the figure then starts and stops at the screen edge
// itself.
int CelWidthOf(const Image* picture)
{
    return picture != nullptr ? picture->GetCelWidth() : 0;
}

}  // namespace

// ---- shared ----

void BalloonPasserBy::StartCrossing(bool fromLeft, Image* picture, float atY)
{
    if (fromLeft) {
        direction = LEFT_TO_RIGHT;
        // Starting one cel width left of 0 lets the picture slide in from fully off screen. The
        // base speed is 0.75 pixels per unit of step.
        x = static_cast<float>(-CelWidthOf(picture));
        speed = 0.75f;
    } else {
        direction = RIGHT_TO_LEFT;
        x = kScreenWidth;
        speed = -0.75f;
    }
    y = atY;
    // This gives each crossing its own starting point in the sway.
    swayPhase = RandomFloat(kPi);
}

float BalloonPasserBy::SwayStep(float step)
{
    swayPhase += 0.02f * step;
    // The sway adds up to ±1.5 to the base speed. A rightward figure therefore moves between -0.75
    // and 2.25 pixels per step unit, so it can briefly drift backwards.
    return (std::sin(swayPhase) * 1.5f + speed) * step;
}

void BalloonPasserBy::StopPastFarEdge(Image* picture)
{
    // The removal thresholds mirror the start positions: a leftward figure must be fully past x =
    // -width, and a rightward one is gone once its left edge reaches 800.
    const bool gone = (direction == RIGHT_TO_LEFT && x < static_cast<float>(-CelWidthOf(picture))) ||
                      (direction == LEFT_TO_RIGHT && x >= kScreenWidth);
    if (gone)
        direction = INACTIVE;
}

bool BalloonPasserBy::MaskHits(const HitMask* mask, int px, int py) const
{
    if (!IsActive() || mask == nullptr)
        return false;
    // The point is made relative to the top-left corner. The mirrored lookup is used when moving
    // right, so the mask matches the mirrored drawing in DrawCel.
    const int relativeX = px - TruncateToInt(x);
    const int relativeY = py - TruncateToInt(y);
    const int value = direction == RIGHT_TO_LEFT ? mask->GetAlpha(relativeX, relativeY)
                                                 : mask->GetAlphaMirrored(relativeX, relativeY);
    return value != 0;
}

void BalloonPasserBy::DrawCel(Graphics* g, Image* picture, int cel) const
{
    if (!IsActive() || picture == nullptr)
        return;
    if (direction == RIGHT_TO_LEFT)
        g->DrawImageCel(picture, TruncateToInt(x), TruncateToInt(y), cel);
    else
        g->DrawImageCelMirror(picture, TruncateToInt(x), TruncateToInt(y), cel);
}

// ---- biker ----

void Biker::CreateHitMask()
{
    BuildBalloonGameCelMask(&hitMask, IMAGE_BIKER_MASK);
}

void Biker::FreeHitMask()
{
    FreeBalloonGameMask(&hitMask);
}

void Biker::Start(bool fromLeft)
{
    StartCrossing(fromLeft, IMAGE_BIKER, kRideY);
    jumping = false;
    jumpPhase = 0.0f;
    jumpCooldown = 0.0f;
    wheelFrame = 0.0f;
}

void Biker::MaybeJump(int cursorX)
{
    const float cursor = static_cast<float>(cursorX);
    // Only the cursor's x is tested, and it must lie strictly between the biker's left and right
    // edges.
    const bool cursorAbove = x < cursor && cursor < x + static_cast<float>(CelWidthOf(IMAGE_BIKER));
    // A new jump needs no jump running and a cooldown at exactly 0, which the clamp in UpdateJump
    // reaches.
    if (jumping || jumpCooldown != 0.0f || !cursorAbove)
        return;
    jumpPhase = 0.0f;
    jumping = true;
    PlayBalloonSoundAt(SOUND_BIKE, x, 0);
}

void Biker::UpdateJump(float step)
{
    // The height is reset to the ride line every update, so a finished jump lands exactly on it.
    y = kRideY;
    if (jumping) {
        jumpPhase += 0.05f * step;
        if (jumpPhase < kPi) {
            // Half a sine lifts the biker up to 160 pixels. At 0.05 phase per step unit, a jump
            // lasts about π / 0.05 ≈ 63 units.
            y = kRideY - std::sin(jumpPhase) * 160.0f;
        } else {
            jumping = false;
            jumpPhase = 0.0f;
            // The cooldown is 50..149 step units.
            jumpCooldown = static_cast<float>(CRand() % 100 + 50);
        }
    } else if (jumpCooldown > 0.0f) {
        jumpCooldown = std::max(jumpCooldown - step, 0.0f);
    }
}

void Biker::Update(int cursorX, float step)
{
    if (!IsActive())
        return;
    MaybeJump(cursorX);
    UpdateJump(step);
    // The wheels turn by the full distance moved; only the position uses the halved distance while
    // jumping.
    float distance = SwayStep(step);
    // Exact for one turn past either end, and still within the four wheel cels after a long frame.
    wheelFrame = std::fmod(wheelFrame + distance * 0.075f, 4.0f);
    // fmod keeps the sign of its first argument, so when moving left -0.3 becomes 3.7.
    if (wheelFrame < 0.0f)
        wheelFrame += 4.0f;
    // This also catches NaN, and a tiny negative value that rounds to exactly 4.0 once 4 is added.
    if (!(wheelFrame >= 0.0f && wheelFrame < 4.0f))
        wheelFrame = 0.0f;
    if (jumping)
        distance *= 0.5f;
    x += distance;
    StopPastFarEdge(IMAGE_BIKER);
}

void Biker::Draw(Graphics* g)
{
    // Truncating a value in 0..below 4 picks cels 0 to 3.
    DrawCel(g, IMAGE_BIKER, static_cast<int>(wheelFrame));
}

bool Biker::HitTest(int px, int py) const
{
    return MaskHits(hitMask, px, py);
}

// ---- stilt walker ----

void StiltWalker::CreateHitMask()
{
    BuildBalloonGameCelMask(&hitMask, IMAGE_STILT_WALKER_MASK);
}

void StiltWalker::FreeHitMask()
{
    FreeBalloonGameMask(&hitMask);
}

StiltWalker::StiltWalker()
{
    // Six frames, with cel 2 shown twice, each given 10 to AddFrame.
    for (const int cel : {0, 1, 2, 3, 2, 4})
        walkAnim.AddFrame(cel, 10);
    walkAnim.EnableLooping();
}

void StiltWalker::Start(bool fromLeft)
{
    StartCrossing(fromLeft, IMAGE_STILT_WALKER, kWalkY);
    walkAnim.SetImage(IMAGE_STILT_WALKER);
    walkAnim.Start();
}

void StiltWalker::Update(float step)
{
    if (!IsActive())
        return;
    const float distance = SwayStep(step);
    x += distance;
    // Animation speed follows the actual distance moved, capped at 1.5. Because fabs is used, a
    // backward sway still advances the walk.
    const float animationFactor = std::min(std::fabs(distance), 1.5f);
    StopPastFarEdge(IMAGE_STILT_WALKER);
    walkAnim.UpdateScaled(animationFactor);
}

void StiltWalker::Draw(Graphics* g)
{
    DrawCel(g, IMAGE_STILT_WALKER, walkAnim.GetCel());
}

bool StiltWalker::HitTest(int px, int py) const
{
    return MaskHits(hitMask, px, py);
}

}  // namespace Vorn
