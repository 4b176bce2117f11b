#pragma once
// The sign that ends a lost mini game: the screen darkens, the failed sign slides in, two lines of
// text follow, and buttons offer another game for a ticket ("Retry" / "Not now") or, without one,
// acknowledge ("Sure"). After a click everything slides away and Update reports the choice once.

#include "engine/graphics/Color.h"
#include "engine/widgets/ButtonListener.h"
#include "game/kit/Curves.h"

namespace Vorn {

class ButtonWidget;
class Graphics;
class Image;
class ParticleList;

class FailedEffect : public ButtonListener {
public:
    static constexpr int kRetryId = 16;
    static constexpr int kLeaveId = 17;
    // Update results.
    static constexpr int kRetry = 1;
    static constexpr int kLeave = 2;

    FailedEffect();
    ~FailedEffect() override;
    FailedEffect(const FailedEffect&) = delete;
    FailedEffect& operator=(const FailedEffect&) = delete;

    void Start(int atY, int ticketCount);
    void CreateButtons();
    void RemoveButtons();
    // kRetry or kLeave on the tick the effect ends, else 0.
    int Update();
    void UpdateF(float step);
    void Draw(Graphics* g);
    void SpawnSparkle(float lean, const Color& colour);
    void OnButtonClick(int id) override;

    float x = 0.0f;
    float y = 0.0f;
    bool active = false;
    bool done = false;
    int state = 0;  // 0 sliding in, 1 resting, 2 leaving after "Retry", 3 leaving after "Not now" / "Sure"
    int restCount = 0;
    QuadBezier1D xCurve;
    float t = 0.0f;
    float shear = 0.0f;
    ParticleList* particles = nullptr;  // owned
    Image* sign = nullptr;
    float line1 = 0.0f;
    float line2 = 0.0f;
    float speed = 0.0f;
    ButtonWidget* leftButton = nullptr;   // owned
    ButtonWidget* rightButton = nullptr;  // owned
    float buttons = 0.0f;
    int tickets = 0;

private:
    ButtonWidget* MakeButton(int id, const wchar_t* label, Image* picture, int atX, int atY);
    void SetButtonsDisabled(bool disabled);
    void UpdateResting();
    void UpdateLeaving(float step);
    void DrawSign(Graphics* g);
    void DrawLines(Graphics* g);
    void DrawButtons(Graphics* g);
};

}  // namespace Vorn
