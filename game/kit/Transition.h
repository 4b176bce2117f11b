#pragma once
// The star wipe between screens and the game's drawn mouse pointer: two widgets that live in the
// widget tree from the end of loading until shutdown and draw through deferred overlays.

#include "engine/widgets/Widget.h"

namespace Vorn {

class Graphics;
class Image;
class TransitionListener;

class Transition : public Widget {
public:
    enum Phase { PHASE_IDLE = 0, PHASE_CLOSING = 1, PHASE_CLOSED = 2, PHASE_OPENING = 3 };
    static constexpr int kOverlayPriority = 176;
    // Openness lost or gained per update tick: 51 ticks from open to black.
    static constexpr float kStep = 0.02f;
    static constexpr float kStarScaleAtOpen = 5.5f;

    Transition();
    ~Transition() override;

    // Closes over the current screen from where the wipe stands and, once the screen has been drawn
    // black, tells the listener OnTransitionCovered(id). The delay holds the old screen that many ticks.
    void FadeOut(int id, TransitionListener* listener, int delayTicks);
    // Opens from where the wipe stands; the listener is told OnTransitionFinished when it is clear.
    void FadeIn(TransitionListener* listener);

    bool IsIdle() const { return phase == PHASE_IDLE; }

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;

    TransitionListener* listener = nullptr;
    int phase = PHASE_IDLE;
    int id = 0;
    bool closed = false;  // a frame has been drawn with the screen fully black
    float openness = 0.0f;
    int delay = 0;
    // The frame after the last update would draw the wipe: its update or a fade changed it.
    bool frameDue = false;

private:
    // In a run that leaves frames undrawn, each update does what the frame after the previous update
    // would have done, so that every change of screen comes on the same update as when all are drawn.
    void StandInForTheLastFrame();
    void UpdateClosing();
    void UpdateOpening();
    void DrawStar(Graphics* g) const;
};

class TheMouse : public Widget {
public:
    static constexpr int kOverlayPriority = 175;
    static constexpr int kPressedCel = 1;

    TheMouse();
    ~TheMouse() override;

    // With pressedLook cel 1 is drawn (without the glow) while a mouse button is held. A null image
    // draws no pointer; a null glow image no glow.
    void SetCursor(Image* image, int cel, int hotX, int hotY, bool pressedLook, Image* glowImage, int glowCel,
                   int glowAlpha);

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;

    int mouseX = 0;
    int mouseY = 0;
    int hotX = 0;
    int hotY = 0;
    Image* image = nullptr;
    int cel = 0;
    bool pressedLook = false;
    Image* glowImage = nullptr;
    int glowCel = 0;
    int glowAlpha = 0;

private:
    bool AnyButtonHeld() const;
    void DrawGlow(Graphics* g) const;
};

} // namespace Vorn
