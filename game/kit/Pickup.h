#pragma once
// Items the boards drop during play: tokens, the slot machine, the "Speed Blatzer" bonus, mini-game
// tickets and the weapon bonuses. An item flies out, floats or lands, glows, is pulled toward the
// aim and collected, or shrinks away when its lifetime ends. What an item gives is the board's business.

namespace Vorn {

class BonusListener;
class Graphics;
class HitMask;
class Image;
class ParticleList;

enum PickupKind : int {
    PICKUP_YELLOW_TOKEN = 0,
    PICKUP_GREEN_TOKEN = 1,
    PICKUP_RED_TOKEN = 2,
    PICKUP_BLUE_TOKEN = 3,
    PICKUP_SLOT_MACHINE = 4,
    PICKUP_FAST_BONUS = 5,
    PICKUP_BALLOON_MINI_TICKET = 6,  // "Vivured Urave"
    PICKUP_CAKE_MINI_TICKET = 7,     // "Zavoz Oziv"
    PICKUP_CIRCUS_MINI_TICKET = 8,   // "Vezad Ezeroz"
    PICKUP_LARGE_CAKES = 9,
    PICKUP_SUPER_CAKE = 10,
    PICKUP_WEDDING_CAKE = 11,
    PICKUP_LARGE_GLOVES = 12,
    PICKUP_GOLDEN_GLOVES = 13,
    PICKUP_POWER_PUNCH = 14,
    PICKUP_LONG_BLOWPIPE = 15,
    PICKUP_BRILLIANT_BLOWPIPE = 16,
    PICKUP_BLOWPIPE_BATTERY = 17,
    PICKUP_KIND_COUNT = 18
};

// Pickups in existence: the cake and circus boards wait for 0 before they move on.
extern int LivePickupCount;

class Pickup {
public:
    static constexpr int kMaskCels = 4;
    // The mask images reach this far beyond the item on the left and the top.
    static constexpr int kMaskMargin = 40;

    // Tick results.
    enum TickResult : int { kGone, kAlive, kCollected };

    // The shared masks of every kind that has them, from the loaded mask images.
    static void CreateHitMasks();
    static void FreeHitMasks();

    Pickup(BonusListener* listener, int kind);
    ~Pickup();
    Pickup(const Pickup&) = delete;
    Pickup& operator=(const Pickup&) = delete;

    void SetKind(int newKind);
    int GetKind() const { return kind; }
    float GetCenterX() const;
    float GetCenterY() const;
    void SetCenter(float cx, float cy);
    void SetStartVelocity(float vx, float vy);
    void SetEndVelocity(float vx, float vy);
    // The item's resting point lands on y.
    void SetFloor(float y);
    void SetParticleList(ParticleList* list) { particles = list; }
    void StartSwirl();
    void StartDropping();

    // Motion, magnet, lifetime and fade-in over step ticks.
    void Update(float step, int aimX, int aimY);
    // One tick: kCollected, kAlive or kGone (lifetime over and shrunk away).
    int Tick();
    void Draw(Graphics* g);
    // The kind's mask of that cel, placed kMaskMargin above and left of the item; false without masks.
    bool HitTest(int x, int y, int maskCel) const;
    void SpawnCollectBurst();
    // What is left of the lifetime shrinks by the kind's factor, once a level's play is over.
    void ShortenLifetime();
    // Ends the lifetime at once and stops the magnet for good.
    void Expire();

    int kind = 0;
    bool magnetOff = false;
    Image* image = nullptr;
    int cel = 0;
    HitMask* hitMasks[kMaskCels] = {};
    Image* glowImage = nullptr;
    int glowLevel = 0;  // -255..255; grey drawn = glowLevel / 2 + 128
    int glowStep = 8;
    float x = 0.0f;  // top-left corner
    float y = 0.0f;
    int width = 0;
    int height = 0;
    int glowOffsetX = 0;
    int glowOffsetY = 0;
    int floorOffset = 0;  // from the top to the point that rests on the floor
    float startVx = 0.0f;
    float startVy = 0.0f;
    float endVx = 0.0f;
    float endVy = 0.0f;
    float floor = 600.0f;  // lowest value of y
    float progress = 0.0f;
    float lifetime = 0.0f;  // ticks
    float scale = 1.0f;
    bool collected = false;
    bool swirl = false;
    bool landed = false;
    float swirlAngle = 0.0f;
    float swirlSpeed = 0.0f;
    bool dropping = false;
    BonusListener* bonusListener = nullptr;
    ParticleList* particles = nullptr;

private:
    // The pull toward the aim; sets collected when the aim is close enough. Returns the pull strength e.
    float ApplyMagnet(float d, int aimX, int aimY);
    void Move(float d, float e);
    void MoveAlongFlight(float d, float f);
    void AgeAndScale(float d);
    void AdvanceProgress(float d);
    void SpawnSlotMachineSparkle();
    void PulseGlow();
};

}  // namespace Vorn
