#pragma once
// Particles with a destination: collected tokens flying to the counter, trails carrying points to a mini
// game's counter, stars flying to a board frame's slot, rockets, aimed park-map fireworks and falling
// hearts. The boards, mini games and the map that receive them plug in through the listeners below.

#include "engine/graphics/Color.h"
#include "game/kit/Curves.h"
#include "game/kit/Particles.h"

namespace Vorn {

class Graphics;
class Image;

// Set to 255 by a token particle when it arrives; the balloon board lowers it and flashes its counter with it.
extern int TokenFlashLevel;
// The current y of the cake mini game's counter, written by that game; trails aimed at it follow it.
extern float TrailTargetY;

// A mini game whose counter receives trail particles (the cake and the balloon mini game).
class TrailListener {
public:
    virtual ~TrailListener() = default;
    // The trail reached the counter carrying its value (the cake game reads a negative value as seconds).
    virtual void TrailArrived(int) {}
};

// A board whose frame receives the flying stars (balloon, cake and circus board).
class StarListener {
public:
    virtual ~StarListener() = default;
    virtual void StarArrived() {}
};

// The park map, whose firework slots the aimed rockets hold until they explode.
class FireworkSlotListener {
public:
    virtual ~FireworkSlotListener() = default;
    virtual void FreeFireworkSlot(int) {}
};

// A collected token flying to the token counter, glowing up and spraying sparkles; bursts on arrival.
class TokenParticle : public Particle {
public:
    static constexpr int kBurstCount = 14;

    TokenParticle(float x, float y, int kind);

    void SetParticleList(ParticleList* list) { this->list = list; }
    void SetSpeed(float speed) { this->speed = speed; }
    void SetColor(int r, int g, int b) { colour = Color(r, g, b, 255); }
    // From the current point to the end, the control at controlX halfway down. The extra value is not
    // used; one random value is drawn with the range, which leaves the path as it is.
    void SetPath(float endX, float endY, float controlX, float extra, float randomRange);

    bool Update() override;
    void Draw(Graphics* g) override;

    Image* image;
    Image* glowImage;
    int kind;
    QuadBezier2D path;
    ParticleList* list = nullptr;
    float t = 0.0f;
    float speed = 0.01f;
    Color colour{0, 0, 0, 255};

private:
    void Burst();
    void SpraySparkle();
};

// An invisible point that flies to a mini game's counter, spraying sparks, and hands over its value there.
class TrailParticle : public Particle {
public:
    static constexpr int kWideSpread = 16;
    static constexpr int kNarrowSpread = 8;
    static constexpr int kArrivalBurstCount = 30;

    TrailParticle();

    void SetSparks(Image* image, ParticleList* list, int maxPerTick, const Color& colour);
    void SetNarrowSpread() { spread = kNarrowSpread; }
    void SetPath(int x0, int y0, int x1, int y1, int x2, int y2);
    void SetSpeed(float speed) { this->speed = speed; }
    void EnableArrivalBurst();
    // The cake mini game: the end point follows TrailTargetY unless the value is negative.
    void SetCakeMiniGameTarget(int value, TrailListener* game);
    void SetBalloonMiniGameTarget(int value, TrailListener* game);

    bool Update() override;

    QuadBezier2D path;
    float t = 0.0f;
    float speed = 0.01f;
    int maxSparks = 0;
    Image* sparkImage = nullptr;
    ParticleList* list = nullptr;
    Color colour{255, 255, 255, 255};
    bool additive = false;
    int spread = kWideSpread;
    int sparkCelCount = 0;
    Image* burstImage = nullptr;
    int burstCount = 0;
    int value = 0;
    TrailListener* cakeTarget = nullptr;
    TrailListener* balloonTarget = nullptr;

private:
    void Arrive();
    void SpraySparks();
};

// A large rotating star flying in an arc to a slot of a board's frame; tells the board when it arrives.
class StarParticle : public Particle {
public:
    StarParticle();

    // From (x0, y0) over (x1, 500) to (x2, y2).
    void SetPath(int x0, int y0, int x1, int x2, int y2);
    void SetBalloonBoardTarget(StarListener* board) { balloonTarget = board; }
    void SetCakeBoardTarget(StarListener* board) { cakeTarget = board; }
    void SetCircusBoardTarget(StarListener* board) { circusTarget = board; }

    bool Update() override;
    void Draw(Graphics* g) override;

    QuadBezier2D path;
    QuadBezier1D scaleCurve;
    float angle = 0.0f;
    float t = 0.0f;
    StarListener* balloonTarget = nullptr;
    StarListener* cakeTarget = nullptr;
    StarListener* circusTarget = nullptr;
};

// A rocket that moves as a moving fading particle, leaves a trail and explodes in five rings with a bang
// when it has faded out.
class FireworksParticle : public MovingFadingParticle {
public:
    FireworksParticle(ParticleList* list, float x, float y);

    bool Update() override;

    ParticleList* list;
};

// A park-map rocket flying on an arc to its target, exploding there and freeing the map's firework slot.
class AimedFireworksParticle : public Particle {
public:
    // The points are the rocket's centre at the start and at the target.
    AimedFireworksParticle(FireworkSlotListener* map, int slot, ParticleList* list, int cel, float x0, float y0,
                           float x1, float y1, float speed);

    bool Update() override;
    void Draw(Graphics* g) override;

    FireworkSlotListener* map;
    ParticleList* list;
    QuadBezier2D path;
    float t = 0.0f;
    float speed;
    Image* image;
    int cel;
    int slot;
};

// A heart swinging down like a falling leaf when the player loses a life.
class FallingHeartParticle : public Particle {
public:
    static constexpr float kMaxSize = 48.0f;

    FallingHeartParticle(float x, float y);

    void SetColor(const Color& colour) { this->colour = colour; }

    bool Update() override;
    void Draw(Graphics* g) override;

    float phase = 0.0f;
    float phaseSpeed = 0.02f;
    float size = 16.0f;
    Color colour{255, 255, 255, 255};
};

} // namespace Vorn
