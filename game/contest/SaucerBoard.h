#pragma once
// The "Rezuzodu Rerezo" contest: a stall of the park where a salesman sells turns of plate smashing
// for tokens. During a turn plates roll across three rows of a belt and the player throws balls at
// them; enough plates of one kind win an item for the main games. Fine plates cost ten seconds each.
//
// The park map creates the board with the game kind of the player's area, stores it as the
// application's contest, sizes it to the screen, adds it to the widget manager and gives it the
// focus. The board then runs by itself and, when the player leaves, closes the screen and puts a new
// park map in its place.

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/graphics/Color.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/Widget.h"
#include "game/contest/Plate.h"
#include "game/kit/Banners.h"
#include "game/kit/Curves.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/PauseGate.h"
#include "game/kit/SList.h"
#include "game/kit/ScorePopup.h"

namespace Vorn {

class ButtonWidget;
class GameApp;
class Graphics;
class Image;
class ParticleList;
class PlayerProfile;
class TextBalloon;
class WidgetManager;

class SaucerBoard : public Widget, public ButtonListener, public TransitionListener {
public:
    // What the board is doing.
    enum State { kTalking, kPlaying, kTurnOver };

    // Ids of the salesman's balloons.
    enum BalloonId {
        kOfferBalloon = 0,
        kFarewellBalloon = -1,
        kRulesQuestionBalloon = 1,
        kFirstRulesBalloon = 2,
        kSecondRulesBalloon = 3,
        kGetReadyBalloon = 5,
    };

    static constexpr int kRowCount = 3;
    static constexpr int kPrizeColumns = 5;
    static constexpr int kMissMarks = 16;
    static constexpr int kTurnTicks = 6000;

    // The prize rows, as the prize table lists them.
    enum PrizeRow {
        kFirstItemRow,
        kSecondItemRow,
        kThirdItemRow,
        kAutoAimRow,
        kMultiAimRow,
        kHeartRow,
        kPrizeRowCount,
    };

    // The item-bar icons.
    enum ItemBarIcon {
        kTokensIcon,
        kHeartIcon,
        kFirstItemIcon,
        kSecondItemIcon,
        kThirdItemIcon,
        kAutoAimIcon,
        kMultiAimIcon,
        kItemBarIcons,
    };

    // Once-only marks of the profile: an item's tutorial has been seen on its board (first and second
    // item of the balloon, cake and circus game), the aim items have been explained, and the contest
    // has announced its night price.
    static constexpr int kFirstItemIntroducedFlags[3] = {26, 29, 32};
    static constexpr int kSecondItemIntroducedFlags[3] = {27, 30, 33};
    static constexpr int kAimItemsIntroducedFlag = 36;
    static constexpr int kNightPriceAnnouncedFlag = 44;

    struct PrizeMark {
        float value = 0.0f;  // 0 empty, 1 full, between: scaled
        int state = 0;       // 0 idle, 1 filling, 2 emptying
    };

    // An item-bar icon's top-left corner.
    using IconPosition = Point;

    // A walk of the salesman's: the path and how far along it he is, from 0 to 1.
    struct Walk {
        QuadBezier2D path;
        float t = 0.0f;
    };

    // The sign over the stall swings in bouncing arcs when the board opens, lower with each bounce.
    struct SignSwing {
        float angle = 4.712389f;
        float bounce = 128.0f;
    };

    // The numbers of the item bar; they step toward the player's stocks a little at a time.
    struct ShownCounts {
        int tokens = 0;
        int firstItem = 0;
        int secondItem = 0;
        int autoAimSeconds = 0;
        int multiAimSeconds = 0;
    };

    SaucerBoard(GameApp* application, int kind);
    ~SaucerBoard() override;

    // ---- widget ----
    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;
    void KeyChar(wchar_t key) override;
    void MouseMove(int atX, int atY) override;
    void MouseButtonDown(int atX, int atY, int button, int clickCount) override;
    void MouseButtonUp(int atX, int atY, int button, int clickCount) override;
    void MouseDrag(int atX, int atY) override;
    void OnButtonPress(int id) override;
    void OnButtonClick(int id) override;
    void OnTransitionCovered(int id) override;

    // ---- pausing ----
    void Pause();
    void Resume(bool afterFocusLoss);
    bool IsPaused() const { return pause.IsPaused(); }
    bool IsCoolingDown() const { return pause.IsCoolingDown(); }

    // ---- what the plates use ----
    ParticleList* GetPieceParticles() const { return pieceParticles; }
    void ShowRulesPage(int page);
    void OnPlateBroken(int kind, float atX, float atY);

    // ---- the salesman and the dialogue ----
    void MoveSalesmanTo(float toX, float toY);
    void UpdateDialogue();
    void PaymentStep();
    void StartTurn();
    void Leave();
    // Takes the board and its exit button off the widget manager, queues both for deletion and clears
    // the application's contest.
    void RemoveFromScreen();

    // ---- a turn ----
    void ResetTurn();
    void TurnTick();
    void SpawnWave();
    int ChoosePlateKind();
    void UpdatePlates(float dt);
    void UpdateAimCursor();
    void Throw(int atX, int atY);
    void UpdateBall(float dt);
    // The ball's path ends at the point and keeps its arc; the shot's point moves with its plate.
    void AimBallAt(float toX, float toY);
    // Where the ball in flight is, with its scale as z.
    Vector3 BallNow() const;
    void AddBallTrail();
    void FreezeSmashesAt(const Plate* plate);
    void ShowMissMark(int atX, int atY);
    void AddPrizeStars(float atX, float atY);
    bool IsBeltEmpty() const;
    int PlateCount() const;

    // ---- the prize table and the item bar ----
    void LayoutItemBar();
    void UpdatePrizeMarks();
    void UpdateFlashes(float dt);
    void DrawPrizeTable(Graphics* g);
    void DrawItemBar(Graphics* g);
    // Whether the prize row is shown dimmed (its plates are not sent, or the player has enough hearts).
    bool IsPrizeRowDimmed(int row) const;
    bool IsIconDimmed(int icon) const;
    // The number an item-bar icon shows, and its picture.
    int IconValue(int icon) const;
    Image* IconImage(int icon) const;

    // The prize row that a plate of the kind counts for, or -1.
    static int PrizeRowOfKind(int kind);
    static int PlatesNeeded(int row);
    static int PrizeRowY(int row);
    static int PrizeIcon(int row);
    // The progress counter of a prize row; null for a row outside the table.
    int* PrizeProgress(int row);
    int PrizeProgressOf(int row) const;

    // ---- bases ----
    bool autoAimOffered = false;
    bool multiAimOffered = false;
    bool secondItemOffered = false;
    bool thirdItemOffered = false;
    GameApp* app;
    int gameKind = 0;
    PauseGate pause;
    SList<Smash*> smashQueue;  // owned shots, in throwing order
    int mouseX = 400;
    int mouseY = 300;
    int tick = 0;
    ParticleList* pieceParticles = nullptr;  // owned
    ParticleList* sceneParticles = nullptr;  // owned
    ParticleList* topParticles = nullptr;    // owned
    FrameAnimation blinkAnimation;
    FrameAnimation happyAnimation;
    FrameAnimation talkAnimation;
    FrameAnimation ouchAnimation;
    FrameAnimation* salesmanAnimation = nullptr;
    Walk salesmanWalk;
    FrameAnimation blingTemplate;
    int state = kTalking;
    int turnsThisVisit = 0;
    int price = 200;
    int heartsOffered = 0;
    ReadyBanner readyBanner;
    TimesUpSign timesUpSign;
    ScorePopup scorePopups[kMissMarks];
    int nextPopup = 0;

    // ---- the turn ----
    int timeLeft = kTurnTicks;
    int turnTicks = 0;
    bool lastWaveRightward = false;
    SList<Plate*> plateRows[kRowCount];  // owned plates: top, middle, bottom row
    float minSpeed = 1.7f;
    float maxSpeed = 1.7f;
    int spawnCountdown = 100;
    int spawnInterval = 210;
    int finePlatesHit = 0;
    int timePlatesHit = 0;
    int heartProgress = 0;
    int autoAimProgress = 0;
    int multiAimProgress = 0;
    int firstItemProgress = 0;
    int secondItemProgress = 0;
    int thirdItemProgress = 0;

    Image* itemIcons[3] = {};
    std::unique_ptr<QuadBezier3D> ballPath;  // the ball in flight: x, y and scale
    float ballT = 0.0f;
    TextBalloon* salesmanBalloon = nullptr;  // owned
    SignSwing sign;
    ShownCounts shown;
    int prizesThisTurn = 0;
    CubicBezier1D flashCurve;
    float flashTimers[kItemBarIcons] = {};
    float wobblePhase = 0.0f;
    PrizeMark prizeMarks[kPrizeRowCount][kPrizeColumns];
    IconPosition itemBarPositions[kItemBarIcons];
    Image* priceSymbols[3] = {};
    Image* pricePlates = nullptr;
    Image* emptyPricePlates = nullptr;
    Plate* aimedPlate = nullptr;
    ButtonWidget* exitButton = nullptr;  // owned
    float timeBonusPulse = -1.0f;

    // Set once the player has agreed to pay for the coming turn; the price is taken when it starts.
    bool priceDue = false;

private:
    PlayerProfile& Profile() const;
    int CompletedLevels() const;
    int* GameStocks() const;
    bool HasFocus() const;
    bool Is3D() const;
    void PlaySound(int soundId) const;
    void PlayPanned(int soundId, float atX) const;

    // Construction.
    void ReadOffers();
    void SetGameImages();
    void BuildSalesmanAnimations();
    void CreateExitButton();
    void Greet();

    // The dialogue.
    TextBalloon* NewBalloon(int id) const;
    void ShowBalloon(TextBalloon* balloon);
    // Shows a new balloon with the pages, in order, and its answers; no second answer when null.
    void Say(int id, std::initializer_list<std::wstring> pages, const wchar_t* firstAnswer,
             const wchar_t* secondAnswer = nullptr, int delay = 0);
    void OnBalloonGone(int id, int answer);
    void SayNotEnoughTokens();
    void SayGoodbye();
    void AskAboutRules();
    void StartRulesDemonstration();
    void ContinueRulesDemonstration();
    void EndRulesDemonstration();
    void AddDemonstrationPlate(int kind, float speed, float fromX, float stopAt, int code);
    void ReverseMiddleRow();
    void OfferAnotherTurn();
    void TakePrice();
    void StartFaceAnimation(FrameAnimation* animation);

    // Update steps.
    ShownCounts CountsToShow() const;
    void StepShownValues();
    void AddSignSparkle();
    void UpdateSalesmanFace();
    void AddFlare();
    void UpdateSign(float dt);
    void TimeUp();
    void EndTurn();
    void SetAimCursor(int cel);
    void SetPointerCursor();
    void WinPrize(int row, float atX, float atY);
    void LandShot(Smash* shot);

    // Drawing.
    void DrawPlates(Graphics* g);
    void DrawSalesman(Graphics* g);
    void DrawTime(Graphics* g);
    void DrawBall(Graphics* g);
    void DrawExitButton(Graphics* g);
    void DrawPauseCover(Graphics* g);
    void DrawPrizeRow(Graphics* g, int row, float half);
    void DrawIcon(Graphics* g, int icon, Image* image);
    void DrawIconText(Graphics* g, int icon, Image* image);
};

// The maker the park map uses: the board, stored as the application's contest.
Widget* MakeSaucerBoard(GameApp* application, int gameKind);

}  // namespace Vorn
