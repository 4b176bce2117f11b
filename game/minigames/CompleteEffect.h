#pragma once
// The sign a mini game shows when a level is won: the level-completed picture swoops in from the left,
// the "awarded" lines and the prize slide in one after the other, and buttons offer the next level for
// a ticket ("Continue" / "Not now") or, without one, only the way back ("Sure"). After a click
// everything leaves to the right and Update reports the choice once. Its owner updates and draws it
// while it is active.

#include "engine/graphics/Color.h"
#include "engine/widgets/ButtonListener.h"
#include "game/kit/Curves.h"

namespace Vorn {

class ButtonWidget;
class Graphics;
class Image;
class ParticleList;

class CompleteEffect : public ButtonListener {
public:
    static constexpr int kContinueId = 16;
    static constexpr int kLeaveId = 17;
    // Update results.
    static constexpr int kContinue = 1;
    static constexpr int kLeave = 2;
    static constexpr int kLineCount = 5;

    CompleteEffect();
    ~CompleteEffect() override;
    CompleteEffect(const CompleteEffect&) = delete;
    CompleteEffect& operator=(const CompleteEffect&) = delete;

    void Start(int awardKind, Image* signImage, int ticketCount);
    // kContinue or kLeave on the tick the sign has gone, else 0.
    int Update();
    void UpdateF(float dt);
    void Draw(Graphics* g);
    void OnButtonClick(int id) override;

    void CreateButtons();
    void RemoveButtons();
    void SpawnSparkle(float share, const Color& colour);

    // The amount picture beside the prize of that kind in that park area; null for no known kind.
    static Image* AmountImageFor(int awardKind, int area);

    float x = 0.0f;
    float y = 0.0f;
    bool active = false;
    bool finished = false;
    int state = 0;  // 0 swooping in, 1 shown, 2 leaving for the next level, 3 leaving for the map
    int shownTicks = 0;
    QuadBezier1D path;
    float t = 0.0f;
    float shear = 0.0f;
    float speed = 0.0f;
    ParticleList* particles = nullptr;  // owned
    Image* signImage = nullptr;
    float lineFade[kLineCount] = {};
    float buttonFade = 0.0f;
    ButtonWidget* continueButton = nullptr;  // owned
    ButtonWidget* leaveButton = nullptr;     // owned
    int tickets = 0;
    int awardKind = 0;
    Image* amountImage = nullptr;

private:
    void SetButtonsDisabled(bool disabled);
    void SlideIn();
    void LeaveStep(float dt);
    void DrawSign(Graphics* g);
    void DrawLines(Graphics* g);
    void DrawPrizeLine(Graphics* g, int top);
};

}  // namespace Vorn
