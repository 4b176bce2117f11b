#pragma once
// The people of the cake game: they rise out of a hatch of the wall, stay a while and sink back. The
// player throws cakes at them; a person either eats a cake (when it needs several) or is splashed
// with cream. The hatch that holds a person updates, draws and deletes it.

#include "game/cake/PeeperListener.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class Graphics;
class Hatch;
class Image;

// A cream piece on a person's picture.
struct SplashSpot {
    Image* image = nullptr;
    int x = 0;  // top-left inside the person's picture
    int y = 0;
    int alpha = 0;  // 0 = no cream here yet
    bool tinted = false;  // drawn in the drenched colour
};

class Peeper {
public:
    static constexpr int kUsedSpots = 5;
    enum State : int {
        kStateRising = 0,
        kStateOut = 1,
        kStateHiding = 2,
    };
    // The manager's hat stays hidden in the hole: he rises from and sinks to this far below the others.
    static constexpr int kManagerExtraDepth = 12;

    // The beating heart of the hits still needed, shared by every person; built after loading.
    static FrameAnimation heartBeatTemplate;
    // While above 0 nobody laughs at a near miss or on hiding.
    static int shoutCooldown;

    static void CreateSharedAnimation();
    static void FreeSharedAnimation();
    // Once per board tick.
    static void TickShoutCooldown();

    FrameAnimation heartBeat;
    CakeWallListener* board = nullptr;
    Hatch* hatch = nullptr;
    bool hatchBound = false;  // placed behind a door still owed people: the first splash counts twice
    int x = 0;  // world top-left of the picture when fully risen
    int y = 0;
    float rise = 0.0f;  // pixels still lowered into the hole; drawn at y + rise
    int headX = 0;  // face centre inside the picture
    int headY = 0;
    int headTop = 0;
    float stayTime = 500.0f;  // ticks out before hiding
    int state = kStateRising;
    Image* image = nullptr;  // cels in one row
    Image* glowImage = nullptr;
    int glowOffsetX = 0;
    int glowOffsetY = 0;
    float soakFade = 0.0f;  // 0..1 toward the drenched colour
    int splashedCel = 0;
    int idleCel = 0;
    FrameAnimation nearMissAnim;
    FrameAnimation blinkAnim;
    FrameAnimation takeHitAnim;  // looping pose before eating a cake
    FrameAnimation hitAnim;      // shaking after eating one
    FrameAnimation* currentAnim = nullptr;
    float speed = 4.0f;
    int splashCount = 0;  // cream spots taken; above 0 means splashed
    bool waitingForPhoto = false;
    bool finished = false;  // drenched by the water bucket
    int takeHitsLeft = 0;
    int heartAlpha = 0;
    float heartsOffset = 0.0f;
    float heartsOffsetTarget = 0.0f;
    float heartPhases[4] = {};
    int hitsTaken = 0;  // hits taken or reserved by cakes in flight
    SplashSpot spots[6];
    int hitsNeeded = 1;
    int hitsLeft = 1;
    int laughSound = -1;
    int hitSound = -1;
    bool isManager = false;
    bool highlighted = false;  // the aim is over the person (the board writes it every frame)

    Peeper(CakeWallListener* board, Hatch* hatch);
    virtual ~Peeper();
    Peeper(const Peeper&) = delete;
    Peeper& operator=(const Peeper&) = delete;

    // One tick; false once the person has sunk back and must be deleted.
    virtual bool Update(float step, bool noBlink);
    // A cake of that radius lands at the world point; touched is set when cream landed on the person.
    virtual bool TrySplash(int x, int y, int radius, bool* touched);
    // A cake has just been thrown at the point; a person that needs more cakes gets ready to eat it.
    virtual bool TakeHit(int x, int y, int radius);
    virtual void Draw(Graphics* g);
    virtual void DrawGlow(Graphics* g);
    virtual void DrawHearts(Graphics* g);
    // Cakes in flight reserve that many more hits.
    virtual void AddSplashes(int n);
    virtual bool HitTest(int x, int y, int radius, bool force);
    virtual float GetCentreX();
    virtual float GetCentreY();
    // Drenched by the hatch's water bucket.
    virtual void Finish();
    // Free to be photographed.
    virtual bool IsIdle();

    void SetHitsNeeded(int n);
    void PlaceInHatch(int bottomY, int centreX);
    void StartHiding(bool mayLaugh);
    int GetHeadTop() const;
    void WaitForPhoto() { waitingForPhoto = true; }
    bool TakePhoto();
    bool IsPhotoReady() const { return state == kStateOut && splashCount > 0; }

    int GetCelWidth() const;
    int GetCelHeight() const;
    // The picture height (cels stand in one row), plus the manager's extra depth.
    int GetHiddenDepth() const;

    // Set-up of the kinds: a cream spot, and the stay time by game kind and difficulty (numbered levels
    // take 1.25, 1.0 and 0.8 times the base, endless games 1.2, 1.0 and 0.8 times it).
    void SetSpot(int index, Image* piece, int spotX, int spotY);
    void SetStayTime(float base);

protected:
    // Panned by the face's place on the screen.
    void PlaySound(int soundId, int minGap) const;

private:
    bool SpotWithin(const SplashSpot& spot, int px, int py, int top, int radius) const;
    void StartAnimation(FrameAnimation* animation);
    void ScoreAtFace(int points, bool fixed, bool bigCake);
    void CountTowardGoal();
    void UpdateHearts();
    void TryBlink(float step, bool noBlink);
};

}  // namespace Vorn
