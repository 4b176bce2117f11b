// What the circus board draws each frame, back to front, with the power punch's screen shake and the
// paused overlay.

#include <cmath>

#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/Obstacle.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/FrameDrawing.h"
#include "game/kit/Particles.h"

namespace Vorn {

using BoardSupport::DrawImage;

// Everything from the backdrop to the trophy notice is drawn inside the shake's translation, so
// the whole picture jolts together; only the pause veil is drawn after the state is popped and
// stays still.
void CircusBoard::Draw(Graphics* g)
{
    const bool shaking = shake.t >= 0.0f;
    if (shaking) {
        // The offset uncovers a band at one or two edges, which this black fill shows instead of
        // whatever was drawn there before.
        g->SetColor(Color(0, 0, 0));
        g->FillRect(0, 0, width, height);
        g->PushState();
        const float p = shake.phase;
        const float amplitude = shake.Strength();
        // Two waves at unrelated rates keep the jolt from repeating quickly; dx stays within 40
        // times the strength and dy within 30. At phase 0 and strength 0.5, dx = 0.5*20*(1+0) = 10
        // and dy = 0.5*15*(1+0) = 7.
        const int dx = static_cast<int>(amplitude * 20.0f * (std::cos(p) + std::sin(-1.43f * p)));
        const int dy = static_cast<int>(amplitude * 15.0f * (std::cos(-1.74f * p) + std::sin(0.97f * p)));
        g->Translate(dx, dy);
    }
    DrawImage(g, IMAGE_CIRCUS, 0, 0);
    hud->Draw(g);
    for (AlphaButton* button : buttons)
        button->Draw(g);
    for (Obstacle* obstacle : obstacles)
        obstacle->Draw(g);
    hud->DrawFastBonus(g);
    DrawInterfaceStrip(g);
    DrawFlyingGlove(g);
    hudParticles->Draw(g);
    DrawScorePopups(g);

    FrameDrawing::DimBehindTrophyNotice(g, *this);
    g->SetColor(Color(255, 255, 255));
    if (timesUpSign.active)
        timesUpSign.Draw(g);
    effectParticles->Draw(g);
    FrameDrawing::DrawBannersAndResult(g, *this);
    effectParticles->Draw(g);
    if (trophyNotice.active)
        trophyNotice.Draw(g);
    // Pops only the state pushed above, so the push and the pop stay paired.
    if (shaking)
        g->PopState();

    FrameDrawing::DrawPauseVeil(g, *this, app->mHasFocus);
}

}  // namespace Vorn
