#pragma once
// The cake board: the screen on which one cake level, or one endless game, is played. A long wall with
// hatches and painted figures scrolls past; people come out of the hatches and the player throws cakes
// at them while a cameraman walks along. CakeBoard.cpp holds the object, its tick, the wall's movement,
// the level end and what the people ask of the board; CakeBoardLevel.cpp the level set-up and the two
// spawners; CakeBoardThrows.cpp the flying cake and its landing; CakeBoardInput.cpp mouse and keys, the
// aim and the automatic throws; CakeBoardScore.cpp the scoring, the pop-ups and the star bursts;
// CakeBoardDraw.cpp the drawing and the frame overlay; CakeBoardFlow.cpp the dialogs, tutorials and
// hand-over; CakeBoardPickups.cpp the pickups, the speed bonus and the stars.

#include <deque>
#include <list>
#include <string>
#include <vector>

#include "game/cake/Cameraman.h"
#include "game/cake/CakeLevel.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/PeeperListener.h"
#include "game/kit/MainBoard.h"
#include "game/kit/PickupDrops.h"
#include "game/kit/ScreenShake.h"
#include "game/kit/StockHint.h"
#include "game/kit/StockSelector.h"

namespace Vorn {

class CakeSmash;
class Hatch;
class HitMask;
class Peeper;
class WallTop;

// A picture painted on the wall.
struct WallDecoration {
    int x = 0;
    int y = 0;
    Image* image = nullptr;
};

class CakeBoard : public MainBoard, public CakeWallListener {
public:
    // The cake selector's allowance for the drift of its hundredths (StockSelector::drift).
    static constexpr float kSelectorDrift = 0.0001f;

    // Ids of the board's dialogs: the in-game menu (from the button and from Esc), the level-start
    // pop-ups, the frame's help and the first-time bonus tutorials.
    static constexpr int kMenuDialogId = 0;

    static constexpr int kMenuButtonId = 0;
    // Presses below this line land on the frame.
    static constexpr int kFrameTopY = 440;
    static constexpr int kHeartSlots = 5;
    static constexpr int kStarSlots = 3;
    static constexpr int kStartingNormalCakes = 500;
    static constexpr int kWeddingCakeCooldown = 100;
    static constexpr int kEndlessHiscoreTable = 2;
    static constexpr int kCakeGame = 1;
    static constexpr int kWallTopMasks = kCakeWallTopKinds;
    static constexpr const char* kResourceGroup = "CakeBoard";
    static constexpr const char* kBoardName = "Cake board";

    // Indexes of the profile's stocks that this board uses.
    static constexpr int kLargeStock = 0;
    static constexpr int kSuperStock = 1;
    static constexpr int kWeddingStock = 2;

    // The shared hit masks of the five wall tops.
    static HitMask* wallTopMasks[kWallTopMasks];

    struct PointI {
        int x;
        int y;
    };
    // The star slots of the frame, top-left corners relative to the frame's top.
    static constexpr PointI kStarSlotCorners[kStarSlots] = {{23, 38}, {52, 33}, {82, 36}};

    // The "watch out" sign over a manager who was hit: it fades in, holds and fades out as its ticks run
    // down, at its wall point.
    struct WatchOutSign {
        bool active = false;
        PointI at = {0, 0};
        int ticks = 0;
        int alpha = 0;
    };

    // Reads and checks the level's file, then makes the board, which opens the screen with the star
    // wipe; the caller stores, sizes, adds and focuses it. Null when the level file is refused (the
    // player has been told why) or there is no current player; nothing has changed then.
    static CakeBoard* Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty);

    CakeBoard(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty, const CakeLevelFile& file);
    ~CakeBoard() override;

    static void CreateHitMasks();
    static void FreeHitMasks();

    // ---- widget ----
    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;

    // ---- listeners (CakeBoardFlow.cpp, CakeBoardDraw.cpp, CakeBoardPickups.cpp) ----
    void DropLifeHeart() override;
    void StarArrived() override;

    // ---- what the people, hatches and the cameraman ask of the board ----
    float GetScrollX() override { return scrollX; }
    float GetScrollRight() override { return scrollX + 800.0f; }
    void PeeperAdded() override { ++activePeepers; }
    void PeeperRemoved(Peeper* person, bool finished) override;
    void CountHit() override;
    void ManagerHit(int x, int y) override;
    void OfferPhoto(Peeper* person) override;
    Peeper* FindPhotoTarget() override;
    void DropPeeperPickup(int x, int y) override;
    void AddHitScore(int points, float x, float y, bool fixed, bool bigCake) override;
    int GetTicksSinceHit() override { return ticksSinceHit; }
    void SetTicksSinceHit(int ticks) override { ticksSinceHit = ticks; }
    bool IsEndless() override { return endless; }
    int GetPeeperDifficulty() override;
    void DrawWallSnapshot(Graphics* g) override;

    // ---- level set-up and spawners (CakeBoardLevel.cpp) ----
    void SetUpLevel(const CakeLevelFile& file);
    void SetUpEndlessLevel(const CakeLevelFile& file);
    void AddWallTop(int type, int y);
    void AddBucket(int x, int y);
    void UpdateSchedule(float dt);
    void UpdateEndlessSpawner(float dt);

    // ---- the flying cake (CakeBoardThrows.cpp) ----
    void UpdateCakeFlight(float dt);
    void SplashCake(int size, float x, float y);
    void AddCakeTrail();

    // ---- input and aim (CakeBoardInput.cpp) ----
    void ThrowWeddingCake();
    void UpdateAim();
    // The size of the cake a press throws now: super, else large, else normal.
    int NextCakeSize() const;

    // ---- scoring and pop-ups (CakeBoardScore.cpp) ----
    void StarBurst(float x, float y);
    void ShortenPickupLifetimes();
    void ExpirePickups();
    void ExpireSpeedBonuses();

    // ---- drawing (CakeBoardDraw.cpp) ----
    void DrawSky(Graphics* g);
    void DrawWall(Graphics* g);
    void DrawHud(Graphics* g);
    void UpdateHudCounters();
    void TintWallImage(Image* image);

    // ---- flow (CakeBoardFlow.cpp) ----

    // ---- pickups (CakeBoardPickups.cpp) ----
    bool NoSpeedBonusOnBoard() const;
    void AddPickup(Pickup* pickup);
    void UpdatePickups(float step);
    void DrawPickups(Graphics* g);
    void CollectPickup(Pickup* pickup);
    void LaunchStar(int x, int y) override;
    void StartBonusRain();


    // ---- fields ----
    bool tintedWalls = false;
    std::deque<CakeSmash*> cakes;  // owned; the front one flies
    bool screenByScreen = false;
    bool wallMoving = false;
    int screenCount = 0;
    bool peeperShowing = false;
    int weddingCakeCooldown = 0;
    // The wedding cake's glow while the wall is crowded and one is left.
    StockHint weddingCakeHint;
    int hintPeeperCount = 3;
    std::deque<CakeScheduleEntry> schedule;
    int wallEnd = 0;
    float wallLead = 0.0f;
    float elapsed = 0.0f;
    int hitCount = 0;
    int screenEndTimes[kCakeMaxScreens] = {};
    int currentScreen = 0;
    CubicBezier2D screenSlide;
    float screenSlideT = 0.0f;
    std::vector<WallTop*> wallTops;  // owned, left to right
    std::vector<Hatch*> hatches;     // owned, in ascending x
    std::vector<WallDecoration> decorations;
    float scrollX = 0.0f;
    float wallSpeed = 0.0f;
    Cameraman cameraman;
    ParticleList* splashParticles = nullptr;  // owned
    ParticleList* topParticles = nullptr;     // owned
    QuadBezier3D* cakeCurve = nullptr;        // owned
    CakeStretchCache flyingCakePictures;
    float cakeProgress = 0.0f;
    int normalCakes = 0;
    int largeCakes = 0;
    int superCakes = 0;
    int weddingCakes = 0;
    ScreenShake shake;  // after a wedding cake
    int rapidFireKind = 0;  // 0 none, 1 the auto shooter, 2 the super shooter
    bool aimOnWallTop = true;
    int largeRapidTicks = 0;
    int superRapidTicks = 0;
    Peeper* aimedPeeper = nullptr;
    std::list<Pickup*> pickups;  // owned, by ascending floor
    bool ticketTaken = false;
    bool pickupsFading = false;
    PointI heartSlots[kHeartSlots] = {{666, 71}, {686, 47}, {715, 39}, {745, 48}, {762, 73}};
    StockSelector selector{{{247.0f, 126.0f}, {304.0f, 164.0f}, {186.0f, 164.0f}}, kSelectorDrift};
    float tokenCurvePhase = 0.0f;
    int activePeepers = 0;
    int cakesThrown = 0;
    int cakesMissed = 0;
    int bonusesDropped = 0;
    int bonusesCollected = 0;
    int tokensCollected = 0;
    float endlessPause = 0.0f;
    float endlessUnlock[7] = {};
    float nextCameramanTime = 0.0f;
    WatchOutSign watchOut;
    int weddingCakesUsed = 0;
    int endlessStarSlots = 0;

private:
    // ---- what the shared board asks of this one ----
    std::vector<int> DialogIds() const override { return {kMenuDialogId, kLevelStartDialogId, kHelpDialogId}; }
    void ForgetBoardSlot() override;
    void CollectFloorPickup(Pickup* pickup) override { CollectPickup(pickup); }
    ParticleList* FrameParticles() override { return hudParticles; }
    float AimSparkleDistance() const override;
    bool PlayAreaEmpty() const override;
    bool PickupsGone() override { return FloorPickupsGone(pickups, pickupsFading); }
    LevelTally Tally() const override;
    int EscapeMenuId() const override { return kMenuDialogId; }
    void SpaceKeyAction() override { ThrowWeddingCake(); }
    int EndlessHiscoreTable() const override { return kEndlessHiscoreTable; }
    SplinePoint ScoreCounterSpot() const override { return {69.0f, 521.0f}; }
    float ScreenX(float boardX) const override { return boardX - scrollX; }

    void ConstructCommon();
    void LoadAndTintResourceGroup();
    void StartScreen();
    void ResetLevelState();
    void ClearLevelObjects();
    void LayOutWall(const CakeLevelFile& file, int* doorTargets);
    void AddHatch(const CakeLevelRecord& record, int* doorTargets);
    void PlacePerson(Hatch* hatch, int kind);
    int FindCandidateHatches(std::vector<Hatch*>& candidates, float low, float high, bool doubleDoors,
                             bool forManager) const;
    void StartScreenSlide();

    void TickCounters();
    void TickHint();
    void TickEffects();
    void TickManagerAngry();
    void UpdateHatches();
    void MoveWall(float dt);
    void MoveContinuousWall(float dt);
    void MoveScreenByScreen(float dt);

    void LandCake(CakeSmash* cake);
    void CountMiss(const CakeSmash& cake, bool onSplat);
    void ApplyEndlessMissPenalty();

    int AimSize() const;
    bool ShooterRunning(int kind) const;
    void ThrowAutomaticCake(int size);
    void RunShooterTime();
    void SetAimCursor(int glowAlpha, bool overDoor, bool onManager, bool pickupExact);
    void ShowFrameHelp(int x, int y);

    void DrawFrameCounters(Graphics* g);
    void DrawSelector(Graphics* g);
    void DrawFlyingCake(Graphics* g);
    void DrawOverlays(Graphics* g);
    int& StarSlotCounter();

    void LaunchComboStar(float x, float y) override;
    SplinePoint StarBurstSpot(int slot) const override;
    void ExpirePickupsOnLoss() override
    {
        if (!pickupsFading)
            ExpirePickups();
    }
    // The board's tutorials and stocks (CakeBoardFlow.cpp).
    StockCounts StocksLeft() const override;
    int ThirdStockUsed() const override;
    const BoardTutorials& Tutorials() const override;
    MainBoard* OpenFollowingBoard(bool replay, int next) override;

    void LaunchPickup(Pickup* pickup, int x, int y, float sideScale);
    // What a drop or the bonus rain depends on now.
    PickupDrops::DropMoment MomentOfDrop();
    void DropRainPickup(int kind, float x, bool token);
    void MaybeBuyLife();
};

}  // namespace Vorn
