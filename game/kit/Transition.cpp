#include "game/kit/Transition.h"

#include <algorithm>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/WidgetManager.h"
#include "game/kit/KitHost.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
const Color kBlack(0, 0, 0, 255);

// The step is the single-precision constant taken in double precision, as the wipe was tuned with it;
// from fully open it leaves a remainder after 50 steps, so closing takes 51.
double StepAsDouble() {
    return static_cast<double>(Transition::kStep);
}

// Whether the main loop leaves frames undrawn (headless test and benchmark runs).
bool FramesSkipped() {
    return gVornApp != nullptr && gVornApp->FramesSkipped();
}

} // namespace

// ---- Transition ----

Transition::Transition() {
    disabled = true;
    visible = false;
}

Transition::~Transition() = default;

void Transition::FadeOut(int transitionId, TransitionListener* newListener, int delayTicks) {
    id = transitionId;
    listener = newListener;
    phase = PHASE_CLOSING;
    // Visible and enabled, so that it takes the mouse while it covers the screen. Either change marks
    // it for the next frame.
    frameDue = frameDue || !visible || disabled;
    SetVisible(true);
    SetDisabled(false);
    closed = false;
    delay = delayTicks;
}

void Transition::FadeIn(TransitionListener* newListener) {
    listener = newListener;
    id = 0;
    phase = PHASE_OPENING;
    frameDue = frameDue || !visible || disabled;
    SetVisible(true);
    SetDisabled(false);
}

void Transition::Update() {
    Widget::Update();
    if (FramesSkipped()) {
        StandInForTheLastFrame();
    }
    if (delay > 0) {
        --delay;
        return;
    }
    if (phase == PHASE_CLOSING) {
        UpdateClosing();
    } else if (phase == PHASE_OPENING) {
        UpdateOpening();
    }
}

void Transition::StandInForTheLastFrame() {
    // What DrawOverlay finds on the frame drawn after each update: only a wipe that frame draws counts.
    if (frameDue && phase != PHASE_IDLE && openness == 0.0f) {
        closed = true;
    }
    frameDue = false;
}

void Transition::UpdateClosing() {
    openness = static_cast<float>(std::max(static_cast<double>(openness) - StepAsDouble(), 0.0));
    // Only once a black frame is on the screen may the listener swap screens behind it.
    if (closed) {
        phase = PHASE_CLOSED;
        if (listener != nullptr) {
            listener->OnTransitionCovered(id);
        }
    }
    MarkDirty();
    frameDue = true;
}

void Transition::UpdateOpening() {
    closed = false;
    openness = static_cast<float>(std::min(static_cast<double>(openness) + StepAsDouble(), 1.0));
    if (openness == 1.0f) {
        phase = PHASE_IDLE;
        SetDisabled(true);
        SetVisible(false);
        if (listener != nullptr) {
            listener->OnTransitionFinished();
        }
    }
    MarkDirty();
    frameDue = true;
}

void Transition::Draw(Graphics*) {
    DeferOverlay(kOverlayPriority);
}

void Transition::DrawOverlay(Graphics* g) {
    if (phase == PHASE_IDLE) {
        return;
    }
    const bool black = closed || openness == 0.0f;
    // A run that leaves frames undrawn closes the wipe in the update instead, whichever frames it draws.
    if (black && !FramesSkipped()) {
        closed = true;
    }
    g->SetColor(kBlack);
    if (black) {
        g->FillRect(0, 0, width, height);
        return;
    }
    // While the delay runs the old screen stays fully visible.
    if (delay != 0) {
        return;
    }
    DrawStar(g);
}

void Transition::DrawStar(Graphics* g) const {
    const float scale = kStarScaleAtOpen * EaseOutFall(1.0f - openness);
    Image* star = IMAGE_TRANSITION_STAR;
    const float starWidth = star != nullptr ? static_cast<float>(star->width) * scale : 0.0f;
    const float starHeight = star != nullptr ? static_cast<float>(star->height) * scale : 0.0f;
    if (star != nullptr) {
        Transform2D transform;
        transform.Scale(scale, scale);
        g->DrawImageTransform(star, transform, kScreenWidth / 2, kScreenHeight / 2);
    }
    g->SetColor(kBlack);
    const int bandWidth = static_cast<int>((kScreenWidth - starWidth) * 0.5);
    const int bandHeight = static_cast<int>((kScreenHeight - starHeight) * 0.5);
    // The right and bottom bands reach 2 pixels further in, so no seam shows beside the star.
    g->FillRect(0, 0, bandWidth, kScreenHeight);
    g->FillRect(kScreenWidth - 2 - bandWidth, 0, bandWidth + 2, kScreenHeight);
    g->FillRect(0, 0, kScreenWidth, bandHeight);
    g->FillRect(0, kScreenHeight - 2 - bandHeight, kScreenWidth, bandHeight + 2);
}

// ---- TheMouse ----

TheMouse::TheMouse() = default;

TheMouse::~TheMouse() = default;

void TheMouse::SetCursor(Image* newImage, int newCel, int newHotX, int newHotY, bool newPressedLook,
                         Image* newGlowImage, int newGlowCel, int newGlowAlpha) {
    image = newImage;
    cel = newCel;
    hotX = newHotX;
    hotY = newHotY;
    pressedLook = newPressedLook;
    glowImage = newGlowImage;
    glowCel = newGlowCel;
    glowAlpha = newGlowAlpha;
}

void TheMouse::Update() {
    Widget::Update();
    // The one widget updated every tick for the whole run, so it keeps the sound player's clock.
    if (KitSoundPlayer() != nullptr) {
        KitSoundPlayer()->Update();
    }
    if (manager != nullptr) {
        mouseX = manager->lastMouseX;
        mouseY = manager->lastMouseY;
    }
    VornAppBase* app = gVornApp;
    if (app == nullptr) {
        return;
    }
    if (app->mActive) {
        if (app->mCursorKind != CURSOR_NONE) {
            app->SetCursor(CURSOR_NONE);
        }
        MarkDirty();
    } else if (app->mCursorKind == CURSOR_NONE) {
        app->SetCursor(CURSOR_POINTER);
    }
}

void TheMouse::Draw(Graphics*) {
    DeferOverlay(kOverlayPriority);
}

bool TheMouse::AnyButtonHeld() const {
    return manager != nullptr && manager->heldButtons != 0;
}

void TheMouse::DrawOverlay(Graphics* g) {
    const VornAppBase* app = gVornApp;
    if (app == nullptr || !app->mMouseInWindow || !app->mActive) {
        return;
    }
    g->PushState();
    // The pointer may be anywhere on the screen, whatever clip the overlay pass left.
    g->ClearClipRect();
    if (image != nullptr) {
        if (pressedLook && AnyButtonHeld()) {
            g->DrawImageCel(image, mouseX - hotX, mouseY - hotY, kPressedCel);
        } else {
            DrawGlow(g);
            g->DrawImageCel(image, mouseX - hotX, mouseY - hotY, cel);
        }
    }
    g->PopState();
}

void TheMouse::DrawGlow(Graphics* g) const {
    if (glowImage == nullptr) {
        return;
    }
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, glowAlpha));
    g->DrawImageCel(glowImage, mouseX - glowImage->GetCelWidth() / 2, mouseY - glowImage->GetCelHeight() / 2,
                    glowCel);
    g->SetColorizeImages(false);
}

} // namespace Vorn
