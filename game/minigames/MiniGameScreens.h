#pragma once
// How the park map opens the mini games: each maker creates the screen, records it in the
// application's slot for it and returns it (null when it cannot be opened, so the ticket is kept).

namespace Vorn {

class GameApp;
class Widget;

Widget* OpenBalloonMiniGameScreen(GameApp* app, int unused);
Widget* OpenCakeMiniGameScreen(GameApp* app, int unused);
Widget* OpenCircusMiniGameScreen(GameApp* app, int unused);

}  // namespace Vorn
