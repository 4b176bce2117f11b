#pragma once

// The circus board tests run the real game headless on the generated data set. One game runs for the
// whole test program, from a program folder that mirrors the data set, so that a test can put a
// damaged level file in place of a real one. Each test puts a fresh player and a fresh board in
// front (the board-test kit). The kit's puncher plays the board as a player would: it clicks on the
// clown nearest to the pointer.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "driver/BoardPlayers.h"
#include "driver/BoardTestKit.h"
#include "driver/LevelFileKit.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"

namespace Vorn::Testing {

// What of the board-test kit is the circus board's own: its tests play from level 17 on, the first
// circus level.
struct CircusBoardKind : BoardKindDefaults {
    using Board = CircusBoard;
    static constexpr const wchar_t* kPlayerName = L"Tove";
    static constexpr int kCompletedLevels = 17;
    static constexpr int kDifficulty = 0;
    static constexpr bool kOwnProgramFolder = true;
    static Board*& Slot(GameApp& app) { return app.circusBoard; }
    static std::vector<int> DialogIds()
    {
        return {CircusBoard::kMenuDialogId, CircusBoard::kLevelStartDialogId, CircusBoard::kHelpDialogId};
    }
};

using CircusGame = BoardGame<CircusBoardKind>;

// Registered once for the whole test program.
inline const ::testing::Environment* const kCircusGameEnvironment =
    ::testing::AddGlobalTestEnvironment(new CircusGame());

class CircusBoardTest : public BoardTest<CircusBoardKind> {
protected:
    // The player's next level, made short so that a whole level plays in a few thousand updates.
    CircusBoard* OpenShortLevel(int level, int seconds = 20)
    {
        App().levelSeconds[level] = seconds;
        Player().completedLevels = level;
        return OpenBoard(false, level);
    }

    // Runs until a clown stands where a click would punch it.
    std::optional<PunchPoint> WaitForClown(CircusBoard* board, int maxUpdates = 3000)
    {
        std::optional<PunchPoint> found;
        driver().RunUntil([&] { return (found = NearestPunchableClown(*board, 400, 300)).has_value(); }, maxUpdates);
        return found;
    }
};

}  // namespace Vorn::Testing
