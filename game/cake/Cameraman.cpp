/*
 * Moves the cake wall's photographer through a small state machine driven by Update. Start brings
 * him in from a random edge with two or three photo stops. Walking ends in Arrive, which either
 * waits at a target, takes another stroll while pauses remain, asks the board for someone to
 * photograph while stops remain, or walks him off the left edge until he is out of sight and AWAY.
 * At the third cel of the photo he photographs the target, cheering if the picture was taken and
 * strolling on otherwise. Without a board the scroll falls back to 0..800 and no photo target is
 * found.
 */
#include "game/cake/Cameraman.h"

#include <cmath>
#include <initializer_list>

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "game/cake/Peeper.h"
#include "game/cake/PeeperSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"

namespace Vorn {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kApproachFactor = 1.5f;
constexpr float kSpeedEasing = 0.2f;
constexpr float kHopStep = 0.1f;
constexpr int kHopHeight = 16;
constexpr float kFlashStep = 0.015f;
constexpr int kFlashY = 314;
constexpr int kFlashOffsetX = 5;

void AddFrames(FrameAnimation* animation, std::initializer_list<int> celTicks)
{
    for (auto it = celTicks.begin(); it != celTicks.end(); it += 2)
        animation->AddFrame(*it, *(it + 1));
}

}  // namespace

Cameraman::Cameraman()
{
    // Only the walks loop; the others end, and their Update then returns false to end the state.
    AddFrames(&walkRightAnim, {5, 10, 6, 10});
    walkRightAnim.EnableLooping();
    AddFrames(&walkLeftAnim, {8, 10, 9, 10});
    walkLeftAnim.EnableLooping();
    AddFrames(&photoAnim, {1, 10, 2, 20, 3, 50, 2, 20, 1, 20});
    AddFrames(&waitAnim, {1, 50, 1, 50});
    AddFrames(&cheerAnim, {0, 25, 10, 5, 0, 5, 10, 5, 0, 5, 10, 5, 0, 25});
}

float Cameraman::ScrollX() const { return board != nullptr ? board->GetScrollX() : 0.0f; }

int Cameraman::SpriteWidth() const { return CakeWall::CelWidth(IMAGE_CAMERA_MAN); }

void Cameraman::Start()
{
    if (state != AWAY)
        return;
    stops = 2 + CRand() % 2;
    Wander();
    // He comes in at full speed without a hop.
    hopPhase = 0.0f;
    hopping = false;
    CakeWall::Play(SOUND_CAMERAMAN_RUN, 0);
}

void Cameraman::Wander()
{
    target = nullptr;
    pauses = 1 + CRand() % 2;
    const int offset = CRand() % 600;
    // A stroll aims at 100 to 699 pixels right of the scroll position.
    WalkTo(ScrollX() + 100.0f + static_cast<float>(offset));
}

void Cameraman::WalkTo(float tx)
{
    targetX = tx;
    const int oldDir = walkDir;
    // On the wall, the direction comes from which side of tx he stands. From AWAY, he appears half
    // a sprite beyond a random edge already at full speed, whatever tx is.
    if (state != AWAY) {
        if (x < tx) {
            targetSpeed = kWalkSpeed;
            walkRightAnim.Start();
            walkDir = WALK_RIGHT;
        } else {
            targetSpeed = -kWalkSpeed;
            walkLeftAnim.Start();
            walkDir = WALK_LEFT;
        }
    } else if (CRand() % 2 == 0) {
        x = ScrollX() - static_cast<float>(SpriteWidth() / 2);
        speed = targetSpeed = kWalkSpeed;
        walkRightAnim.Start();
        walkDir = WALK_RIGHT;
    } else {
        const float right = board != nullptr ? board->GetScrollRight() : 800.0f;
        x = right + static_cast<float>(SpriteWidth() / 2);
        speed = targetSpeed = -kWalkSpeed;
        walkLeftAnim.Start();
        walkDir = WALK_LEFT;
    }
    state = WALKING;
    // Heading for a person he walks 1.5 times as fast, so 4.5 pixels per step.
    if (target != nullptr)
        targetSpeed *= kApproachFactor;
    // Turning around starts a hop. Start clears the hop that his entrance would set.
    if (walkDir != oldDir) {
        hopping = true;
        hopPhase = 0.0f;
    }
}

void Cameraman::Approach(Peeper* person)
{
    target = person;
    state = WALKING;
    if (person != nullptr) {
        person->WaitForPhoto();
        targetX = person->GetCentreX();
        // Standing exactly on the person would make WalkTo pick a direction for no distance, so he
        // starts waiting at once.
        if (targetX == x)
            StartWaiting();
        else
            WalkTo(targetX);
        return;
    }
    // Asking without a person still uses up one stop.
    if (stops > 0) {
        --stops;
        Wander();
    } else {
        WalkTo(ScrollX() - static_cast<float>(SpriteWidth()));
    }
}

void Cameraman::StartWaiting()
{
    state = WAITING;
    waitAnim.Start();
}

void Cameraman::Update(float step)
{
    if (state == AWAY)
        return;
    if (flashT >= 0.0f) {
        // The flash lasts 1/0.015, or about 67 ticks of step, and then returns to -1.
        flashT += kFlashStep * step;
        if (flashT >= 1.0f)
            flashT = -1.0f;
    }
    const float easing = kSpeedEasing * step;
    // The speed moves toward targetSpeed by at most 0.2 per tick without overshooting. For
    // example, turning from 3 to -3 at step 1 takes 30 updates.
    if (speed < targetSpeed)
        speed = speed + easing < targetSpeed ? speed + easing : targetSpeed;
    else if (speed > targetSpeed)
        speed = speed - easing > targetSpeed ? speed - easing : targetSpeed;
    if (hopping) {
        // The hop phase moves by 0.1 per update whatever the step, so a hop lasts about 32
        // updates.
        hopPhase += kHopStep;
        if (hopPhase > kPi) {
            hopPhase = 0.0f;
            hopping = false;
        }
    }
    switch (state) {
    case WALKING:
        UpdateWalking(step);
        break;
    case WAITING:
        UpdateWaiting();
        break;
    case PHOTOGRAPHING:
        UpdatePhotographing();
        break;
    case CHEERING:
        UpdateCheering();
        break;
    default:
        break;
    }
}

void Cameraman::UpdateWalking(float step)
{
    x += step * speed;
    if (walkDir == WALK_LEFT)
        walkLeftAnim.Update();
    else
        walkRightAnim.Update();
    // He arrives once he reaches or passes targetX in his walking direction, and is then set
    // exactly onto it.
    const bool arrived = walkDir == WALK_LEFT ? x <= targetX : x >= targetX;
    if (arrived) {
        x = targetX;
        Arrive();
    }
}

void Cameraman::Arrive()
{
    const float scroll = ScrollX();
    const float width = static_cast<float>(SpriteWidth());
    if (target != nullptr) {
        StartWaiting();
    } else if (pauses > 0) {
        --pauses;
        // A pause stroll aims at 64 to 735 pixels right of the scroll position.
        const int offset = CRand() % 672;
        WalkTo(scroll + 64.0f + static_cast<float>(offset));
    } else if (stops > 0) {
        Approach(board != nullptr ? board->FindPhotoTarget() : nullptr);
    } else if (x < scroll - width) {
        state = AWAY;
    } else {
        // The wall has not moved on far enough for him to be out of sight yet.
        WalkTo(scroll - width);
    }
}

void Cameraman::UpdateWaiting()
{
    // If the board forgot his target while he waited, he strolls on.
    if (target == nullptr) {
        Wander();
        return;
    }
    const bool waiting = waitAnim.Update();
    // He photographs when the wait animation ends, or earlier if the person is ready.
    if (!waiting || target->IsPhotoReady()) {
        state = PHOTOGRAPHING;
        photoAnim.Start();
        photoTaken = false;
    }
}

void Cameraman::UpdatePhotographing()
{
    // The camera sound and flash come with the third-frame event, placed 5 pixels right of his
    // centre.
    if (photoAnim.TakeThirdFrameEvent()) {
        CakeWall::PlayPanned(SOUND_CAMERA, x - ScrollX(), 0);
        flashT = 0.0f;
        flashX = static_cast<int>(x) + kFlashOffsetX;
        flashY = kFlashY;
    }
    if (!photoAnim.Update()) {
        // A stop is used up whether or not the photo came out.
        if (stops > 0)
            --stops;
        target = nullptr;
        if (photoTaken) {
            state = CHEERING;
            cheerAnim.Start();
        } else {
            Wander();
        }
        return;
    }
    // The picture is taken as the camera comes up to the eye.
    if (photoAnim.TakeNewFrame() == 3 && target != nullptr && target->TakePhoto())
        photoTaken = true;
}

void Cameraman::UpdateCheering()
{
    if (!cheerAnim.Update())
        Wander();
}

FrameAnimation* Cameraman::CurrentAnimation()
{
    switch (state) {
    case WALKING:
        return walkDir == WALK_LEFT ? &walkLeftAnim : &walkRightAnim;
    case WAITING:
        return &waitAnim;
    case PHOTOGRAPHING:
        return &photoAnim;
    case CHEERING:
        return &cheerAnim;
    default:
        return nullptr;
    }
}

void Cameraman::Draw(Graphics* g)
{
    if (state == AWAY)
        return;
    int top = kSpriteTop;
    if (hopping)
        top = kSpriteTop - static_cast<int>(std::sin(hopPhase) * static_cast<float>(kHopHeight));
    if (flashT >= 0.0f && IMAGE_CAMERA_FLASH != nullptr) {
        g->SetDrawMode(1);
        g->SetColorizeImages(true);
        // The flash's alpha follows EaseOutFall over flashT, scaled to 0..255.
        g->SetColor(Color(255, 255, 255, static_cast<int>(EaseOutFall(flashT) * 255.0f)));
        g->DrawImage(IMAGE_CAMERA_FLASH, flashX - IMAGE_CAMERA_FLASH->GetWidth() / 2,
                     flashY - IMAGE_CAMERA_FLASH->GetHeight() / 2);
        g->SetColorizeImages(false);
        g->SetDrawMode(0);
    }
    FrameAnimation* const shown = CurrentAnimation();
    if (shown != nullptr)
        CakeWall::DrawCel(g, IMAGE_CAMERA_MAN, static_cast<int>(x) - SpriteWidth() / 2, top, shown->GetCel());
}

}  // namespace Vorn
