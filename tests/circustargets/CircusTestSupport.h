#pragma once
// A headless game application (so that sounds go through the sound player), stand-in pictures of the
// data set's sizes for the images the circus props and clowns read, hand-made head and manager masks,
// and a board double that records what the props and clowns ask of their board.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/AppTestSupport.h"
#include "driver/StandInAssets.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/circus/ObstacleListener.h"
#include "game/kit/HitMask.h"

namespace Vorn::CircusTest {

struct ScoreReport {
    int points;
    float x;
    float y;
    bool powerHit;
    bool bigHit;
};

class BoardDouble : public CircusTargetListener {
public:
    void AddClownOnScreen() override { ++clownsOnScreen; }
    void OnTargetRemoved(SpringClown* clown) override
    {
        --clownsOnScreen;
        removed.push_back(clown);
    }
    void TakePenalty() override { ++penalties; }
    void OnClownKnockedOut() override { ++knockOuts; }
    Pickup* MakeThrowPickup() override;
    void CollectPickup(Pickup* pickup, Obstacle*) override { collected.push_back(pickup); }
    void OnPickupRemoved(Pickup* pickup) override { removedPickups.push_back(pickup); }
    void OnManagerPunched() override { ++managerPunches; }
    void SetForbiddenHit() override { forbiddenHit = true; }
    void ScoreHit(int points, float x, float y, bool powerHit, bool bigHit) override
    {
        scores.push_back({points, x, y, powerHit, bigHit});
    }
    void AddAimCandidate(SpringClown* clown, float distanceSquared) override
    {
        candidates.push_back(clown);
        candidateDistances.push_back(distanceSquared);
    }
    int GetTicksSinceHit() override { return ticksSinceHit; }
    void SetTicksSinceHit(int ticks) override { ticksSinceHit = ticks; }
    bool IsEndless() override { return endless; }

    int clownsOnScreen = 0;
    std::vector<SpringClown*> removed;
    int penalties = 0;
    int knockOuts = 0;
    int pickupsToThrow = 0;  // MakeThrowPickup answers a token while this is above 0
    std::vector<Pickup*> collected;
    std::vector<Pickup*> removedPickups;
    int managerPunches = 0;
    bool forbiddenHit = false;
    std::vector<ScoreReport> scores;
    std::vector<SpringClown*> candidates;
    std::vector<float> candidateDistances;
    int ticksSinceHit = 0;
    bool endless = false;
};

class CircusFixture : public Testing::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether the sound played through the game's sound player since the last NextSoundTick.
    bool PlayedNow(int soundId) const { return Testing::PlayedNow(*app->soundPlayer, soundId); }
    bool PlayedEver(int soundId) const { return Testing::PlayedEver(*app->soundPlayer, soundId); }
    // Moves the sound player's clock on, so that PlayedNow sees only what plays from here.
    void NextSoundTick();
    Image* MakeImage(int width, int height, int columns = 1, int rows = 1)
    {
        return assets.MakeImage(width, height, columns, rows);
    }
    void SetImage(Image** global, Image* image) { assets.SetImage(global, image); }

    GameApp* app = nullptr;
    BoardDouble board;

private:
    Testing::StandInAssets assets;
};

}  // namespace Vorn::CircusTest
