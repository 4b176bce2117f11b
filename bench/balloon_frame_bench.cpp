// One update and one draw of a busy balloon board: the densest generated level at its peak, drawn in
// software into the 800 x 600 screen at 32 and at 16 bits per pixel. Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "driver/GameDriver.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/MainMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Pickup.h"
#include "platform/display/DirectDraw.h"

namespace Vorn {
namespace {

// The level with the most balloons at a time: the last of the night area.
constexpr int kDensestLevel = 44;

void EnsureHitMasks(GameApp& app)
{
    if (BalloonBoard::balloonMasks[0][0] != nullptr)
        return;
    ResourceManager& resources = *app.GetResourceManager();
    resources.LoadGroup("Mask");
    FetchMaskResources(resources);
    BalloonBoard::CreateHitMasks();
    BalloonHolder::CreateHitMasks();
    DogBalloon::CreateHitMasks();
    GlimboBalloon::CreateHitMasks();
    StarBalloon::CreateHitMasks();
    Biker::CreateHitMask();
    StiltWalker::CreateHitMask();
    Pickup::CreateHitMasks();
    resources.UnloadGroup("Mask");
}

// The real game, headless, with the densest level played up to its crowd limit.
struct BusyBoard {
    std::unique_ptr<Testing::GameDriver> driver;
    BalloonBoard* board = nullptr;

    explicit BusyBoard(int bits)
    {
        driver = std::make_unique<Testing::GameDriver>();
        Platform::DisplayEnvironment::SetDesktopBits(bits);
        GameApp& app = driver->Start();
        driver->RunToMainMenu();
        EnsureHitMasks(app);
        app.CreateProfile(L"Bench");
        app.SelectProfile(0);
        PlayerProfile& profile = *app.GetCurrentProfile();
        profile.showTutorials = false;
        profile.completedLevels = kDensestLevel;
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        board = BalloonBoard::Open(&app, false, kDensestLevel, false, 0);
        app.balloonBoard = board;
        board->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(board);
        app.widgetManager->SetFocus(board);
        driver->RunUntil([&] { return board->readyBanner.active; }, 1000);
        driver->Click(400, 300);
        driver->RunUntil([&] { return board->readyBanner.done; }, 1000);
        driver->RunUntil([&] { return BalloonBoard::waitingForRoom || LiveBalloonCount >= board->maxOnScreen; },
                         9000);
    }
};

void BalloonBoardFrame(benchmark::State& state)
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
    state.counters["balloons"] = LiveBalloonCount;
    state.counters["holders"] = static_cast<double>(busy.board->holders.size());
}
BENCHMARK(BalloonBoardFrame)->Arg(32)->Arg(16)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Vorn
