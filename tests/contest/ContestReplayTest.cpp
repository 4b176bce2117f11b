// A recorded contest visit: the salesman's greeting answered, one paid turn of thrown balls, another
// turn declined, goodbye, back to the map. The recording (replays/) was made with the demo recorder and
// is checked in with the end state it reached; playing it back must reach that state again: the same
// turn on the same updates, the same balls thrown and prizes won, the same profile fields, and the same
// number of draws of the game's rand(). A change of behaviour, down to one random draw, fails here.
//
// To record it anew (only when a change of behaviour is meant):
//     test_contest --gtest_also_run_disabled_tests --gtest_filter='*RecordTheReplay*'
// writes the recording into the source folder and prints the end state to put below.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ContestTestSupport.h"
#include "engine/util/CRand.h"
#include "minigames/FreshProgram.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

struct ContestEnd {
    int startAt = 0;      // the update the player took over (the contest in front)
    int shortenedAt = 0;  // the update the turn was cut to 15 seconds, right after it started
    int turnOverAt = -1;  // the first update with the turn over
    int leftAt = 0;       // the update the map was back in front, the contest gone
    int shots = 0;        // balls thrown
    int prizes = 0;
    int finePlatesHit = 0;
    int timePlatesHit = 0;
    int tokens = 0;
    int contestsPlayed = 0;
    std::array<int, 3> balloonStocks{};
    int lives = 0;
    unsigned long long draws = 0;  // rand() draws from startAt to leftAt
};

// The recorded end state.
const ContestEnd kExpected{316, 448, 2492, 2720, 25, 1, 0, 0, 319, 3, {10, 0, 0}, 3, 3953ull};
constexpr const char* kReplayFile = "contest.dmo";
constexpr int kTurnTicks = 1500;

class ContestReplayTest : public ContestTest {
protected:
    void SetUp() override
    {
        // Recording and playing back each run a game of their own: the shared one stops meanwhile.
        ContestGame().Stop();
        mDemo = fs::temp_directory_path() / ("zg-contest-replay-" + std::to_string(::getpid()) + ".dmo");
        fs::remove(mDemo);
    }

    void TearDown() override
    {
        mDriver = nullptr;
        std::error_code ignored;
        fs::remove(mDemo, ignored);
        // The shared game goes on for the tests after this one, on its own clock again.
        GameDriver& shared = ContestGame();
        Platform::SetClockSource(&shared.Clock());
        shared.Start();
        EXPECT_TRUE(shared.RunToMainMenu());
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
    // player who has played twice before with tokens enough, the contest of the balloon area in front.
    SaucerBoard* SetScene(GameDriver& game)
    {
        mDriver = &game;
        EXPECT_TRUE(StartAsAFreshProgram(game));
        game.Advance(20);
        ResetPlayer(PlayerSetup());
        return OpenBoard(0);
    }

    // Input for the main loop to take in its message phase, as the program gets it and a recording
    // holds it. The windowed game's area is the window's client area.
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        Platform::PostMessage(App().mMainWindow.get(), message, wParam, lParam);
    }

    void PostMouse(uint32_t message, uintptr_t flags, int x, int y)
    {
        Platform::Headless::SetCursorPos(x, y, true);
        Post(message, flags, Platform::MakePointParam(x, y));
    }

    void Throw(int x, int y)
    {
        PostMouse(Platform::Msg::MouseMove, 0, x, y);
        PostMouse(Platform::Msg::LButtonDown, Platform::MouseFlag::Left, x, y);
        PostMouse(Platform::Msg::LButtonUp, 0, x, y);
    }

    // Answers the salesman's balloon: Enter through its pages, then Enter (the first answer) or Escape.
    // Balloons are told apart by id and state, never by address: a new one may take a freed one's.
    void Answer(bool firstAnswer)
    {
        TextBalloon* const balloon = WaitForBalloon();
        ASSERT_NE(balloon, nullptr);
        while (balloon->GetPage() < balloon->GetPageCount() - 1) {
            Post(Platform::Msg::Char, L'\r', 0);
            driver().Advance(1);
        }
        Post(Platform::Msg::Char, firstAnswer ? L'\r' : L'\x1b', 0);
        ASSERT_TRUE(driver().RunUntil(
            [&] {
                return Board() == nullptr || Board()->salesmanBalloon == nullptr ||
                       Board()->salesmanBalloon->GetState() != TextBalloon::kShown;
            },
            400));
    }

    void TakeProfile(ContestEnd& end)
    {
        PlayerProfile& player = Player();
        end.tokens = player.tokens;
        end.contestsPlayed = player.contestsPlayed;
        std::copy(player.balloonStocks, player.balloonStocks + 3, end.balloonStocks.begin());
        end.lives = player.lives;
    }

    void TakeTurn(const SaucerBoard& board, ContestEnd& end)
    {
        end.prizes = board.prizesThisTurn;
        end.finePlatesHit = board.finePlatesHit;
        end.timePlatesHit = board.timePlatesHit;
    }

    // Records the visit into the demo file; the end state as the recording saw it (without shots).
    ContestEnd Record()
    {
        ContestEnd end;
        GameDriver game(Options("-record"));
        SaucerBoard* const board = SetScene(game);
        end.startAt = game.Updates();
        const unsigned long long drawsBefore = CRandDraws();
        [&] {
            ASSERT_NE(board, nullptr);
            Answer(true);
            // The turn starts once the balloon has gone.
            ASSERT_TRUE(game.RunUntil([&] { return board->state != SaucerBoard::kTalking; }, 400));
            ASSERT_EQ(board->state, SaucerBoard::kPlaying);
            end.shortenedAt = game.Updates();
            board->timeLeft = kTurnTicks;
            // Everything but the fine plates: some prizes, some time plates.
            const TestThrower thrower;
            while (board->state == SaucerBoard::kPlaying && game.Updates() < end.shortenedAt + 6000) {
                if (board->readyBanner.done && board->timeLeft > 0) {
                    if (const Plate* target = thrower.Choose(*board))
                        Throw(static_cast<int>(target->x), static_cast<int>(target->y));
                }
                game.Advance(1);
            }
            ASSERT_EQ(board->state, SaucerBoard::kTurnOver);
            end.turnOverAt = game.Updates();
            TakeTurn(*board, end);
            Answer(false);
            Answer(true);
            ASSERT_TRUE(WaitForMap());
        }();
        end.leftAt = game.Updates();
        end.draws = CRandDraws() - drawsBefore;
        TakeProfile(end);
        mDriver = nullptr;
        return end;
    }

    // Plays the recording back, the input coming from it, update by update until the update the
    // recording was back on the map, watching the contest on the way.
    ContestEnd PlayBack(const ContestEnd& recorded)
    {
        ContestEnd end;
        GameDriver game(Options("-play"));
        SetScene(game);
        end.startAt = game.Updates();
        EXPECT_EQ(end.startAt, recorded.startAt) << "the scene is set on other updates than when it was recorded";
        const unsigned long long drawsBefore = CRandDraws();
        int thrown = 0;
        while (game.Updates() < recorded.leftAt && !game.HasShutDown()) {
            SaucerBoard* const board = Board();
            if (board != nullptr && game.Updates() == recorded.shortenedAt) {
                end.shortenedAt = game.Updates();
                EXPECT_EQ(board->state, SaucerBoard::kPlaying);
                board->timeLeft = kTurnTicks;
            }
            game.Advance(1);
            if (Board() == nullptr)
                continue;
            const int inFlight = Board()->smashQueue.Count();
            end.shots += std::max(0, inFlight - thrown);
            thrown = inFlight;
            if (end.turnOverAt < 0 && Board()->state == SaucerBoard::kTurnOver) {
                end.turnOverAt = game.Updates();
                TakeTurn(*Board(), end);
            }
        }
        end.leftAt = Board() == nullptr && App().map != nullptr ? game.Updates() : -1;
        end.draws = CRandDraws() - drawsBefore;
        TakeProfile(end);
        mDriver = nullptr;
        return end;
    }

    static void ExpectSame(const ContestEnd& expected, const ContestEnd& got)
    {
        EXPECT_EQ(got.startAt, expected.startAt);
        EXPECT_EQ(got.shortenedAt, expected.shortenedAt);
        EXPECT_EQ(got.turnOverAt, expected.turnOverAt);
        EXPECT_EQ(got.leftAt, expected.leftAt) << "not back on the map when the recording was";
        EXPECT_EQ(got.prizes, expected.prizes);
        EXPECT_EQ(got.finePlatesHit, expected.finePlatesHit);
        EXPECT_EQ(got.timePlatesHit, expected.timePlatesHit);
        EXPECT_EQ(got.tokens, expected.tokens);
        EXPECT_EQ(got.contestsPlayed, expected.contestsPlayed);
        EXPECT_EQ(got.balloonStocks, expected.balloonStocks);
        EXPECT_EQ(got.lives, expected.lives);
        EXPECT_EQ(got.draws, expected.draws);
    }

    static std::string Describe(const ContestEnd& end)
    {
        char text[512];
        std::snprintf(text, sizeof text, "{%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, {%d, %d, %d}, %d, %lluull}",
                      end.startAt, end.shortenedAt, end.turnOverAt, end.leftAt, end.shots, end.prizes,
                      end.finePlatesHit, end.timePlatesHit, end.tokens, end.contestsPlayed, end.balloonStocks[0],
                      end.balloonStocks[1], end.balloonStocks[2], end.lives, end.draws);
        return text;
    }

    fs::path mDemo;
    std::string mDemoArgument;
};

TEST_F(ContestReplayTest, TheRecordedTurnPlaysBackToItsRecordedEnd)
{
    fs::copy_file(fs::path(ZG_REPLAY_FOLDER) / kReplayFile, mDemo, fs::copy_options::overwrite_existing);
    const ContestEnd got = PlayBack(kExpected);
    ExpectSame(kExpected, got);
    EXPECT_EQ(got.shots, kExpected.shots);
    EXPECT_GT(got.shots, 0);
    EXPECT_GT(got.prizes, 0);
}

// Records the visit into the source folder and prints its end state; the recording's own view of the
// end must agree with its playback.
TEST_F(ContestReplayTest, DISABLED_RecordTheReplay)
{
    const ContestEnd recorded = Record();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(fs::exists(mDemo));
    const ContestEnd played = PlayBack(recorded);
    ContestEnd expected = recorded;
    expected.shots = played.shots;
    ExpectSame(expected, played);
    fs::copy_file(mDemo, fs::path(ZG_REPLAY_FOLDER) / kReplayFile, fs::copy_options::overwrite_existing);
    std::printf("const ContestEnd kExpected%s;\n", Describe(played).c_str());
}

}  // namespace
}  // namespace Vorn::Testing
