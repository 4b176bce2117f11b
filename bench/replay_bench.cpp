// Headless replay of a recorded level: the set-up records a balloon level played by a simple aimer
// through the real game (-record), then each run starts the game again with -play and plays the
// recording back on the fake clock. Argument 0: as the program shows a demo, a frame drawn and presented
// after every update; 1: headless, the main loop as paced by the fake clock but no frame drawn; 2: no frame
// drawn and the player's jump to the level's end, the updates at full speed. Reports how many seconds of
// play each second of this thread's CPU time replays (the multiple of real time), and whether the playback
// ended on the recorded score and update and handed over to the next screen on the recorded update.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "driver/GameDriver.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/MainMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/Balloon.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Shots.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn {
namespace {

namespace fs = std::filesystem;
using Testing::GameDriver;
using Testing::GameDriverOptions;

constexpr int kLevel = 0;
constexpr int kLevelSeconds = 30;
constexpr int kLevelStartsAfter = 50;
constexpr double kSecondsPerUpdate = 0.01;
constexpr int kHandOverLimit = 600;

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One game run, recording into or playing back from the demo file.
class Run {
public:
    // drawOneFrameIn: as the main loop's setting; 1 draws every frame, 0 none.
    Run(const fs::path& demo, const char* mode, int drawOneFrameIn = 1)
    {
        GameDriverOptions options;
        demoArgument_ = "-demofile=" + demo.string();
        options.beforeInit = [this, mode, drawOneFrameIn](GameApp& app) {
            const std::array<const char*, 3> args{"zingaroo", mode, demoArgument_.c_str()};
            app.SetCommandLineArgs(static_cast<int>(args.size()), args.data());
            app.mDrawOneFrameIn = drawOneFrameIn;
        };
        driver_ = std::make_unique<GameDriver>(options);
        driver_->Start();
        ready_ = driver_->RunToMainMenu();
    }

    bool Ready() const { return ready_; }
    GameDriver& Driver() { return *driver_; }
    GameApp& App() { return driver_->App(); }

    // The hit masks the aimer's target test needs; loaded the same way in both runs so they match.
    void LoadHitMasks()
    {
        ResourceManager& resources = *App().GetResourceManager();
        if (!resources.HasLoadedGroup("Mask") && resources.LoadGroup("Mask"))
            FetchMaskResources(resources);
        if (BalloonBoard::balloonMasks[0][0] == nullptr)
            BalloonBoard::CreateHitMasks();
    }

    // A fresh player with the tutorials off and the level shortened, then the board on screen.
    BalloonBoard* OpenLevel()
    {
        GameApp& app = App();
        PlayerProfile* profile = app.GetProfile(0);
        if (profile->GetName().empty())
            app.CreateProfile(L"Bench");
        profile->Reset(true);
        profile->SetName(L"Bench");
        profile->showTutorials = false;
        app.SelectProfile(0);
        app.SetDifficulty(1);
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        app.levelSeconds[kLevel] = kLevelSeconds;
        BalloonBoard* const board = BalloonBoard::Open(&app, false, kLevel, false, 0);
        if (board == nullptr)
            return nullptr;
        app.balloonBoard = board;
        board->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(board);
        app.widgetManager->SetFocus(board);
        return board;
    }

    // A click as the window delivers it, taken by the loop's message phase (where the recorder sees it).
    void ClickAt(int x, int y)
    {
        Platform::Headless::SetCursorPos(x, y, true);
        Platform::Window* const window = App().mMainWindow.get();
        Platform::PostMessage(window, Platform::Msg::MouseMove, 0, Platform::MakePointParam(x, y));
        Platform::PostMessage(window, Platform::Msg::LButtonDown, Platform::MouseFlag::Left, Platform::MakePointParam(x, y));
        Platform::PostMessage(window, Platform::Msg::LButtonUp, 0, Platform::MakePointParam(x, y));
        driver_->Advance(1);
    }

private:
    std::string demoArgument_;
    std::unique_ptr<GameDriver> driver_;
    bool ready_ = false;
};

// The balloon nearest to (x, y) that a shot there would hit, if any.
bool Aim(BalloonBoard& board, int* x, int* y)
{
    long best = LONG_MAX;
    int bx = 0, by = 0;
    const auto consider = [&](Balloon* balloon) {
        if (balloon == nullptr || balloon->IsPopped() || balloon->pendingSmash != nullptr)
            return;
        const int px = static_cast<int>(balloon->GetHitPointX(0));
        const int py = static_cast<int>(balloon->GetHitPointY(0));
        if (px < 8 || px > 792 || py < 8 || py >= BalloonBoard::kFrameTopY - 8)
            return;
        bool touched = false;
        Smash* const shot = board.FindShotTarget(px, py, 0, &touched);
        const bool onIt = shot != nullptr && shot->IsBalloonSmash() && static_cast<BalloonSmash*>(shot)->GetBalloon() == balloon;
        delete shot;
        if (!onIt)
            return;
        const long d = long(px - *x) * (px - *x) + long(py - *y) * (py - *y);
        if (d < best) {
            best = d;
            bx = px;
            by = py;
        }
    };
    for (BalloonHolder* holder : board.holders)
        for (Balloon* balloon : holder->balloons)
            consider(balloon);
    for (BalloonBunch* bunch : board.bunches)
        for (int i = 0; i < bunch->GetCount(); ++i)
            consider(bunch->GetBalloon(i));
    if (best == LONG_MAX)
        return false;
    *x = bx;
    *y = by;
    return true;
}

struct Recording {
    fs::path demo;
    int startAt = 0;   // the update the level is opened at
    int endedAt = 0;   // the update the board ended at
    int handedOverAt = 0;  // the update the next screen took over at
    int score = 0;
    bool ok = false;
};

// Plays the level once with the aimer while the game records it.
fs::path DemoPath() { return fs::temp_directory_path() / ("zg-replay-bench-" + std::to_string(::getpid()) + ".dmo"); }

Recording Record()
{
    Recording r;
    r.demo = DemoPath();
    fs::remove(r.demo);
    {
        Run run(r.demo, "-record");
        if (!run.Ready())
            return r;
        run.LoadHitMasks();
        run.Driver().Advance(kLevelStartsAfter);
        r.startAt = run.Driver().Updates();
        BalloonBoard* const board = run.OpenLevel();
        if (board == nullptr)
            return r;
        GameDriver& game = run.Driver();
        game.RunUntil([&] { return board->readyBanner.active; }, 600);
        run.ClickAt(400, 300);
        game.RunUntil([&] { return board->readyBanner.done; }, 600);
        int x = 400, y = 300;
        for (int update = 0; update < kLevelSeconds * 200 && board->exitCode == 0; update += 3) {
            if (board->result.active)
                run.ClickAt(400, 300);
            else if (Aim(*board, &x, &y))
                run.ClickAt(x, y);
            // One update at a time, so that the recording ends on the update the board ended at.
            for (int step = 0; step < 2 && board->exitCode == 0; ++step)
                game.Advance(1);
        }
        r.endedAt = game.Updates();
        r.score = board->score;
        r.ok = board->exitCode != 0;
        // On to the hand-over: the star wipe closes over the board and the next screen takes its place.
        r.ok = r.ok && game.RunUntil([&] { return run.App().balloonBoard != board; }, kHandOverLimit);
        r.handedOverAt = game.Updates();
    }
    r.ok = r.ok && fs::exists(r.demo);
    return r;
}

const Recording& TheRecording()
{
    static const Recording recording = Record();
    return recording;
}

enum Mode { kEveryFrame = 0, kNoFrames = 1, kNoFramesJump = 2 };

void BM_ReplayLevel(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    const Recording& recording = TheRecording();
    if (!recording.ok) {
        state.SkipWithError("the level could not be recorded");
        return;
    }
    double played = 0, spent = 0;
    bool sameEnd = true;
    for (auto _ : state) {
        state.PauseTiming();
        Run run(recording.demo, "-play", mode == kEveryFrame ? 1 : 0);
        run.LoadHitMasks();
        run.Driver().RunUntil([&] { return run.Driver().Updates() >= recording.startAt; }, 1000);
        BalloonBoard* const board = run.OpenLevel();
        if (board == nullptr || run.Driver().Updates() != recording.startAt) {
            state.SkipWithError("the playback did not reach the level");
            return;
        }
        const int from = run.Driver().Updates();
        if (mode == kNoFramesJump)
            run.App().demoJumpTarget = recording.endedAt;
        state.ResumeTiming();
        const double t0 = ThreadSeconds();
        GameDriver& game = run.Driver();
        game.RunUntil([&] { return board->exitCode != 0; }, recording.endedAt - from + 10);
        const int endedAt = game.Updates();
        const int score = board->score;
        const bool ended = board->exitCode != 0;
        // Frames or none, the wipe hands over on the recorded update.
        const bool handedOver = game.RunUntil([&] { return run.App().balloonBoard != board; }, kHandOverLimit);
        const double t1 = ThreadSeconds();
        state.PauseTiming();
        played += (game.Updates() - from) * kSecondsPerUpdate;
        spent += t1 - t0;
        sameEnd = sameEnd && score == recording.score && endedAt == recording.endedAt &&
                  game.Updates() == recording.handedOverAt;
        if (!ended || !handedOver)
            state.SkipWithError("the playback did not end the level and hand over");
        state.ResumeTiming();
    }
    state.counters["game_s"] = played / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = spent > 0 ? played / spent : 0;
    state.counters["same_end"] = sameEnd ? 1 : 0;
    static const char* const kLabels[] = {"a frame per update", "no frames", "no frames, jump"};
    state.SetLabel(kLabels[mode]);
}
BENCHMARK(BM_ReplayLevel)->Arg(kEveryFrame)->Arg(kNoFrames)->Arg(kNoFramesJump)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Vorn

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(Vorn::DemoPath(), ignored);
    return 0;
}
