#pragma once
// The circus board: the screen on which one clown-boxing level, or one endless game, is played. Clowns
// spring out of the props on the circus floor and the player punches them. The board owns the props
// (which carry the clowns, the manager and the pickups), the gloves in flight, the board frame, the
// interface strip, the banners and the end-of-level result.
//
// CircusBoard.cpp holds the object, its tick and fractional step, the level end and the endless loss;
// CircusBoardLevel.cpp the level set-up and the two spawners; CircusBoardPunches.cpp the gloves in
// flight, missed punches and clowns leaving; CircusBoardInput.cpp mouse and keys, punching and the aim;
// CircusBoardScore.cpp scoring, pop-ups and the fast bonus; CircusBoardPickups.cpp the pickups thrown,
// rained and collected; CircusBoardStrip.cpp the interface strip, hearts and stars;
// CircusBoardDraw.cpp the drawing; CircusBoardFlow.cpp the dialogs, tutorials and hand-over.

#include <deque>
#include <string>
#include <vector>

#include "game/circus/CircusLevel.h"
#include "game/circus/CircusStrip.h"
#include "game/circus/ObstacleListener.h"
#include "game/kit/MainBoard.h"
#include "game/kit/PickupDrops.h"
#include "game/kit/ScreenShake.h"
#include "game/kit/StockHint.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

class Obstacle;
class Smash;
class SpringClown;

class CircusBoard : public MainBoard, public CircusTargetListener {
public:

    // Ids of the board's dialogs: the in-game menu, the level-start pop-ups (they chain), the strip's
    // help and the first-time pickup tutorials.
    static constexpr int kMenuDialogId = 0;

    static constexpr int kMenuButtonId = 0;
    // Presses below this line land on the interface strip.
    static constexpr int kStripTopY = 480;
    static constexpr int kMaxLives = 5;
    static constexpr int kStartingNormalGloves = 500;
    static constexpr int kPowerPunchCooldown = 100;
    static constexpr int kEndlessHiscoreTable = 3;
    static constexpr int kCircusGame = 2;
    static constexpr const char* kResourceGroup = "CircusBoard";
    static constexpr const char* kBoardName = "Circus board";

    // Indexes of the profile's stocks that this board uses.
    static constexpr int kLargeGloveStock = 0;
    static constexpr int kGoldenGloveStock = 1;
    static constexpr int kPowerPunchStock = 2;

    // The profile's once-only marks of the circus tutorials.
    static constexpr int kClownBoxingFlag = 18;
    static constexpr int kPinkCollarFlag = 19;
    static constexpr int kElSombreroFlag = 20;
    static constexpr int kCircusManagerFlag = 21;
    static constexpr int kSwingingClownFlag = 22;
    static constexpr int kTokensFlag = MARK_TOKENS;
    static constexpr int kSlotMachineFlag = MARK_SLOT_MACHINE;
    static constexpr int kSpeedBlatzerFlag = MARK_SPEED_BLATZER;
    static constexpr int kLargeGlovesFlag = 32;
    static constexpr int kGoldenGlovesFlag = 33;
    static constexpr int kPowerPunchFlag = 34;
    static constexpr int kTicketsFlag = MARK_TICKETS;
    static constexpr int kAutoShootFlag = MARK_AUTO_SHOOT;
    static constexpr int kEndlessFlag = 37;

    struct AimCandidate {
        SpringClown* clown = nullptr;
        float distanceSquared = 0.0f;
    };

    // Reads and checks the level's file, then makes the board, which opens the screen with the star
    // wipe; the caller stores, sizes, adds and focuses it. Null when the level file is refused (the
    // player has been told why) or there is no current player; nothing has changed then.
    static CircusBoard* Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty);

    // The prop of a level record's kind, or null for a kind outside the table.
    static Obstacle* MakeObstacle(int kind, CircusTargetListener* board);
    // A spring clown of kind 0..7; stayFactor scales how long it stands.
    static SpringClown* MakeClown(int kind, float stayFactor);

    CircusBoard(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty,
                const CircusLevelFile& file);
    ~CircusBoard() override;

    // ---- widget ----
    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;

    // ---- listeners ----
    void DropLifeHeart() override;
    void StarArrived() override;

    // ---- what the props and clowns ask of the board ----
    void AddClownOnScreen() override;
    void OnTargetRemoved(SpringClown* clown) override;
    void TakePenalty() override;
    void OnClownKnockedOut() override;
    Pickup* MakeThrowPickup() override;
    void CollectPickup(Pickup* pickup, Obstacle* obstacle) override;
    void OnPickupRemoved(Pickup* pickup) override;
    void OnManagerPunched() override;
    void SetForbiddenHit() override { forbiddenHit = true; }
    void ScoreHit(int points, float x, float y, bool powerHit, bool bigHit) override;
    void AddAimCandidate(SpringClown* clown, float distanceSquared) override;
    int GetTicksSinceHit() override { return ticksSinceHit; }
    void SetTicksSinceHit(int ticks) override { ticksSinceHit = ticks; }
    bool IsEndless() override { return endless; }

    // ---- level set-up and spawners (CircusBoardLevel.cpp) ----
    void SetUpLevel(const CircusLevelFile& file);
    void SetUpEndlessLevel(const CircusLevelFile& file);
    void AddObstacle(Obstacle* obstacle);
    void UpdateTimeline();
    void UpdateEndlessSpawner(float dt);
    void TickObstacles();
    void MoveObstacles(float dt);

    // ---- gloves in flight (CircusBoardPunches.cpp) ----
    void UpdateGloveFlight(float dt);
    void AddGloveTrail();
    void DrawFlyingGlove(Graphics* g);
    void OnMissedPunch(int x, int y);

    // ---- input and aim (CircusBoardInput.cpp) ----
    void PowerPunch();
    bool CollectHoveredPickup();
    void UpdateAim();
    // The glove of the next punch: golden, large, normal, or none left.
    int CurrentGloveKind() const;
    // The punch of a click in the play field at (x, y).
    void Punch(int x, int y);
    // The smash the props give a punch at (x, y) with that reach, the last prop answering winning;
    // null when none answers.
    Smash* FindPunchTarget(int x, int y, int reach, bool fromLeft, bool* touched);

    // ---- scoring and pop-ups (CircusBoardScore.cpp) ----
    void StartSpeedUp();
    void ShowScorePopup(int points, float x, float y, int level, bool flyToScore)
    {
        AddScorePopup(points, x, y, level, flyToScore);
    }
    void ShowImagePopup(int pulseType, Image* image, float x, float y, int cel, const Color& colour,
                        Image* burstImage)
    {
        AddImagePopup(pulseType, image, x, y, cel, colour, burstImage);
    }
    void StarBurst(float x, float y);

    // ---- pickups (CircusBoardPickups.cpp) ----
    void GivePickupToNearestObstacle(Pickup* pickup, int x);
    void StartBonusRain();
    void ReleaseAllPickups();
    void ExpireAllPickups();
    void ExpireSpeedPickups();
    bool HasNoSpeedPickup() const;

    // ---- the interface strip (CircusBoardStrip.cpp) ----
    void UpdateInterfaceStrip();
    void DrawInterfaceStrip(Graphics* g);
    void LaunchStar(int x, int y) override;

    // ---- flow (CircusBoardFlow.cpp) ----

    // The filled star slots: the endless game's own, else the player's.
    int& StarSlotCounter();

    // ---- fields ----
    std::deque<Smash*> gloves;  // owned; the front one flies
    std::vector<Obstacle*> obstacles;  // owned, in drawing order
    Obstacle* swinger = nullptr;       // the rope at the top, one of obstacles
    std::deque<CircusSpawnEntry> timeline;
    int levelTicks = 0;
    float timelineClock = 0.0f;
    int goalHits = 0;
    int managerCount = 0;
    int swingerCount = 0;
    QuadBezier3D* gloveCurve = nullptr;  // owned; exists while the front glove flies
    float gloveProgress = 0.0f;
    bool gloveFromLeft = false;
    Image* gloveImage = nullptr;
    int normalGloves = 0;
    int largeGloves = 0;
    int goldenGloves = 0;
    int powerPunches = 0;
    int autoShooterTicks = 0;
    int superShooterTicks = 0;
    ScreenShake shake;
    int shooterMode = 0;  // 0 none, 1 auto shooter, 2 super shooter
    SpringClown* hoverClown = nullptr;
    std::vector<AimCandidate> aimCandidates;
    StripPoint heartSlots[kCircusHeartSlots] = {{641, 105}, {662, 86}, {687, 71}, {714, 63}, {743, 67}};
    SplinePoint selectorPoints[3] = {{238.0f, 152.0f}, {295.0f, 187.0f}, {179.0f, 187.0f}};
    float ringAngle = 0.0f;
    float ringTarget = 0.0f;
    float iconScale[3] = {1.0f, 1.0f, 1.0f};
    float iconTarget[3] = {1.0f, 1.0f, 1.0f};
    float wobblePhase = 0.0f;
    StockHint powerPunchHint;
    int crowdThreshold = 100;
    int clownsOnScreen = 0;
    int punches = 0;
    int misses = 0;
    int bonusDropped = 0;
    int bonusTaken = 0;
    int tokensTaken = 0;
    bool noTickets = false;
    Obstacle* pickupUnderAimObstacle = nullptr;
    bool levelClearing = false;
    float endlessUnlock[kCircusClownKinds] = {};
    float nextManagerTime = 0.0f;
    float nextSwingTime = 0.0f;
    int endlessKind = 0;
    Obstacle* lastObstacle = nullptr;
    int powerPunchesUsed = 0;
    int endlessStars = 0;
    int powerPunchCooldown = 0;

private:
    // ---- what the shared board asks of this one ----
    std::vector<int> DialogIds() const override { return {kMenuDialogId, kLevelStartDialogId, kHelpDialogId}; }
    void ForgetBoardSlot() override;
    ParticleList* FrameParticles() override { return effectParticles; }
    float AimSparkleDistance() const override;
    bool PlayAreaEmpty() const override;
    bool PickupsGone() override;
    LevelTally Tally() const override;
    int EscapeMenuId() const override { return kMenuDialogId; }
    void SpaceKeyAction() override { PowerPunch(); }
    int EndlessHiscoreTable() const override { return kEndlessHiscoreTable; }
    bool ChimesOnHiscoreRank() const override { return true; }
    SplinePoint ScoreCounterSpot() const override { return {73.0f, 567.0f}; }

    void ConstructCommon();
    void ResetLevelState();
    void ClearLevelObjects();
    void PlaceObstacles(const CircusLevelFile& file);
    void TakeProfileStocks();

    void TickPowerPunchHint();

    std::vector<Obstacle*> FreeObstaclesFor(int kind) const;
    Obstacle* PickObstacle(const std::vector<Obstacle*>& candidates) const;
    void SpawnEntry(const CircusSpawnEntry& entry, Obstacle* obstacle);
    void SpawnEndlessClown();
    void SpawnEndlessSwinger();
    void SpawnEndlessManager();

    void StartGloveFlight(Smash* glove);
    void SweepPowerPunch(float x);
    void ArriveGlove(Smash* glove);
    void ApplyEndlessMissPenalty();
    void LaughNearestClown(int x, int y);

    int AimGloveKind() const;
    void FireShooterAtHover(int gloveKind);
    void CountDownShooter();
    // result: -1 a pickup under the aim, else 0 nothing, 1 a clown, 2 the manager.
    void SetAimCursor(int result);
    void ShowStripHelp(int x, int y);

    void CountFastHit(bool powerHit);

    void CollectToken(Pickup* pickup, int kind);
    void BurstSlotMachine(Pickup* pickup, Obstacle* obstacle);
    void MaybeBuyLife();
    // What a drop or the bonus rain depends on now.
    PickupDrops::DropMoment MomentOfDrop();
    void DropRainPickup(int kind, float x);

    void DrawCarousel(Graphics* g);

    SplinePoint StarBurstSpot(int slot) const override;
    void ExpirePickupsOnLoss() override { ExpireAllPickups(); }
    // The board's tutorials and stocks (CircusBoardFlow.cpp).
    StockCounts StocksLeft() const override;
    int ThirdStockUsed() const override;
    const BoardTutorials& Tutorials() const override;
    MainBoard* OpenFollowingBoard(bool replay, int next) override;
};

}  // namespace Vorn
