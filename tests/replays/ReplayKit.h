#pragma once

// Recorded runs of the three boards that must keep their end state while the boards' code is reshaped.
// Each case starts the game with the demo recorder, lets the board's test player play a whole level (or
// an endless game) to the hand-over, then starts the game again with the demo player and lets the
// recording play the same run. Both runs must end where the table of the case says: the board's score,
// exit code and shots, the number of the game's random numbers drawn from the opening to the end, and
// the player's record and the hiscore tables as the board left them. The table is the end state of the
// boards as they were when it was written; a change that moves any of it has changed the game.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "driver/BoardTestKit.h"
#include "driver/GameDriver.h"
#include "engine/util/Buffer.h"
#include "engine/util/CRand.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn::Testing {

// Where a recorded run ended.
struct ReplayEnd {
    int exitCode = 0;
    int score = 0;
    int shotsFired = 0;
    int shotsMissed = 0;
    // Draws of the game's rand() from the board's opening to its exit code.
    unsigned long long randDraws = 0;
    // The player's record after the hand-over.
    int profileScore = 0;
    int completedLevels = 0;
    int lives = 0;
    bool lastAttemptFailed = false;
    bool endlessPlayed = false;
    // FNV-1a of the whole record as the profile file stores it, and of every hiscore table.
    uint32_t profileHash = 0;
    uint32_t hiscoreHash = 0;

    bool operator==(const ReplayEnd&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReplayEnd& end)
{
    return out << "{" << end.exitCode << ", " << end.score << ", " << end.shotsFired << ", " << end.shotsMissed
               << ", " << end.randDraws << ", " << end.profileScore << ", "
               << end.completedLevels << ", " << end.lives << ", " << (end.lastAttemptFailed ? "true" : "false")
               << ", " << (end.endlessPlayed ? "true" : "false") << ", 0x" << std::hex << end.profileHash << ", 0x"
               << end.hiscoreHash << std::dec << "}";
}

inline void PrintTo(const ReplayEnd& end, std::ostream* out) { *out << end; }

inline uint32_t Fnv1a(const unsigned char* bytes, size_t count, uint32_t hash = 2166136261u)
{
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

inline uint32_t ProfileHash(const PlayerProfile& profile)
{
    Buffer buffer;
    profile.Write(buffer);
    return Fnv1a(buffer.data.data(), buffer.data.size());
}

inline uint32_t HiscoreHash(const GameApp& app)
{
    uint32_t hash = 2166136261u;
    for (const auto& table : app.hiscores) {
        for (const HiscoreEntry* entry : table) {
            if (entry == nullptr)
                continue;
            const int values[2] = {entry->score, entry->difficulty};
            hash = Fnv1a(reinterpret_cast<const unsigned char*>(values), sizeof values, hash);
            for (wchar_t c : entry->name) {
                const uint32_t code = static_cast<uint32_t>(c);
                hash = Fnv1a(reinterpret_cast<const unsigned char*>(&code), sizeof code, hash);
            }
        }
    }
    return hash;
}

// What a case says of its board: how it is opened, how its test player makes one move, and where its
// counters are. Board is the board's class.
template <class Board>
struct ReplayCase {
    // Makes the level as the test wants it and opens the board (the kit adds it to the screen).
    std::function<Board*(GameApp&)> open;
    // One move of the test player while the board is playable; click posts a click to the main loop.
    std::function<void(Board&, GameDriver&, const std::function<void(int, int)>& click)> move;
    // The board the application holds now (the hand-over clears or replaces it).
    std::function<Board*(GameApp&)> current;
    // The shots fired and missed.
    std::function<std::pair<int, int>(const Board&)> shots;
    // Whatever the game needs before a board of this kind opens in a test (once per started game).
    std::function<void(GameApp&)> prepare;
    int completedLevels = 0;
    int maxUpdates = 20000;
};

class BoardReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDemo = std::filesystem::temp_directory_path() /
                ("zg-replay-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dmo");
        std::filesystem::remove(mDemo);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove(mDemo, ignored);
    }

    // Records the case played by its test player, plays the recording back, and checks both runs against
    // the expected end.
    template <class Board>
    void RecordAndReplay(const ReplayCase<Board>& replayCase, const ReplayEnd& expected)
    {
        int openAt = 0;
        int recordedUpdates = 0;
        ReplayEnd recorded;
        {
            GameDriver game(Options("-record"));
            game.Start();
            ASSERT_TRUE(game.RunToMainMenu());
            if (replayCase.prepare)
                replayCase.prepare(game.App());
            game.Advance(kOpenAfter);
            openAt = game.Updates();
            Board* const board = Open(game, replayCase);
            ASSERT_NE(board, nullptr);
            const unsigned long long drawsBefore = CRandDraws();
            const auto click = [&](int x, int y) { PostClick(game, x, y); };
            for (int update = 0; update < replayCase.maxUpdates && board->exitCode == 0; update += 3) {
                if (board->result.active) {
                    if (board->result.mapButton != nullptr)
                        click(board->result.mapButton->x + board->result.mapButton->width / 2,
                              board->result.mapButton->y + board->result.mapButton->height / 2);
                    else
                        click(400, 300);
                } else if (board->readyBanner.active && !board->readyBanner.done) {
                    click(400, 300);
                } else if (board->readyBanner.done) {
                    replayCase.move(*board, game, click);
                }
                game.Advance(2);
            }
            ASSERT_NE(board->exitCode, 0) << "the test player did not end the board";
            recorded = BoardEnd(*board, replayCase, drawsBefore);
            recordedUpdates = game.Updates() - openAt;
            ASSERT_TRUE(game.RunUntil([&] { return replayCase.current(game.App()) != board; }, 600));
            ProfileEnd(game.App(), recorded);
            game.Advance(10);
        }
        EXPECT_EQ(recorded, expected) << "the recorded run";

        GameDriver game(Options("-play"));
        game.Start();
        ASSERT_TRUE(game.RunToMainMenu());
        if (replayCase.prepare)
            replayCase.prepare(game.App());
        ASSERT_TRUE(game.RunUntil([&] { return game.Updates() >= openAt; }, 1000));
        ASSERT_EQ(game.Updates(), openAt);
        Board* const board = Open(game, replayCase);
        ASSERT_NE(board, nullptr);
        const unsigned long long drawsBefore = CRandDraws();
        // The clicks come from the recording now.
        ASSERT_TRUE(game.RunUntil([&] { return board->exitCode != 0; }, recordedUpdates + 10));
        ReplayEnd played = BoardEnd(*board, replayCase, drawsBefore);
        ASSERT_TRUE(game.RunUntil([&] { return replayCase.current(game.App()) != board; }, 600));
        ProfileEnd(game.App(), played);
        EXPECT_EQ(played, expected) << "the played-back run";
    }

private:
    static constexpr int kOpenAfter = 50;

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

    // A fresh player with the tutorials off, then the board on the screen in place of the main menu.
    template <class Board>
    Board* Open(GameDriver& game, const ReplayCase<Board>& replayCase)
    {
        GameApp& app = game.App();
        ResetBoardTestPlayer(app, L"Tove", replayCase.completedLevels);
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        Board* const board = replayCase.open(app);
        if (board == nullptr)
            return nullptr;
        board->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(board);
        app.widgetManager->SetFocus(board);
        return board;
    }

    template <class Board>
    static ReplayEnd BoardEnd(const Board& board, const ReplayCase<Board>& replayCase, unsigned long long drawsBefore)
    {
        ReplayEnd end;
        end.exitCode = board.exitCode;
        end.score = board.score;
        std::tie(end.shotsFired, end.shotsMissed) = replayCase.shots(board);
        end.randDraws = CRandDraws() - drawsBefore;
        return end;
    }

    static void ProfileEnd(GameApp& app, ReplayEnd& end)
    {
        const PlayerProfile& profile = *app.GetProfile(0);
        end.profileScore = profile.score;
        end.completedLevels = profile.completedLevels;
        end.lives = profile.lives;
        end.lastAttemptFailed = profile.lastAttemptFailed;
        end.endlessPlayed = profile.endlessPlayed;
        end.profileHash = ProfileHash(profile);
        end.hiscoreHash = HiscoreHash(app);
    }

    // The click as the window would get it, taken by the main loop in its message phase, where the
    // recorder sees it.
    static void PostClick(GameDriver& game, int x, int y) { ClickBoardAt(game, x, y, false, true); }

    std::filesystem::path mDemo;
    std::string mDemoArgument;
};

}  // namespace Vorn::Testing
