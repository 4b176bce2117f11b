#pragma once
// What the balloon, cake and circus boards share: the screen on which one level, or one endless game,
// is played, with its frame across the top, its banners and signs, the score pop-ups, the result at the
// level's end and the wipe to the next screen. A board adds its own targets, its level set-up and
// spawners and its drawing of the play area, and answers the hooks below for what differs.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/Buffer.h"
#include "engine/widgets/BonusListener.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/Widget.h"
#include "game/kit/Banners.h"
#include "game/kit/Curves.h"
#include "game/kit/FlyingParticles.h"
#include "game/kit/PauseGate.h"
#include "game/kit/ResultEffect.h"
#include "game/kit/ScorePopup.h"
#include "game/kit/TrophyNotice.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

class AlphaButton;
class BoardHud;
class ResourceManager;
class VornAppBase;
class GameApp;
class KitHost;
class KitProfile;
class Graphics;
class Image;
class ParticleList;
class Pickup;
class PlayerProfile;

// What a board's opening knows of its level files: the board's name for the messages, the endless
// game's file, the path of a file by its index, the reader that checks one (endless tells an endless
// file), and whether a numbered level needs its row of the level table to open.
template <class File>
struct BoardLevelFiles {
    const char* boardName;
    int endlessFile;
    std::string (*path)(int index);
    bool (*parse)(const std::uint8_t* bytes, std::size_t size, bool endless, File& out, std::string& problem);
    bool needsLevelRow;
};

class MainBoard : public Widget,
                  public ButtonListener,
                  public StandardDialogListener,
                  public TransitionListener,
                  public BonusListener,
                  public GoalBannerListener,
                  public BoardLifeListener,
                  public StarListener {
public:
    // Exit codes: the id of the closing wipe.
    enum ExitCode : int { kExitToMap = 1, kExitLost, kExitWon, kExitRetry, kExitNextLevel };

    static constexpr int kLevelStartDialogId = 57;
    static constexpr int kHelpDialogId = 58;
    static constexpr int kResumeDelayFull = PauseGate::kCooldownDone;
    static constexpr int kMaxTokens = 999;
    static constexpr int kLevelHiscoreTable = 0;
    static constexpr int kGameSongSlot = 1;
    static constexpr int kAutoAimStock = 0;
    static constexpr int kMultiAimStock = 1;
    // Hits closer together than this many ticks count as fast on every board.
    static constexpr int kFastHitTicks = 50;

    // host is the application seen through the kit's interface (the same object as application).
    MainBoard(GameApp* application, KitHost* host, bool endlessGame, int difficulty);
    // The frame's HUD and particle lists go last, once the board's own objects are gone.
    ~MainBoard() override;
    MainBoard(const MainBoard&) = delete;
    MainBoard& operator=(const MainBoard&) = delete;

    // ---- widget and listeners ----
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    // Esc opens the in-game menu; the space bar uses the board's special stock.
    void KeyChar(wchar_t character) override;
    void KeyDown(int) override {}
    // The result's buttons leave the manager with the board.
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    // The level-start dialogs chain into the won-stock pop-ups, then the Ready sign; the menu's leave
    // button closes the board for the map unless the level is ending already.
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnTransitionCovered(int id) override;
    void OnTransitionFinished() override;
    // A bonus's tutorial the first time one of its kind appears, when tutorials are on.
    void OnBonusAppeared(Pickup* pickup) override;
    // The frame's marks start the goal banners.
    void ShowGoalBanner(int x) override { goalBanner.StartFrom(x); }
    void ShowExpertGoalBanner(int x) override { expertBanner.StartFrom(x); }
    void ShowMaxGoalBanner(int x) override { maxBanner.StartFrom(x); }
    // The result's retry and the lost level take their life from the board's own count.
    int& LifeCount() override { return lives; }

    void Pause();
    void Resume(bool withDelay);
    // Paused, or waiting a moment after the focus came back.
    bool IsPaused() const { return pause.IsHeld(); }
    PlayerProfile& Profile() const;
    // The same profile through the kit's view of it.
    KitProfile& HostProfile() const;
    // One hundredth of a turn of a stock selector toward its target, the shorter way round the circle
    // (straight when both ways are as long), stopping on it once a step reaches within drift of it.
    static float TurnSelectorToward(float angle, float target, float drift);
    // The scale of a selector's icons that are not the current stock.
    static constexpr float kSmallIconScale = 0.67f;
    void RecordLevelScore(bool addToTotal);
    void UpdateScorePopups(float dt);
    // A score pop-up at the board point (x, y): bigger and longer for a higher combo level; a credited one
    // flies to the frame's score counter and adds its points there on arrival.
    void AddScorePopup(int points, float x, float y, int comboLevel, bool credit);
    // A picture pop-up at the board point (x, y), kept on the screen; kind 0 pulses once, 1..4 pulse
    // harder and burst in colour.
    void AddImagePopup(int kind, Image* image, float x, float y, int cel, const Color& colour, Image* burstImage);
    void SparkleScorePopups();
    void DrawScorePopups(Graphics* g);
    // The frame's hiscore chase after the score changed from rank rankBefore to rankAfter.
    void TellHiscoreChase(int rankBefore, int rankAfter);
    void PlaySound(int soundId, int minGap = 0) const;

    // ---- fields ----
    GameApp* app = nullptr;
    KitHost* host = nullptr;
    BoardHud* hud = nullptr;            // owned
    std::vector<AlphaButton*> buttons;  // owned
    AlphaButton* menuButton = nullptr;
    AlphaButton* hoveredButton = nullptr;
    AlphaButton* pressedButton = nullptr;
    ParticleList* hudParticles = nullptr;     // owned
    ParticleList* effectParticles = nullptr;  // owned
    // Every dialog the board opens and the loss of the focus pause it.
    PauseGate pause;
    int exitCode = 0;
    bool replay = false;
    int level = 0;
    bool endless = false;
    int endlessDifficulty = 0;
    bool forbiddenHit = false;
    int mouseX = 0;
    int mouseY = 0;
    bool mouseHeld = false;
    int heldTicks = 0;
    int aimX = 0;
    int aimY = 0;
    Pickup* pickupUnderAim = nullptr;
    int bonusDropsLeft = 0;
    int nextBonusDrop = 0;
    int bonusDropInterval = 0;
    int bonusRainTicks = 0;
    int tokensDropped = 0;
    int targetCount = 0;
    // A fast bonus lasts this many ticks on every board.
    static constexpr int kFastBonusTicks = 1000;
    int fastBonusTimer = 0;
    float speedFactor = 1.0f;
    float gameSpeed = 1.0f;
    float hudTop = 0.0f;
    int score = 0;
    int displayedScore = 0;
    int tokens = 0;
    int displayedTokens = 0;
    int lives = 0;
    ReadyBanner readyBanner;
    GoalBanner goalBanner;
    GoalBanner expertBanner;
    GoalBanner maxBanner;
    GoalBanner hiscoreBanner;
    TrophyNotice trophyNotice;
    ResultEffect result;
    TimesUpSign timesUpSign;
    ScorePopup scorePopups[kScorePopupCount];
    int popupIndex = 0;
    int ticksSinceHit = 0;
    int combo = 0;
    int comboWindow = 100;
    int tickInSecond = 0;
    int starsInFlight = 0;
    int pendingStarBursts = 0;
    int starBurstTimer = 0;
    float nextSpawnTime = 0.0f;
    QuadBezier1D endlessIntervalCurve;
    float endlessRampSeconds = 0.0f;
    // The profile's score when the level started: what the level made is the difference.
    int levelStartScore = 0;
    // Set while the destructor runs: what the targets report then changes nothing.
    bool tearingDown = false;

protected:
    // ---- what each board answers ----
    // What the level's result counts.
    struct LevelTally {
        int shots = 0;
        int missed = 0;
        int bonusesDropped = 0;
        int bonusesTaken = 0;
        int tokensTaken = 0;
    };
    // No target is left on the board or still to come.
    virtual bool PlayAreaEmpty() const = 0;
    // Once the play is over: the first call lets the pickups go; true when none is left.
    virtual bool PickupsGone() = 0;
    virtual LevelTally Tally() const = 0;
    // The particles of the frame's sparkles and confetti.
    virtual ParticleList* FrameParticles() = 0;
    // How far from the pointer the fast bonus sparkles (the reach of the next shot).
    virtual float AimSparkleDistance() const = 0;
    // A star flies from (x, y) on the screen to the frame's star slots.
    virtual void LaunchStar(int x, int y) = 0;
    // The star of the fourth combo announcement, from the board point (x, y) of the hit.
    virtual void LaunchComboStar(float x, float y) { LaunchStar(static_cast<int>(x), static_cast<int>(y - 70.0f)); }
    // Whether that star follows the combo's bonus pop-up rather than coming before it (each pop-up
    // and star draws random numbers, so the order is the board's own).
    virtual bool ComboStarAfterBonus() const { return false; }
    // The same level again after a lost replay, else the player's next level; the map in the mode when
    // that is not a level of this board or its file is refused.
    void OpenNextBoard(bool replayAgain, int mapModeOtherwise);
    // A board of this kind for level next, kept as the application's board of that kind; null when the level
    // is not one this board plays or its file is refused.
    virtual MainBoard* OpenFollowingBoard(bool replay, int next) = 0;
    virtual int EndlessHiscoreTable() const = 0;
    // The ids of the dialogs the board opens.
    virtual std::vector<int> DialogIds() const = 0;
    // The application stops pointing at this board.
    virtual void ForgetBoardSlot() = 0;
    // The id of the menu that Esc opens.
    virtual int EscapeMenuId() const = 0;
    // What the space bar does: the board's special stock.
    virtual void SpaceKeyAction() = 0;
    // Whether leaving the result of the quest's last level saves the profiles.
    virtual bool SavesAfterLastLevel() const { return false; }
    // Whether a new rank in the hiscore chase also sounds the goal's chime.
    virtual bool ChimesOnHiscoreRank() const { return false; }

    // One icon of a stock selector: its small and large picture, its scale, how much it fades.
    struct SelectorIcon {
        Image* small;
        Image* large;
        float scale;
        int fade;
    };
    // The frame's selector of three stocks, turned to angle on its way to target along the points; an
    // icon at smallScale is drawn as its small picture.
    static void DrawStockSelector(Graphics* g, const SplinePoint (&points)[3], float angle, float target,
                                  const SelectorIcon (&icons)[3], float smallScale = kSmallIconScale);

    // Where the frame's score counter is, which credited pop-ups fly to.
    virtual SplinePoint ScoreCounterSpot() const = 0;
    // The screen x of a board x (the boards whose play area scrolls answer it).
    virtual float ScreenX(float boardX) const { return boardX; }

    // Where the star of a big combo bursts from a filled star slot of the frame.
    virtual SplinePoint StarBurstSpot(int slot) const = 0;
    // The pickups expire once an endless game is lost.
    virtual void ExpirePickupsOnLoss() = 0;
    // The pictures of the board's resource group are let go before the group is unloaded.
    virtual void ForgetGroupPictures() {}

    // ---- the tutorials and stocks of a board (shown and kept by the base) ----
    // What the board holds of its stocks now, in the profile's order.
    struct StockCounts {
        int own[3];
        int autoAim;
        int multiAim;
    };
    virtual StockCounts StocksLeft() const = 0;
    // How often the third stock was used this level.
    virtual int ThirdStockUsed() const = 0;
    virtual const BoardTutorials& Tutorials() const = 0;

    // Shows the level-start tutorial, won-stock pop-up or reminder that is due, if any; true when one is
    // shown. With tutorials off the one that is due still counts as done.
    bool PrepareLevelStartDialog();
    // Shows the next won-stock pop-up the player has not seen; true when one is shown.
    bool ShowNextWonStockPopup();
    // The profile's idle streaks of the board's stocks, from the profile as the level found it (before the
    // stocks are copied back).
    void UpdateIdleStreaks();
    // The board's stocks back into the profile.
    void CopyStocksToProfile();
    // Pauses the board for the tutorial dialog; a second page when secondText is set.
    void ShowTutorial(int dialogId, const std::wstring& title, const std::wstring& text, Image* picture, int offset,
                      Image* secondPicture = nullptr, const wchar_t* secondText = nullptr);
    void ShowTutorial(int dialogId, const TutorialPage& page);
    bool HasWonStock(int which) const;

    // ---- opening ----
    // Reads and checks the level's file, then makes the Board, which opens the screen with the star wipe;
    // the caller stores, sizes, adds and focuses it. Null when there is no current player or the level
    // cannot be played (the player has been told why when its file or its row is refused); nothing has
    // changed then.
    template <class Board, class File, class App>
    static Board* OpenBoard(App* app, const BoardLevelFiles<File>& files, bool replay, int level, bool endless,
                            int endlessDifficulty)
    {
        if (app == nullptr || app->GetCurrentProfile() == nullptr)
            return nullptr;
        const int index = ChooseLevelIndex(app, replay, level, endless, files.endlessFile);
        if (!IsOpenableIndex(files.boardName, endless, index))
            return nullptr;
        // A level the level table has no row for would end at once as a loss.
        if (files.needsLevelRow && !endless && !app->HasLevelRow(index)) {
            TellLevelRefused(app, files.boardName, MissingLevelRowMessage(index));
            return nullptr;
        }
        const std::string path = files.path(index);
        return OpenLevelFile<File>(
            app, files.boardName, path,
            [&](File& file, std::string& problem) {
                Buffer buffer;
                return ReadLevelFile(app, path, buffer, problem) &&
                       files.parse(buffer.data.data(), buffer.data.size(), endless, file, problem);
            },
            [&](const File& file) { return new Board(app, replay, level, endless, endlessDifficulty, file); });
    }
    static std::string MissingLevelRowMessage(int index);
    // The level index a board opened with these arguments plays: endlessFile for an endless game, the
    // level asked for on a replay, else the player's next level.
    static int ChooseLevelIndex(KitHost* host, bool replay, int level, bool endless, int endlessFile);
    // Whether a board can open index (any endless file, a numbered level otherwise); the debug log says
    // when it cannot.
    static bool IsOpenableIndex(const char* boardName, bool endless, int index);
    // Reads the level file at path; false with the reason when it cannot be read.
    static bool ReadLevelFile(VornAppBase* app, const std::string& path, Buffer& buffer, std::string& problem);
    // Shows the player, and the debug log, why a level cannot be played.
    static void TellLevelRefused(VornAppBase* app, const char* boardName, const std::string& message);
    // The board make(file) makes of the level file at path once load(file, problem) has read and checked
    // it; null when the file is refused, and the player is told why.
    template <class File, class Load, class Make>
    static auto OpenLevelFile(VornAppBase* app, const char* boardName, const std::string& path, Load load, Make make)
        -> decltype(make(std::declval<const File&>()))
    {
        File file;
        std::string problem;
        if (!load(file, problem)) {
            TellLevelRefused(app, boardName, DamagedLevelMessage(path, problem));
            return nullptr;
        }
        return make(file);
    }
    static std::string DamagedLevelMessage(const std::string& path, const std::string& problem);
    // The board's resource group, loaded unless it is already; the manager when it has just been loaded
    // (the board fetches its pictures then), else null.
    ResourceManager* LoadResourceGroup(const char* group);
    // The frame's parts made and wired once the board's particle lists exist: the menu button, the HUD,
    // and the banners, notices and signs drawing into bannerParticles.
    void SetUpFrame(int menuButtonId, ParticleList* bannerParticles, int trophyGameKind);
    // The first part of a board's teardown: nothing calls back into it, its buttons are gone, and its
    // resource group is unloaded unless the next board plays on with it.
    void ReleaseFrame(const char* resourceGroup);

    // The reach of the next shot: a running super or auto shooter, else the biggest stock left.
    static float ShotReach(bool superShooting, bool autoShooting, bool superStock, bool largeStock);
    // A hint that fades in by rise a tick while shown and out by fall otherwise, its pulse turning on.
    static void FadeHint(bool shown, float rise, float fall, float& hint, float& phase);
    // Every third hit in a row is announced, louder and bigger up to the fourth, which sends a star to
    // the frame and starts the chain over; raise is how far the hit's own pop-up moves down.
    void AnnounceCombo(float x, float y, float& raise);
    // A scored hit's place in the combo: within the combo window of the last hit it raises the combo (0
    // to 2, then on by one) unless breaksCombo, multiplies the points by it unless they are fixed, and
    // announces every third; otherwise the combo ends. The answer is how far the hit's own pop-up moves
    // down.
    float StepCombo(int& points, float x, float y, bool breaksCombo, bool fixedPoints);
    // A press while an overlay is up (a banner, the result, the time's-up sign) presses the hovered
    // button or skips the result's counting; true when an overlay took the press.
    bool OverlayTakesPress(bool overlay);
    // A press released: the menu button opens menuDialogId when the press began on it and opensMenu.
    void ReleasePressedButton(int menuButtonId, int menuDialogId, bool opensMenu = true);

    // ---- the tick ----
    // The shared start of a tick: the frame ticks and the grace after a resume runs down; false while
    // the board is paused.
    bool StartTick();
    // The bonus rain counts down, throwing confetti now and then.
    void TickBonusRain();
    // The stars of a big combo burst from the filled star slots one by one.
    void TickStarBursts();
    // The banners, the trophy notice and the result move on by dt; answers the step left for the play,
    // slowed while a trophy notice shows.
    float UpdateBannersF(float dt);
    // An endless game's target got away: a hundred tokens pay for it, else a life; without either the
    // game is lost.
    void ChargeEndlessEscape();

    // A pickup lying on the floor collected (the boards whose pickups lie on the floor).
    virtual void CollectFloorPickup(Pickup* pickup) { (void)pickup; }

    // ---- the shared flow ----
    // The floor's pickups ticked; the collected and the gone ones taken away.
    void TickFloorPickups(std::list<Pickup*>& pickups);
    // The floor's pickups let go as the play or a screen ends: what is left of each one's lifetime is cut
    // short, and fading says that it has been.
    static void ShortenFloorPickups(const std::list<Pickup*>& pickups, bool& fading);
    // What PickupsGone answers on a board whose pickups lie on the floor: the first call lets them go;
    // true once none is left.
    static bool FloorPickupsGone(const std::list<Pickup*>& pickups, bool& fading);
    // The pickup under the aim collected; false when there is none.
    bool CollectFloorPickupUnderAim(std::list<Pickup*>& pickups);
    // The fast bonus counts down, and the game's speed follows its factor a hundredth a tick.
    void UpdateFastBonus();
    // One more fast hit in the run: the fast-shooter trophy when the run earns it.
    void CountFastHit();
    // One more accurate hit in the player's run: the accuracy trophy when the run earns it.
    template <class Player>
    void CountAccurateHit(Player& player)
    {
        const int trophy = player.CountAccurateHit();
        if (trophy < 0)
            return;
        player.AwardTrophy(trophy);
        trophyNotice.Start(trophy);
    }
    // The front shot of the queue flies on by step along its curve; once it arrives it leaves the queue,
    // lands, and is deleted with its curve.
    template <class Queue, class Land>
    static void FlyFrontShot(Queue& shots, QuadBezier3D*& curve, float& progress, float step, Land land)
    {
        progress += step;
        if (progress < 1.0f)
            return;
        progress = 1.0f;
        auto* const shot = shots.front();
        shots.pop_front();
        land(shot);
        delete shot;
        delete curve;
        curve = nullptr;
    }
    // The frame's menu button, which is the first of the board's buttons.
    void CreateMenuButton(int id);
    void OpenMenu(int dialogId);
    // A piece of confetti of the bonus rain, from the top or the left edge.
    void SpawnConfetti(ParticleList* into);
    void TickFrame();
    void TickEndless();
    void TickLevel();
    void ActOnResult(int value);
    // Once nothing is left to play, the level's result starts.
    void CheckLevelOver();
    // While the fast bonus runs, sparkles come off the pointer.
    void TickFastBonusSparkle();
    void CloseScreen(int code, int delay);
    void FadeSongOut(double speed);
    void RestorePlainCursor();
    void LeaveBoard();
    void ShowNextScreen(Widget* screen);
    void ShowNextMap(int mode);
    // Nothing that outlives the board may call back into it: the wipe's listener and the board's own
    // dialogs are let go.
    void ForgetDialogsAndTransition();
};

}  // namespace Vorn
