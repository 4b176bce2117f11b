#pragma once
// The sign that ends a lost mini game: two lines of text follow the failed sign, and the buttons offer
// another game for a ticket ("Retry" / "Not now") or, without one, acknowledge ("Sure").

#include "game/kit/SignEffect.h"

namespace Vorn {

class FailedEffect : public SignEffect {
public:
    static constexpr int kRetryId = kGoOnId;
    static constexpr int kRetry = kGoOn;

    FailedEffect();
    ~FailedEffect() override;

    void Start(int atY, int ticketCount);

    float line1 = 0.0f;
    float line2 = 0.0f;
    float buttons = 0.0f;
    ButtonWidget* leftButton = nullptr;   // owned
    ButtonWidget* rightButton = nullptr;  // owned

private:
    ButtonWidget*& GoOnButton() override { return leftButton; }
    ButtonWidget*& LeaveButton() override { return rightButton; }
    void Sparkle() override;
    int ArrivalSound() const override;
    void SlideIn() override;
    void SlideOut(float step) override;
    bool AllOut() const override { return line1 == 0.0f && line2 == 0.0f && buttons == 0.0f; }
    float ButtonsIn() const override { return buttons; }
    void DrawSettledSign(Graphics* g) override;
    void DrawLines(Graphics* g) override;
};

}  // namespace Vorn
