#pragma once

// The circus board tests run the real game headless on the generated data set. One game runs for the
// whole test program, from a program folder that mirrors the data set, so that a test can put a
// damaged level file in place of a real one. Each test puts a fresh player and a fresh board in
// front. A small puncher plays the board as a player would: it clicks on the clown nearest to the
// pointer.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "driver/BoardTestKit.h"
#include "driver/GameDriver.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "gameapp/ProgramFolder.h"
#include "platform/Headless.h"

namespace Vorn::Testing {

// The one game of the test program, started by the first test that needs it and stopped at the end.
class CircusGame : public ::testing::Environment {
public:
    static inline GameDriver* driver = nullptr;
    static inline ProgramFolder* folder = nullptr;
    static inline std::filesystem::path folderPath;

    static GameDriver* Get()
    {
        if (driver == nullptr) {
            if (folder == nullptr) {
                folder = new ProgramFolder();
                // Naming a file of the data folder gives the mirror a data folder of its own, whose
                // level files are links that a test may replace; nothing of that name exists.
                folder->Without("data/no-such-file");
                folderPath = folder->Build();
            }
            GameDriverOptions options;
            options.programFolder = folderPath;
            driver = new GameDriver(options);
            driver->Start();
            if (!driver->RunToMainMenu())
                ADD_FAILURE() << "the game did not reach its main menu";
        }
        return driver;
    }

    static const std::filesystem::path& Folder() { return folderPath; }

    // Closes the game as the user would (another test starts it anew).
    static void Stop()
    {
        delete driver;
        driver = nullptr;
    }

    void TearDown() override
    {
        delete driver;
        driver = nullptr;
        delete folder;
        folder = nullptr;
    }
};

// Registered once for the whole test program.
inline const ::testing::Environment* const kCircusGameEnvironment =
    ::testing::AddGlobalTestEnvironment(new CircusGame());

// A level file of the program folder replaced by other bytes for as long as the object lives.
class ReplacedLevelFile {
public:
    ReplacedLevelFile(const std::filesystem::path& programFolder, int index, const std::vector<std::uint8_t>& bytes)
        : mPath(programFolder / "data" / ("circus" + std::to_string(index) + ".bin")),
          mOriginal(GameDriver::DataSetFolder() / "data" / ("circus" + std::to_string(index) + ".bin"))
    {
        std::filesystem::remove(mPath);
        std::ofstream(mPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    ~ReplacedLevelFile()
    {
        std::filesystem::remove(mPath);
        std::filesystem::create_symlink(mOriginal, mPath);
    }
    ReplacedLevelFile(const ReplacedLevelFile&) = delete;
    ReplacedLevelFile& operator=(const ReplacedLevelFile&) = delete;

private:
    std::filesystem::path mPath;
    std::filesystem::path mOriginal;
};

struct PunchPoint {
    int x = 0;
    int y = 0;
    SpringClown* clown = nullptr;
};

// Whether a punch at the point with that reach would be aimed at the clown.
inline bool PunchReaches(CircusBoard& board, int x, int y, int reach, const SpringClown* clown)
{
    bool touched = false;
    Smash* const smash = board.FindPunchTarget(x, y, reach, x < 400, &touched);
    const auto* const clownPunch = dynamic_cast<ClownSmash*>(smash);
    const bool onIt = clownPunch != nullptr && clownPunch->clown == clown;
    delete smash;
    return onIt;
}

// The clown nearest to (fromX, fromY) that a click on its aim point would punch.
inline std::optional<PunchPoint> NearestPunchableClown(CircusBoard& board, int fromX, int fromY)
{
    std::optional<PunchPoint> best;
    long bestDistance = LONG_MAX;
    for (Obstacle* obstacle : board.obstacles) {
        SpringClown* const clown = obstacle->target;
        if (clown == nullptr)
            continue;
        const int x = static_cast<int>(clown->GetAimX());
        const int y = static_cast<int>(clown->GetAimY());
        if (x < 4 || x > 796 || y < 4 || y > CircusBoard::kStripTopY)
            continue;
        if (!PunchReaches(board, x, y, 0, clown))
            continue;
        const long distance = long(x - fromX) * (x - fromX) + long(y - fromY) * (y - fromY);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = PunchPoint{x, y, clown};
        }
    }
    return best;
}

class CircusBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDriver = CircusGame::Get();
        ASSERT_NE(mDriver, nullptr);
        ClearScreens();
        ResetPlayer(17);
        Platform::Headless::TakeShownMessageBoxes();
    }

    void TearDown() override
    {
        if (CircusGame::driver == mDriver && mDriver->IsRunning())
            ClearScreens();
    }

    GameDriver& driver() { return *mDriver; }
    GameApp& App() { return mDriver->App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }
    CircusBoard* Board() { return App().circusBoard; }

    // A new player who has reached the level, with the tutorials off so that levels start at once.
    void ResetPlayer(int completedLevels) { ResetBoardTestPlayer(App(), L"Tove", completedLevels); }

    void ClearScreens()
    {
        ClearBoardScreens(driver(),
                          {CircusBoard::kMenuDialogId, CircusBoard::kLevelStartDialogId, CircusBoard::kHelpDialogId},
                          App().circusBoard);
    }

    // Opens a board as the level start does; null when it is refused.
    CircusBoard* OpenBoard(bool replay, int level, bool endless = false, int difficulty = 0)
    {
        ClearScreens();
        return ShowOpenedBoard(App(), CircusBoard::Open(&App(), replay, level, endless, difficulty), App().circusBoard);
    }

    // The player's next level, made short so that a whole level plays in a few thousand updates.
    CircusBoard* OpenShortLevel(int level, int seconds = 20)
    {
        App().levelSeconds[level] = seconds;
        Player().completedLevels = level;
        return OpenBoard(false, level);
    }

    // Runs until the opening wipe is over and the Ready sign has gone (a click hurries it).
    bool WaitUntilPlayable(CircusBoard* board)
    {
        return WaitUntilBoardPlayable(driver(), board, [this](int x, int y) { ClickAt(x, y); });
    }

    void ClickAt(int x, int y, bool right = false) { ClickBoardAt(driver(), x, y, right); }

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // Runs until a clown stands where a click would punch it.
    std::optional<PunchPoint> WaitForClown(CircusBoard* board, int maxUpdates = 3000)
    {
        std::optional<PunchPoint> found;
        driver().RunUntil([&] { return (found = NearestPunchableClown(*board, 400, 300)).has_value(); }, maxUpdates);
        return found;
    }

    // Plays the board to its end as a player who punches the nearest clown and leaves the result by
    // its map button; returns the exit code, or 0 when the board did not end within the updates.
    int PlayWithPuncher(CircusBoard* board, int maxUpdates)
    {
        int mx = 400;
        int my = 300;
        for (int update = 0; update < maxUpdates; update += 3) {
            if (board->exitCode != 0)
                return board->exitCode;
            if (board->result.active) {
                if (board->result.mapButton != nullptr)
                    ClickWidget(*board->result.mapButton);
                else
                    ClickAt(400, 300);
            } else if (board->readyBanner.done) {
                if (const std::optional<PunchPoint> aim = NearestPunchableClown(*board, mx, my)) {
                    mx = aim->x;
                    my = aim->y;
                    ClickAt(mx, my);
                }
            }
            driver().Advance(2);
        }
        return board->exitCode;
    }

    // Runs until the board has handed over to the next screen (the board is then on its way out).
    bool WaitForHandOver(const CircusBoard* from, int maxUpdates = 400)
    {
        return driver().RunUntil([&] { return App().circusBoard != from; }, maxUpdates);
    }

    GameDialog* WaitForShownDialog(int id, int maxUpdates = 400) { return WaitForShownGameDialog(driver(), id, maxUpdates); }

private:
    GameDriver* mDriver = nullptr;
};

}  // namespace Vorn::Testing
