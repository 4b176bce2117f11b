#pragma once
// A short-lived score text or caption picture where something was scored: it fades in, pulses, rises
// while it sways, may throw stars and a flash, then fades out or flies to the score display and
// reports its value there. Boards keep a ring of kScorePopupCount and reuse the slots in turn.

#include <string>

#include "engine/graphics/Color.h"
#include "game/kit/Curves.h"

namespace Vorn {

class Font;
class Graphics;
class Image;
class MemoryImage;
class ParticleList;

constexpr int kScorePopupCount = 16;

// A swell of the size along a curve: its place on the curve runs from 0 to 1 at its rate, then it is over.
struct PopupPulse {
    CubicBezier2D curve;
    bool on = false;
    float at = 0.0f;
    float peak = 0.0f;
    float rate = 0.0f;

    void Advance(float step);
};

class ScorePopup {
public:
    static constexpr int kTextWidth = 128;
    static constexpr int kTextHeight = 72;

    ScorePopup();
    ~ScorePopup();
    ScorePopup(const ScorePopup&) = delete;
    ScorePopup& operator=(const ScorePopup&) = delete;

    void Kill() { done = true; }
    void StartText(Font* font, const std::wstring& text, float atX, float atY, int startAlpha, int holdTicks,
                   const Color& colour, bool x2);
    void StartImage(Image* picture, float atX, float atY, int pictureCel);
    void StartPulse(float peak, float rate);
    void SetBurst(int level, const Color& colour);
    void SetParticleList(ParticleList* list) { particles = list; }
    void ArmBurst(Image* ring);
    void FlyTo(float targetX, float targetY);
    void SetArrivalValue(int value) { arrivalValue = value; }
    // The arrival value on the update that ends a flight, else 0.
    int Update(float step);
    void SpawnSparkles();
    void Draw(Graphics* g);

    Image* image = nullptr;
    MemoryImage* textImage = nullptr;  // owned
    Graphics* textGraphics = nullptr;  // owned
    float swayPhase = 0.0f;
    float alpha = 255.0f;
    float sway = 0.0f;
    int cel = 0;
    ParticleList* particles = nullptr;
    int burstLevel = 0;  // 1..4 sparkles; above 2 also the star ring; 4 also rocking
    int burstWidth = 0;
    int burstHeight = 0;
    Color burstColour;
    Image* ringImage = nullptr;
    CubicBezier2D ringCurve;
    float burstClock = 0.0f;
    float rockPhase = 0.0f;
    float rockAmount = 0.0f;
    bool fly = false;
    QuadBezier2D flightCurve;
    float flight = -1.0f;  // -1 before take-off
    float flightSpin = 0.0f;
    bool done = true;
    int arrivalValue = 0;
    float x = 0.0f;  // centre
    float y = 0.0f;
    int width = 0;
    int height = 0;
    float hold = 0.0f;
    float rise = 0.5f;
    PopupPulse pulse;

private:
    // Shown at (atX, atY) from the start, with a new sway.
    void Begin(Image* picture, float atX, float atY, float startAlpha, float holdTicks);
    void ResetMotion();
    void RenderText(Font* font, const std::wstring& text, const Color& colour, bool x2);
    void AdvanceBurst(float step);
    void ThrowStarRing();
    // Returns the arrival value when the flight ends this update, else 0; sets finished when the pop-up ended.
    int AfterHold(float step, bool& finished);
    void SpawnFlightSparkle();
    void SpawnBoxSparkle();
    void DrawFlash(Graphics* g);
    void DrawBody(Graphics* g);
};

}  // namespace Vorn
