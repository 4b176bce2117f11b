#pragma once
// The end-of-level result of the three main boards: it dims the board, counts the level's figures up,
// decides the outcome, adjusts the player's difficulty factor, hands the trophies the level earned to
// the board one by one and, after a failed level, offers a retry or the way to the map.

#include "engine/graphics/Color.h"
#include "engine/widgets/ButtonListener.h"
#include "game/kit/Curves.h"

namespace Vorn {

class ButtonWidget;
class Graphics;
class Image;
class ParticleList;
class KitProfile;

// What the result asks of its board when a level is failed.
class BoardLifeListener {
public:
    virtual ~BoardLifeListener() = default;
    // The lives shown on the board.
    virtual int& LifeCount() = 0;
    // The heart of the lost life falls from the board frame.
    virtual void DropLifeHeart() = 0;
};

enum ResultOutcome : int {
    OUTCOME_UNDECIDED = 0,
    OUTCOME_LEVEL_COMPLETED = 1,
    OUTCOME_AREA_COMPLETED = 2,
    OUTCOME_LEVEL_FAILED = 3,
    OUTCOME_GAME_OVER = 4,
    OUTCOME_LAST_LEVEL_COMPLETED = 5
};

class ResultEffect : public ButtonListener {
public:
    // The two buttons after a failed level; their ids are also what Update returns.
    enum ButtonId : int { kRetryId = 1, kMapId };
    static constexpr int kLineCount = 5;
    static constexpr float kBaseLine = 172.5f;
    static constexpr int kButtonOffset = 59;
    static constexpr int kFinalLevel = 74;

    ResultEffect();
    ~ResultEffect() override;
    ResultEffect(const ResultEffect&) = delete;
    ResultEffect& operator=(const ResultEffect&) = delete;

    // At each level start: inactive, particles cleared.
    void Reset();
    void Start(int progressPercent, int goalPercent, int levelIndex, int expertPercent, int accuracyPercent,
               int bonusesPercent, int tokensPercent, int levelScoreMade, bool friendlyWasHit);
    // One tick: 0 while running, the result (kRetryId, kMapId) on the tick the effect ends.
    int Update();
    // A trophy index (0..14) for the board to announce and award, else -1.
    int UpdateF(float elapsed);
    void Draw(Graphics* g);
    void SkipCounting();
    void OnButtonClick(int id) override;
    int GetOutcome() const { return outcome; }
    int GetBonusScore() const { return bonusScore; }

    int CheckTrophies();
    void CreateButtons();
    void LayoutButtons();
    void SpawnStar(float atX, float atY, const Color& colour);

    BoardLifeListener* owner = nullptr;  // set by the board after construction
    ParticleList* particles = nullptr;   // owned
    bool active = false;
    bool finished = false;
    bool firstTryDone = false;
    bool friendlyHit = false;
    int progress = 0;
    int goal = 0;
    int expert = 0;
    int accuracy = 0;
    int bonuses = 0;
    int tokens = 0;
    int shownProgress = 0;
    int shownAccuracy = 0;
    int shownBonuses = 0;
    int shownTokens = 0;
    int bonusScore = 0;
    int shownBonusScore = 0;
    int countedPoints = 0;
    int tickCount = 0;
    int tickPhase = 0;
    int state = 0;
    float dim = 0.0f;
    int starRate = 0;
    QuadBezier1D titleCurve;
    float titleProgress = 0.0f;
    QuadBezier1D lineCurve;
    float lineProgress[kLineCount] = {};
    QuadBezier1D managerCurve;
    float managerProgress = 0.0f;
    int outcome = OUTCOME_UNDECIDED;
    int outcomeStage = 0;  // 0 banner coming in, 1 moving to the centre, 2 in place
    QuadBezier1D bannerCurve;
    float bannerProgress = 0.0f;
    Image* bannerImage = nullptr;
    float shear = 0.0f;
    float baseLine = kBaseLine;
    int waitTicks = 0;
    bool titleVisible = false;
    ButtonWidget* retryButton = nullptr;  // owned
    ButtonWidget* mapButton = nullptr;    // owned
    int buttonOffset = kButtonOffset;
    int result = 0;
    bool skip = false;
    bool replay = false;  // set by the board: the level lies below the profile's completed levels
    int levelScore = 0;
    int level = 0;

private:
    void AdjustDifficulty(KitProfile& profile) const;
    void Count();
    // One line toward its target; false when the line was already complete.
    bool CountLine(int& shown, int target, int targetsSoFar);
    void DecideSuccess();
    void DecideFailure();
    void SetBannerCurveIn();
    void RecomputeBonusScore();
    void WaitAfterCounting();
    // State 3: banner and lines leave, then the trophies are handed over one per call.
    int LeaveAndHandOver(float elapsed);
    void MaybeSpawnOutcomeStar();
    void End();
    // Off the screen and deleted; deferred: handed to the host to delete later, when there is a host.
    void DeleteButtons(bool deferred);
    void DrawTitle(Graphics* g);
    void DrawLines(Graphics* g);
    void DrawManager(Graphics* g);
};

}  // namespace Vorn
