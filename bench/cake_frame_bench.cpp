// One update and one draw of a busy cake board: the longest generated wall of the night area with its
// people out, the cameraman about, cakes in the air and cream flying, drawn in software into the
// 800 x 600 screen at 32 and at 16 bits per pixel. Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "driver/GameDriver.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/MainMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "platform/display/DirectDraw.h"

namespace Vorn {
namespace {

// The last cake level: the fastest rate of people on the longest wall, tinted walls.
constexpr int kBusiestLevel = 57;
constexpr int kPeopleOut = 5;

// The real game, headless, with the busiest level played until people crowd the wall.
struct BusyBoard {
    std::unique_ptr<Testing::GameDriver> driver;
    CakeBoard* board = nullptr;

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
        profile.completedLevels = kBusiestLevel;
        profile.cakeStocks[CakeBoard::kLargeStock] = 50;
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        board = CakeBoard::Open(&app, false, kBusiestLevel, false, 0);
        if (board == nullptr)
            return;
        app.cakeBoard = board;
        board->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(board);
        app.widgetManager->SetFocus(board);
        driver->RunUntil([&] { return board->readyBanner.active; }, 1000);
        driver->Click(400, 300);
        driver->RunUntil([&] { return board->readyBanner.done; }, 1000);
        driver->RunUntil([&] { return board->activePeepers >= kPeopleOut; }, 9000);
    }

    // A cake at somebody out on the wall, so that one is always in the air and cream keeps flying.
    void ThrowAtSomebody()
    {
        if (!board->cakes.empty())
            return;
        for (Hatch* hatch : board->hatches) {
            Peeper* const person = hatch->peeper;
            if (person == nullptr || person->state != Peeper::kStateOut || person->isManager)
                continue;
            const int x = static_cast<int>(person->GetCentreX() - board->scrollX);
            if (x < 0 || x >= 800)
                continue;
            board->MouseButtonDown(x, static_cast<int>(person->GetCentreY()), Widget::BUTTON_LEFT, 1);
            board->MouseButtonUp(x, static_cast<int>(person->GetCentreY()), Widget::BUTTON_LEFT, 1);
            return;
        }
    }
};

void CakeBoardFrame(benchmark::State& state)
{
    BusyBoard busy(static_cast<int>(state.range(0)));
    DDImage* const screen = DDInterface::Current() != nullptr ? DDInterface::Current()->GetScreenImage() : nullptr;
    if (busy.board == nullptr || screen == nullptr) {
        state.SkipWithError("no board on a software screen");
        return;
    }
    Graphics g(screen);
    for (auto _ : state) {
        busy.ThrowAtSomebody();
        busy.board->Update();
        busy.board->UpdateFraction(1.0f);
        busy.board->Draw(&g);
    }
    state.counters["people"] = busy.board->activePeepers;
    state.counters["hatches"] = static_cast<double>(busy.board->hatches.size());
    state.counters["cake_sizes"] = busy.board->flyingCakePictures.KeptSizes();
}
BENCHMARK(CakeBoardFrame)->Arg(32)->Arg(16)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Vorn
