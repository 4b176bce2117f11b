#pragma once

// The cake board tests run the real game headless on the generated data set. One game runs for the
// whole test program; each test puts a fresh player and a fresh board in front. Level files of the
// tests' own are written to a folder of their own, from which the board reads them.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "driver/BoardPlayers.h"
#include "driver/BoardTestKit.h"
#include "driver/LevelFileKit.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {

// A cake level file as the format lays it out: header (and screen times when there are some), then
// decorations, hatches, wall tops and buckets, then the closing value of a numbered level.
struct CakeFixture {
    int speed = 20;
    int length = 3200;
    std::vector<int> screenSeconds;
    std::vector<CakeLevelRecord> decorations;
    std::vector<CakeLevelRecord> hatches;
    std::vector<CakeLevelRecord> wallTops;
    std::vector<CakeLevelRecord> buckets;
    bool endless = false;

    Bytes Encode() const
    {
        Bytes bytes;
        PutLong(bytes, speed);
        PutLong(bytes, length);
        for (int seconds : screenSeconds)
            PutLong(bytes, seconds);
        for (const auto* section : {&decorations, &hatches, &wallTops, &buckets}) {
            PutLong(bytes, static_cast<int>(section->size()));
            for (const CakeLevelRecord& record : *section) {
                PutLong(bytes, record.kind);
                PutLong(bytes, record.x);
                PutLong(bytes, record.y);
                PutLong(bytes, record.value);
            }
        }
        if (!endless)
            PutLong(bytes, 0);
        return bytes;
    }
};

// A program folder of the cake board's own, beside the data set, whose level files the tests write.
class CakeLevelFolder : public LevelFolder {
public:
    CakeLevelFolder() : LevelFolder("cake", kBesideTheDataSet) {}
};

// What of the board-test kit is the cake board's own.
struct CakeBoardKind : BoardKindDefaults {
    using Board = CakeBoard;
    static constexpr const wchar_t* kPlayerName = L"Ilse";
    static constexpr int kDifficulty = 1;
    static Board*& Slot(GameApp& app) { return app.cakeBoard; }
    static std::vector<int> DialogIds()
    {
        return {CakeBoard::kMenuDialogId, CakeBoard::kLevelStartDialogId, CakeBoard::kHelpDialogId};
    }
};

using CakeGame = BoardGame<CakeBoardKind>;

class CakeBoardTest : public BoardTest<CakeBoardKind> {
protected:
    // A numbered level from a file of the test's own, played as the player's next level.
    CakeBoard* OpenFixtureLevel(int level, const CakeFixture& fixture)
    {
        mFolder.Write(level, fixture.Encode());
        Player().completedLevels = level;
        return OpenBoard(false, level, false, 1, &mFolder);
    }

    // The first person out of its hole whom a cake would splash, or null.
    static Peeper* PersonToSplash(CakeBoard& board, bool managerToo = false)
    {
        return CakePersonToSplash(board, managerToo);
    }

    // The screen point of a person's face.
    static std::pair<int, int> FaceOnScreen(const CakeBoard& board, Peeper& person)
    {
        return {static_cast<int>(person.GetCentreX() - board.scrollX), static_cast<int>(person.GetCentreY())};
    }

    CakeLevelFolder& Folder() { return mFolder; }

private:
    CakeLevelFolder mFolder;
};

// A short continuous wall of round holes: two with a door that holds one person back, five under a
// water bucket, wall tops along the whole length.
inline CakeFixture ShortDoorAndBucketWall()
{
    CakeFixture fixture;
    fixture.speed = 20;
    fixture.length = 3200;
    for (int x = 120; x <= 3000; x += 180) {
        const int doors = x == 300 || x == 1380 ? 1 : 0;
        fixture.hatches.push_back({12, x, 250, doors});
    }
    for (int i = 0; i < 8; ++i)
        fixture.wallTops.push_back({0, 0, 150, 0});
    // A round hole's centre lies 32 pixels right of its x, as the bucket's does.
    for (int x : {480, 660, 1200, 1740, 2280})
        fixture.buckets.push_back({0, x, 140, 0});
    fixture.decorations.push_back({0, 900, 352, 0});
    return fixture;
}

}  // namespace Vorn::Testing
