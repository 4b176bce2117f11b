#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/Widget.h"
#include "game/app/ScreenSupport.h"

namespace Vorn {

class AlphaButton;
class Dialog;
class GameApp;
class Graphics;
class WidgetManager;

// The title screen: a painted view of the park whose attractions are the menu. The two ticket booths lead
// into the park map (the quest, or the endless-mode selection), the hiscore sign and the trophy tent to
// their screens, the sign post to the options and the exit question, and the player sign to the player
// chooser. The caller stores it as the application's main menu, sizes it to the screen, adds it to the
// widget manager and gives it the focus.
class MainMenu : public Widget, public StandardDialogListener, public TransitionListener {
public:
    // Button ids, which are also the screen-change ids of the transitions they start.
    enum ButtonId {
        kPlayerButton = 1,
        kQuestButton = 2,
        kManiaButton = 3,
        kHiscoreButton = 4,
        kTrophyTentButton = 5,
        kOptionsButton = 7,
        kExitButton = 8,
    };

    enum DialogId {
        kCreatePlayerDialog = 2,
        kManiaLockedDialog = 3,
        kOptionsDialog = 7,
        kExitDialog = 8,
        // What happened to the saved games, told once when the menu first stands still.
        kProfileNoticeDialog = 10,
    };

    // The mode says where the menu was opened from (0 start-up or a screen, 1 a board); it is not used.
    MainMenu(GameApp* application, int mode);
    ~MainMenu() override;
    // Makes a main menu and stores it as the application's main menu; the caller puts it on the screen.
    static MainMenu* OpenInSlot(GameApp* application);

    // One more / one fewer reason to stand still (an open dialog, the application without the focus).
    void Pause();
    void Resume();
    // Takes the menu off the widget manager, queues it for deletion and clears the application's slot.
    void Dismiss();
    void TrackHover(int atX, int atY);
    void TrackPressed(int atX, int atY);

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t character) override;
    void MouseMove(int mouseX, int mouseY) override;
    void MouseDrag(int mouseX, int mouseY) override;
    void MouseDown(int mouseX, int mouseY, int clickCode) override;
    void MouseUpAt(int mouseX, int mouseY) override;
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnTransitionCovered(int id) override;

    // State read by the application and by tests.
    int GetBlockCount() const { return blockCount; }
    int GetHintAlpha() const { return hintAlpha; }
    int GetHintDelay() const { return hintDelay; }
    int GetHintCharacters() const { return hintCharacters; }
    bool IsHintDismissed() const { return hintDismissed; }
    const std::wstring& GetHintText() const { return hintText; }
    float GetKidPosition() const;
    float GetKidTarget() const;
    float GetSlideProgress() const { return slideProgress; }
    int GetLayerOffset(int layer) const;
    AlphaButton* GetButton(int id) const;
    AlphaButton* GetHovered() const { return hovered; }
    AlphaButton* GetPressed() const { return pressed; }
    // The player-sign texts as drawn: the greeting, the name line (empty without a player) and the call.
    std::wstring GetWelcomeText() const;
    std::wstring GetPlayerNameText() const;
    std::wstring GetPlayerCallText() const;

    // Shared by every main menu: the flags keep waving where the last menu left them.
    static float flagPhase;

private:
    struct Scene;

    bool HasPlayer() const;
    bool TransitionRunning() const;
    void CreateButtons();
    void RunButtonAction(int id);
    void StartTransition(int id);
    void OpenCreatePlayerDialog();
    void OpenManiaLockedNotice();
    void OpenExitQuestion();
    void OpenOptionsDialog();
    void OpenPlayerDialog();
    bool OpenProfileNotice();
    bool ManiaUnlocked() const;

    void UpdateHintDelay();
    void UpdateHintText();
    void UpdateHoverEffects(int hoveredId);
    void UpdateKid(float oldTarget);
    void MoveKid();

    void DrawBackdrop(Graphics* g);
    void DrawFlag(Graphics* g, int x0, int y0, float phase);
    void DrawBooth(Graphics* g, bool mania);
    void DrawBoothLamps(Graphics* g);
    void DrawKid(Graphics* g, int* kidX, int* kidY);
    void DrawHiscoreSign(Graphics* g);
    void DrawPlayerSign(Graphics* g);
    void DrawPeople(Graphics* g);
    void DrawHint(Graphics* g, int kidX, int kidY);
    void DrawPauseOverlay(Graphics* g);

    GameApp* app;
    HeldResourceGroup resources;
    int blockCount = 0;
    int mouseX = 400;
    int mouseY = 300;
    AlphaButton* hovered = nullptr;
    AlphaButton* pressed = nullptr;
    AlphaButton* questButton = nullptr;
    AlphaButton* maniaButton = nullptr;
    AlphaButton* playerButton = nullptr;
    AlphaButton* optionsButton = nullptr;
    AlphaButton* exitButton = nullptr;
    int playerGlow = 0;
    int tickCount = 0;
    int hintDelay = -1;
    int hintAlpha = -1;
    int hintCharacters = 0;
    std::wstring hintText;
    bool hintDismissed = true;
    bool noPlayerAtStart = false;
    bool profileNoticeChecked = false;
    // What is still to be told of the saved games, a box at a time.
    std::vector<std::wstring> profileNoticePages;
    int layerOffsets[5] = {};
    float balloonPhase = 0.0f;
    float slideProgress = 0.0f;
    float slideSpeed = 0.005f;
    float maniaGlow = 0.0f;
    float questGlow = 0.0f;
    float maniaAngle = 0.0f;
    float questAngle = 0.0f;
    std::unique_ptr<Scene> scene;  // the kit pieces: buttons, pulses, animations, curves, particles, balloon
};

}  // namespace Vorn
