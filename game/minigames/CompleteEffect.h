#pragma once
// The sign a mini game shows when a level is won: the level-completed picture swoops in from the left,
// the "awarded" lines and the prize slide in one after the other, and buttons offer the next level for
// a ticket ("Continue" / "Not now") or, without one, only the way back ("Sure"). After a click
// everything leaves to the right and Update reports the choice once. Its owner updates and draws it
// while it is active.

#include "game/kit/SignEffect.h"

namespace Vorn {

class CompleteEffect : public SignEffect {
public:
    static constexpr int kContinueId = kGoOnId;
    static constexpr int kContinue = kGoOn;
    static constexpr int kLineCount = 5;

    CompleteEffect();
    ~CompleteEffect() override;

    void Start(int awardKind, Image* signImage, int ticketCount);

    // The amount picture beside the prize of that kind in that park area; null for no known kind.
    static Image* AmountImageFor(int awardKind, int area);

    float lineFade[kLineCount] = {};
    float buttonFade = 0.0f;
    ButtonWidget* continueButton = nullptr;  // owned
    ButtonWidget* leaveButton = nullptr;     // owned
    int awardKind = 0;
    Image* amountImage = nullptr;

private:
    ButtonWidget*& GoOnButton() override { return continueButton; }
    ButtonWidget*& LeaveButton() override { return leaveButton; }
    void Sparkle() override;
    int ArrivalSound() const override;
    void SlideIn() override;
    void SlideOut(float dt) override;
    bool AllOut() const override;
    float ButtonsIn() const override { return buttonFade; }
    void DrawSettledSign(Graphics* g) override;
    void DrawLines(Graphics* g) override;
    void DrawPrizeLine(Graphics* g, int top);
};

}  // namespace Vorn
