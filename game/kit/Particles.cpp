/*
 * Implements short-lived sprite particles and the list that owns them. ParticleList::Update walks
 * its particles once per tick. It counts each one's delay down, or else calls its virtual Update,
 * and afterwards deletes those that returned false. Draw walks the same order, so earlier entries
 * end up underneath. FadingParticle keeps an alpha that may rise, hold, pulse and fall, and
 * derives the drawn colour and scale from it; MovingFadingParticle adds a velocity that blends
 * toward an end velocity, and RMFParticle adds a rotation. The burst spawners and NewFallingStar
 * configure particles through their setters before handing them to a list.
 */
#include "game/kit/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"

namespace Vorn {

namespace {

// A full turn in radians; the bursts cut it into count equal slices.
constexpr float kTwoPi = 6.2831855f;
constexpr int kOpaque = 255;
// Below this y a falling animation has left every screen the game draws.
constexpr float kFallLimitY = 800.0f;

// Number of cels in the image grid; the spawners use it as the modulus when they pick a random
// cel.
int CelCount(const Image* image) {
    return image->numCols * image->numRows;
}

// The burst spawners' fade: 3 to 5 alpha per tick.
int BurstFadeSpeed() {
    return CRand() % 3 + 3;
}

} // namespace

// ---- Particle ----

Particle::Particle(float x, float y) : x(x), y(y) {}

Particle::~Particle() = default;

// A bare Particle has no behaviour, so it reports itself dead on its first active tick and the
// list deletes it.
bool Particle::Update() {
    return false;
}

void Particle::Draw(Graphics*) {}

// ---- AnimationParticle ----

AnimationParticle::AnimationParticle(float x, float y) : Particle(x, y) {}

AnimationParticle::AnimationParticle(float x, float y, const FrameAnimation& animationTemplate) : Particle(x, y) {
    AnimationParticle::SetAnimation(animationTemplate);
}

void AnimationParticle::SetAnimation(const FrameAnimation& animationTemplate) {
    animation = animationTemplate;
    animation.Start();
    const Image* image = animation.GetImage();
    // The cel size is halved as an integer before conversion, so a 33 pixel wide cel shifts x by
    // 16. Each call shifts the position again from wherever it already is.
    x -= static_cast<float>(image->GetCelWidth() / 2);
    y -= static_cast<float>(image->GetCelHeight() / 2);
}

void AnimationParticle::SetSpeed(float speed) {
    animation.SetSpeed(speed);
}

void AnimationParticle::SetColor(const Color& color) {
    colour = color;
    colourise = true;
}

void AnimationParticle::SetAdditive(bool on) {
    additive = on;
}

bool AnimationParticle::Update() {
    if (StillDelayed()) {
        return true;
    }
    // False once the frame animation reports that it has finished, which ends the particle.
    return animation.Update();
}

void AnimationParticle::Draw(Graphics* g) {
    // Only a positive delay hides it; a negative delay, which StillDelayed can leave behind, still
    // draws.
    if (delay > 0) {
        return;
    }
    // Draw mode and colourising are set only when asked for, and are put back to their plain
    // values afterwards, so the next drawing starts in normal mode without colourising.
    if (additive) {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
    }
    if (colourise) {
        g->SetColorizeImages(true);
        g->SetColor(colour);
    }
    g->DrawImageCel(animation.GetImage(), static_cast<int>(x), static_cast<int>(y), animation.GetCel());
    if (colourise) {
        g->SetColorizeImages(false);
    }
    if (additive) {
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
}

// ---- FallingAnimationParticle ----

FallingAnimationParticle::FallingAnimationParticle(float x, float y) : AnimationParticle(x, y) {}

bool FallingAnimationParticle::Update() {
    if (!AnimationParticle::Update()) {
        return false;
    }
    // Moves only while the animation runs; the fixed one pixel x step per tick gives the diagonal
    // drift.
    y += fallSpeed;
    x += 1.0f;
    // Dies once y passes kFallLimitY, even if frames remain.
    return !(y > kFallLimitY);
}

// ---- FadingParticle ----

FadingParticle::FadingParticle(float x, float y, Image* image) : Particle(x, y), image(image) {}

void FadingParticle::SetColor(const Color& color) {
    colour = color;
}

void FadingParticle::SetFadeColor(const Color& color) {
    fadeColour = color;
    fadeColourOn = true;
}

void FadingParticle::SetFadeSpeed(int speed) {
    fadeSpeed = speed;
}

void FadingParticle::SetAdditive(bool on) {
    additive = on;
}

void FadingParticle::SetFadeIn(bool on) {
    fadeIn = on;
    // Starts transparent; Update then raises alpha until it is opaque.
    alpha = 0;
}

void FadingParticle::SetHoldTime(int ticks) {
    hold = ticks;
}

void AlphaSwing::Advance() {
    // With amplitude 10 and step 4 the offset runs 0, 4, 8; then 12 is clamped to 10 and the step
    // turns to -4, so it continues 6, 2, -2 and so on.
    offset += step;
    if (offset > amplitude) {
        offset = amplitude;
        step = -std::abs(step);
    } else if (offset < -amplitude) {
        offset = -amplitude;
        step = std::abs(step);
    }
}

void FadingParticle::SetPulse(int amplitude, int step) {
    pulse.amplitude = amplitude;
    pulse.step = step;
    pulse.offset = 0;
    // Lowering the base alpha by the amplitude lets the upward swing peak at exactly 255:
    // amplitude 40 starts alpha at 215, which is drawn between 175 and 255.
    alpha = kOpaque - amplitude;
}

void FadingParticle::SetScale(float atFullAlpha, float atZeroAlpha) {
    scale.full = atFullAlpha;
    scale.zero = atZeroAlpha;
    scale.on = true;
}

bool FadingParticle::Update() {
    // The fade-in phase raises alpha at twice the fade speed and skips everything else: at fade
    // speed 4 it climbs 8 a tick and reaches 255 after 32 ticks.
    if (fadeIn && !fadeInDone) {
        alpha += 2 * fadeSpeed;
        if (alpha >= kOpaque) {
            alpha = kOpaque;
            fadeInDone = true;
        }
        return true;
    }
    // Hold and pulse apply only to particles not set to fade in. The check is on fadeIn itself, so
    // they stay off after the fade-in finishes too.
    if (!fadeIn) {
        if (pulse.amplitude != 0)
            pulse.Advance();
        if (hold > 0) {
            --hold;
            return true;
        }
    }
    // At speed 4 from 255, alpha is 3 after 63 ticks and goes negative on the 64th, which is when
    // the particle reports death.
    alpha -= fadeSpeed;
    if (alpha < 0) {
        alpha = 0;
        return false;
    }
    return true;
}

int FadingParticle::DrawnAlpha() const {
    if (pulse.amplitude == 0) {
        return alpha;
    }
    // At or above the amplitude the whole swing is added. Below it the swing is scaled by
    // alpha/amplitude, which keeps the drawn alpha at or above zero: amplitude 40, offset 20 and
    // alpha 20 give 20 + 20*20/40 = 30.
    if (alpha >= pulse.amplitude) {
        return alpha + pulse.offset;
    }
    return alpha + pulse.offset * alpha / pulse.amplitude;
}

Color FadingParticle::ColourAt(int a) const {
    if (!fadeColourOn) {
        return Color(colour.red, colour.green, colour.blue, a);
    }
    // A linear mix weighted by alpha: the full colour at 255 and the fade colour at 0. Red 255
    // fading toward 0 gives 128 at a = 128.
    const auto blend = [a](int full, int faded) { return (full * a + faded * (kOpaque - a)) / kOpaque; };
    return Color(blend(colour.red, fadeColour.red), blend(colour.green, fadeColour.green),
                 blend(colour.blue, fadeColour.blue), a);
}

float FadingParticle::ScaleAt(int a) const {
    // Full 1.0, zero 2.0 and a = 51 give f = 0.2 and a scale of 0.2 + 1.6 = 1.8.
    const double f = a / 255.0;
    return static_cast<float>(f * scale.full + (1.0 - f) * scale.zero);
}

void FadingParticle::Draw(Graphics* g) {
    if (additive) {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
    }
    // Colourising is always on, so the alpha in the colour takes effect. Both colourising and the
    // draw mode are reset afterwards, whatever was set on entry.
    g->SetColorizeImages(true);
    const int a = DrawnAlpha();
    g->SetColor(ColourAt(a));
    if (scale.on) {
        const float s = ScaleAt(a);
        Transform2D transform;
        transform.Scale(s, s);
        // The scaled path takes the cel's rectangle and float coordinates; the unscaled path draws
        // at truncated integer coordinates.
        g->DrawImageTransformRegionF(image, transform, image->GetCelRect(cel), x, y);
    } else {
        g->DrawImageCel(image, static_cast<int>(x), static_cast<int>(y), cel);
    }
    g->SetColorizeImages(false);
    g->SetDrawMode(DRAWMODE_NORMAL);
}

// ---- MovingFadingParticle ----

MovingFadingParticle::MovingFadingParticle(Image* image, float x, float y) : FadingParticle(x, y, image) {}

void MovingFadingParticle::SetVelocity(float newVx, float newVy) {
    vx = newVx;
    vy = newVy;
    // Setting the end velocity too means that a particle given only SetVelocity keeps a constant
    // velocity while the blend rises.
    endVx = newVx;
    endVy = newVy;
}

void MovingFadingParticle::SetEndVelocity(float newVx, float newVy) {
    endVx = newVx;
    endVy = newVy;
}

void MovingFadingParticle::SetVelocityBlendRate(float rate) {
    blendRate = rate;
}

bool MovingFadingParticle::Update() {
    if (StillDelayed()) {
        return true;
    }
    // Each tick moves by the mix of start and end velocity at the current blend, then raises the
    // blend by blendRate up to 1. At rate 0.01 the end velocity is fully reached after 100 ticks.
    x += vx * (1.0f - blend) + endVx * blend;
    y += vy * (1.0f - blend) + endVy * blend;
    blend = std::min(blend + blendRate, 1.0f);
    // Fading runs after the move, so the particle still moves on the tick it dies.
    return FadingParticle::Update();
}

// ---- RMFParticle ----

RMFParticle::RMFParticle(Image* image, float x, float y, float angle, float spin)
    : MovingFadingParticle(image, x, y), angle(angle), spin(spin) {}

bool RMFParticle::Update() {
    // Spin is added before the parent's delay check, so the angle advances on every call.
    angle += spin;
    return MovingFadingParticle::Update();
}

void RMFParticle::Draw(Graphics* g) {
    if (additive) {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
    }
    g->SetColorizeImages(true);
    // Uses the raw alpha rather than DrawnAlpha, so a pulse set on this particle doesn't show.
    g->SetColor(ColourAt(alpha));
    Transform2D transform;
    // Mirroring comes first, then rotation, then the alpha-driven scale.
    if (mirrored) {
        transform.Scale(-1.0f, 1.0f);
    }
    transform.RotateRad(angle);
    if (scale.on) {
        const float s = ScaleAt(alpha);
        transform.Scale(s, s);
    }
    g->DrawImageTransformRegion(image, transform, image->GetCelRect(cel), x, y);
    g->SetColorizeImages(false);
    g->SetDrawMode(DRAWMODE_NORMAL);
}

// ---- ParticleList ----

ParticleList::ParticleList() = default;

ParticleList::~ParticleList() {
    DeleteAll();
}

void ParticleList::Add(Particle* particle) {
    particles.PushBack(particle);
}

void ParticleList::AddBehind(Particle* particle) {
    particles.PushFront(particle);
}

void ParticleList::Update() {
    if (particles.IsEmpty()) {
        return;
    }
    // The dead are removed after the walk, so the walk never stands on a freed node. Particles added
    // at the tail during the walk are reached in it.
    SList<Particle*> dead;
    SList<Particle*>::Iterator it(particles);
    do {
        Particle* const particle = it.Get();
        // A delayed particle only counts down; its own Update isn't called until the delay is
        // gone.
        if (particle->delay > 0) {
            --particle->delay;
        } else if (!particle->Update()) {
            // Dead particles are collected at the front, so deletion runs in reverse walk order;
            // each is removed from the main list before it is freed.
            dead.PushFront(particle);
        }
    } while (it.Next());
    Particle* particle = nullptr;
    while (dead.PopFront(&particle)) {
        particles.Remove(particle);
        delete particle;
    }
}

void ParticleList::Draw(Graphics* g) {
    if (particles.IsEmpty()) {
        return;
    }
    SList<Particle*>::Iterator it(particles);
    do {
        Particle* const particle = it.Get();
        // delay < 1 also admits negative delays, which StillDelayed in the subclasses can leave.
        if (particle->delay < 1 || particle->drawWhileDelayed) {
            particle->Draw(g);
        }
    } while (it.Next());
}

void ParticleList::DeleteAll() {
    Particle* particle = nullptr;
    // Each particle is popped before it is deleted, so the list is empty afterwards and the
    // destructor's own pass finds nothing.
    while (particles.PopFront(&particle)) {
        delete particle;
    }
}

void ParticleList::AddFallingBurst(float x, float y, Image* image, int count, float speed, float vx, float vy,
                                   float radius, const Color& colour) {
    // Each particle takes a random angle inside its own slice, so the ring is even but not
    // regular.
    const float step = kTwoPi / static_cast<float>(count);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        // The magnitude lies within an eighth of speed either way. It is multiplied by speed again
        // below, so velocity grows with speed squared: speed 2 gives 3.5 to 4.5 per tick.
        const float m = speed * 7.0f / 8.0f + RandomFloat(speed / 4.0f);
        const float a = sum + RandomFloat(step);
        // A non-negative radius places every particle exactly on the ring; a negative one scatters
        // them from 0 up to its size.
        const float d = radius >= 0.0f ? radius : RandomFloat(-radius);
        auto* particle = new MovingFadingParticle(image, x + d * std::cos(a), y + d * std::sin(a));
        particle->cel = CRand() % CelCount(image);
        particle->SetColor(colour);
        particle->SetVelocity(vx + m * speed * std::cos(a), vy + m * speed * std::sin(a));
        // The end velocity keeps half the outward horizontal push and adds a fall of 2 per tick.
        // At blend rate 0.0156 the blend reaches 1 after 65 ticks.
        particle->SetEndVelocity((vx + speed * std::cos(a)) / 2.0f, 2.0f);
        particle->SetVelocityBlendRate(0.0156f);
        particle->SetFadeSpeed(BurstFadeSpeed());
        particle->SetAdditive(true);
        // Added at the front, so the burst draws beneath the particles already there.
        AddBehind(particle);
        sum += step;
    }
}

void ParticleList::AddRingBurst(float x, float y, Image* image, int count, float speed, float vx, float vy) {
    const float step = kTwoPi / static_cast<float>(count);
    float sum = 0.0f;
    const float halfWidth = static_cast<float>(image->GetCelWidth()) / 2.0f;
    const float halfHeight = static_cast<float>(image->GetCelHeight()) / 2.0f;
    for (int i = 0; i < count; ++i) {
        const float m = speed * 3.0f / 4.0f + RandomFloat(speed / 2.0f);
        const float a = sum + RandomFloat(step);
        // Offset by half a cel so that the cel, drawn from its top-left corner, is centred on the
        // point.
        auto* particle = new MovingFadingParticle(image, x - halfWidth, y - halfHeight);
        particle->cel = CRand() % CelCount(image);
        particle->SetVelocity(vx + m * speed * std::cos(a), vy + m * speed * std::sin(a));
        // Ending at rest, the particles slow to a stop over 100 ticks while they fade.
        particle->SetEndVelocity(0.0f, 0.0f);
        particle->SetVelocityBlendRate(0.01f);
        particle->SetFadeSpeed(BurstFadeSpeed());
        // Random delays of 0 to 9 ticks stagger the ring; the particles aren't drawn until their
        // delay runs out.
        particle->delay = CRand() % 10;
        AddBehind(particle);
        sum += step;
    }
}

void ParticleList::AddFireworksBurst(float x, float y, Image* image, int baseCel, int count, float speed, float vx,
                                     float vy) {
    const float step = kTwoPi / static_cast<float>(count);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float m = speed * 7.0f / 8.0f + RandomFloat(speed / 4.0f);
        const float a = sum + RandomFloat(step);
        // Starts one pixel out along the particle's angle.
        auto* particle = new MovingFadingParticle(image, x + std::cos(a), y + std::sin(a));
        // One of four consecutive cels starting at baseCel.
        particle->cel = baseCel + CRand() % 4;
        particle->SetVelocity(vx + m * speed * std::cos(a), vy + m * speed * std::sin(a));
        particle->SetEndVelocity((vx + speed * std::cos(a)) / 2.0f, 1.0f);
        particle->SetVelocityBlendRate(0.01f);
        particle->SetFadeSpeed(BurstFadeSpeed());
        particle->SetAdditive(true);
        // The sparks reach full alpha before they begin to fade.
        particle->SetFadeIn(true);
        AddBehind(particle);
        sum += step;
    }
}

void AddOrDelete(ParticleList* list, Particle* particle) {
    if (list != nullptr) {
        list->Add(particle);
    } else {
        delete particle;
    }
}

RMFParticle* NewFallingStar(Image* star, float x, float y, float rotation, float spin, float a, const Color& colour,
                            bool fadeIn) {
    RMFParticle* const particle = new RMFParticle(star, x, y, rotation, spin);
    if (fadeIn) {
        particle->SetFadeIn(true);
    }
    // Thrown at one pixel per tick along a, the star ends with the same horizontal speed and a
    // fall of one pixel per tick. It reaches that after 100 ticks at the default blend rate.
    particle->SetVelocity(std::cos(a), std::sin(a));
    particle->SetEndVelocity(std::cos(a), 1.0f);
    particle->SetFadeSpeed(4);
    particle->SetColor(colour);
    particle->SetAdditive(true);
    return particle;
}

} // namespace Vorn
