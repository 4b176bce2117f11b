#pragma once
// Short-lived sprites that decorate boards, screens and effects, and the list that owns, updates and
// draws them. All motion is per update tick; positions are floats in the owner's pixels, angles radians.

#include "engine/graphics/Color.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/SList.h"

namespace Vorn {

class Graphics;
class Image;

class Particle {
public:
    Particle(float x, float y);
    virtual ~Particle();
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    // One tick of behaviour; false when the particle has died and is to be deleted.
    virtual bool Update();
    virtual void Draw(Graphics* g);

    float x;
    float y;
    int delay = 0;                  // update ticks before the particle becomes active
    bool drawWhileDelayed = false;  // the list draws it during its delay too

protected:
    // Takes one more tick off the delay, on top of the list's own count-down; true while it still waits.
    bool StillDelayed() {
        --delay;
        return delay > 0;
    }
};

// Plays a frame animation (a copy of a template whose frames stay the template's) at a point.
class AnimationParticle : public Particle {
public:
    AnimationParticle(float x, float y);
    AnimationParticle(float x, float y, const FrameAnimation& animationTemplate);

    // Copies and starts the template and moves the particle so that the given point is the cel's centre.
    virtual void SetAnimation(const FrameAnimation& animationTemplate);
    virtual void SetSpeed(float speed);
    virtual void SetColor(const Color& color);
    virtual void SetAdditive(bool additive);

    bool Update() override;
    void Draw(Graphics* g) override;

    FrameAnimation animation;
    Color colour{255, 255, 255, 255};
    bool colourise = false;
    bool additive = false;
};

// An animation particle that drifts down and to the right until its animation ends or it leaves the screen.
class FallingAnimationParticle : public AnimationParticle {
public:
    FallingAnimationParticle(float x, float y);

    void SetFallSpeed(float speed) { fallSpeed = speed; }

    bool Update() override;

    float fallSpeed = 1.0f;
};

// A swing between -amplitude and +amplitude by step each tick, turning back at either end; an amplitude
// of 0 keeps it at rest.
struct AlphaSwing {
    int amplitude = 0;
    int offset = 0;
    int step = 0;

    void Advance();
};

// A size that follows the alpha: full at full alpha, zero at none, in between in proportion.
struct AlphaScale {
    bool on = false;
    float full = 1.0f;
    float zero = 1.0f;
};

// A cel of an image that holds, pulses, fades (or fades in, then out) and may change colour and scale
// with its alpha.
class FadingParticle : public Particle {
public:
    FadingParticle(float x, float y, Image* image);

    virtual void SetColor(const Color& color);
    virtual void SetFadeColor(const Color& color);
    virtual void SetFadeSpeed(int speed);
    virtual void SetAdditive(bool additive);
    virtual void SetFadeIn(bool fadeIn);
    virtual void SetHoldTime(int ticks);
    virtual void SetPulse(int amplitude, int step);
    virtual void SetScale(float atFullAlpha, float atZeroAlpha);

    bool Update() override;
    void Draw(Graphics* g) override;

    Image* image;
    bool additive = false;
    Color colour{255, 255, 255, 255};
    Color fadeColour{0, 0, 0, 255};
    bool fadeColourOn = false;
    int alpha = 255;
    int fadeSpeed = 1;
    bool fadeIn = false;
    bool fadeInDone = false;
    int hold = 0;
    int cel = 0;
    AlphaSwing pulse;
    AlphaScale scale;

protected:
    // The alpha the particle is drawn with: the pulse shrinks as the particle fades below its amplitude.
    int DrawnAlpha() const;
    // The colour at drawn alpha a: blended toward the fade colour as a falls, with alpha a.
    Color ColourAt(int a) const;
    // The scale at drawn alpha a (scale.full at 255, scale.zero at 0).
    float ScaleAt(int a) const;
};

// A fading particle that moves, its velocity blending from a start to an end velocity.
class MovingFadingParticle : public FadingParticle {
public:
    MovingFadingParticle(Image* image, float x, float y);

    // Sets both the start and the end velocity.
    virtual void SetVelocity(float vx, float vy);
    virtual void SetEndVelocity(float vx, float vy);
    virtual void SetVelocityBlendRate(float rate);

    bool Update() override;

    float vx = 0.0f;
    float vy = 0.0f;
    float endVx = 0.0f;
    float endVy = 0.0f;
    float blend = 0.0f;
    float blendRate = 0.01f;
};

// A moving fading particle that spins and may be mirrored; always drawn about its centre.
class RMFParticle : public MovingFadingParticle {
public:
    RMFParticle(Image* image, float x, float y, float angle, float spin);

    void SetMirrored() { mirrored = true; }

    bool Update() override;
    void Draw(Graphics* g) override;

    float angle;
    float spin;
    bool mirrored = false;
};

// Owns its particles: they are deleted when their update reports them dead, by DeleteAll and with the list.
class ParticleList {
public:
    ParticleList();
    ~ParticleList();
    ParticleList(const ParticleList&) = delete;
    ParticleList& operator=(const ParticleList&) = delete;

    // Appends: updated last and drawn on top.
    void Add(Particle* particle);
    // Prepends: drawn underneath all others.
    void AddBehind(Particle* particle);
    // One tick: counts delays down, updates the active particles and deletes those that died.
    void Update();
    void Draw(Graphics* g);
    void DeleteAll();

    // Count moving fading particles around a ring of the radius (a negative radius: a random distance
    // below its size), additive, tinted, falling away.
    void AddFallingBurst(float x, float y, Image* image, int count, float speed, float vx, float vy, float radius,
                         const Color& colour);
    // Count white particles bursting from the point and slowing to a stop.
    void AddRingBurst(float x, float y, Image* image, int count, float speed, float vx, float vy);
    // A ring of additive sparks of cels baseCel..baseCel + 3 that fade in and bend downward.
    void AddFireworksBurst(float x, float y, Image* image, int baseCel, int count, float speed, float vx, float vy);

    int Count() const { return particles.Count(); }
    bool IsEmpty() const { return particles.IsEmpty(); }
    SList<Particle*>& Items() { return particles; }

private:
    SList<Particle*> particles;
};

// Adds the particle to the list; without a list the particle is deleted.
void AddOrDelete(ParticleList* list, Particle* particle);

// An additive star thrown out along the angle a that bends into a fall while it fades at speed 4; with
// fadeIn it fades in first.
RMFParticle* NewFallingStar(Image* star, float x, float y, float rotation, float spin, float a, const Color& colour,
                            bool fadeIn);

} // namespace Vorn
