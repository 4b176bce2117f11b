// The park map's mini-game panel: three big buttons over the darkened map with the player's tickets
// under each; choosing one spends a ticket and starts that mini game.

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/ScreenSupport.h"
#include "game/app/TextBalloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/ButtonLooks.h"
#include "game/kit/Curves.h"
#include "game/kit/Particles.h"

namespace Vorn {

namespace {

// Per update, the backdrop rises 0.025, so it takes 40 updates from 0 to 1. The contents then rise
// 0.05, taking 20 updates. On closing, the contents fall for 20 updates and then the backdrop
// falls for 20.
constexpr float kBackdropRise = 0.025f;
constexpr float kContentsStep = 0.05f;
constexpr float kBackdropFall = 0.05f;
// At a full backdrop the map is covered with black at alpha 128 of 255, so the map stays half
// visible.
constexpr int kBackdropAlpha = 128;
// The button's hit area reaches over the tickets drawn below its picture.
constexpr int kHitAreaBelow = 70;
// Choosing a mini game lets the spent ticket fall for this long before the wipe closes.
constexpr int kChoiceWipeDelay = 50;
// Pixels between the left edges of neighbouring tickets in a button's row.
constexpr int kTicketSpacing = 16;
// The slide offsets are these distances scaled by EaseOutFall(panelBackdrop): the left button is
// pushed left, the middle one up and the right one right.
constexpr int kSlideX = 280;
constexpr int kSlideY = 360;

// One tint per mini-game kind, indexed by kind, used for the star bursts when a ticket is spent.
const Color kKindColours[Map::kMiniGameKinds] = {Color(255, 255, 64), Color(64, 255, 64), Color(64, 64, 255)};

// The x of the leftmost of a row of count tickets under a button at bx.
int TicketRowLeft(int bx, int buttonWidth, int count)
{
    // For bx 100, buttonWidth 200 and count 4, this gives 100 + 100 - 24 - 32 = 144. Each extra
    // ticket moves the row's start 8 pixels left, so the row stays centred as it grows.
    return bx + buttonWidth / 2 - 24 - kTicketSpacing * count / 2;
}

}  // namespace

void Map::OpenMiniGamePanel()
{
    // With no ticket of any kind the panel never opens. The host's balloon is dropped and
    // SayTicketNeeded runs instead.
    if (TicketCount(0) + TicketCount(1) + TicketCount(2) == 0) {
        delete hostBalloon;
        hostBalloon = nullptr;
        SayTicketNeeded();
        return;
    }
    panelBackdrop = 0.0f;
    // Fades restart from zero each time the panel opens. UpdatePanelFades drives them from here.
    panelState = kPanelOpen;
    panelContents = 0.0f;
    if (hostBalloon != nullptr)
        hostBalloon->Hide();
    PlaySound(SOUND_DIALOG_IN);
    // Map buttons are disabled while the panel is up, so a click only reaches the panel's own
    // buttons.
    SetPanelCoversMap(true);
    // Buttons must exist before LayOutMiniGameButtons, which resizes each slot without a null
    // check.
    for (int kind = 0; kind < kMiniGameKinds; ++kind)
        CreateMiniGameButton(kind);
    LayOutMiniGameButtons();
    if (app->widgetManager != nullptr) {
        for (ButtonWidget* button : miniGameButtons)
            app->widgetManager->AddWidget(button);
    }
}

// Covering the map disables every non-null screen button and makes it ignore the mouse. The two
// tent buttons are only disabled. Passing false reverses all of this.
void Map::SetPanelCoversMap(bool covered)
{
    for (ButtonWidget* button : screenButtons) {
        if (button == nullptr)
            continue;
        button->SetDisabled(covered);
        button->mouseHittable = !covered;
    }
    if (trophyTentButton != nullptr)
        trophyTentButton->SetDisabled(covered);
    if (saucerTentButton != nullptr)
        saucerTentButton->SetDisabled(covered);
}

void Map::CreateMiniGameButton(int kind)
{
    // Each kind owns three cels in this image, starting at 3 * kind. Kind 2 uses cels 6 and 7 for
    // its looks and cel 8 when it has no tickets.
    Image* const image = IMAGE_MINI_GAME_BUTTONS;
    ButtonWidget* const button = new ButtonWidget(kBalloonMiniGameButton + kind, this);
    SetFramedLooks(button, image, 3 * kind, 3 * kind + 1, 3 * kind);
    // A kind without tickets is shown with its disabled cel and starts disabled, so it cannot be
    // chosen.
    if (TicketCount(kind) == 0) {
        button->disabledImage = image;
        if (image != nullptr)
            button->disabledRect = image->GetCelRect(3 * kind + 2);
        button->SetDisabled(true);
    }
    // The panel draws its buttons itself, sliding in.
    button->managerDraws = false;
    button->overAlphaFadeInSpeed = 0.05;
    button->overAlphaFadeOutSpeed = 0.05;
    button->mouseInsets.bottom = -kHitAreaBelow;
    // The slot is overwritten. FinishClosingPanel nulls it after handing the old button off, so a
    // fresh open starts from empty slots.
    miniGameButtons[kind] = button;
}

void Map::LayOutMiniGameButtons()
{
    const int w = CelWidth(IMAGE_MINI_GAME_BUTTONS);
    const int h = CelHeight(IMAGE_MINI_GAME_BUTTONS);
    // The three buttons abut in one row, with the middle one centred on x 400 and the row centred
    // on y 220. For a 200 by 150 cel they sit at x 100, 300 and 500, all at y 145.
    const int middleX = 400 - w / 2;
    const int y = 220 - h / 2;
    const int xs[kMiniGameKinds] = {middleX - w, middleX, middleX + w};
    for (int kind = 0; kind < kMiniGameKinds; ++kind)
        miniGameButtons[kind]->Resize(xs[kind], y, w, h);
}

void Map::StartClosingPanel(bool disableButtons)
{
    // Only the state changes here. UpdatePanelFades then runs the fade-out and finally calls
    // FinishClosingPanel.
    panelState = kPanelClosing;
    // Passing true also greys the panel's buttons, so nothing can be chosen while the panel fades.
    if (!disableButtons)
        return;
    for (ButtonWidget* button : miniGameButtons) {
        if (button != nullptr)
            button->SetDisabled(true);
    }
}

void Map::UpdatePanelFades()
{
    // Each call takes one step. While opening, the backdrop fills first and only then do the
    // contents fade in. While closing, the order is reversed. In the closed state nothing moves.
    if (panelState == kPanelOpen) {
        if (panelBackdrop < 1.0f)
            panelBackdrop = std::min(panelBackdrop + kBackdropRise, 1.0f);
        else
            panelContents = std::min(panelContents + kContentsStep, 1.0f);
    } else if (panelState == kPanelClosing) {
        if (panelContents > 0.0f) {
            panelContents -= kContentsStep;
            // The dialog-out sound plays once, on the step that empties the contents. If the panel
            // closes before any contents showed, this branch is skipped and no sound plays.
            if (panelContents <= 0.0f) {
                panelContents = 0.0f;
                PlaySound(SOUND_DIALOG_OUT);
            }
        } else {
            panelBackdrop -= kBackdropFall;
            if (panelBackdrop <= 0.0f)
                FinishClosingPanel();
        }
    }
}

void Map::FinishClosingPanel()
{
    panelBackdrop = 0.0f;
    // Slots are nulled through the reference, so DrawMiniGamePanel and ChooseMiniGame skip them
    // from now on.
    for (ButtonWidget*& button : miniGameButtons) {
        if (button == nullptr)
            continue;
        if (app->widgetManager != nullptr)
            app->widgetManager->RemoveWidget(button);
        // The fades run inside the widget tree's walk: the button goes once the walk is over.
        app->DeferDeleteWidget(button);
        button = nullptr;
    }
    panelState = kPanelClosed;
    // Map buttons are handed back only after the panel's own buttons are gone.
    SetPanelCoversMap(false);
}

void Map::ChooseMiniGame(int kind)
{
    ButtonWidget* const chosen = miniGameButtons[kind];
    // If LeaveFor refuses the change, nothing happens: no sound, no falling ticket, and the
    // buttons stay enabled.
    if (chosen == nullptr || !LeaveFor(kToBalloonMiniGame + kind, kChoiceWipeDelay))
        return;
    PlaySound(SOUND_TICKET);
    const int w = CelWidth(IMAGE_MINI_GAME_BUTTONS);
    const int h = CelHeight(IMAGE_MINI_GAME_BUTTONS);
    // The falling ticket starts at the x of the row's first ticket. DrawMiniGamePanel leaves that
    // ticket out while pendingChange names this kind, so the ticket appears to drop out of the
    // row.
    const int spentX = TicketRowLeft(chosen->x, w, TicketCount(kind));
    const float burstX = static_cast<float>(spentX + 32);
    const float burstY = static_cast<float>(chosen->y + h + 32);
    // Two bursts in the kind's tint start 32 pixels right of and below the spent ticket's top-left
    // corner.
    particles->AddFallingBurst(burstX, burstY, IMAGE_STAR_4, 16, 1.0f, 0.0f, 0.0f, 8.0f, kKindColours[kind]);
    particles->AddFallingBurst(burstX, burstY, IMAGE_STAR_4_SHARP, 16, 0.5f, 0.0f, 0.0f, 6.0f, kKindColours[kind]);
    MovingFadingParticle* const ticket = new MovingFadingParticle(
        IMAGE_MINI_GAME_TICKETS, static_cast<float>(spentX), static_cast<float>(chosen->y + h));
    ticket->cel = kind;
    ticket->SetFadeSpeed(16);
    // The ticket falls 1 pixel per update, speeding to 2, while it fades. It is added behind the
    // other particles.
    ticket->SetVelocity(0.0f, 1.0f);
    ticket->SetEndVelocity(0.0f, 2.0f);
    particles->AddBehind(ticket);
    // All three buttons are greyed so that no second choice is made during the wipe's delay.
    for (ButtonWidget* button : miniGameButtons)
        button->SetDisabled(true);
}

void Map::DrawMiniGamePanel(Graphics* g)
{
    // For example, a backdrop of 0.5 gives black at alpha 64 over the whole 800 by 600 screen.
    g->SetColor(Color(0, 0, 0, static_cast<int>(panelBackdrop * static_cast<float>(kBackdropAlpha))));
    g->FillRect(0, 0, 800, 600);

    const int w = CelWidth(IMAGE_MINI_GAME_BUTTONS);
    const int h = CelHeight(IMAGE_MINI_GAME_BUTTONS);
    const float slide = EaseOutFall(panelBackdrop);
    const int slideX = static_cast<int>(slide * kSlideX);
    const int slideY = static_cast<int>(slide * kSlideY);
    // Each button is drawn at its laid-out place plus its slide offset. Its hit area stays at the
    // laid-out place.
    const int offsets[kMiniGameKinds][2] = {{-slideX, 0}, {0, -slideY}, {slideX, 0}};
    const int backdropAlpha = static_cast<int>(panelBackdrop * 255.0f);
    for (int kind = 0; kind < kMiniGameKinds; ++kind) {
        ButtonWidget* const button = miniGameButtons[kind];
        if (button == nullptr)
            continue;
        const int x = button->x + offsets[kind][0];
        const int y = button->y + offsets[kind][1];
        g->Translate(x, y);
        button->Draw(g);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, backdropAlpha));
        // Kind k uses cel 2k while it has tickets and 2k + 1 without. Kind 1 with no tickets uses
        // cel 3.
        const int winsCel = 2 * kind + (TicketCount(kind) > 0 ? 0 : 1);
        DrawCel(g, IMAGE_MAP_WINS, (w - CelWidth(IMAGE_MAP_WINS)) / 2, h, winsCel);
        g->SetColorizeImages(false);
        g->Translate(-x, -y);
    }

    // Everything from here on fades with the contents, which rise only after the backdrop is full.
    const int contentsAlpha = static_cast<int>(panelContents * 255.0f);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, contentsAlpha));
    DrawImage(g, IMAGE_MINI_GO_BACK, 400 - Width(IMAGE_MINI_GO_BACK) / 2, 420);
    for (int kind = 0; kind < kMiniGameKinds; ++kind) {
        const ButtonWidget* const button = miniGameButtons[kind];
        if (button == nullptr)
            continue;
        const int namesCel = 2 * kind + (TicketCount(kind) > 0 ? 0 : 1);
        DrawCel(g, IMAGE_MINI_GAME_NAMES, button->x + (w - CelWidth(IMAGE_MINI_GAME_NAMES)) / 2, button->y - 32,
                  namesCel);
    }
    for (int kind = 0; kind < kMiniGameKinds; ++kind) {
        const ButtonWidget* const button = miniGameButtons[kind];
        if (button == nullptr)
            continue;
        const int count = TicketCount(kind);
        const int left = TicketRowLeft(button->x, w, count);
        // The row is drawn from last to first, so the first ticket is painted over its neighbours
        // where they overlap.
        for (int i = count - 1; i >= 0; --i) {
            // The ticket being spent has fallen out of the row.
            if (i == 0 && pendingChange == kToBalloonMiniGame + kind)
                continue;
            // The first ticket is drawn at full contents alpha and the rest at half. At contents
            // 0.5, these give alpha 127 and 64.
            g->SetColor(Color(255, 255, 255, static_cast<int>(panelContents * (i == 0 ? 255.0f : 128.0f))));
            DrawCel(g, IMAGE_MINI_GAME_TICKETS, left + kTicketSpacing * i, button->y + h + 30, kind);
        }
    }
    g->SetColorizeImages(false);
    // Particles are drawn last, so bursts and falling tickets show over the whole panel.
    particles->Draw(g);
}

}  // namespace Vorn
