#pragma once
// The clown on the rope at the top of the circus floor. It swings in from above with a swing that
// shrinks for a while, then swings out with a swing that grows until it leaves over the top of the
// screen. One punch knocks it out and it is pulled up out of view. All its angles are radians.

#include "engine/util/Rect.h"
#include "game/circus/SpringClown.h"

namespace Vorn {

class SwingingClown : public SpringClown {
public:
    enum SwingState : int {
        SWINGING_IN = STATE_RISING,
        KNOCKED_OUT = STATE_KNOCKED_OUT,
        SWINGING_OUT = STATE_LEAVING,
    };

    float centreX = 0.0f;  // centre of the clown picture
    float centreY = 0.0f;
    float glowX = 0.0f;  // centre of the glow picture
    float glowY = 0.0f;
    float swingAmplitude = 0.0f;  // largest deflection of the swing

    SwingingClown();

    void Draw(Graphics* g) override;
    bool Update(float step) override;
    Smash* CreateSmashAt(int x, int y, int hits, bool autoAim, bool fromLeft, int reach, bool* touched) override;
    void TakePunch(int hits, bool fromLeft, float x, float y) override;
    void SetPosition(float x, float y) override;
    float GetHeadAngle() override;
    bool HitTest(int x, int y, int reach) override;
    // Hanging in the open, it is never too deep to be aimed at.
    bool HiddenFromAim() const override { return false; }
    float GetAimX() override;
    float GetAimY() override;

    float GetSwingAngle() const { return angle; }
    float GetCentreX() const { return centreX; }
    float GetCentreY() const { return centreY; }

    // The hit rectangle of the reach in the clown picture's own pixels.
    static Rect HitRect(int reach);

private:
    void UpdateGeometry();
    // The sound at every pass through the lowest point of the swing.
    void PlaySwingSound(float oldAngle, float deflection) const;
    bool UpdateSwingState(float step, float deflection);
};

// A punch at a spot of the swinging clown's picture, carried along as it swings.
class SwingingClownSmash : public ClownSmash {
public:
    float offsetAngle = 0.0f;
    float distance = 0.0f;

    int GetX() override;
    int GetY() override;
    void Apply() override;

    SwingingClown* GetClown() const { return static_cast<SwingingClown*>(clown); }
};

}  // namespace Vorn
