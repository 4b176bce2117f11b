#pragma once
// The pop-up that announces a trophy earned on a board: it slides in while the game slows to a stop,
// shows a spinning star with the trophy and its title, writes a message, throws confetti, waits for a
// click and slides out again. The board drives it while it is active.

#include <string>

#include "game/kit/Curves.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class Graphics;
class Image;
class ParticleList;

class TrophyNotice {
public:
    // Game kinds, which pick the wording of the speed trophies' messages.
    enum GameKind : int { kShooter, kCakeThrower, kPuncher };

    TrophyNotice();
    ~TrophyNotice() = default;
    TrophyNotice(const TrophyNotice&) = delete;
    TrophyNotice& operator=(const TrophyNotice&) = delete;

    void SetParticleList(ParticleList* list) { particles = list; }
    void Start(int trophy);
    void Update();
    void UpdateF(float elapsed);
    // 1 - slide: the board multiplies its fractional time by it.
    float GetTimeScale() const { return 1.0f - slide; }
    // A mouse press; true when it is to pass on to the board.
    bool HandleClick();
    void Draw(Graphics* g);
    void SpawnSparkle();
    // A piece of confetti falls from the top or the left edge, behind the list's other particles.
    void ThrowConfetti(ParticleList* into) const;

    int kind = 0;
    Image* trophyImage = nullptr;
    Image* titleImage = nullptr;
    std::wstring message;
    float textAlpha = 0.0f;
    QuadBezier1D starCurve;
    float starProgress = 0.0f;
    QuadBezier1D starScaleCurve;
    float starScaleProgress = 0.0f;
    CubicBezier2D popCurve;
    float popProgress = 0.0f;
    float slide = 0.0f;
    float spin = 0.0f;
    float phase = 0.0f;
    int state = 0;  // 0 in, 1 growing, 2 confetti burst, 3 waiting, 4 shrinking, 5 out
    int sparkleTicks = 0;
    ParticleList* particles = nullptr;
    bool active = false;
    bool done = false;
    float titleOffset = 0.0f;
    int gameKind = kShooter;
    FrameAnimation bigConfetti;
    FrameAnimation confetti;
    FrameAnimation smallConfetti;

private:
    void SparkleOneIn(int odds);
    void GrowIn(float elapsed);
    void ShrinkOut(float elapsed);
};

}  // namespace Vorn
