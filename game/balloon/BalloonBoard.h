#pragma once
// The balloon board: the screen on which one balloon level, or one endless game, is played. It owns the
// level's backdrop, the holders and bunches with their balloons, the passers-by, the shots in flight, the
// pickups, the board frame, the banners and the end-of-level result. BalloonBoard.cpp holds the object,
// its tick and the level end; BalloonBoardLevel.cpp the level set-up and the spawners;
// BalloonBoardShots.cpp the flying peas, the aim, the score pop-ups and the fast bonus;
// BalloonBoardInput.cpp mouse and keys, shooting and pop scoring; BalloonBoardDraw.cpp the drawing and
// the frame overlay; BalloonBoardFlow.cpp the dialogs, tutorials and screen hand-over;
// BalloonBoardPickups.cpp the pickups and rewards.

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/balloon/Balloon.h"
#include "game/balloon/BalloonLevel.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/kit/MainBoard.h"
#include "game/kit/PickupDrops.h"
#include "game/kit/StockHint.h"
#include "game/kit/StockSelector.h"

namespace Vorn {

class BalloonBunch;
class BalloonHolder;
class DDImage;
class HitMask;
class Smash;

class BalloonBoard : public MainBoard, public BalloonTargetListener {
public:

    // Ids of the board's dialogs.
    enum DialogId : int { kEscapeMenuId = 0, kButtonMenuId = 100 };

    static constexpr int kMenuButtonId = 1;
    // Presses at or below this line land on the lower frame.
    static constexpr int kFrameTopY = 490;
    static constexpr int kHeartSlots = 5;
    static constexpr int kStarSlots = 3;
    static constexpr int kHillSlots = kBalloonMaxHills;
    static constexpr int kBalloonMaskKinds = MASK_KIND_COUNT;
    static constexpr int kHillMasks = kBalloonHillKinds;
    static constexpr int kStartingNormalPeas = 500;
    static constexpr int kBatteryCooldown = 100;
    static constexpr int kEndlessHiscoreTable = 1;
    static constexpr const char* kResourceGroup = "BalloonBoard";
    static constexpr const char* kBoardName = "Balloon board";
    // The blowpipe selector's allowance for the drift of its hundredths (StockSelector::drift).
    static constexpr float kSelectorDrift = 0.0001f;

    // Indexes of the profile's stocks and once-only marks that this board uses.
    enum Stock : int { kLongStock = 0, kBrilliantStock = 1, kBatteryStock = 2 };

    // The shared hit masks of the balloon looks (by mask kind and reach) and of the hills.
    static HitMask* balloonMasks[kBalloonMaskKinds][4];
    static HitMask* hillMasks[kHillMasks];
    // The timeline spawner waits for room on the board; it outlives a board.
    static bool waitingForRoom;

    struct HillSlot {
        Image* image = nullptr;
        HitMask* mask = nullptr;
        int x = 0;
        int y = 0;
    };
    struct PointI {
        int x;
        int y;
    };

    // Reads and checks the level's file, then makes the board, which opens the screen with the star
    // wipe; the caller stores, sizes, adds and focuses it. Null when the level file is refused (the
    // player has been told why) or there is no current player; nothing has changed then.
    static BalloonBoard* Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty);

    BalloonBoard(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty,
                 const BalloonLevelFile& file);
    ~BalloonBoard() override;

    static void CreateHitMasks();
    static void FreeHitMasks();

    // ---- widget ----
    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;

    // ---- listeners ----
    void DropLifeHeart() override;
    void StarArrived() override;

    // ---- what the balloons, holders and bunches ask of the board ----
    void TargetRemoved(Balloon* balloon) override;
    void CountTargetHit() override;
    void AddHitScore(int points, float x, float y, bool batteryShot) override;
    void ChargeEscape() override;
    void DropHolderPickup(int x, int y) override;
    void InsertAimCandidate(const AimCandidate& candidate) override;
    void MarkForbiddenHit() override { forbiddenHit = true; }
    void AddBalloonsInPlay(int delta) override { liveBalloons += delta; }
    void HolderRemoved(BalloonHolder* holder);

    // ---- level set-up and spawners (BalloonBoardLevel.cpp) ----
    void SetUpLevel(const BalloonLevelFile& file);
    void SetUpEndlessLevel(const BalloonLevelFile& file);
    void UpdateTimeline();
    void UpdateEndlessSpawner(float dt);
    Balloon* MakeBalloon(int look);
    BalloonHolder* MakeHolder(int kind);

    // ---- shots, aim, pop-ups, fast bonus (BalloonBoardShots.cpp) ----
    void UpdateShotFlight(float dt);
    bool CatchPeaMiss(int x, int y, int maskIndex);
    void AddShotTrail();
    void UpdateBatteryShots(float dt);
    void CountBatteryVolleyTicks();
    void UpdateCursor();
    bool IsBehindHill(int x, int y) const;
    void UpdateHolders(float dt);

    // ---- input and shooting (BalloonBoardInput.cpp) ----
    static int GetLeftEdge() { return 0; }
    static int GetRightEdge() { return 800; }
    void FireBatteryVolley();
    Smash* FindShotTarget(int x, int y, int maskIndex, bool* balloonTouched);
    bool IsNearHolderBalloon(int x, int y);
    // The blowpipe of the next pea: 3 brilliant, 2 long, 1 normal.
    int CurrentBlowpipe() const;

    // ---- drawing (BalloonBoardDraw.cpp) ----
    void DrawHud(Graphics* g);
    void UpdateHudCounters();
    void DrawPea(Graphics* g);
    void DrawBatteryPeas(Graphics* g);
    void LaunchStar(int x, int y) override;
    void AdaptBackdropToDisplay();

    // ---- pickups (BalloonBoardPickups.cpp) ----
    bool NoSpeedBonusOnBoard() const;
    void AddPickup(Pickup* pickup);
    void StartBonusRain();
    void UpdatePickups(float step);
    void DrawPickups(Graphics* g);
    void CollectPickup(Pickup* pickup);
    void ExpireSpeedBonuses();
    void ExpirePickups();

    // ---- fields ----
    DDImage* backdrop = nullptr;  // owned
    std::deque<Smash*> smashes;  // owned; the front one flies
    int aimMode = 0;  // 0 none, 1 auto-aim, 2 multi-aim
    Balloon* aimBalloon = nullptr;
    int aimHitPoint = 0;
    int liveBalloons = 0;
    int shotsFired = 0;
    int shotsMissed = 0;
    int bonusesDropped = 0;
    int bonusesCollected = 0;
    int tokensCollected = 0;
    std::vector<AimCandidate> aimCandidates;
    std::vector<Smash*> batterySmashes;  // owned
    int batteryVolleyTicks = 0;
    std::vector<BalloonHolder*> holders;  // owned
    std::vector<BalloonBunch*> bunches;   // owned
    StiltWalker stiltWalkers;
    Biker bikers;
    QuadBezier3D* peaCurve = nullptr;  // owned
    float peaT = 0.0f;
    HillSlot hills[kHillSlots];
    std::deque<BalloonTimelineEntry> timeline;
    int levelTicks = 0;
    float timelineClock = 0.0f;
    int entryCount = 0;
    int lastSpawnChoice = 0;
    int goalHits = 0;
    int specialRarity = 0;
    int maxOnScreen = 0;
    std::list<Pickup*> pickups;  // owned; the newest first
    int normalPeas = 0;
    int longBlowpipes = 0;
    int brilliantBlowpipes = 0;
    int batteries = 0;
    StockHint batteryHint;
    int crowdThreshold = 0;
    bool aimOnPasserBy = false;
    bool ticketTaken = false;
    int autoAims = 0;
    int multiAims = 0;
    bool pickupsFading = false;
    float tokenCurvePhase = 0.0f;
    PointI heartSlots[kHeartSlots] = {{665, 77}, {688, 55}, {718, 47}, {748, 56}, {769, 79}};
    StockSelector selector{{{263.0f, 94.0f}, {314.0f, 133.0f}, {208.0f, 133.0f}}, kSelectorDrift};
    int batteryCooldown = 0;
    int endlessKind = 0;
    float endlessLookSteps[11] = {};
    float endlessUnlock[8] = {};
    float nextStiltTime = 0.0f;
    float nextBikerTime = 0.0f;
    int tokensValue = 0;
    int endlessStarSlots = 0;
    int batteryVolleys = 0;

private:
    // ---- what the shared board asks of this one ----
    std::vector<int> DialogIds() const override { return {kEscapeMenuId, kButtonMenuId, kLevelStartDialogId, kHelpDialogId}; }
    void ForgetBoardSlot() override;
    void CollectFloorPickup(Pickup* pickup) override { CollectPickup(pickup); }
    ParticleList* FrameParticles() override { return effectParticles; }
    float AimSparkleDistance() const override;
    bool PlayAreaEmpty() const override;
    bool PickupsGone() override { return FloorPickupsGone(pickups, pickupsFading); }
    LevelTally Tally() const override;
    int EscapeMenuId() const override { return kEscapeMenuId; }
    void SpaceKeyAction() override { FireBatteryVolley(); }
    int EndlessHiscoreTable() const override { return kEndlessHiscoreTable; }
    bool SavesAfterLastLevel() const override { return true; }
    SplinePoint ScoreCounterSpot() const override { return {70.0f, 564.0f}; }

    void ConstructCommon(bool endlessGame);
    void StartScreen();
    void CommonReset();
    void TakeStocks();
    void ClearLevelObjects();
    void DrawBackdrop(const BalloonLevelFile& file, bool night, int offsetY);
    void PlaceHillsAndBunches(const BalloonLevelFile& file, int offsetY);
    void ReleaseTimelineEntry(BalloonTimelineEntry& entry);
    void SpawnHolderWithBalloons(int kind, int count, bool fromLeft, bool atFront, bool endlessLooks);
    void FillBunch(BalloonBunch* bunch, int count);
    Balloon* MakeLevelBalloon();
    Balloon* MakeEndlessBalloon();
    Balloon* MakeSpecialBalloon(int kind);
    int PickOption(bool includeBunches, bool flyingBunchesToo);

    void TickCounters();
    template <class PasserBy>
    void StartPasserByWhenDue(PasserBy& passerBy, float& nextTime, float gap, float clock);
    void TickBatteryHint();

    void ArriveShot(Smash* smash);
    void CountMiss(int x, int y, bool withSound);
    void ApplyEndlessMissPenalty();
    int AimMaskIndex() const;
    void FireHeldShots(int maskIndex);
    void SetAimCursor(bool heldFire, bool pickupExact, bool pickupWide);

    void DrawSelector(Graphics* g);
    // The filled star slots: the endless game's own, else the player's.
    int& StarSlotCounter();

    void ShowFrameHelp(int x, int y);

    bool ComboStarAfterBonus() const override { return true; }
    SplinePoint StarBurstSpot(int slot) const override;
    void ExpirePickupsOnLoss() override { ExpirePickups(); }
    void ForgetGroupPictures() override { ForgetGroupCursor(); }
    // The board's tutorials and stocks (BalloonBoardFlow.cpp).
    StockCounts StocksLeft() const override;
    int ThirdStockUsed() const override;
    const BoardTutorials& Tutorials() const override;
    MainBoard* OpenFollowingBoard(bool replay, int next) override;
    void ForgetGroupCursor();

    void LaunchPickup(Pickup* pickup, int x, int y);
    // What a drop or the bonus rain depends on now.
    PickupDrops::DropMoment MomentOfDrop();
    void DropRainPickup(int kind, float x);
    void MaybeBuyLife();
};

}  // namespace Vorn
