/*
 * Sets up, rolls, breaks and draws the contest plates, and builds the shots that break them. Init
 * takes a kind's plate and piece pictures from the table and works out each piece centre's offset
 * from the plate centre. Update rolls the plate each step, freely or toward a stop set by RollTo,
 * and reports when it has left the belt. A PlateSmash keeps its point's offset from the plate and,
 * on Apply, calls Break, which tells the board, plays one of three sounds and hands the rotated
 * pieces to the board's particle list.
 */
#include "game/contest/Plate.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/contest/SaucerBoard.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Holds the addresses of the picture globals, so Init reads whichever picture each global holds
// when the plate is set up.
struct PlateImages {
    Image** plate;
    Image** pieces[Plate::kPieceCount];
};

// Pastes NAME into the plate picture and its ten piece pictures, _PIECE_0 to _PIECE_9.
#define PLATE_IMAGES(NAME)                                                                                   \
    {                                                                                                        \
        &IMAGE_##NAME,                                                                                       \
        {                                                                                                    \
            &IMAGE_##NAME##_PIECE_0, &IMAGE_##NAME##_PIECE_1, &IMAGE_##NAME##_PIECE_2, &IMAGE_##NAME##_PIECE_3, \
                &IMAGE_##NAME##_PIECE_4, &IMAGE_##NAME##_PIECE_5, &IMAGE_##NAME##_PIECE_6,                   \
                &IMAGE_##NAME##_PIECE_7, &IMAGE_##NAME##_PIECE_8, &IMAGE_##NAME##_PIECE_9                    \
        }                                                                                                    \
    }

// In PlateKind order.
const PlateImages kPlateImages[PLATE_KIND_COUNT] = {
    PLATE_IMAGES(EMPTY_PLATE),           PLATE_IMAGES(FINE_PLATE_0),
    PLATE_IMAGES(FINE_PLATE_1),          PLATE_IMAGES(FINE_PLATE_2),
    PLATE_IMAGES(TIME_PLATE),            PLATE_IMAGES(HEART_PLATE),
    PLATE_IMAGES(AUTO_AIM_PLATE),        PLATE_IMAGES(MULTI_AIM_PLATE),
    PLATE_IMAGES(LONG_BLOW_PIPE_PLATE),  PLATE_IMAGES(BRILLIANT_BLOW_PIPE_PLATE),
    PLATE_IMAGES(BLOW_PIPE_BATTERY_PLATE), PLATE_IMAGES(LARGE_CAKE_PLATE),
    PLATE_IMAGES(SUPER_CAKE_PLATE),      PLATE_IMAGES(WEDDING_CAKE_PLATE),
    PLATE_IMAGES(LARGE_GLOVES_PLATE),    PLATE_IMAGES(GOLDEN_GLOVES_PLATE),
    PLATE_IMAGES(POWER_PUNCH_PLATE),
};

#undef PLATE_IMAGES

// Where each piece's top-left corner lies in the plate picture.
const int kPieceCorners[Plate::kPieceCount][2] = {
    {5, 0}, {30, 0}, {50, 7}, {48, 36}, {21, 55}, {4, 44}, {0, 20}, {11, 29}, {25, 23}, {33, 36},
};

// A missing picture counts as 0 by 0, so its piece's offset comes from its corner alone.
int WidthOf(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int HeightOf(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

// 0 and 1 pick their own sound; any other value gives SOUND_PLATE_2.
int BreakSound(int which)
{
    switch (which) {
    case 0:
        return SOUND_PLATE_0;
    case 1:
        return SOUND_PLATE_1;
    default:
        return SOUND_PLATE_2;
    }
}

}  // namespace

Plate::Plate(SaucerBoard* owner) : board(owner) {}

void Plate::Init(int plateKind, float rollSpeed, float atX, float atY)
{
    // A kind from outside the table is drawn and breaks as a plain plate.
    kind = plateKind >= 0 && plateKind < PLATE_KIND_COUNT ? plateKind : PLATE_EMPTY;
    const PlateImages& images = kPlateImages[kind];
    image = *images.plate;
    const int plateHalfWidth = WidthOf(image) / 2;
    const int plateHalfHeight = HeightOf(image) / 2;
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& piece = pieces[i];
        piece.image = *images.pieces[i];
        // Corner plus half the piece size is the piece centre in picture pixels; subtracting the
        // plate's half size measures it from the plate centre. A 20-pixel piece at corner x 5 in a
        // 64-pixel plate: 5 + 10 - 32 + 1 = -16.
        piece.offset.x = kPieceCorners[i][0] + WidthOf(piece.image) / 2 - plateHalfWidth + 1;
        piece.offset.y = kPieceCorners[i][1] + HeightOf(piece.image) / 2 - plateHalfHeight + 1;
    }
    speed = rollSpeed;
    x = atX;
    y = atY;
    angle = RandomFloat(kTwoPi);
}

void Plate::RollTo(float target, int code)
{
    stop.active = true;
    stop.x = target;
    stop.rulesPage = code;
}

void Plate::Roll(float dt)
{
    x += speed * dt;
    // Rolling without slipping: every 37 pixels travelled turn the plate by one radian, the angle
    // falling as it moves right.
    angle -= speed * dt / kRollRadius;
}

void Plate::RollTowardTarget(float dt)
{
    // Moves only while the stop lies ahead, so a plate past or on its stop stays still and the
    // rules page opens once, on arrival.
    const bool approaching = (speed > 0.0f && x < stop.x) || (speed < 0.0f && x > stop.x);
    if (!approaching)
        return;
    Roll(dt);
    const bool arrived = speed > 0.0f ? x >= stop.x : x <= stop.x;
    if (!arrived)
        return;
    // Snapping to the stop removes the last step's overshoot.
    x = stop.x;
    if (stop.rulesPage != 0 && board != nullptr)
        board->ShowRulesPage(stop.rulesPage);
}

bool Plate::Update(float dt)
{
    if (broken)
        return false;
    if (stop.active)
        RollTowardTarget(dt);
    else
        Roll(dt);
    // Only the end it rolls toward is checked: moving right it stays until x passes 671; moving
    // left, or standing, until x drops below 146.
    return speed > 0.0f ? x <= kBelt.right : x >= kBelt.left;
}

void Plate::Reverse()
{
    speed = -speed;
    // Far beyond either end: a turned plate rolls off the belt before it could arrive again.
    stop.x = speed < 0.0f ? -1000.0f : 1000.0f;
}

int Plate::DistanceTo(int px, int py) const
{
    const float dx = static_cast<float>(px) - x;
    const float dy = static_cast<float>(py) - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Truncated, so 60.9 pixels gives 60; exactly 61 is still on the plate.
    return distance <= kReach ? static_cast<int>(distance) : -1;
}

PlateSmash* Plate::CreateSmashAt(int px, int py)
{
    const float dx = static_cast<float>(px) - x;
    const float dy = static_cast<float>(py) - y;
    if (std::sqrt(dx * dx + dy * dy) > kReach)
        return nullptr;
    // The offset is truncated and never rotated, so the shot follows the plate's travel but not
    // its turn.
    return new PlateSmash(this, TruncateToInt(dx), TruncateToInt(dy));
}

void Plate::Break()
{
    if (board != nullptr)
        board->OnPlateBroken(kind, x, y);
    const int sound = BreakSound(CRand() % 3);
    if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
        gGameApp->soundPlayer->PlayPanned(sound, TruncateToInt(x) - 400, 0);
    ThrowPieces();
    // Set even when no particle list took the pieces; Update then returns false and Draw draws
    // nothing.
    broken = true;
}

void Plate::ThrowPieces()
{
    ParticleList* const list = board != nullptr ? board->GetPieceParticles() : nullptr;
    if (list == nullptr)
        return;
    const float c = std::cos(-angle);
    const float s = std::sin(-angle);
    for (const Piece& piece : pieces) {
        if (piece.image == nullptr)
            continue;
        const float dx = static_cast<float>(piece.offset.x);
        const float dy = static_cast<float>(piece.offset.y);
        const float t = dx * c - dy * s;
        const float u = dx * s + dy * c;
        float length = std::sqrt(t * t + u * u);
        // A piece centred on the plate's centre has no direction of its own: it flies straight up.
        if (length == 0.0f)
            length = 1.0f;
        // Pieces right of the centre spin one way and those left of it the other, faster the
        // farther out, at 0.0021 per pixel.
        auto* particle = new RMFParticle(piece.image, x + t, y + u, angle, -t * 0.0021f);
        // The start velocity is always upward, since u/length is at most 1, and blends toward a
        // fall of 6. A piece straight right of the centre starts at (1.8, -3) and ends at (1.5,
        // 6).
        particle->SetVelocity(1.8f * t / length, 1.5f * (u / length - 2.0f));
        particle->SetEndVelocity(1.5f * t / length, 6.0f);
        particle->SetVelocityBlendRate(0.015f);
        particle->SetFadeSpeed(3);
        list->Add(particle);
    }
}

void Plate::Draw(Graphics* g)
{
    if (broken || image == nullptr)
        return;
    Transform2D turn;
    turn.RotateRad(angle);
    g->DrawImageTransform(image, turn, x, y);
}

PlateSmash::PlateSmash(Plate* target, int dx, int dy) : plate(target), offsetX(dx), offsetY(dy) {}

int PlateSmash::GetX() { return frozen ? frozenX : TruncateToInt(plate->x) + offsetX; }

int PlateSmash::GetY() { return frozen ? frozenY : TruncateToInt(plate->y) + offsetY; }

void PlateSmash::Apply()
{
    // A plate that another ball broke this frame is only waiting to be taken away.
    if (!frozen && !plate->broken)
        plate->Break();
}

}  // namespace Vorn
