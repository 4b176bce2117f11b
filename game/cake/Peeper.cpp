/*
 * Runs a person in a hatch: it rises out of the hole, stays while its stay time runs down, then
 * sinks back, after which Update returns false and the hatch deletes it. Cakes reach it through
 * TakeHit when thrown and TrySplash when they land; a person needing several cakes eats all but
 * the last, and the last covers it in cream spots that score and count toward the board's goal.
 * Finish drenches it from the bucket and TakePhoto scores a splashed one. The heart animation and
 * shout cooldown are static, and each constructor copies heartBeatTemplate as it stands at that
 * moment.
 */
#include "game/cake/Peeper.h"

#include <cmath>
#include <cstdlib>

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Rect.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/PeeperSupport.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kHeartSpacing = 24;
// Ticks of silence after a near-miss laugh, counted down by TickShoutCooldown.
constexpr int kNearMissLaughCooldown = 100;

// The blue-grey a drenched person turns to, reached as the soak fades in.
Color SoakColour(bool finished, float soakFade)
{
    // Blends from white to (180, 180, 255) as soakFade goes from 0 to 1: at 0.5, c = 90 + 127.5,
    // cut to 217.
    if (!finished)
        return Color(255, 255, 255);
    const int c = static_cast<int>(180.0f * soakFade + 255.0f * (1.0f - soakFade));
    return Color(c, c, 255);
}

}  // namespace

FrameAnimation Peeper::heartBeatTemplate;
int Peeper::shoutCooldown = 0;

// The current player profile's difficulty, or 1 when there is no app or no profile.
int CakeWallListener::GetPeeperDifficulty()
{
    const PlayerProfile* const profile = gGameApp != nullptr ? gGameApp->GetCurrentProfile() : nullptr;
    return profile != nullptr ? profile->difficulty : 1;
}

void Peeper::CreateSharedAnimation()
{
    heartBeatTemplate = FrameAnimation();
    // Each pair is a heart cel and how long it is held; the loop beats up to cel 5 and back,
    // resting 25 on cel 0.
    static const int kBeat[][2] = {{0, 25}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 10}, {4, 5}, {3, 5}, {2, 5}, {1, 5}};
    for (const auto& frame : kBeat)
        heartBeatTemplate.AddFrame(frame[0], frame[1]);
    heartBeatTemplate.EnableLooping();
    heartBeatTemplate.SetImage(IMAGE_PEEPER_HEART);
}

void Peeper::FreeSharedAnimation()
{
    heartBeatTemplate = FrameAnimation();
}

void Peeper::TickShoutCooldown()
{
    if (shoutCooldown > 0)
        --shoutCooldown;
}

// Copies the shared beat and marks its frames shared before starting it. Phases 0, π, 2π and 3π
// set neighbouring hearts half a cycle apart, so they bob in opposite directions; the wrap in
// Update folds the larger ones back. The board is told of the new person.
Peeper::Peeper(CakeWallListener* owner, Hatch* home) : heartBeat(heartBeatTemplate), board(owner), hatch(home)
{
    heartBeat.MarkFramesShared();
    heartBeat.Start();
    for (int i = 0; i < 4; ++i)
        heartPhases[i] = kPi * static_cast<float>(i);
    if (board != nullptr)
        board->PeeperAdded();
    SetHitsNeeded(1);
}

Peeper::~Peeper() = default;

// Every cake but the last is eaten, hence takeHitsLeft = n - 1. The heart row starts centred: n =
// 3 hearts 24 apart gives an offset of -36.
void Peeper::SetHitsNeeded(int n)
{
    hitsNeeded = n;
    hitsLeft = n;
    takeHitsLeft = n - 1;
    heartsOffset = static_cast<float>((n * -kHeartSpacing) / 2);
    heartsOffsetTarget = heartsOffset;
}

void Peeper::SetSpot(int index, Image* piece, int spotX, int spotY)
{
    SplashSpot& spot = spots[index];
    spot.image = piece;
    spot.x = spotX;
    spot.y = spotY;
    spot.alpha = 0;
    spot.tinted = false;
}

void Peeper::SetStayTime(float base)
{
    // Without a board the difficulty is 1 and the game is not endless, so the stay is the base.
    const int difficulty = board != nullptr ? board->GetPeeperDifficulty() : 1;
    const bool endless = board != nullptr && board->IsEndless();
    if (difficulty == 0)
        stayTime = (endless ? 1.2f : 1.25f) * base;
    else if (difficulty == 1)
        stayTime = base;
    else
        stayTime = 0.8f * base;
}

int Peeper::GetCelWidth() const { return CakeWall::CelWidth(image); }

int Peeper::GetCelHeight() const { return CakeWall::CelHeight(image); }

int Peeper::GetHiddenDepth() const
{
    return CakeWall::Height(image) + (isManager ? kManagerExtraDepth : 0);
}

// Centres the picture on centreX and stands its bottom on bottomY: an 80-pixel cel at centreX 300
// gets x 260. rise starts at the full hidden depth, so the person begins out of sight.
void Peeper::PlaceInHatch(int bottomY, int centreX)
{
    state = kStateRising;
    x = centreX - GetCelWidth() / 2;
    y = bottomY - GetCelHeight();
    rise = static_cast<float>(GetHiddenDepth());
}

int Peeper::GetHeadTop() const { return static_cast<int>(rise) + headTop + y; }

float Peeper::GetCentreX() { return static_cast<float>(x + headX); }

float Peeper::GetCentreY() { return static_cast<float>(y + headY) + rise; }

// Idle means fully out, not splashed and not already held for a photo.
bool Peeper::IsIdle() { return state == kStateOut && splashCount == 0 && !waitingForPhoto; }

void Peeper::PlaySound(int soundId, int minGap) const
{
    const float scroll = board != nullptr ? board->GetScrollX() : 0.0f;
    CakeWall::PlayPanned(soundId, static_cast<float>(x + headX) - scroll, minGap);
}

void Peeper::StartAnimation(FrameAnimation* animation)
{
    animation->Start();
    currentAnim = animation;
}

void Peeper::ScoreAtFace(int points, bool fixed, bool bigCake)
{
    // Scores at the face's centre across and half the head height down.
    if (board != nullptr)
        board->AddHitScore(points, static_cast<float>(x + headX), static_cast<float>(y + headY / 2), fixed, bigCake);
}

void Peeper::CountTowardGoal()
{
    // The manager never counts; a hatch-bound person counts twice.
    if (isManager || board == nullptr)
        return;
    board->CountHit();
    if (hatchBound)
        board->CountHit();
}

void Peeper::TryBlink(float step, bool noBlink)
{
    if (noBlink || finished || splashCount != 0)
        return;
    // A chance of 1 in int(300 x step) per tick, 1 in 300 at step 1; a step under 1/300 gives k =
    // 0 and no blink at all, so the modulo never divides by zero.
    const int k = static_cast<int>(300.0f * step);
    if (k >= 1 && CRand() % k == 0)
        StartAnimation(&blinkAnim);
}

bool Peeper::Update(float step, bool noBlink)
{
    // Heart phases advance only for people who need several cakes.
    if (hitsNeeded > 1) {
        for (float& phase : heartPhases) {
            phase += 0.05f * step;
            if (phase >= kTwoPi)
                phase -= kTwoPi;
        }
    }
    // Grows 0.05 per tick whatever the step, so the soak takes 20 ticks.
    if (finished && soakFade < 1.0f)
        soakFade = std::fmin(soakFade + 0.05f, 1.0f);
    // A running animation holds off blinking; when it ends the person goes back to the idle or
    // splashed cel.
    if (currentAnim != nullptr) {
        if (!currentAnim->UpdateScaled(step))
            currentAnim = nullptr;
    } else {
        TryBlink(step, noBlink);
    }

    switch (state) {
    case kStateRising:
        rise -= speed * step;
        if (rise <= 0.0f) {
            rise = 0.0f;
            state = kStateOut;
            // The board is offered the person for a photo as soon as it is fully out.
            if (board != nullptr)
                board->OfferPhoto(this);
        }
        break;
    case kStateOut:
        // The stay is frozen while a photo is awaited or the hatch's bucket is busy.
        if (!waitingForPhoto && (hatch == nullptr || !hatch->IsBucketBusy())) {
            stayTime -= step;
            if (stayTime <= 0.0f)
                StartHiding(true);
        }
        break;
    case kStateHiding:
        rise += speed * step;
        // Fully sunk: a splashed person drops a pickup, the board is told whether it was splashed
        // or drenched, and the false return has the hatch delete it.
        if (rise >= static_cast<float>(GetHiddenDepth())) {
            if (board != nullptr) {
                if (splashCount > 0)
                    board->DropPeeperPickup(x + headX, y + headY);
                board->PeeperRemoved(this, splashCount > 0 || finished);
            }
            return false;
        }
        break;
    default:
        break;
    }

    // Hearts are left alone while rising and for people needing one cake.
    if (state == kStateRising || hitsNeeded <= 1)
        return true;
    UpdateHearts();
    return true;
}

void Peeper::UpdateHearts()
{
    // Hearts fade in by 4 per tick while out, about 64 ticks, and out by 8 while hiding.
    if (state == kStateHiding)
        heartAlpha = heartAlpha > 8 ? heartAlpha - 8 : 0;
    else if (state == kStateOut)
        heartAlpha = heartAlpha < 251 ? heartAlpha + 4 : 255;
    // The row slides one pixel per tick toward its centred place: when hitsLeft drops from 3 to 2
    // the target moves from -36 to -24, which takes 12 ticks.
    heartsOffsetTarget = static_cast<float>((hitsLeft * -kHeartSpacing) / 2);
    if (heartsOffset < heartsOffsetTarget)
        heartsOffset = std::fmin(heartsOffset + 1.0f, heartsOffsetTarget);
    else if (heartsOffset > heartsOffsetTarget)
        heartsOffset = std::fmax(heartsOffset - 1.0f, heartsOffsetTarget);
    heartBeat.Update();
}

void Peeper::StartHiding(bool mayLaugh)
{
    state = kStateHiding;
    // A one-in-three laugh on hiding, only for an unsplashed, undrenched person while no cooldown
    // runs; unlike the near-miss laugh it starts no cooldown.
    if (mayLaugh && splashCount == 0 && !finished && shoutCooldown == 0 && laughSound >= 0 && CRand() % 3 == 0)
        PlaySound(laughSound, 0);
}

bool Peeper::SpotWithin(const SplashSpot& spot, int px, int py, int top, int radius) const
{
    const int w = CakeWall::Width(spot.image);
    const int h = CakeWall::Height(spot.image);
    // A square test: the point must lie within radius of the spot's centre on both axes, with top
    // being the picture's drawn top including rise.
    return std::abs(px - w / 2 - spot.x - x) <= radius && std::abs(py - h / 2 - spot.y - top) <= radius;
}

bool Peeper::HitTest(int px, int py, int radius, bool force)
{
    // Without force, a person whose hits are all taken or reserved refuses.
    if (hitsTaken >= hitsNeeded && !force)
        return false;
    const int top = y + static_cast<int>(rise);
    const int cw = GetCelWidth();
    const int ch = GetCelHeight();
    // The radius-widened point must first overlap the picture as drawn, then hit the face within a
    // quarter of the radius or a cream spot within the whole radius: radius 40 gives a 10-pixel
    // face reach.
    if (!(px + radius > x && px - radius < x + cw && py + radius > top && py - radius < top + ch))
        return false;
    const int faceReach = radius / 4;
    if (std::abs(px - headX - x) <= faceReach && std::abs(py - headY - top) <= faceReach)
        return true;
    for (int i = 0; i < kUsedSpots; ++i)
        if (SpotWithin(spots[i], px, py, top, radius))
            return true;
    return false;
}

bool Peeper::TrySplash(int px, int py, int radius, bool* touched)
{
    // A wedding-sized cake passes over the manager.
    if (radius == kWeddingCakeSize && isManager)
        return false;
    // While no more than 8 pixels of the picture show above the hole, nothing lands.
    if (rise > static_cast<float>(CakeWall::Height(image) - 8))
        return false;
    // Measured from the picture's centre at full rise, and used only for the near-miss test.
    const int dx = std::abs(px - GetCelWidth() / 2 - x);
    const int dy = std::abs(py - GetCelHeight() / 2 - y);
    const bool hadCream = splashCount > 0;

    // While more than one cake is still needed, a normal cake is eaten: 50 more ticks out, one
    // heart gone, a shake. A wedding cake or the last cake goes to the forced splash test.
    if (hitsLeft > 1 && radius != kWeddingCakeSize) {
        if (HitTest(px, py, radius, false)) {
            stayTime += 50.0f;
            --hitsLeft;
            StartAnimation(&hitAnim);
            return true;
        }
    } else if (HitTest(px, py, radius, true)) {
        // Any landing resets the stay to 25 ticks.
        stayTime = 25.0f;
        const int top = y + static_cast<int>(rise);
        const int faceReach = radius / 3;
        bool creamed = false;
        // A hit within a third of the radius of the face creams every spot at once; otherwise only
        // the spots within reach.
        if (std::abs(px - headX - x) <= faceReach && std::abs(py - headY - top) <= faceReach) {
            creamed = true;
            splashCount = kUsedSpots;
            for (int i = 0; i < kUsedSpots; ++i)
                spots[i].alpha = 255;
        } else {
            for (int i = 0; i < kUsedSpots; ++i) {
                SplashSpot& spot = spots[i];
                if (!SpotWithin(spot, px, py, top, radius))
                    continue;
                creamed = true;
                if (spot.alpha == 0)
                    ++splashCount;
                spot.alpha = 255;
            }
        }
        if (creamed && touched != nullptr)
            *touched = true;
        // Only the first cream on a clean person counts, takes a heart and scores 10; a person
        // already creamed returns false and gets no near miss.
        if (!hadCream && splashCount > 0) {
            CountTowardGoal();
            --hitsLeft;
            currentAnim = nullptr;
            if (hitSound >= 0 && CRand() % 4 == 0)
                PlaySound(hitSound, 100);
            if (!isManager)
                ScoreAtFace(10, false, radius == kWeddingCakeSize);
            return true;
        }
        if (hadCream)
            return false;
    }

    // Near miss: a flinch, and a laugh that silences everybody for a while.
    if (splashCount == 0 && !finished && currentAnim == nullptr && dx < 120 && dy < 100) {
        // The flinch needs the landing within 120 x 100 pixels of the picture centre; the laugh
        // also needs the person fully out and no cooldown running.
        StartAnimation(&nearMissAnim);
        if (state == kStateOut && shoutCooldown == 0 && laughSound >= 0) {
            PlaySound(laughSound, 0);
            shoutCooldown = kNearMissLaughCooldown;
        }
    }
    return false;
}

bool Peeper::TakeHit(int px, int py, int radius)
{
    // A person needing 3 cakes takes this pose for 2 thrown cakes; the last is left to splash.
    if (takeHitsLeft >= 1 && HitTest(px, py, radius, false)) {
        --takeHitsLeft;
        StartAnimation(&takeHitAnim);
        return true;
    }
    return false;
}

void Peeper::AddSplashes(int n)
{
    // Capped at hitsNeeded, after which HitTest without force refuses further cakes.
    hitsTaken = hitsTaken + n < hitsNeeded ? hitsTaken + n : hitsNeeded;
    // A board hit timer still under 100 is set back to 0.
    if (board != nullptr && board->GetTicksSinceHit() < 100)
        board->SetTicksSinceHit(0);
}

void Peeper::Finish()
{
    finished = true;
    // Drenching a person whose hearts are all gone scores 1000; otherwise 500 and one more count
    // toward the goal.
    if (hitsLeft == 0) {
        ScoreAtFace(1000, true, false);
    } else {
        ScoreAtFace(500, true, false);
        CountTowardGoal();
    }
    // Spots already creamed take the soak tint, and a stay of 0 sends the person hiding on the
    // next out tick not held by a photo or a busy bucket.
    for (int i = 0; i < kUsedSpots; ++i)
        if (spots[i].alpha > 0)
            spots[i].tinted = true;
    stayTime = 0.0f;
    hitsTaken = hitsNeeded;
    hitsLeft = 0;
    currentAnim = nullptr;
}

bool Peeper::TakePhoto()
{
    // The wait is cleared in every case; only a splashed person fully out scores 500 and stays 100
    // ticks longer.
    waitingForPhoto = false;
    if (state != kStateOut || splashCount == 0)
        return false;
    stayTime += 100.0f;
    ScoreAtFace(500, true, false);
    return true;
}

void Peeper::Draw(Graphics* g)
{
    if (image == nullptr)
        return;
    const Color soak = SoakColour(finished, soakFade);
    const int drawY = static_cast<int>(static_cast<float>(y) + rise);
    // Three ways: an animation's cel, the idle cel for a clean person, or the splashed cel with
    // each creamed spot over it at its alpha; a drenched person and its tinted spots take the soak
    // colour.
    if (currentAnim != nullptr) {
        if (finished) {
            g->SetColorizeImages(true);
            g->SetColor(soak);
        }
        g->DrawImageCel(image, x, drawY, currentAnim->GetCel());
    } else if (splashCount == 0 && !finished) {
        g->DrawImageCel(image, x, drawY, idleCel);
    } else {
        if (finished) {
            g->SetColorizeImages(true);
            g->SetColor(soak);
        }
        g->DrawImageCel(image, x, drawY, splashedCel);
        for (int i = 0; i < kUsedSpots; ++i) {
            const SplashSpot& spot = spots[i];
            if (spot.alpha <= 0 || spot.image == nullptr)
                continue;
            g->SetColorizeImages(true);
            if (spot.tinted)
                g->SetColor(Color(soak.red, soak.green, soak.blue, spot.alpha));
            else
                g->SetColor(Color(255, 255, 255, spot.alpha));
            g->DrawImage(spot.image, x + spot.x, drawY + spot.y);
        }
    }
    // Colourising is switched off on every path so the next drawing is not tinted.
    g->SetColorizeImages(false);
}

void Peeper::DrawGlow(Graphics* g)
{
    if (glowImage == nullptr)
        return;
    // 90% of the alpha the caller set: glowAlpha 200 gives 180, and the second pass in draw mode 1
    // uses a tenth of that, 18.
    const int alpha = g->GetColor().alpha * 90 / 100;
    const int drawY = static_cast<int>(static_cast<float>(y) + rise);
    // The glow picture is centred on the person's cel, then moved by its offsets.
    const int gx = x - (glowImage->GetWidth() - GetCelWidth()) / 2 + glowOffsetX;
    const int gy = drawY - (glowImage->GetHeight() - GetCelHeight()) / 2 + glowOffsetY;
    g->SetColor(Color(250, 255, 140, alpha));
    g->DrawImage(glowImage, gx, gy);
    g->SetDrawMode(1);
    g->SetColor(Color(250, 255, 140, alpha / 10));
    g->DrawImage(glowImage, gx, gy);
    g->SetDrawMode(0);
}

void Peeper::DrawHearts(Graphics* g)
{
    if (hitsNeeded <= 1 || hitsLeft <= 0 || IMAGE_PEEPER_HEART == nullptr)
        return;
    const int centreX = hatch != nullptr ? hatch->GetCentreX() : x + GetCelWidth() / 2;
    const int hx = centreX + static_cast<int>(heartsOffset) - 9;
    const int hy = y - 27;
    if (heartAlpha < 255) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, heartAlpha));
    }
    // At most four hearts show, one per phase.
    const int shown = hitsLeft < 4 ? hitsLeft : 4;
    for (int i = 0; i < shown; ++i) {
        // Only the rightmost heart, index hitsLeft - 1, beats; the others hold cel 0.
        const int cel = i == hitsLeft - 1 ? heartBeat.GetCel() : 0;
        const Rect celRect = IMAGE_PEEPER_HEART->GetCelRect(cel);
        const float bob = 2.0f * std::sin(heartPhases[i]);
        g->DrawImageRegionF(IMAGE_PEEPER_HEART, static_cast<float>(hx + kHeartSpacing * i),
                            static_cast<float>(hy) + bob, celRect);
    }
    g->SetColorizeImages(false);
}

}  // namespace Vorn
