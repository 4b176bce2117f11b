#pragma once

// The loading screen: a background picture with a progress bar that fills while the loading
// thread loads the resource groups, and the product version in the top right corner. Told that
// loading has finished, it fades to black and hands over to the main menu.

#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

class GameApp;

class Loader : public Widget, public ButtonListener {
public:
    static constexpr int kFadeStep = 4;
    static constexpr int kBarX = 239;
    static constexpr int kBarY = 481;

    explicit Loader(GameApp* app);
    ~Loader() override;

    void Finish() { finished = true; }

    void Update() override;
    void Draw(Graphics* g) override;

    // The width of the filled part of a bar of the given width with loaded of total resources done.
    static int FilledWidth(int barWidth, int loaded, int total);

    GameApp* app;
    int coverAlpha = 255;  // the black cover over the whole screen
    int textAlpha = 0;     // the version text
    bool finished = false;

private:
    void HandOver();
    void DrawProgressBar(Graphics* g) const;
    void DrawVersion(Graphics* g) const;
};

}  // namespace Vorn
