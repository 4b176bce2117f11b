#pragma once

// The opening screen: the maker's logos, one after the other, each fading in from black, holding
// and fading out, before anything is loaded. A click hurries the logo on screen.

#include "engine/widgets/Widget.h"

namespace Vorn {

class GameApp;
class Image;

class Splash : public Widget {
public:
    static constexpr int kMaxLogos = 4;
    // States of the logo sequence.
    enum State { kFadingIn, kHolding, kFadingOut, kInitialWait };
    // Full screen starts with this many ticks of black, so the display can settle.
    static constexpr int kInitialWaitTicks = 300;
    static constexpr int kHoldTicks = 100;
    static constexpr int kFadeStep = 2;
    // A click during a fade-in hurries the logo only once it is this visible.
    static constexpr int kHurryAlpha = 64;

    explicit Splash(GameApp* app);
    ~Splash() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int mouseX, int mouseY, int clickCode) override;

    GameApp* app;
    Image* logos[kMaxLogos] = {};  // owned
    int logoCount = 0;
    int current = 0;
    int state = kFadingIn;
    int ticks = 0;
    // May end one below 0 after a fade-out.
    int alpha = 0;

private:
    void LoadLogos();
    Image* CurrentLogo() const;
    // The next logo, or the hand-over to loading after the last one.
    void NextLogo();
};

}  // namespace Vorn
