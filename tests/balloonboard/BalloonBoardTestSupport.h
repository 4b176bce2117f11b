#pragma once

// The balloon board tests run the real game headless on the generated data set. One game runs for the
// whole test program; each test puts a fresh player and a fresh board in front (the board-test kit). The
// kit's aimer plays the board as a player would: it clicks on the balloon nearest to the pointer.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "driver/BoardPlayers.h"
#include "driver/BoardTestKit.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {

// The static hit masks are built from the mask pictures, which only the loading procedure has loaded.
// A game that does not build them yet gets them here, from the mask group loaded once more.
inline void EnsureBalloonHitMasks(GameApp& app)
{
    if (BalloonBoard::balloonMasks[0][0] != nullptr)
        return;
    ResourceManager& resources = *app.GetResourceManager();
    const bool loaded = resources.HasLoadedGroup("Mask");
    if (!loaded) {
        ASSERT_TRUE(resources.LoadGroup("Mask"));
        ASSERT_TRUE(FetchMaskResources(resources));
    }
    BalloonBoard::CreateHitMasks();
    BalloonHolder::CreateHitMasks();
    DogBalloon::CreateHitMasks();
    GlimboBalloon::CreateHitMasks();
    StarBalloon::CreateHitMasks();
    Biker::CreateHitMask();
    StiltWalker::CreateHitMask();
    Pickup::CreateHitMasks();
    if (!loaded)
        resources.UnloadGroup("Mask");
}

// What of the board-test kit is the balloon board's own.
struct BalloonBoardKind : BoardKindDefaults {
    using Board = BalloonBoard;
    static constexpr const wchar_t* kPlayerName = L"Tove";
    static constexpr int kDifficulty = 0;
    static Board*& Slot(GameApp& app) { return app.balloonBoard; }
    static std::vector<int> DialogIds()
    {
        return {BalloonBoard::kEscapeMenuId, BalloonBoard::kButtonMenuId, BalloonBoard::kLevelStartDialogId,
                BalloonBoard::kHelpDialogId};
    }
    static void PrepareGame(GameApp& app) { EnsureBalloonHitMasks(app); }
};

using BalloonGame = BoardGame<BalloonBoardKind>;

class BalloonBoardTest : public BoardTest<BalloonBoardKind> {
protected:
    // A numbered level made short and small, so that a whole level plays in a few thousand updates.
    BalloonBoard* OpenShortLevel(int level, int seconds = 20, float targetsPerSecond = 0.0f)
    {
        App().levelSeconds[level] = seconds;
        if (targetsPerSecond > 0.0f)
            App().targetsPerSecond[level] = targetsPerSecond;
        return OpenBoard(false, level);
    }

    // Plays the board to its end as a player who shoots the nearest balloon (up to a number of shots) and
    // hurries the result, leaving it for the map; returns the board's exit code, or 0 when it did not end
    // within the updates.
    int PlayWithAimer(BalloonBoard* board, int maxUpdates, int* finalScore = nullptr, int shotLimit = INT_MAX)
    {
        const auto aim = FollowNearestTarget<BalloonBoard>(NearestShootableBalloon, Clicker());
        BoardPlay<BalloonBoard> play;
        play.move = [&](BalloonBoard& playing) {
            if (playing.shotsFired < shotLimit)
                aim(playing);
        };
        const int exitCode = PlayToEnd(board, maxUpdates, play);
        if (finalScore != nullptr)
            *finalScore = board->score;
        return exitCode;
    }

    // Balloons on the board a volley may reach, counted in the shots they take.
    static int VolleyShots(BalloonBoard& board)
    {
        int shots = 0;
        for (BalloonHolder* holder : board.holders) {
            for (Balloon* balloon : holder->balloons) {
                if (balloon != nullptr && !balloon->IsPopped() && balloon->pendingSmash == nullptr &&
                    balloon->GetCentreX() > -16.0f && balloon->GetCentreX() < 816.0f)
                    shots += balloon->hitsToPop;
            }
        }
        for (BalloonBunch* bunch : board.bunches) {
            for (int i = 0; i < bunch->GetCount(); ++i) {
                Balloon* const balloon = bunch->GetBalloon(i);
                if (balloon != nullptr && !balloon->IsPopped() && balloon->pendingSmash == nullptr)
                    shots += balloon->hitsToPop;
            }
        }
        return shots;
    }
};

}  // namespace Vorn::Testing
