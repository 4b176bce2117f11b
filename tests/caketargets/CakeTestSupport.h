#pragma once
// A headless game application (so that sounds go through the sound player), stand-in pictures of the
// sizes the data set gives the cake wall's images, and a board double that records what the people,
// hatches, buckets and the cameraman ask of their board.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "driver/StandInAssets.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/cake/PeeperListener.h"

namespace Vorn::CakeTest {

struct ScoreReport {
    int points;
    float x;
    float y;
    bool fixed;
    bool bigCake;
};

class WallDouble : public CakeWallListener {
public:
    float GetScrollX() override { return scrollX; }
    void PeeperAdded() override { ++added; }
    void PeeperRemoved(Peeper* person, bool finished) override { removed.emplace_back(person, finished); }
    void CountHit() override { ++goalHits; }
    void ManagerHit(int x, int y) override { managerHits.emplace_back(x, y); }
    void OfferPhoto(Peeper* person) override { offers.push_back(person); }
    Peeper* FindPhotoTarget() override
    {
        ++photoSearches;
        return photoTarget;
    }
    void DropPeeperPickup(int x, int y) override { pickupDrops.emplace_back(x, y); }
    void AddHitScore(int points, float x, float y, bool fixed, bool bigCake) override
    {
        scores.push_back({points, x, y, fixed, bigCake});
    }
    int GetTicksSinceHit() override { return ticksSinceHit; }
    void SetTicksSinceHit(int ticks) override { ticksSinceHit = ticks; }
    bool IsEndless() override { return endless; }
    int GetPeeperDifficulty() override { return difficulty; }
    void DrawWallSnapshot(Graphics* g) override
    {
        if (snapshot)
            snapshot(g);
    }

    float scrollX = 0.0f;
    int added = 0;
    std::vector<std::pair<Peeper*, bool>> removed;
    int goalHits = 0;
    std::vector<std::pair<int, int>> managerHits;
    std::vector<Peeper*> offers;
    Peeper* photoTarget = nullptr;
    int photoSearches = 0;
    std::vector<std::pair<int, int>> pickupDrops;
    std::vector<ScoreReport> scores;
    int ticksSinceHit = 0;
    bool endless = false;
    int difficulty = 1;
    std::function<void(Graphics*)> snapshot;
};

// The fixture gives the wall's sounds the ids 1 .. kFixtureSoundCount.
constexpr int kFixtureSoundCount = 24;

class CakeFixture : public Testing::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    MemoryImage* MakeImage(int width, int height, int columns = 1, int rows = 1)
    {
        return assets.MakeImage(width, height, columns, rows);
    }
    // Replaces the catalogue global for the test; the old value comes back at tear-down.
    void SetImage(Image** global, Image* image) { assets.SetImage(global, image); }
    // Every pixel of the image set to the ARGB value.
    static void Fill(MemoryImage* image, std::uint32_t argb);

    // One tick of the sound player's clock, so that a sound of gap 0 can play again.
    void TickSounds();
    // Whether the sound played through the sound player on the current tick of its clock.
    bool PlayedNow(int soundId) const { return Testing::PlayedNow(*app->soundPlayer, soundId); }
    bool PlayedEver(int soundId) const { return Testing::PlayedEver(*app->soundPlayer, soundId); }

    GameApp* app = nullptr;
    WallDouble board;

private:
    Testing::StandInAssets assets;
};

}  // namespace Vorn::CakeTest
