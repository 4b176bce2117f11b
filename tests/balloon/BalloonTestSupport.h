#pragma once
// A headless game application (so that sounds go through the sound player), small stand-in pictures
// for the images the balloon targets read, hand-made hit masks, and a board double that records what
// the targets ask of their board.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "driver/StandInAssets.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/balloon/Balloon.h"
#include "game/kit/HitMask.h"

namespace Vorn::BalloonTest {

struct ScoreReport {
    int points;
    float x;
    float y;
    bool batteryShot;
};

class BoardDouble : public BalloonTargetListener {
public:
    void TargetRemoved(Balloon* balloon) override { removed.push_back(balloon); }
    void CountTargetHit() override { ++targetHits; }
    void AddHitScore(int points, float x, float y, bool batteryShot) override
    {
        scores.push_back({points, x, y, batteryShot});
    }
    void ChargeEscape() override { ++escapes; }
    void DropHolderPickup(int x, int y) override { pickupDrops.emplace_back(x, y); }
    void InsertAimCandidate(const AimCandidate& candidate) override { candidates.push_back(candidate); }
    void MarkForbiddenHit() override { forbiddenHit = true; }
    void AddBalloonsInPlay(int delta) override { balloonsInPlay += delta; }

    std::vector<Balloon*> removed;
    int targetHits = 0;
    std::vector<ScoreReport> scores;
    int escapes = 0;
    std::vector<std::pair<int, int>> pickupDrops;
    std::vector<AimCandidate> candidates;
    bool forbiddenHit = false;
    int balloonsInPlay = 0;
};

using Testing::MakeEllipseMask;
using Testing::MakeMask;

class BalloonFixture : public Testing::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether the sound played through the game's sound player, and how often in all.
    bool Played(int soundId) const;
    Image* MakeImage(int width, int height, int columns = 1, int rows = 1)
    {
        return assets.MakeImage(width, height, columns, rows);
    }
    void SetImage(Image** global, Image* image) { assets.SetImage(global, image); }

    // A plain balloon with a 40 x 50 body, the ellipse as the mask of every reach, knot at the bottom
    // middle and the hit point in the middle; not yet given to an owner.
    Balloon* MakePlainBalloon();
    // Holds the balloon at the anchor with a straight string of the given points.
    static void HoldAt(Balloon* balloon, float x, float y, int points = 5);
    // Steps the balloon count times at step 1.0; false as soon as an update does.
    static bool Run(Balloon* balloon, int count, float step = 1.0f);

    GameApp* app = nullptr;
    BoardDouble board;
    std::unique_ptr<HitMask> bodyMask;
    Image* bodyImage = nullptr;

private:
    Testing::StandInAssets assets;
};

}  // namespace Vorn::BalloonTest
