#pragma once
// What the signs that end a mini-game level share: the screen darkens, the sign swoops in from the
// left with stars about it, its lines and buttons slide in, and buttons offer to go on for a ticket
// or, without one, only "Sure" to leave. After a click everything leaves to the right and Update
// reports the choice once, when the last star has gone. Each sign brings its picture, its lines,
// its sound and the colour of its stars.

#include "engine/graphics/Color.h"
#include "engine/widgets/ButtonListener.h"
#include "game/kit/SlidingSign.h"

namespace Vorn {

class ButtonWidget;
class Graphics;
class Image;
class ParticleList;

// A button on one cel pair of the picture: cel 0 normal and pressed, cel 1 highlighted, the two
// smaller faces inset by a pixel; its owner draws it. Not added anywhere.
ButtonWidget* MakeMiniGameButton(int id, ButtonListener* listener, Image* picture, const wchar_t* label, int x,
                                 int y);
// The button drawn by its owner at its place moved right by dx.
void DrawOwnedButton(Graphics* g, ButtonWidget* button, int dx);

class SignEffect : public ButtonListener, public SlidingSign {
public:
    // The ids of the two buttons.
    enum ButtonId : int { kGoOnId = 16, kLeaveId };
    // Update results.
    enum Choice : int { kGoOn = 1, kLeave };

    ~SignEffect() override;
    SignEffect(const SignEffect&) = delete;
    SignEffect& operator=(const SignEffect&) = delete;

    // kGoOn or kLeave on the tick the sign has gone, else 0.
    int Update();
    void UpdateF(float step);
    void Draw(Graphics* g);
    void OnButtonClick(int id) override;
    void CreateButtons();
    void RemoveButtons();
    // A star about the sign; with a lean it is carried along by the sign's speed and spins faster.
    void SpawnSparkle(float lean, const Color& colour);

    float y = 0.0f;
    bool active = false;
    bool finished = false;
    int state = 0;  // 0 swooping in, 1 shown, 2 leaving to go on, 3 leaving for the map
    int shownTicks = 0;
    ParticleList* particles = nullptr;  // owned
    Image* signImage = nullptr;
    int tickets = 0;

protected:
    // The words of the button that goes on for a ticket, and how far below the sign's centre the
    // buttons stand.
    SignEffect(const wchar_t* goOnLabel, int buttonsBelow);

    // Puts the sign at the left edge, ready to swoop in to the centre at height atY.
    void Begin(Image* picture, float atY, int ticketCount);
    void SetButtonsDisabled(bool disabled);

    // ---- each sign's own ----
    virtual ButtonWidget*& GoOnButton() = 0;
    virtual ButtonWidget*& LeaveButton() = 0;
    // One star about the sign while it comes in and is shown.
    virtual void Sparkle() = 0;
    // The sound the sign makes as it arrives.
    virtual int ArrivalSound() const = 0;
    // The lines and buttons while the sign is shown, a fixed step per call.
    virtual void SlideIn() = 0;
    // The lines and buttons going, a step's worth.
    virtual void SlideOut(float step) = 0;
    // Whether the lines and buttons have all gone.
    virtual bool AllOut() const = 0;
    // How far the buttons have slid in, 0 to 1.
    virtual float ButtonsIn() const = 0;
    // The sign once it has arrived: shown, or fading away as it leaves.
    virtual void DrawSettledSign(Graphics* g) = 0;
    virtual void DrawLines(Graphics* g) = 0;

private:
    const wchar_t* goOnLabel;
    int buttonsBelow;
};

}  // namespace Vorn
