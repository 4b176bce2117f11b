/*
 * Plays the opening logo sequence. Logos are loaded by index until the first missing one. Update
 * then runs a per-tick state machine: an optional black wait, fade in, hold, fade out, and the
 * next logo. Draw reads that state to paint the current logo over black. The app is handed over to
 * loading after the last logo, or at once when there are none. MouseDown only changes the state.
 */
#include "game/app/Splash.h"

#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/GameApp.h"

namespace Vorn {

Splash::Splash(GameApp* application) : app(application)
{
    LoadLogos();
    // Only full screen starts with the black wait; a windowed start fades the first logo in at
    // once.
    state = app->mWindowed ? kFadingIn : kInitialWait;
}

Splash::~Splash()
{
    for (Image*& logo : logos) {
        delete logo;
        logo = nullptr;
    }
}

void Splash::LoadLogos()
{
    // Names run logos/splash0, logos/splash1 and so on. The first image that fails to load ends
    // the list, so a gap hides every logo after it.
    while (logoCount < kMaxLogos) {
        const std::string name = "logos/splash" + std::to_string(logoCount);
        Image* const logo = GetImageSet().GetImage(name, true);
        if (logo == nullptr)
            break;
        logos[logoCount++] = logo;
    }
}

Image* Splash::CurrentLogo() const { return current >= 0 && current < logoCount ? logos[current] : nullptr; }

void Splash::NextLogo()
{
    ++current;
    state = kFadingIn;
    if (current == logoCount)
        app->BeginLoading();
}

void Splash::Update()
{
    Widget::Update();
    if (state == kInitialWait) {
        // The post-increment means the wait ends on the call that finds ticks already at 300, so
        // 301 Updates pass before the first fade-in.
        if (ticks++ >= kInitialWaitTicks) {
            if (logoCount == 0) {
                app->BeginLoading();
                return;
            }
            ticks = 0;
            state = kFadingIn;
        }
    } else if (logoCount == 0) {
        app->BeginLoading();
        return;
    } else if (state == kFadingIn) {
        // Steps of 2 from 0 reach 254, then 256, which is clamped to 255, so a fade-in takes 128
        // ticks. Fading out goes 255, 253, ..., 1, -1, and the -1 moves on to the next logo.
        if (alpha < 255)
            alpha += kFadeStep;
        if (alpha >= 255) {
            alpha = 255;
            state = kHolding;
            ticks = 0;
        }
    } else if (state == kHolding) {
        if (++ticks == kHoldTicks) {
            state = kFadingOut;
            ticks = 0;
        }
    } else if (state == kFadingOut) {
        if (alpha > 0)
            alpha -= kFadeStep;
        if (alpha <= 0)
            NextLogo();
    }
    MarkDirty();
}

void Splash::Draw(Graphics* g)
{
    g->SetColor(Color(0, 0, 0));
    g->FillRect(0, 0, 800, 600);
    Image* const logo = CurrentLogo();
    if (alpha <= 0 || logo == nullptr)
        return;
    // Centres the logo on the 800 by 600 area that was just cleared to black.
    const int left = (800 - logo->width) / 2;
    const int top = (600 - logo->height) / 2;
    // At full alpha the logo is drawn plainly. During fades, colourising with white at the current
    // alpha draws it at that transparency; colour and colourising are reset afterwards.
    if (state == kHolding) {
        g->DrawImage(logo, left, top);
        return;
    }
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImage(logo, left, top);
    g->SetColor(Color(255, 255, 255));
    g->SetColorizeImages(false);
}

void Splash::MouseDown(int mouseX, int mouseY, int clickCode)
{
    Widget::MouseDown(mouseX, mouseY, clickCode);
    // Jumps straight to the fade-out from the current alpha. Clicks during the wait, the fade-out,
    // or a fade-in still at alpha 64 or below change nothing.
    if (state == kHolding || (state == kFadingIn && alpha > kHurryAlpha)) {
        state = kFadingOut;
        ticks = 0;
    }
}

}  // namespace Vorn
