// One update and one draw of a busy circus board: the last level of the park with clowns standing on
// most of its props, drawn in software into the 800 x 600 screen at 32 and at 16 bits per pixel.
// Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "driver/GameDriver.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/MainMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/circus/CircusBoard.h"
#include "platform/display/DirectDraw.h"

namespace Vorn {
namespace {

// The level with the most clowns at a time: the final spot of the park.
constexpr int kDensestLevel = 73;
// Clowns standing at once before the measurement starts.
constexpr int kBusyClowns = 6;

// The real game, headless, with the densest level played until its floor is crowded.
struct BusyBoard {
    std::unique_ptr<Testing::GameDriver> driver;
    CircusBoard* board = nullptr;

    explicit BusyBoard(int bits)
    {
        driver = std::make_unique<Testing::GameDriver>();
        Platform::DisplayEnvironment::SetDesktopBits(bits);
        GameApp& app = driver->Start();
        driver->RunToMainMenu();
        app.CreateProfile(L"Bench");
        app.SelectProfile(0);
        PlayerProfile& profile = *app.GetCurrentProfile();
        profile.showTutorials = false;
        profile.completedLevels = kDensestLevel;
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        board = CircusBoard::Open(&app, false, kDensestLevel, false, 0);
        if (board == nullptr)
            return;
        app.circusBoard = board;
        board->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(board);
        app.widgetManager->SetFocus(board);
        driver->RunUntil([&] { return board->readyBanner.active; }, 1000);
        driver->Click(400, 300);
        driver->RunUntil([&] { return board->readyBanner.done; }, 1000);
        driver->RunUntil([&] { return board->clownsOnScreen >= kBusyClowns; }, 9000);
    }
};

void CircusBoardFrame(benchmark::State& state)
{
    BusyBoard busy(static_cast<int>(state.range(0)));
    DDImage* const screen = DDInterface::Current() != nullptr ? DDInterface::Current()->GetScreenImage() : nullptr;
    if (busy.board == nullptr || screen == nullptr) {
        state.SkipWithError("no board on a software screen");
        return;
    }
    Graphics g(screen);
    for (auto _ : state) {
        busy.board->Update();
        busy.board->UpdateFraction(1.0f);
        busy.board->Draw(&g);
    }
    state.counters["clowns"] = busy.board->clownsOnScreen;
    state.counters["props"] = static_cast<double>(busy.board->obstacles.size());
}
BENCHMARK(CircusBoardFrame)->Arg(32)->Arg(16)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Vorn
