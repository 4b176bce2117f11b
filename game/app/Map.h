#pragma once

// The park map: the hub screen between the main menu, the boards, the mini games, the contest and
// the trophy tent. Map.cpp holds the screen itself, MapSpots.cpp the level spots and the info box,
// MapFlow.cpp the host's talk, the music and the hand-over to the next screen, MapMiniGamePanel.cpp
// the mini-game panel and MapCelebration.cpp the game-complete steps.

#include <array>

#include <string>

#include "engine/graphics/Color.h"
#include "engine/graphics/Point.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/Widget.h"
#include "game/app/MapSpotTable.h"
#include "game/app/ScreenSupport.h"
#include "game/kit/FlyingParticles.h"

namespace Vorn {

class AlphaButton;
class ButtonWidget;
class Checkbox;
class Dialog;
class FrameAnimation;
class GameApp;
class Graphics;
class Image;
class ParticleList;
class PlayerProfile;
class TextBalloon;
template <typename T>
class SList;

// One talk of the park's host: its pages, null after the last, and the answer that closes it.
struct HostTalk {
    const wchar_t* pages[4];
    const wchar_t* answer;
};

// One straight piece of a sparkle route.
struct MapPathSegment {
    float startX;
    float startY;
    float dx;
    float dy;
    float inverseLength;
    float length;
    // Length of the route up to the end of this piece, over the route's whole length.
    float endFraction = 0;

    MapPathSegment(float x0, float y0, float x1, float y1);
    // The point at the piece's own parameter t (0 at the start, 1 at the end).
    void PointAt(float t, float* x, float* y) const;
};

using MapRoute = SList<MapPathSegment*>;

namespace MapPath {
void ComputeFractions(MapRoute& route);
// The point at fraction t of the whole route; the outputs stay unchanged when t lies past its end.
void PointAt(const MapRoute& route, float t, float* x, float* y);
}  // namespace MapPath

// A letter of the game-complete greeting.
struct MapLetter {
    Image* image = nullptr;
    int x = 0;  // centre
    int y = 0;
    float progress = -1;  // -1 while waiting for its firework, then 0..1 while it grows
    float phase1 = 0;
    float phase2 = 0;
};

// Where each level's spot lies on the park picture.
extern const std::array<Point, kMapLevelSpotCount> MapLevelSpots;

// How a level spot is drawn.
enum class MapSpotLook {
    Locked,         // not reached yet: faded
    Plain,          // the endless-mode map shows every spot alike
    Completed,
    Selected,       // hovered, or the next level while nothing is hovered
    Next,           // the next level while another spot is hovered: pulsing
    FinalLocked,
    FinalDone,
    FinalSelected,
    FinalNext,
};

// One text line of the info box, centred on the box.
struct MapInfoLine {
    std::wstring text;
    Color color;
    int y = 0;
};

// What the info box says in the map's present state.
struct MapInfoText {
    static constexpr int kMaxLines = 6;
    MapInfoLine lines[kMaxLines];
    int count = 0;

    void Add(const std::wstring& text, const Color& color, int y);
};

// Starts a level's board through the application and tells whether a board now exists.
using MapLevelStarter = bool (*)(GameApp* application, int level);

// Makes a screen the map leads to, stores it in the application's slot for it and returns it; the
// argument is the screen's own (a game kind, a mode, a difficulty). The map sizes, adds and focuses it.
using MapScreenMaker = Widget* (*)(GameApp* application, int argument);

// The screens the map hands over to that it creates itself. A maker left null is a screen that is not
// part of the game yet: the map refuses that choice with a debug line and the player stays on the map.
struct MapScreens {
    static MapLevelStarter levelStarter;
    static MapScreenMaker mainMenu;
    static MapScreenMaker hiscoreScreen;  // argument unused; the screen takes the profile's score
    static MapScreenMaker miniGames[3];   // balloon, cake, circus mini game; argument unused
    static MapScreenMaker contest;        // argument: the game kind of the plates
    static MapScreenMaker trophyTent;     // argument: the tent's mode
    static MapScreenMaker endlessBoards[3];  // balloon, cake, circus area; argument: the difficulty
};

class Map : public Widget,
            public ButtonListener,
            public CheckboxListener,
            public StandardDialogListener,
            public TransitionListener,
            public FireworkSlotListener {
public:
    // How the screen that opens the map found the player.
    enum Mode {
        kFirstVisit = 0,
        kVisit = 1,
        kLevelWon = 2,
        kLevelLost = 3,
        kReturn = 4,
        kEndless = 5,
        kGameComplete = 6,
        kNightFalls = 7,
        kHostCelebrates = 8,
        kFireworks = 9,
        kCelebrationDone = 10,
    };

    // Where the closing star wipe leads.
    enum ScreenChange {
        kNoChange = 0,
        kToMainMenu = 1,
        kToFirstLevel = 2,
        kToNextLevel = 3,
        kToBalloonMiniGame = 6,
        kToCakeMiniGame = 7,
        kToCircusMiniGame = 8,
        kToContest = 9,
        kToTrophyTent = 10,
        kToBalloonArea = 11,
        kToCakeArea = 12,
        kToCircusArea = 13,
        kToReplay = 14,
        kToNewGame = 18,
    };

    // Ids of the map's buttons, tent and area hit shapes and difficulty boxes.
    enum ControlId {
        kMainMenuButton = 1,
        kPlayGameButton = 2,
        kContinueButton = 3,
        kNewGameButton = 4,
        kMiniGamesButton = 5,
        kBalloonMiniGameButton = 6,
        kCakeMiniGameButton = 7,
        kCircusMiniGameButton = 8,
        kSaucerTent = 9,
        kTrophyTent = 10,
        kBalloonArea = 11,
        kCakeArea = 12,
        kCircusArea = 13,
        kEasyBox = 15,
        kNormalBox = 16,
        kHardBox = 17,
    };

    // Ids of the dialogs the map opens.
    enum DialogId {
        kNewGameDialogId = 18,
        kDifficultyDialogId = 19,
    };

    // Ids of the host's balloons.
    enum HostBalloonId {
        kIntroBalloon = 0,
        kRemarkBalloon = 5,
        kClosingTimeBalloon = 6,
        kNightBalloon = 7,
    };

    // Mini-game panel states.
    enum PanelState {
        kPanelClosed = 0,
        kPanelOpen = 1,
        kPanelClosing = 2,
    };

    static constexpr int kMiniGameKinds = 3;
    // More tickets than this would not fit on the screen; a damaged profile may hold any count.
    static constexpr int kMaxShownTickets = 99;
    // Once-only profile marks the map reads and sets.
    static constexpr int kIntroGivenFlag = 0;
    static constexpr int kFirstAreaFinishedFlag = 41;  // then the cake and the circus area
    // The contest tent opens once this many levels are done.
    static constexpr int kContestOpensAtLevel = 6;
    static constexpr int kScreenButtons = 5;
    static constexpr int kLetterCount = 14;

    Map(GameApp* application, int mode);
    ~Map() override;

    // ---- widget ----
    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;
    void KeyChar(wchar_t character) override;
    void MouseMove(int mouseX, int mouseY) override;
    void MouseDown(int mouseX, int mouseY, int clickCode) override;
    void MouseUpAt(int mouseX, int mouseY) override;
    void MouseDrag(int mouseX, int mouseY) override;

    // ---- listeners ----
    void OnButtonClick(int id) override;
    void OnCheckboxChanged(int id, bool checked) override;
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnTransitionCovered(int id) override;
    void OnTransitionFinished() override;

    // The application lost the focus, or the map opened a dialog.
    void Pause();
    // The focus came back or the dialog answered; never below 0.
    void Resume();
    // Takes the map and its widgets off the screen (their deletion is deferred) and clears the
    // application's map slot; the hand-over calls it before it builds the next screen.
    void RemoveFromScreen();

    // ---- level spots and info box ----
    // The completed or next level's spot nearest to (x, y), or -1.
    int FindLevelSpotAt(int x, int y) const;
    void DrawLevelSpots(Graphics* g);
    void DrawInfoBox(Graphics* g);
    MapSpotLook LookOfSpot(int index) const;
    MapInfoText InfoBoxText() const;

    // Makes the three difficulty boxes show the map's difficulty, one at a time.
    void CheckDifficultyBox();
    // A celebration rocket has reached the letter of this slot.
    void FreeFireworkSlot(int slot) override;

    // Completed levels of the current profile, bounded to 0..74 (a damaged profile may hold anything).
    int CompletedLevels() const;
    // Whether the whole park has been played through.
    bool IsGameDone() const { return CompletedLevels() >= kMapLevelSpotCount; }
    // Tickets of a mini-game kind, never below 0.
    int TicketCount(int kind) const;
    // The ticket that is about to be spent on a starting mini game is no longer shown.
    int ShownTicketCount(int kind) const;

    PlayerProfile& Profile() const;

    // ---- fields ----
    GameApp* app;
    int mode;
    ParticleList* particles = nullptr;  // owned
    int pauseCount = 0;
    int pendingChange = kNoChange;
    TextBalloon* hostBalloon = nullptr;  // owned
    SList<AlphaButton*>* imageButtons = nullptr;  // owned list; the buttons are owned by the fields below
    AlphaButton* hoveredImageButton = nullptr;
    AlphaButton* pressedImageButton = nullptr;
    AlphaButton* saucerTentButton = nullptr;
    AlphaButton* trophyTentButton = nullptr;
    AlphaButton* areaButtons[3] = {};
    float saucerGlow = 0;
    float trophyGlow = 0;
    float logoAlpha = 0;
    // Main Menu, Play Game, Continue, New Game, mini games: index = id - 1.
    ButtonWidget* screenButtons[kScreenButtons] = {};
    ButtonWidget* miniGameButtons[kMiniGameKinds] = {};
    Checkbox* difficultyBoxes[3] = {};
    int hoveredSpot = -1;
    int pressedSpot = -1;
    int tickCount = 0;
    int difficulty = 0;
    int panelState = kPanelClosed;
    float panelBackdrop = 0;
    float panelContents = 0;
    float infoBoxAppearance = 0;
    PingPongLevel pulse{0, 16};  // of the next level's spot
    FrameAnimation* sparkleAnimation = nullptr;  // owned
    MapRoute* routes[3] = {};                    // balloon, cake, circus area; owned, with their segments
    float nightShade = 0;
    int fireworkIndex = 0;
    int fireworkCountdown = 0;
    MapLetter letters[kLetterCount];
    float continueFade = 0;
    // The groups stay loaded for a map that follows this one at once.
    bool keepResourceGroups = false;

    ButtonWidget* ScreenButton(int id) const { return screenButtons[id - 1]; }

private:
    // ---- construction and the widget tree (Map.cpp) ----
    void MarkFinishedAreas();
    void LoadResourceGroups();
    void UnloadResourceGroups();
    AlphaButton* CreateImageButton(int id, Image* image, int x, int y);
    void CreateTentButtons();
    void CreateAreaButtons();
    ButtonWidget* CreateScreenButton(int id, Image* image);
    void CreateScreenButtons();
    void CreateDifficultyBoxes();
    void CreateRoutes();
    void CreateSparkleAnimation();
    void CountVisit();

    // ---- per tick (Map.cpp) ----
    MapRoute* RouteOfHoveredArea() const;
    void UpdateRouteSparkle();
    void UpdateLogoAlpha();
    void UpdateHostBalloon();
    void SetScreenButtonsEnabled(bool enabled);
    void UpdateTentGlows();
    void AddAmbientSparkle();
    void UpdatePulse();

    // ---- drawing (Map.cpp) ----
    void DrawAreaGlow(Graphics* g);
    void DrawDifficultyLabels(Graphics* g);
    void DrawTentSign(Graphics* g, float glow, Image* glowImage, int glowX, int glowY, Image* sign, float signX,
                      float signY);
    void DrawSmallTickets(Graphics* g);
    void DrawPauseLook(Graphics* g);

    // ---- input (Map.cpp) ----
    void HoverSpotAt(int mouseX, int mouseY);
    void HoverImageButtonAt(int mouseX, int mouseY);
    void ClickLevelSpot();
    void ClickImageButton(int id);
    bool IsWipeRunning() const;
    void ShowDialog(Dialog* dialog);
    void OpenDifficultyDialog();
    void OpenNewGameDialog();
    void PlaySound(int soundId) const;

    // ---- music, leaving and the host (MapFlow.cpp) ----
    void LoadClosedParkSong();
    void StartMusic();
    void FadeOutMusicFor(int change);
    bool CanLeaveFor(int change) const;
    // Stores the change and starts the closing wipe after the delay (update ticks); false, with a
    // debug line, when the screen it leads to is not part of the game.
    bool LeaveFor(int change, int delay = 0);
    // Makes the screen through its maker and puts it on the screen; a map again when that fails.
    bool ShowScreen(MapScreenMaker maker, int argument);
    void PlaceScreen(Widget* screen);
    void StartLevelScreen(int level);
    void StartMiniGameScreen(int kind);
    void ShowNewMap(int newMode);
    void ReturnToMap();
    int ContestGameKind() const;
    void ShowHostBalloon(int id, const HostTalk& talk);
    void Greet();
    bool GreetNewArea();
    bool GreetTicket();
    void GreetContest();
    void SayContestClosed();
    void SayTicketNeeded();
    void SayNightHasFallen();
    void OnHostBalloonGone(int id);

    // ---- mini-game panel (MapMiniGamePanel.cpp) ----
    void OpenMiniGamePanel();
    void SetPanelCoversMap(bool covered);
    void CreateMiniGameButton(int kind);
    void LayOutMiniGameButtons();
    void StartClosingPanel(bool disableButtons);
    void UpdatePanelFades();
    void FinishClosingPanel();
    void ChooseMiniGame(int kind);
    void DrawMiniGamePanel(Graphics* g);

    // ---- level spots and info box (MapSpots.cpp) ----
    void DrawSpot(Graphics* g, int index);
    void DrawSpotGlow(Graphics* g, const Point& spot);
    int HoveredArea() const;
    void DrawHearts(Graphics* g, int alpha);
    void DrawTokens(Graphics* g, int alpha);
    void DrawEndlessLogo(Graphics* g, int alpha);

    // ---- celebration (MapCelebration.cpp) ----
    void SetUpCelebration();
    void LayOutLetterRow(int first, int count, int y);
    void BeginNightfall();
    void BeginFireworks();
    void UpdateCelebration();
    void LaunchNextLetterRocket();
    void GrowLetters();
    void WobbleLetter(MapLetter& letter);
    void FadeInContinue();
    void LaunchFreeRocket();
    void AddLetterSparkles();
    void DrawCelebration(Graphics* g);
    void DrawLetters(Graphics* g);
};

}  // namespace Vorn
