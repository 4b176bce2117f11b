// Program entry: makes the game's application object, runs it and destroys it.
#include "engine/app/ProgramWiring.h"
#include "game/app/GameApp.h"
#include "platform/Backend.h"

int main(int argc, char** argv)
{
    auto* app = new Vorn::GameApp();
    app->SetCommandLineArgs(argc, argv);
    app->widgetManager = Vorn::InstallProgramSeams(*app);
    app->Init();
    app->Start();
    const int status = app->ExitStatus();
    delete app;
    Vorn::Platform::ShutdownBackend();
    return status;
}
