// A recording made with every frame drawn, played back by a headless run that draws few frames or none:
// the playback must end where the recording did, on the same updates, through the star wipe's hand-over
// to the next screen (the wipe is the one part of the game that used to wait for a drawn frame).

#include "balloonboard/BalloonBoardTestSupport.h"
#include "replays/ReplayKit.h"

namespace Vorn::Testing {
namespace {

constexpr int kOpenAfter = 50;
constexpr int kShotLimit = 12;
constexpr int kPlayLimit = 20000;
constexpr int kHandOverLimit = 600;

// Where a run ended, and when.
struct RunEnd {
    ReplayEnd end;
    int openedAt = 0;      // the update the board was opened on
    int endedAt = 0;       // updates from the opening to the board's exit code
    int handedOverAt = 0;  // and to the next screen taking the board's place
};

class UndrawnPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDemo = std::filesystem::temp_directory_path() / ("zg-undrawn-" + std::to_string(::getpid()) + ".dmo");
        std::filesystem::remove(mDemo);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove(mDemo, ignored);
    }

    GameDriverOptions Options(const char* mode, int drawOneFrameIn)
    {
        GameDriverOptions options;
        options.beforeInit = [this, mode, drawOneFrameIn](GameApp& app) {
            mDemoArgument = "-demofile=" + mDemo.string();
            const std::array<const char*, 3> args{"zingaroo", mode, mDemoArgument.c_str()};
            app.SetCommandLineArgs(static_cast<int>(args.size()), args.data());
            app.mDrawOneFrameIn = drawOneFrameIn;
        };
        return options;
    }

    // A short level of the balloon board in place of the main menu.
    static BalloonBoard* Open(GameDriver& game)
    {
        GameApp& app = game.App();
        ResetBoardTestPlayer(app, L"Tove", 0);
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        app.levelSeconds[0] = 8;
        app.targetsPerSecond[0] = 2.0f;
        BalloonBoard* const board = app.balloonBoard = BalloonBoard::Open(&app, false, 0, false, 0);
        if (board == nullptr)
            return nullptr;
        board->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(board);
        app.widgetManager->SetFocus(board);
        return board;
    }

    // Runs on to the hand-over and notes where the run ended.
    static RunEnd Finish(GameDriver& game, BalloonBoard& board, int openedAt, unsigned long long drawsBefore)
    {
        RunEnd run;
        run.openedAt = openedAt;
        run.endedAt = game.Updates() - openedAt;
        run.end.exitCode = board.exitCode;
        run.end.score = board.score;
        run.end.shotsFired = board.shotsFired;
        run.end.shotsMissed = board.shotsMissed;
        run.end.randDraws = CRandDraws() - drawsBefore;
        GameApp& app = game.App();
        EXPECT_TRUE(game.RunUntil([&] { return app.balloonBoard != &board; }, kHandOverLimit)) << "no hand-over";
        run.handedOverAt = game.Updates() - openedAt;
        const PlayerProfile& profile = *app.GetProfile(0);
        run.end.profileScore = profile.score;
        run.end.completedLevels = profile.completedLevels;
        run.end.lives = profile.lives;
        run.end.profileHash = ProfileHash(profile);
        run.end.hiscoreHash = HiscoreHash(app);
        return run;
    }

    // The board's aimer plays the level while every frame is drawn and the game records it.
    RunEnd Record()
    {
        GameDriver game(Options("-record", 1));
        game.Start();
        EXPECT_TRUE(game.RunToMainMenu());
        EnsureBalloonHitMasks(game.App());
        game.Advance(kOpenAfter);
        BalloonBoard* const board = Open(game);
        if (board == nullptr) {
            ADD_FAILURE() << "the board did not open";
            return {};
        }
        const int openedAt = game.Updates();
        const unsigned long long drawsBefore = CRandDraws();
        const auto click = [&](int x, int y) { ClickBoardAt(game, x, y, false, true); };
        int aimX = 400;
        int aimY = 300;
        for (int update = 0; update < kPlayLimit && board->exitCode == 0; update += 3) {
            if (board->result.active) {
                if (board->result.mapButton != nullptr)
                    click(board->result.mapButton->x + board->result.mapButton->width / 2,
                          board->result.mapButton->y + board->result.mapButton->height / 2);
                else
                    click(400, 300);
            } else if (board->readyBanner.active && !board->readyBanner.done) {
                click(400, 300);
            } else if (board->readyBanner.done && board->shotsFired < kShotLimit) {
                if (const std::optional<AimPoint> aim = NearestShootableBalloon(*board, aimX, aimY)) {
                    aimX = aim->x;
                    aimY = aim->y;
                    click(aimX, aimY);
                }
            }
            // One update at a time, so that the run is seen to end on the update it ends on.
            for (int step = 0; step < 2 && board->exitCode == 0; ++step)
                game.Advance(1);
        }
        EXPECT_NE(board->exitCode, 0) << "the aimer did not end the level";
        return Finish(game, *board, openedAt, drawsBefore);
    }

    RunEnd Play(int drawOneFrameIn, const RunEnd& recorded)
    {
        GameDriver game(Options("-play", drawOneFrameIn));
        game.Start();
        EXPECT_TRUE(game.RunToMainMenu());
        EnsureBalloonHitMasks(game.App());
        EXPECT_TRUE(game.RunUntil([&] { return game.Updates() >= recorded.openedAt; }, 1000));
        BalloonBoard* const board = Open(game);
        if (board == nullptr) {
            ADD_FAILURE() << "the board did not open";
            return {};
        }
        const int openedAt = game.Updates();
        const unsigned long long drawsBefore = CRandDraws();
        EXPECT_TRUE(game.RunUntil([&] { return board->exitCode != 0; }, recorded.endedAt + 10));
        return Finish(game, *board, openedAt, drawsBefore);
    }

    std::filesystem::path mDemo;
    std::string mDemoArgument;
};

TEST_F(UndrawnPlaybackTest, PlaybackWithFewOrNoFramesEndsAndHandsOverOnTheRecordedUpdates)
{
    const RunEnd recorded = Record();
    ASSERT_GT(recorded.endedAt, 0);
    ASSERT_GT(recorded.handedOverAt, recorded.endedAt);
    struct Case {
        const char* what;
        int drawOneFrameIn;
    };
    const Case cases[] = {
        {"no frame drawn", 0},
        {"one frame in seven drawn", 7},
    };
    for (const Case& c : cases) {
        const RunEnd played = Play(c.drawOneFrameIn, recorded);
        EXPECT_EQ(played.openedAt, recorded.openedAt) << c.what;
        EXPECT_EQ(played.end, recorded.end) << c.what;
        EXPECT_EQ(played.endedAt, recorded.endedAt) << c.what;
        EXPECT_EQ(played.handedOverAt, recorded.handedOverAt) << c.what;
    }
}

}  // namespace
}  // namespace Vorn::Testing
