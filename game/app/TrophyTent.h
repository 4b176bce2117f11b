#pragma once

// The trophy tent: the fifteen trophies on two shelves with strings of bulbs between them. Earned
// trophies stand in their places, the others show as dark shadows; pointing at one lifts it and shows
// its title, or for a shadow its name and what it takes to earn it. The trophy earned last flies in
// once. The caller stores it as the application's trophy tent, sizes it to the screen, adds it to the
// widget manager and gives it the focus.

#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/Widget.h"
#include "game/app/ScreenSupport.h"
#include "game/app/Trophies.h"
#include "game/kit/Curves.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class ButtonWidget;
class GameApp;
class Graphics;
class Image;
class ParticleList;
class WidgetManager;

class TrophyTent : public Widget, public ButtonListener, public TransitionListener {
public:
    // Where the tent returns to.
    enum Mode {
        kToMainMenu = 0,
        kToMapVisit = 1,   // the park map in its normal-visit mode
        kToMapReturn = 2,  // the park map in its return mode
    };

    enum SlotState {
        kResting = 1,
        kPointedAt = 2,  // pointed at, or settling back
        kArriving = 3,   // the trophy earned last, flying in
    };

    static constexpr int kExitButtonId = 0;
    // The screen-change id of the closing wipe.
    static constexpr int kLeaveChange = 1;
    static constexpr int kBulbStringCount = 17;
    static constexpr int kLampCount = 6;
    static constexpr int kNoTrophy = -1;

    struct BulbString {
        Image** image;
        int x;
        int y;
        int leftTrophy;   // -1: none on that side
        int rightTrophy;  // -1: none on that side
    };

    struct Lamp {
        bool on = false;
        int ticksLeft = 0;
        int x = 0;
        int y = 0;
        int cel = 0;  // the cel while off; the next one while on
    };

    struct SparklePoint {
        int x;
        int y;
    };

    struct TrophySlot {
        Image* picture = nullptr;
        Image* title = nullptr;
        int x = 0;
        int y = 0;
        Vector2 centre;  // of the picture, less half a pixel: what it turns and scales about
        float hoverProgress = 0.0f;
        float phase = 0.0f;
        int state = kResting;
        SparklePoint sparklePoints[2] = {};
        FrameAnimation sparkle;
        int sparkleAt = -1;  // the sparkle point in use, -1 for none
    };

    TrophyTent(GameApp* application, int mode);
    ~TrophyTent() override;

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t character) override;
    void MouseMove(int mouseX, int mouseY) override;
    void MouseDrag(int mouseX, int mouseY) override;
    void MouseLeave() override;

    void OnButtonPress(int id) override;
    void OnButtonClick(int id) override;
    void OnTransitionCovered(int id) override;

    void Pause();
    void Resume();
    // Takes the tent and its exit button off the widget manager and queues both for deletion.
    void RemoveFromScreen();
    // Finds the trophy under the last pointer position.
    void UpdateHover();

    // State read by tests.
    int GetMode() const { return mode; }
    int GetPauseCount() const { return pauseCount; }
    int GetHovered() const { return hovered; }
    int GetArrivingTrophy() const { return arrivingTrophy; }
    float GetArrivalProgress() const { return arrivalProgress; }
    int GetLightAlpha(int trophy) const;
    const TrophySlot& GetSlot(int trophy) const { return slots[trophy]; }
    const Lamp& GetLamp(int lamp) const { return lamps[lamp]; }
    ButtonWidget* GetExitButton() const { return exitButton; }
    int GetParticleCount() const;
    // Where each string of bulbs hangs and which trophies it joins.
    static const BulbString kBulbStrings[kBulbStringCount];

private:
    void SetUpSlots();
    void SetUpArrival(int trophy);
    void SetUpLamps();
    void CreateExitButton();
    void FollowPointer(int atX, int atY);
    bool IsEarned(int trophy) const;
    bool IsTransitionIdle() const;
    void Leave();

    void StartRandomSparkle();
    void BrightenLights();
    void UpdateHoverProgress();
    void UpdateSparkles();
    void UpdateArrival();
    void AddArrivalStar();
    void UpdateLamps();

    void DrawLights(Graphics* g);
    void DrawLamps(Graphics* g);
    void DrawTrophies(Graphics* g);
    void DrawRestingSlot(Graphics* g, const TrophySlot& slot, int trophy);
    void DrawLiftedSlot(Graphics* g, const TrophySlot& slot, int trophy);
    void DrawHoverText(Graphics* g, const TrophySlot& slot, int trophy);
    void DrawArrivingTrophy(Graphics* g);
    void DrawPauseCover(Graphics* g);

    GameApp* app;
    HeldResourceGroup resources;
    int pauseCount = 0;
    int mouseX = 0;
    int mouseY = 0;
    int mode;
    int lightAlpha[TROPHY_COUNT] = {};
    // The template comes before the slots, whose copies share its frames.
    FrameAnimation sparkleTemplate;
    TrophySlot slots[TROPHY_COUNT];
    Lamp lamps[kLampCount];
    int hovered = -1;
    CubicBezier2D popCurve;
    QuadBezier3D arrivalCurve;
    QuadBezier1D arrivalSpin;
    float arrivalProgress = 0.0f;
    int arrivingTrophy = kNoTrophy;
    ButtonWidget* exitButton = nullptr;  // owned
    ParticleList* particles = nullptr;   // owned
};

}  // namespace Vorn
