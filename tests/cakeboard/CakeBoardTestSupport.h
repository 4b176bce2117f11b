#pragma once

// The cake board tests run the real game headless on the generated data set. One game runs for the
// whole test program; each test puts a fresh player and a fresh board in front. Level files of the
// tests' own are written to a folder of their own, from which the board reads them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver/BoardTestKit.h"
#include "driver/GameDriver.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "platform/Headless.h"

namespace Vorn::Testing {

using Bytes = std::vector<std::uint8_t>;

inline void PutLong(Bytes& bytes, int value)
{
    const auto raw = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(raw >> shift));
}

inline void SetLongAt(Bytes& bytes, size_t offset, int value)
{
    const auto raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<std::uint8_t>(raw >> (8 * i));
}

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

inline Bytes ReadDataSetCakeLevel(int index)
{
    std::ifstream in(GameDriver::DataSetFolder() / "data" / ("cake" + std::to_string(index) + ".bin"),
                     std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program folder of its own: the data set's pictures, sounds and files, with the level files a test
// writes in place of the data set's. The game reads its files from the folder it runs in, and a board
// loads its pictures as it opens.
class CakeLevelFolder {
public:
    CakeLevelFolder()
        : mRoot(std::filesystem::temp_directory_path() / ("zg-cake-levels-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "data");
        const fs::path dataSet = GameDriver::DataSetFolder();
        for (const auto& entry : fs::directory_iterator(dataSet)) {
            if (entry.path().filename() != "data")
                fs::create_symlink(entry.path(), mRoot / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(dataSet / "data"))
            fs::create_symlink(entry.path(), mRoot / "data" / entry.path().filename());
    }
    ~CakeLevelFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    CakeLevelFolder(const CakeLevelFolder&) = delete;
    CakeLevelFolder& operator=(const CakeLevelFolder&) = delete;

    void Write(int index, const Bytes& bytes)
    {
        std::filesystem::remove(mRoot / "data" / ("cake" + std::to_string(index) + ".bin"));
        std::ofstream out(mRoot / "data" / ("cake" + std::to_string(index) + ".bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void Remove(int index) { std::filesystem::remove(mRoot / "data" / ("cake" + std::to_string(index) + ".bin")); }

    // Runs the call with this folder as the working folder.
    template <typename Call>
    auto Within(Call call)
    {
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(mRoot);
        auto result = call();
        std::filesystem::current_path(before);
        return result;
    }

private:
    std::filesystem::path mRoot;
};

// What the cake aimer did and saw while it played a board.
struct CakeAimerLog {
    int exitCode = 0;
    int knocks = 0;
    int bucketsTipped = 0;
    int drenched = 0;
    int throws = 0;
    float widestScroll = 0.0f;
};

// A hatch on the screen whose closed door a click opens, or null.
inline Hatch* ClosedDoorOnScreen(CakeBoard& board)
{
    for (Hatch* hatch : board.hatches) {
        const float screenX = static_cast<float>(hatch->GetCentreX()) - board.scrollX;
        if (hatch->doorState == Hatch::DOOR_CLOSED && screenX > 60.0f && screenX < 740.0f)
            return hatch;
    }
    return nullptr;
}

// A hanging bucket over somebody who is out and not splashed yet.
inline Hatch* BucketOverPerson(CakeBoard& board)
{
    for (Hatch* hatch : board.hatches) {
        if (hatch->bucket == nullptr || hatch->bucket->IsBusy() || hatch->peeper == nullptr)
            continue;
        const Peeper& person = *hatch->peeper;
        const float screenX = hatch->bucket->x - board.scrollX;
        if (person.state == Peeper::kStateOut && !person.isManager && screenX > 20.0f && screenX < 720.0f)
            return hatch;
    }
    return nullptr;
}

// The first person out of its hole whom a cake would splash, or null.
inline Peeper* CakePersonToSplash(CakeBoard& board, bool managerToo = false)
{
    for (Hatch* hatch : board.hatches) {
        Peeper* const person = hatch->peeper;
        if (person == nullptr || person->state != Peeper::kStateOut || person->splashCount > 0 ||
            person->finished || (person->isManager && !managerToo))
            continue;
        const float screenX = person->GetCentreX() - board.scrollX;
        if (screenX > 40.0f && screenX < 760.0f)
            return person;
    }
    return nullptr;
}

// One move of the cake aimer: knocks on a closed door, else tips a bucket over somebody (and waits
// for the drenching), else throws at whoever is out, one cake at a time.
inline void CakeAimerStep(CakeBoard& board, GameDriver& driver, const std::function<void(int, int)>& click,
                          CakeAimerLog* log = nullptr)
{
    CakeAimerLog ignored;
    CakeAimerLog& seen = log != nullptr ? *log : ignored;
    const int scroll = static_cast<int>(board.scrollX);
    if (Hatch* const hatch = ClosedDoorOnScreen(board)) {
        click(hatch->GetCentreX() - scroll, hatch->GetCentreY());
        seen.knocks += hatch->doorState == Hatch::DOOR_OPENING ? 1 : 0;
        return;
    }
    if (Hatch* const hatch = BucketOverPerson(board)) {
        const auto celWidth = [](const Image* image) { return image != nullptr ? image->GetCelWidth() : 0; };
        const auto celHeight = [](const Image* image) { return image != nullptr ? image->GetCelHeight() : 0; };
        const int x = static_cast<int>(hatch->bucket->x) + celWidth(IMAGE_BUCKET) / 2 - scroll;
        const int y = static_cast<int>(hatch->bucket->y) + celHeight(IMAGE_BUCKET) / 2;
        click(x, y);
        if (hatch->bucket != nullptr && hatch->bucket->IsBusy()) {
            ++seen.bucketsTipped;
            // Watched through the hatch, never through a pointer kept from before: the person under the
            // bucket is either drenched, or leaves (the hatch empty, or somebody new rising in it).
            bool drenched = false;
            driver.RunUntil(
                [&] {
                    const Peeper* const now = hatch->peeper;
                    drenched = now != nullptr && now->finished;
                    return now == nullptr || now->finished || now->state != Peeper::kStateOut;
                },
                200);
            seen.drenched += drenched ? 1 : 0;
        }
        return;
    }
    if (!board.cakes.empty())
        return;
    if (Peeper* const person = CakePersonToSplash(board)) {
        const int before = board.cakesThrown;
        click(static_cast<int>(person->GetCentreX() - board.scrollX), static_cast<int>(person->GetCentreY()));
        seen.throws += board.cakesThrown - before;
    }
}

// The one game of the test program, started by the first test that needs it and stopped at the end.
class CakeGame : public ::testing::Environment {
public:
    static inline GameDriver* driver = nullptr;

    static GameDriver* Get()
    {
        if (driver == nullptr) {
            driver = new GameDriver();
            driver->Start();
            if (!driver->RunToMainMenu())
                ADD_FAILURE() << "the game did not reach its main menu";
        }
        return driver;
    }

    // A test that closes the game's window ends it; the next test starts a new one.
    static void Stop()
    {
        delete driver;
        driver = nullptr;
    }

    void TearDown() override { Stop(); }
};

class CakeBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDriver = CakeGame::Get();
        ASSERT_NE(mDriver, nullptr);
        ClearScreens();
        ResetPlayer();
        Platform::Headless::TakeShownMessageBoxes();
    }

    void TearDown() override
    {
        if (CakeGame::driver == mDriver)
            ClearScreens();
    }

    GameDriver& driver() { return *mDriver; }
    GameApp& App() { return mDriver->App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }

    // A new player with the tutorials off, so that the levels start at once.
    void ResetPlayer() { ResetBoardTestPlayer(App(), L"Ilse"); }

    void ClearScreens()
    {
        ClearBoardScreens(driver(), {CakeBoard::kMenuDialogId, CakeBoard::kLevelStartDialogId, CakeBoard::kHelpDialogId},
                          App().cakeBoard);
    }

    // Opens a board as the level start does (from the folder when one is given); null when refused.
    CakeBoard* OpenBoard(bool replay, int level, bool endless = false, int difficulty = 1,
                         CakeLevelFolder* folder = nullptr)
    {
        ClearScreens();
        GameApp& app = App();
        const auto open = [&] { return CakeBoard::Open(&app, replay, level, endless, difficulty); };
        return ShowOpenedBoard(app, folder != nullptr ? folder->Within(open) : open(), app.cakeBoard);
    }

    // A numbered level from a file of the test's own, played as the player's next level.
    CakeBoard* OpenFixtureLevel(int level, const CakeFixture& fixture)
    {
        mFolder.Write(level, fixture.Encode());
        Player().completedLevels = level;
        return OpenBoard(false, level, false, 1, &mFolder);
    }

    // Runs until the opening wipe is over and the Ready sign has gone (a click hurries it).
    bool WaitUntilPlayable(CakeBoard* board)
    {
        return WaitUntilBoardPlayable(driver(), board, [this](int x, int y) { ClickAt(x, y); });
    }

    void ClickAt(int x, int y, bool right = false) { ClickBoardAt(driver(), x, y, right); }

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // Runs until the board has handed over to the next screen (the board is then on its way out).
    bool WaitForHandOver(const CakeBoard* from, int maxUpdates = 400)
    {
        return driver().RunUntil([&] { return App().cakeBoard != from; }, maxUpdates);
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
    GameDriver* mDriver = nullptr;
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
