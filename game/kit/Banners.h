#pragma once
// The animated signs the boards show over play: the goal banners, the level-start sign and the
// time's-up (or game-over) sign. Plain records the board embeds and drives while they are active.

#include "engine/graphics/Color.h"
#include "game/kit/Curves.h"
#include "game/kit/SlidingSign.h"

namespace Vorn {

class Graphics;
class Image;
class ParticleList;

// What the board frame asks of its board when the bar passes a mark: start that banner sliding from x.
class GoalBannerListener {
public:
    virtual ~GoalBannerListener() = default;
    virtual void ShowGoalBanner(int x) { (void)x; }
    virtual void ShowExpertGoalBanner(int x) { (void)x; }
    virtual void ShowMaxGoalBanner(int x) { (void)x; }
};

// Flies to the top centre, swells with a squash-and-stretch wobble while throwing off stars, and
// shrinks away. The four banners of a board differ only in their picture.
struct GoalBanner {
    static constexpr float kCentreX = 400.0f;
    static constexpr float kY = 48.0f;
    static constexpr int kDefaultStartX = 605;

    QuadBezier1D xCurve;
    float slide = 0.0f;
    QuadBezier1D sizeCurve;
    float grow = 0.0f;
    float wobble = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float time = 0.0f;
    bool active = false;
    bool done = false;
    ParticleList* particles = nullptr;

    GoalBanner();
    void SetParticleList(ParticleList* list) { particles = list; }
    void StartFrom(int startX);
    void Start() { StartFrom(kDefaultStartX); }
    void UpdateF(float step);

    void SparkleGoalReached() { Sparkle(GoalReachedImage()); }
    void SparkleExpertGoal() { Sparkle(ExpertGoalImage()); }
    void SparkleMaxGoal() { Sparkle(MaxGoalImage()); }
    void SparkleNewHiscore() { Sparkle(NewHiscoreImage()); }
    void DrawGoalReached(Graphics* g) { Draw(g, GoalReachedImage()); }
    void DrawExpertGoal(Graphics* g) { Draw(g, ExpertGoalImage()); }
    void DrawMaxGoal(Graphics* g) { Draw(g, MaxGoalImage()); }
    void DrawNewHiscore(Graphics* g) { Draw(g, NewHiscoreImage()); }

    // The drawn size: the size curve at grow.
    float Size() const { return sizeCurve.Evaluate(grow); }
    float ScaleX() const;
    float ScaleY() const;

private:
    static Image* GoalReachedImage();
    static Image* ExpertGoalImage();
    static Image* MaxGoalImage();
    static Image* NewHiscoreImage();
    void Sparkle(Image* banner);
    void Draw(Graphics* g, Image* banner);
};

// The level-start sign: READY slides in, rests and leaves while KESTAL slides in, rests and leaves.
struct ReadyBanner {
    // What one of the two signs is doing in the banner's state.
    enum class SignPhase { Hidden, In, Resting, Out };

    SlidingSign ready;
    SlidingSign kestal;
    float y = 0.0f;
    bool active = false;
    bool done = false;
    int state = 0;  // 0 READY in, 1 READY rests, 2 READY out / KESTAL in, 4 KESTAL rests, 5 KESTAL out, 6 finished
    int hold = 0;
    bool fading = false;
    float alpha = 1.0f;
    ParticleList* particles = nullptr;

    ReadyBanner() = default;
    void SetParticleList(ParticleList* list) { particles = list; }
    void Start(int atY);
    // A click: the sign fades away and ends.
    void FadeAway() { fading = true; }
    void Update();
    void UpdateF(float step);
    void Draw(Graphics* g);
    void SparkleReady(float lean, const Color& colour);
    void SparkleKestal(float lean, const Color& colour);

private:
    // The sign comes in; once there the banner moves to restState.
    void ComeIn(SlidingSign& sign, float step, int restState);
    void RestThenLeave(SlidingSign& sign, Image* picture, int nextState);
    void DrawSign(Graphics* g, const SlidingSign& sign, Image* picture, SignPhase phase) const;
};

// The end sign: time's up (with its sound) or the endless game's game over. It slides in, rests,
// slides out and darkens the screen meanwhile.
struct TimesUpSign : SlidingSign {
    float y = 0.0f;
    bool active = false;
    bool done = false;
    int state = 0;  // 0 in, 1 rest, 2 out, 3 finished
    int hold = 0;
    ParticleList* particles = nullptr;
    Image* image = nullptr;

    TimesUpSign();
    void SetParticleList(ParticleList* list) { particles = list; }
    void Start(bool timeUp);
    // False once the sign is done; true before it was ever started.
    bool Update();
    void UpdateF(float step);
    void Draw(Graphics* g);
    void SpawnSparkle(float lean, const Color& colour);
};

// Where a sign's star drifts once its velocity has blended: on along its start direction, sideways
// only, or falling.
enum class SignSparkleEnd { KeepDirection, Sideways, Fall };

// One star on a flat ellipse over a sign of that picture centred at (centreX, centreY), leaning along
// the sign's speed by lean. With fadeColours the smallest stars fade toward red, green or blue.
void SpawnSignSparkle(ParticleList* list, Image* sign, float centreX, float centreY, float speed, float lean,
                      const Color& colour, SignSparkleEnd end, bool fadeColours);

}  // namespace Vorn
