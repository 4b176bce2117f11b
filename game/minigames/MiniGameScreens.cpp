/*
 * Creates each mini game's screen on request, stores it in the application's slot for that game
 * and returns it, or returns null when there is no application or, for cake and circus, no current
 * profile.
 */
#include "game/minigames/MiniGameScreens.h"

#include "game/app/GameApp.h"
#include "game/minigames/BalloonMiniGame.h"
#include "game/minigames/CakeMiniGame.h"
#include "game/minigames/CircusMiniGame.h"

namespace Vorn {

Widget* OpenBalloonMiniGameScreen(GameApp* app, int)
{
    if (app == nullptr)
        return nullptr;
    app->balloonMiniGame = BalloonMiniGame::Open(app);
    return app->balloonMiniGame;
}

Widget* OpenCakeMiniGameScreen(GameApp* app, int)
{
    // The cake and circus screens read the current profile, so without one nothing is created.
    if (app == nullptr || app->GetCurrentProfile() == nullptr)
        return nullptr;
    app->cakeMiniGame = new CakeMiniGame(app);
    return app->cakeMiniGame;
}

Widget* OpenCircusMiniGameScreen(GameApp* app, int)
{
    if (app == nullptr || app->GetCurrentProfile() == nullptr)
        return nullptr;
    app->circusMiniGame = new CircusMiniGame(app);
    return app->circusMiniGame;
}

}  // namespace Vorn
