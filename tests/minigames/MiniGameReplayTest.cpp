// Recorded runs of the three mini games, each played by the test player from the park map to its
// award and back to the map. The recordings (replays/) were made with the demo recorder and are
// checked in with the end state they reached; playing one back must reach that state again: the same
// score and award on the same update, the same shots, the same profile fields, and the same number of
// draws of the game's rand(). A change of behaviour, down to one random draw, fails here.
//
// To record them anew (only when a change of behaviour is meant):
//     test_minigames --gtest_also_run_disabled_tests --gtest_filter='*RecordTheReplays*'
// writes the recordings into the source folder and prints the end states to put below.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "MiniGameTestSupport.h"
#include "engine/util/CRand.h"
#include "FreshProgram.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

// Where a run stood when its level was won and when it was back on the map.
struct MiniGameEnd {
    int startAt = 0;  // the update the player took over (the map in front)
    int wonAt = -1;   // the first update with the completion sign up
    int leftAt = 0;   // the update the map was back in front, the mini game gone
    int score = 0;
    int awardKind = -1;
    int shots = 0;  // balls fired, picks that took candies off the field, clowns fired
    int tickets = 0;
    int levels = 0;
    int bankedScore = 0;
    std::array<int, 3> stocks{};  // the game's item stocks
    int topScore = 0;
    bool topScoreIsThePlayers = false;
    int tokens = 0;
    int lives = 0;
    unsigned long long draws = 0;  // rand() draws from startAt to leftAt
};

struct Replay {
    const char* file;
    int game;
    MiniGameEnd expected;
};

// The recorded end states.
const Replay kReplays[] = {
    {"balloon.dmo", kBalloonMiniGameIndex, {318, 2002, 2611, 1764, 0, 4, 1, 2, 1764, {25, 0, 0}, 12460, false, 0, 3, 5885ull}},
    {"cake.dmo", kCakeMiniGameIndex, {318, 3471, 4080, 2250, 4, 86, 1, 2, 2250, {25, 0, 0}, 24040, false, 0, 3, 82830ull}},
    {"circus.dmo", kCircusMiniGameIndex, {318, 2144, 2753, 895, 8, 16, 1, 2, 895, {25, 0, 0}, 3330, false, 0, 3, 3963ull}},
};

fs::path ReplayFolder() { return fs::path(ZG_REPLAY_FOLDER); }

class MiniGameReplayTest : public MiniGameTest {
protected:
    void SetUp() override
    {
        // Recording and playing back each run a game of their own.
        MiniGameEnvironment::Stop();
        mInputThroughTheLoop = true;
        mDemo = fs::temp_directory_path() / ("zg-minigame-replay-" + std::to_string(::getpid()) + ".dmo");
        fs::remove(mDemo);
    }

    void TearDown() override
    {
        mOwnGame = nullptr;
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

    // The same in recording and playback, so that it happens on the same updates: the main menu, a
    // player past the tutorials with two tickets, the map in front.
    void SetScene(GameDriver& game, int index)
    {
        mOwnGame = &game;
        ASSERT_TRUE(StartAsAFreshProgram(game));
        game.Advance(20);
        ResetPlayer();
        ClearScreens();
        OpenMap();
        Player().tickets[index] = 2;
    }

    Widget* Opened(int index) { return OpenedMiniGame(index); }

    bool BackOnMap(int index) { return Opened(index) == nullptr && App().map != nullptr && !WipeRunning(); }

    // What the profile and the top score hold.
    void TakeProfile(int index, MiniGameEnd& end)
    {
        PlayerProfile& player = Player();
        end.tickets = player.tickets[index];
        end.levels = player.miniGameCounters[index];
        end.bankedScore = player.miniGameLastScores[index];
        const int* stocks = index == kBalloonMiniGameIndex ? player.balloonStocks
                            : index == kCakeMiniGameIndex  ? player.cakeStocks
                                                           : player.circusStocks;
        std::copy(stocks, stocks + 3, end.stocks.begin());
        const MiniGameTopScore& top = MiniGameTop(App(), index);
        end.topScore = top.score;
        end.topScoreIsThePlayers = top.name == player.GetName();
        end.tokens = player.tokens;
        end.lives = player.lives;
    }

    template <typename Game>
    void PlayAndLeave(Game* game, int index, MiniGameEnd& end)
    {
        ASSERT_NE(game, nullptr);
        DismissBanner(game);
        ASSERT_TRUE(PlayUntilWon(game, 9000));
        end.wonAt = driver().Updates();
        end.score = game->score;
        end.awardKind = game->completeEffect.awardKind;
        ClickSignButton(game->completeEffect.leaveButton);
        ASSERT_TRUE(driver().RunUntil([&] { return BackOnMap(index); }, 900));
    }

    // Records the run into the demo file; the end state as the recording saw it (without shots).
    MiniGameEnd Record(int index)
    {
        MiniGameEnd end;
        GameDriver game(Options("-record"));
        SetScene(game, index);
        end.startAt = game.Updates();
        const unsigned long long drawsBefore = CRandDraws();
        switch (index) {
        case kBalloonMiniGameIndex:
            PlayAndLeave(dynamic_cast<BalloonMiniGame*>(StartFromPanel(index)), index, end);
            break;
        case kCakeMiniGameIndex:
            PlayAndLeave(dynamic_cast<CakeMiniGame*>(StartFromPanel(index)), index, end);
            break;
        default:
            PlayAndLeave(dynamic_cast<CircusMiniGame*>(StartFromPanel(index)), index, end);
            break;
        }
        end.leftAt = game.Updates();
        end.draws = CRandDraws() - drawsBefore;
        TakeProfile(index, end);
        mOwnGame = nullptr;
        return end;
    }

    // A shot as it shows in the game's state from one update to the next.
    struct ShotWatch {
        float flightT = -1.0f;
        int candies = 0;
        int flyingKind = -1;
    };

    static int CountShot(Widget* opened, ShotWatch& watch)
    {
        int shots = 0;
        if (auto* balloon = dynamic_cast<BalloonMiniGame*>(opened)) {
            shots = watch.flightT < 0.0f && balloon->flightT >= 0.0f ? 1 : 0;
            watch.flightT = balloon->flightT;
        } else if (auto* cake = dynamic_cast<CakeMiniGame*>(opened)) {
            shots = cake->candyCount < watch.candies ? 1 : 0;
            watch.candies = cake->candyCount;
        } else if (auto* circus = dynamic_cast<CircusMiniGame*>(opened)) {
            shots = watch.flyingKind < 0 && circus->flyingKind >= 0 ? 1 : 0;
            watch.flyingKind = circus->flyingKind;
        }
        return shots;
    }

    // Plays the recording back, the clicks coming from it, update by update until the update the
    // recording was back on the map, watching the game on the way.
    MiniGameEnd PlayBack(int index, int startAt, int leftAt)
    {
        MiniGameEnd end;
        GameDriver game(Options("-play"));
        SetScene(game, index);
        end.startAt = game.Updates();
        EXPECT_EQ(end.startAt, startAt) << "the scene is set on other updates than when it was recorded";
        const unsigned long long drawsBefore = CRandDraws();
        ShotWatch watch;
        while (game.Updates() < leftAt && !game.HasShutDown()) {
            game.Advance(1);
            Widget* const opened = Opened(index);
            end.shots += CountShot(opened, watch);
            const auto* const miniGame = dynamic_cast<MiniGame*>(opened);
            if (end.wonAt < 0 && miniGame != nullptr && miniGame->completeEffect.active) {
                end.wonAt = game.Updates();
                end.score = miniGame->score;
                end.awardKind = miniGame->completeEffect.awardKind;
            }
        }
        end.leftAt = BackOnMap(index) ? game.Updates() : -1;
        end.draws = CRandDraws() - drawsBefore;
        TakeProfile(index, end);
        mOwnGame = nullptr;
        return end;
    }

    static void ExpectSame(const MiniGameEnd& expected, const MiniGameEnd& got, const std::string& what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(got.startAt, expected.startAt);
        EXPECT_EQ(got.wonAt, expected.wonAt);
        EXPECT_EQ(got.leftAt, expected.leftAt) << "not back on the map when the recording was";
        EXPECT_EQ(got.score, expected.score);
        EXPECT_EQ(got.awardKind, expected.awardKind);
        EXPECT_EQ(got.tickets, expected.tickets);
        EXPECT_EQ(got.levels, expected.levels);
        EXPECT_EQ(got.bankedScore, expected.bankedScore);
        EXPECT_EQ(got.stocks, expected.stocks);
        EXPECT_EQ(got.topScore, expected.topScore);
        EXPECT_EQ(got.topScoreIsThePlayers, expected.topScoreIsThePlayers);
        EXPECT_EQ(got.tokens, expected.tokens);
        EXPECT_EQ(got.lives, expected.lives);
        EXPECT_EQ(got.draws, expected.draws);
    }

    static std::string Describe(const MiniGameEnd& end)
    {
        char text[512];
        std::snprintf(text, sizeof text,
                      "{%d, %d, %d, %d, %d, %d, %d, %d, %d, {%d, %d, %d}, %d, %s, %d, %d, %lluull}", end.startAt,
                      end.wonAt, end.leftAt, end.score, end.awardKind, end.shots, end.tickets, end.levels,
                      end.bankedScore, end.stocks[0], end.stocks[1], end.stocks[2], end.topScore,
                      end.topScoreIsThePlayers ? "true" : "false", end.tokens, end.lives, end.draws);
        return text;
    }

    fs::path mDemo;
    std::string mDemoArgument;
};

TEST_F(MiniGameReplayTest, EachRecordedMiniGamePlaysBackToItsRecordedEnd)
{
    for (const Replay& replay : kReplays) {
        SCOPED_TRACE(replay.file);
        fs::copy_file(ReplayFolder() / replay.file, mDemo, fs::copy_options::overwrite_existing);
        const MiniGameEnd got = PlayBack(replay.game, replay.expected.startAt, replay.expected.leftAt);
        ExpectSame(replay.expected, got, "played back");
        EXPECT_EQ(got.shots, replay.expected.shots);
        EXPECT_GT(got.shots, 0);
        EXPECT_GE(got.wonAt, 0) << "the level was not won";
    }
}

// Records the three runs into the source folder and prints their end states; the recording's own view
// of the end must agree with its playback.
TEST_F(MiniGameReplayTest, DISABLED_RecordTheReplays)
{
    for (const Replay& replay : kReplays) {
        SCOPED_TRACE(replay.file);
        const MiniGameEnd recorded = Record(replay.game);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(fs::exists(mDemo));
        MiniGameEnd played = PlayBack(replay.game, recorded.startAt, recorded.leftAt);
        // The player looked at the game only every few updates: when the level was won, and so the
        // score and award then, are the playback's.
        MiniGameEnd expected = recorded;
        expected.wonAt = played.wonAt;
        expected.score = played.score;
        expected.awardKind = played.awardKind;
        expected.shots = played.shots;
        ExpectSame(expected, played, "recorded and played back");
        fs::copy_file(mDemo, ReplayFolder() / replay.file, fs::copy_options::overwrite_existing);
        std::printf("    {\"%s\", %d, %s},\n", replay.file, replay.game, Describe(played).c_str());
        fs::remove(mDemo);
    }
}

}  // namespace
}  // namespace Vorn::Testing
