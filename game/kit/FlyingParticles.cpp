/*
 * Most of these particles advance their own parameter t by a speed on each Update call, place
 * themselves on a quadratic Bezier path, and spawn sparkles, sparks or trail glows into a
 * ParticleList as they go. When t reaches 1, each acts once on arrival, by bursting, calling a
 * listener, or exploding and freeing a map slot, and Update returns false; until then it returns
 * true. The rocket leans on its moving fading base instead, and the heart drops a fixed amount
 * each tick until it passes the bottom of the screen. Two globals link them to other code: a
 * token's arrival sets TokenFlashLevel, and cake trails read TrailTargetY every tick.
 */
#include "game/kit/FlyingParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/kit/KitHost.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

int TokenFlashLevel = 0;
float TrailTargetY = 0.0f;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kScreenCentreX = 400;
constexpr int kScreenHeight = 600;
// The counter of the screen a token flies to flashes from full brightness.
constexpr int kFullFlash = 255;

struct FireworksRing {
    int count;
    float speed;
};
// The counts sum to 60: four rings of 10 at speeds 1.0 to 1.6, and an outer ring of 20 at 1.8.
constexpr FireworksRing kFireworksRings[] = {{10, 1.0f}, {10, 1.2f}, {10, 1.4f}, {10, 1.6f}, {20, 1.8f}};

void PlayPannedEffect(int soundId, float x) {
    SoundPlayer* player = KitSoundPlayer();
    if (player != nullptr) {
        // The pan is the offset from the screen centre, so x 100 pans -300 and x 700 pans 300.
        player->PlayPanned(soundId, static_cast<int>(x) - kScreenCentreX, 0);
    }
}

// Five rings of sparks and one of the three bangs, panned to where the rocket burst.
void ExplodeFireworks(ParticleList* list, float x, float y, Image* image, int baseCel, float vx) {
    for (const FireworksRing& ring : kFireworksRings) {
        list->AddFireworksBurst(x, y, image, baseCel, ring.count, ring.speed, vx, 0.0f);
    }
    const int bangs[] = {SOUND_FIREWORKS_0, SOUND_FIREWORKS_1, SOUND_FIREWORKS_2};
    PlayPannedEffect(bangs[CRand() % 3], x);
}

// The glowing trail a rocket leaves at each point of its flight.
void AddRocketTrail(ParticleList* list, float x, float y, Image* image, int cel) {
    auto* trail = new FadingParticle(x, y, image);
    trail->SetFadeSpeed(8);
    trail->SetAdditive(true);
    trail->cel = cel;
    list->AddBehind(trail);
}

// QuadBezier2D::GetTangent never yields (0, 0), so the callers' division by this length stays
// finite.
float TangentLength(float dx, float dy) {
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// ---- TokenParticle ----

TokenParticle::TokenParticle(float x, float y, int kind)
    : Particle(x, y), image(IMAGE_TOKENS), glowImage(IMAGE_TOKENS_GLOW), kind(kind) {}

// The start is the particle's current position, so place the particle before setting its path.
void TokenParticle::SetPath(float endX, float endY, float controlX, float, float randomRange) {
    path.SetStart(x, y);
    path.SetEnd(endX, endY);
    path.SetControl(controlX, (y + endY) / 2.0f);
    // Drawn so that the shared generator stays in step with recorded runs; the path does not use it.
    RandomFloat(randomRange);
}

bool TokenParticle::Update() {
    t += speed;
    if (t >= 1.0f) {
        t = 1.0f;
        // x and y still hold the previous tick's point, so the burst happens one step short of the
        // path's end. With t pinned at 1, Draw shows the full glow and a fully transparent token.
        Burst();
        TokenFlashLevel = kFullFlash;
        return false;
    }
    path.Evaluate(t, &x, &y);
    if (CRand() % 2 == 0) {
        SpraySparkle();
    }
    return true;
}

void TokenParticle::Burst() {
    for (int i = 0; i < kBurstCount; ++i) {
        // The fourteen spokes are 2π/14 apart, each shifted by a random amount minus π/28, and e
        // sets how far out the sparkle starts.
        const float angle = static_cast<float>(i) * kTwoPi / kBurstCount + RandomFloat(kPi / 14.0f) - kPi / 28.0f;
        const float e = RandomFloat(16.0f) + 8.0f;
        const int f = CRand();
        const float g = RandomFloat(2.0f);
        const float h = RandomFloat(2.0f);
        auto* sparkle = new MovingFadingParticle(IMAGE_STAR_4, x + e * std::cos(angle), y + e * std::sin(angle));
        sparkle->cel = CRand() % 3;
        sparkle->SetFadeSpeed(f % 5 + 10);
        sparkle->SetVelocity((g + 0.5f) * std::cos(angle), (h + 0.5f) * std::sin(angle));
        sparkle->SetAdditive(true);
        // This call comes after SetVelocity, because setting the velocity also sets the end
        // velocity. The sparkle ends with a tenth of its horizontal speed and a downward y
        // velocity of 1.
        sparkle->SetEndVelocity(0.1f * (g + 0.5f) * std::cos(angle), 1.0f);
        sparkle->SetVelocityBlendRate(0.04f);
        sparkle->delay = CRand() % 6;
        sparkle->SetFadeIn(true);
        sparkle->SetColor(colour);
        list->AddBehind(sparkle);
    }
}

void TokenParticle::SpraySparkle() {
    const float c = RandomFloat(kTwoPi);
    const float dx = path.GetTangentX(t);
    const float dy = path.GetTangentY(t);
    const float len = TangentLength(dx, dy);
    const float offsetX = RandomFloat(16.0f);
    const float offsetY = RandomFloat(16.0f);
    auto* sparkle = new MovingFadingParticle(IMAGE_STAR_4, x - 8.0f + offsetX, y - 8.0f + offsetY);
    sparkle->cel = CRand() % 5;
    sparkle->SetAdditive(true);
    sparkle->SetColor(colour);
    sparkle->SetFadeSpeed(4);
    sparkle->SetVelocityBlendRate(0.05f);
    sparkle->SetEndVelocity(2.0f * std::cos(c), 2.0f * std::sin(c));
    // Setting the velocity also sets the end velocity, so the sparkle keeps drifting against the flight.
    sparkle->SetVelocity(4.0f * (1.0f - t) * dx / len, 4.0f * (1.0f - t) * dy / len);
    list->Add(sparkle);
}

void TokenParticle::Draw(Graphics* g) {
    // At t = 0.5, a is 127, so the glow adds a mid grey and the token is drawn at alpha 128; at t
    // = 1 only the glow shows.
    const int a = static_cast<int>(t * 255.0f);
    g->SetColorizeImages(true);
    // The glow brightens as the token nears the counter while the token itself fades into it.
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->SetColor(Color(a, a, a, 255));
    const auto drawCentred = [this, g](Image* sheet) {
        const int celWidth = sheet->GetCelWidth();
        const int celHeight = sheet->GetCelHeight();
        // In 3D the cel is drawn at the unrounded position; otherwise x, y and the half-cel sizes
        // are truncated to ints.
        if (g->is3D) {
            g->DrawImageRegionF(sheet, x - celWidth * 0.5f, y - celHeight * 0.5f, sheet->GetCelRect(kind));
        } else {
            g->DrawImageCel(sheet, static_cast<int>(x) - celWidth / 2, static_cast<int>(y) - celHeight / 2, kind);
        }
    };
    drawCentred(glowImage);
    g->SetDrawMode(DRAWMODE_NORMAL);
    g->SetColor(Color(255, 255, 255, 255 - a));
    drawCentred(image);
    g->SetDrawMode(DRAWMODE_NORMAL);
    g->SetColorizeImages(false);
}

// ---- TrailParticle ----

TrailParticle::TrailParticle() : Particle(0.0f, 0.0f) {}

void TrailParticle::SetSparks(Image* image, ParticleList* sparkList, int maxPerTick, const Color& sparkColour) {
    sparkImage = image;
    list = sparkList;
    maxSparks = maxPerTick;
    colour = sparkColour;
    // image must be non-null here. Until SetSparks runs, maxSparks is 0, so SpraySparks makes no
    // sparks and never takes a modulo by the zero cel count.
    sparkCelCount = image->numCols * image->numRows;
    additive = true;
}

void TrailParticle::SetPath(int x0, int y0, int x1, int y1, int x2, int y2) {
    path.SetStart(static_cast<float>(x0), static_cast<float>(y0));
    path.SetControl(static_cast<float>(x1), static_cast<float>(y1));
    path.SetEnd(static_cast<float>(x2), static_cast<float>(y2));
}

void TrailParticle::EnableArrivalBurst() {
    burstImage = IMAGE_STAR_4;
    burstCount = kArrivalBurstCount;
}

// With a value of 0, nothing is handed over on arrival.
void TrailParticle::SetCakeMiniGameTarget(int trailValue, TrailListener* game) {
    value = trailValue;
    cakeTarget = game;
}

void TrailParticle::SetBalloonMiniGameTarget(int trailValue, TrailListener* game) {
    value = trailValue;
    balloonTarget = game;
}

bool TrailParticle::Update() {
    t += speed;
    if (t >= 1.0f) {
        Arrive();
        return false;
    }
    // A time bonus (negative value) flies to the clock, which does not move with the score counter.
    if (cakeTarget != nullptr && value >= 0) {
        // Only the end y changes, and it changes each tick before evaluating, so the trail bends
        // toward wherever the counter is now.
        path.SetEnd(path.x2, TrailTargetY);
    }
    path.Evaluate(t, &x, &y);
    SpraySparks();
    return true;
}

void TrailParticle::Arrive() {
    if (cakeTarget != nullptr && value != 0) {
        cakeTarget->TrailArrived(value);
    }
    if (balloonTarget != nullptr && value != 0) {
        balloonTarget->TrailArrived(value);
    }
    if (burstImage != nullptr && burstCount > 0) {
        // The burst uses the path's end point, not the last drawn position, and list must already
        // have been set through SetSparks.
        list->AddFallingBurst(path.x2, path.y2, burstImage, burstCount, 1.0f, 0.0f, 0.0f, -16.0f, colour);
    }
}

void TrailParticle::SpraySparks() {
    const float dx = path.GetTangentX(t);
    const float dy = path.GetTangentY(t);
    const float len = TangentLength(dx, dy);
    // Sparks are thrown backward along the flight at 2(1 - t): 2 at launch and 0 at arrival.
    const float sparkVx = -2.0f * (1.0f - t) * dx / len;
    const float sparkVy = -2.0f * (1.0f - t) * dy / len;
    // Each tick makes between 0 and maxSparks sparks, for example 0 to 3 when maxSparks is 3.
    const int n = CRand() % (maxSparks + 1);
    for (int i = 0; i < n; ++i) {
        // The offsets run from -spread/2 to spread/2 - 1: -8..7 for the wide spread and -4..3 for
        // the narrow one.
        const int ox = CRand() % spread - spread / 2;
        const int oy = CRand() % spread - spread / 2;
        auto* spark = new MovingFadingParticle(sparkImage, x + static_cast<float>(ox), y + static_cast<float>(oy));
        spark->cel = CRand() % sparkCelCount;
        spark->SetColor(colour);
        spark->SetAdditive(additive);
        spark->SetFadeSpeed(8);
        spark->SetVelocity(sparkVx, sparkVy);
        const float r1 = RandomFloat(2.0f);
        const float r2 = RandomFloat(2.0f);
        spark->SetEndVelocity(r2 - 1.0f, r1 - 1.0f);
        spark->SetVelocityBlendRate(0.02f);
        list->Add(spark);
    }
}

// ---- StarParticle ----

StarParticle::StarParticle() : Particle(0.0f, 0.0f) {
    // The star's scale swells from 0.25 to 0.7125 at t = 0.5 (0.25 × 0.25 + 0.5 × 1.25 + 0.25 ×
    // 0.1), then shrinks to 0.1 on arrival.
    scaleCurve.SetStart(0.25f);
    scaleCurve.SetControl(1.25f);
    scaleCurve.SetEnd(0.1f);
}

void StarParticle::SetPath(int x0, int y0, int x1, int x2, int y2) {
    path.SetStart(static_cast<float>(x0), static_cast<float>(y0));
    // The arc dips toward the bottom of the screen before it rises to the frame.
    path.SetControl(static_cast<float>(x1), 500.0f);
    path.SetEnd(static_cast<float>(x2), static_cast<float>(y2));
    x = static_cast<float>(x0);
    y = static_cast<float>(y0);
}

bool StarParticle::Update() {
    // The step is a fixed 0.01 per call, so the flight takes about 100 calls whatever the frame
    // time.
    t += 0.01f;
    if (t >= 1.0f) {
        t = 1.0f;
        // Only one board is told, in the order balloon, cake, circus.
        if (balloonTarget != nullptr) {
            balloonTarget->StarArrived();
        } else if (cakeTarget != nullptr) {
            cakeTarget->StarArrived();
        } else if (circusTarget != nullptr) {
            circusTarget->StarArrived();
        }
        return false;
    }
    path.Evaluate(t, &x, &y);
    // The spin speeds up with t, adding roughly 4.95 radians over the whole flight.
    angle += t * 0.1f;
    return true;
}

void StarParticle::Draw(Graphics* g) {
    const float s = scaleCurve.Evaluate(t);
    Transform2D transform;
    transform.Scale(s, s);
    transform.RotateRad(angle);
    g->DrawImageTransformF(IMAGE_IF_STAR_LARGE, transform, x, y);
}

// ---- FireworksParticle ----

FireworksParticle::FireworksParticle(ParticleList* list, float x, float y)
    : MovingFadingParticle(IMAGE_FIREWORKS, x, y), list(list) {}

bool FireworksParticle::Update() {
    // The trail is laid while the base update runs. When it ends, the rocket explodes at its last
    // position and passes its end x velocity to the burst.
    if (MovingFadingParticle::Update()) {
        AddRocketTrail(list, x, y, image, cel);
        return true;
    }
    ExplodeFireworks(list, x, y, image, cel, endVx);
    return false;
}

// ---- AimedFireworksParticle ----

AimedFireworksParticle::AimedFireworksParticle(FireworkSlotListener* map, int slot, ParticleList* list, int cel,
                                               float x0, float y0, float x1, float y1, float speed)
    : Particle(0.0f, 0.0f), map(map), list(list), speed(speed), image(IMAGE_FIREWORKS), cel(cel), slot(slot) {
    // The path holds the cel's top-left corner, so drawing the cel at (x, y) centres it on the
    // given points.
    const int halfWidth = image->GetCelWidth() / 2;
    const int halfHeight = image->GetCelHeight() / 2;
    const float startX = x0 - static_cast<float>(halfWidth);
    const float startY = y0 - static_cast<float>(halfHeight);
    const float endX = x1 - static_cast<float>(halfWidth);
    const float endY = y1 - static_cast<float>(halfHeight);
    path.SetStart(startX, startY);
    path.SetEnd(endX, endY);
    // Rises beyond the target and settles back onto it.
    path.SetControl((startX + endX) / 2.0f, startY + 1.5f * (endY - startY));
    x = startX;
    y = startY;
}

bool AimedFireworksParticle::Update() {
    t += speed;
    // QuadBezier2D::Evaluate extends the curve past t = 1, so the clamp makes the last position
    // land exactly on the target before the explosion.
    path.Evaluate(std::min(t, 1.0f), &x, &y);
    if (t >= 1.0f) {
        ExplodeFireworks(list, x, y, image, cel, 0.0f);
        // map is called without a check, so it must be non-null.
        map->FreeFireworkSlot(slot);
        return false;
    }
    AddRocketTrail(list, x, y, image, cel);
    return true;
}

void AimedFireworksParticle::Draw(Graphics* g) {
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->DrawImageCel(image, static_cast<int>(x), static_cast<int>(y), cel + 2);
    g->SetDrawMode(DRAWMODE_NORMAL);
}

// ---- FallingHeartParticle ----

FallingHeartParticle::FallingHeartParticle(float x, float y) : Particle(x, y) {}

bool FallingHeartParticle::Update() {
    y += 0.4f;
    // The heart falls 0.4 per tick. For example, from y 0 with a heart image 48 high, it takes
    // (600 + 48) / 0.4 = 1620 ticks to leave.
    if (y > static_cast<float>(kScreenHeight + IMAGE_HEART_ANIM->height)) {
        return false;
    }
    phase += phaseSpeed;
    // The size grows 0.1 per tick from 16 to 48, reaching full size after 320 ticks.
    if (size < kMaxSize) {
        size = std::min(size + 0.1f, kMaxSize);
    }
    return true;
}

void FallingHeartParticle::Draw(Graphics* g) {
    // The swing angle runs between pi/8 and 7 pi/8; the heart rises at both ends of a swing.
    const float a = std::sin(phase) * 3.0f * kPi / 8.0f + kPi / 2.0f;
    // In the middle of a swing, a is π/2 and the heart sits at (x, y). At the ends it is about
    // 0.92 × size to the side and 0.31 × size higher, which is 44 and 15 pixels at full size.
    const float px = x + size * std::cos(a);
    const float py = y + size * std::sin(a) * 0.5f - size * 0.5f;
    Transform2D transform;
    // The heart tilts against the swing by 0.9 of its angle from vertical, up to about 1.06
    // radians.
    transform.RotateRad(-0.9f * (a - kPi / 2.0f));
    g->SetColorizeImages(true);
    g->SetColor(colour);
    g->DrawImageTransformRegion(IMAGE_HEART_ANIM, transform, IMAGE_HEART_ANIM->GetCelRect(0), px, py);
    g->SetColorizeImages(false);
}

} // namespace Vorn
