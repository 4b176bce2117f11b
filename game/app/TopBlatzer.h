#pragma once

// The hiscore screen: one of the four hiscore tables at a time beside a turning wheel. Opened to look
// at the tables, or after a game with a score to enter: a score that makes its table gets a blinking
// row and, after two seconds, a dialog that asks for the name to put in it. The caller stores it as
// the application's hiscore screen, sizes it to the screen, adds it to the widget manager and gives
// it the focus.

#include <string>

#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/Widget.h"
#include "game/app/ScreenSupport.h"

namespace Vorn {

class ButtonWidget;
class Dialog;
class GameApp;
class Graphics;
class Image;
class WidgetManager;

class TopBlatzer : public Widget,
                   public ButtonListener,
                   public CheckboxListener,
                   public StandardDialogListener,
                   public TransitionListener {
public:
    // Who opened the screen; it decides the table shown first, the score entered and where it leaves to.
    enum Mode {
        kQuestOver = 0,       // a main board, the quest game is over
        kBalloonEndless = 1,  // the balloon board after an endless game
        kCakeEndless = 2,
        kCircusEndless = 3,
        kFromMainMenu = 4,    // only looking; nothing is entered
        kQuestComplete = 5,   // the park map, the quest is complete
    };

    // Button ids, also the screen-change ids of the two leave buttons.
    enum ButtonId {
        kMainMenuButton = 1,
        kContinueButton = 2,
        kClearButton = 3,
        kLeftButton = 4,
        kRightButton = 5,
    };

    enum DialogId {
        kClearDialog = 6,
        kNameDialog = 7,
    };

    // Ticks from the opening to the name dialog when the score made its table.
    static constexpr int kNameDelayTicks = 200;

    TopBlatzer(GameApp* application, int mode, int score, int difficulty);
    ~TopBlatzer() override;

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t character) override;

    void OnButtonClick(int id) override;
    void OnCheckboxChanged(int, bool) override {}
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnTransitionCovered(int id) override;

    // One more / one fewer reason to stand still (an open dialog, the application without the focus).
    void Pause();
    void Resume();
    // Takes the screen and its buttons off the widget manager, queues them for deletion and clears the
    // application's slot.
    void RemoveFromScreen();

    // State read by tests.
    int GetMode() const { return mode; }
    int GetPauseCount() const { return pauseCount; }
    int GetTable() const { return table; }
    int GetNewRow() const { return newRow; }
    int GetNameCountdown() const { return nameCountdown; }
    int GetBlink() const { return blink.level; }
    float GetLogoProgress() const { return logoProgress; }
    float GetWheelAngle() const { return wheelAngle; }
    bool IsLeaving() const { return leaving; }
    ButtonWidget* GetButton(int id) const;
    // The table the new row was entered in (the quest table when the quest is complete).
    int EntryTable() const;
    // Whether the row at the rank is drawn in the blinking colour on the table shown.
    bool IsRowHighlighted(int rank) const;

    // The difficulty as the table shows it.
    static std::wstring DifficultyText(int difficulty);
    // The question of the clear dialog for the table.
    static std::wstring ClearQuestion(int table);
    // A typed name as the hiscore table can keep it: characters one byte cannot hold are left out and
    // the name is cut to the length the profile file stores.
    static std::wstring StorableName(const std::wstring& typed);

private:
    ButtonWidget* MakeButton(int id, Image* image, int normalCel, int overCel, int pressedCel,
                             const std::wstring& label);
    void SetBrowsingButtonsDisabled(bool disable);
    void EnterScore(int difficultyToStore);
    void OpenNameDialog();
    void OpenClearDialog();
    void Leave(int id);
    int LeaveButtonId() const;
    void ShowNextScreen(int id);

    void DrawWheel(Graphics* g);
    void DrawTablePicture(Graphics* g);
    void DrawRows(Graphics* g);
    void DrawTitle(Graphics* g);
    void DrawLogo(Graphics* g);
    void DrawButtons(Graphics* g);
    void DrawPauseCover(Graphics* g);

    GameApp* app;
    HeldResourceGroup resources;
    int mode;
    int pauseCount = 0;
    int ticks = 0;
    int table = 0;
    float logoProgress = 0.0f;
    float wheelAngle = 0.0f;
    ButtonWidget* leftButton = nullptr;      // owned
    ButtonWidget* rightButton = nullptr;     // owned
    ButtonWidget* clearButton = nullptr;     // owned
    ButtonWidget* mainMenuButton = nullptr;  // owned
    ButtonWidget* continueButton = nullptr;  // owned
    int newRow = -1;
    int score;
    int difficulty;
    int nameCountdown = 0;
    PingPongLevel blink{255, -8};
    // The closing wipe has been started: no more buttons, keys or dialogs.
    bool leaving = false;
};

}  // namespace Vorn
