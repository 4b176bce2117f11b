#include "balloonboard/BalloonBoardTestSupport.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

// Records a whole level played by the aimer, then plays the recording back: the same clicks at the
// same updates on the same random numbers must give the same level.
class BalloonReplayTest : public BalloonBoardTest {
protected:
    void SetUp() override
    {
        // A recording holds the input as the program takes it, in the loop's message phase.
        mInputThroughTheLoop = true;
        // The recorder and the player each run a game of their own.
        BalloonGame::Stop();
        mDemo = fs::temp_directory_path() / ("zg-balloon-" + std::to_string(::getpid()) + ".dmo");
        fs::remove(mDemo);
    }

    void TearDown() override
    {
        mDriver = nullptr;
        std::error_code ignored;
        fs::remove(mDemo, ignored);
    }

    GameDriverOptions Options(const char* mode)
    {
        GameDriverOptions options;
        options.beforeInit = [this, mode](GameApp& app) {
            mDemoArgument = "-demofile=" + mDemo.string();
            const std::array<const char*, 3> args{"zingaroo", mode, mDemoArgument.c_str()};
            app.SetCommandLineArgs(static_cast<int>(args.size()), args.data());
        };
        return options;
    }

    struct Outcome {
        int exitCode = 0;
        int score = 0;
        int shotsFired = 0;
        int shotsMissed = 0;
        int endedAt = 0;
    };

    static Outcome OutcomeOf(const BalloonBoard& board, int update)
    {
        return {board.exitCode, board.score, board.shotsFired, board.shotsMissed, update};
    }

    fs::path mDemo;
    std::string mDemoArgument;
};

TEST_F(BalloonReplayTest, AWholeLevelPlaysBackToTheSameScoreAndEnd)
{
    constexpr int kLevelStartsAfter = 50;
    constexpr int kLevelSeconds = 6;
    constexpr float kTargetsPerSecond = 2.0f;
    constexpr int kShots = 4;
    int startAt = 0;
    Outcome recorded;
    {
        GameDriver game(Options("-record"));
        mDriver = &game;
        game.Start();
        ASSERT_TRUE(game.RunToMainMenu());
        EnsureBalloonHitMasks(game.App());
        game.Advance(kLevelStartsAfter);
        startAt = game.Updates();
        ResetPlayer();
        BalloonBoard* const board = OpenShortLevel(0, kLevelSeconds, kTargetsPerSecond);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(WaitUntilPlayable(board));
        // A few pops, then the rest get away: the level is lost, which brings the result up soonest.
        PlayWithAimer(board, 6000, nullptr, kShots);
        recorded = OutcomeOf(*board, game.Updates());
        ASSERT_EQ(recorded.exitCode, BalloonBoard::kExitLost);
        ASSERT_GT(recorded.score, 0);
        mDriver = nullptr;
    }
    ASSERT_TRUE(fs::exists(mDemo));

    GameDriver game(Options("-play"));
    mDriver = &game;
    game.Start();
    ASSERT_TRUE(game.RunToMainMenu());
    EnsureBalloonHitMasks(game.App());
    ASSERT_TRUE(game.RunUntil([&] { return game.Updates() >= startAt; }, 1000));
    ASSERT_EQ(game.Updates(), startAt);
    ResetPlayer();
    BalloonBoard* const board = OpenShortLevel(0, kLevelSeconds, kTargetsPerSecond);
    ASSERT_NE(board, nullptr);
    // The clicks come from the recording now.
    ASSERT_TRUE(game.RunUntil([&] { return board->exitCode != 0; }, recorded.endedAt - game.Updates() + 10));
    const Outcome played = OutcomeOf(*board, game.Updates());
    EXPECT_EQ(played.exitCode, recorded.exitCode);
    EXPECT_EQ(played.score, recorded.score);
    EXPECT_EQ(played.shotsFired, recorded.shotsFired);
    EXPECT_EQ(played.shotsMissed, recorded.shotsMissed);
    ClearScreens();
    mDriver = nullptr;
}

}  // namespace
}  // namespace Vorn::Testing
