// The profiles as the running game keeps them: the slots, the difficulty, the park areas and the
// profile file with its damages and failed saves.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "driver/GameDriver.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/Common.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/MainMenu.h"
#include "game/app/StandardDialogs.h"
#include "game/catalogue/Catalogue.h"
#include "platform/Files.h"
#include "profiles/ProfileFixtures.h"

namespace Vorn {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

// The profile file inside the driver's app data folder.
fs::path ProfileFile(const GameDriver& driver) { return driver.AppDataFolder() / "profileskt.bin"; }

// Copy 1 is named ".damaged" and later copies ".damaged-N"; copy 2, for example, is
// "profileskt.bin.damaged-2".
fs::path Damaged(const GameDriver& driver, int copy = 1)
{
    return driver.AppDataFolder() /
           (copy == 1 ? "profileskt.bin.damaged" : "profileskt.bin.damaged-" + std::to_string(copy));
}

// Creates the folder first, so that a file can be placed before the game has ever started.
void PlaceProfileFile(const GameDriver& driver, const std::vector<unsigned char>& bytes)
{
    fs::create_directories(driver.AppDataFolder());
    std::ofstream(ProfileFile(driver), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that is missing or cannot be opened reads as no bytes.
std::vector<unsigned char> Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Checks the state of a start that has no usable profiles. Every slot is empty and the current
// index is 0. Each table's top row holds the default name, and level 30 has no top score. The
// speed and amount factors are 1.05 and 1.075, the difficulty 1 values listed in the selection
// test.
void ExpectFreshDefaults(const GameApp& app)
{
    for (int i = 0; i < kProfileCount; ++i) {
        ASSERT_NE(app.GetProfile(i), nullptr);
        EXPECT_TRUE(app.GetProfile(i)->name.empty()) << i;
        EXPECT_EQ(app.GetProfile(i)->completedLevels, 0) << i;
    }
    EXPECT_EQ(app.GetCurrentProfileIndex(), 0);
    for (int table = 0; table < kHiscoreTables; ++table)
        EXPECT_EQ(app.GetHiscoreName(table, 0), L"Kestal");
    EXPECT_EQ(app.GetLevelTopScore(30), 0);
    EXPECT_EQ(gSpeedFactor, 1.05f);
    EXPECT_EQ(gAmountFactor, 1.075f);
}

// The fixture does not start the game itself, so a test can place files before calling Start.
class ProfilesInTheGame : public ::testing::Test {
protected:
    fs::path ProfileFile() const { return Vorn::ProfileFile(driver); }
    fs::path Damaged(int copy = 1) const { return Vorn::Damaged(driver, copy); }
    void PlaceProfileFile(const std::vector<unsigned char>& bytes) const { Vorn::PlaceProfileFile(driver, bytes); }

    GameDriver driver;
};

TEST_F(ProfilesInTheGame, WithoutAFileSevenFreeSlotsAndTheNormalDifficulty)
{
    GameApp& app = driver.Start();
    ExpectFreshDefaults(app);
    EXPECT_TRUE(app.HasFreeProfileSlot());
    EXPECT_EQ(app.GetProfile(7), nullptr);
    EXPECT_EQ(app.GetProfile(-1), nullptr);
    EXPECT_FALSE(app.profileSaveFailedBefore);
    EXPECT_FALSE(fs::exists(Damaged()));
    EXPECT_TRUE(app.TakeProfileNotice().empty());
}

// Profiles fill slots 0 to 6 in order, and an eighth is refused with -1. Deleting a slot moves
// each later slot down one. After deleting slot 2, the pointer that was slot 3's answers for slot
// 2, and Cy's pointer is no longer there.
TEST_F(ProfilesInTheGame, PlayersAreCreatedInTheFirstFreeSlotAndDeletionClosesTheGap)
{
    GameApp& app = driver.Start();
    const wchar_t* names[] = {L"Ann", L"Bo", L"Cy", L"Di", L"Ed", L"Flo", L"Gus"};
    for (int i = 0; i < kProfileCount; ++i) {
        EXPECT_EQ(app.CreateProfile(names[i]), i);
        EXPECT_EQ(app.HasFreeProfileSlot(), i < kProfileCount - 1) << i;
    }
    EXPECT_EQ(app.CreateProfile(L"Hal"), -1);
    EXPECT_EQ(app.GetProfile(6)->name, L"Gus");
    EXPECT_EQ(app.GetCurrentProfileIndex(), 0);

    app.DeleteProfile(6);
    app.DeleteProfile(5);
    app.SelectProfile(4);
    PlayerProfile* const cy = app.GetProfile(2);
    PlayerProfile* const di = app.GetProfile(3);
    app.DeleteProfile(2);
    EXPECT_EQ(app.GetProfile(2), di);
    EXPECT_EQ(app.GetProfile(2)->name, L"Di");
    EXPECT_EQ(app.GetProfile(3)->name, L"Ed");
    for (int i = 4; i < kProfileCount; ++i)
        EXPECT_TRUE(app.GetProfile(i)->name.empty()) << i;
    // The caller chooses the current player afterwards.
    EXPECT_EQ(app.GetCurrentProfileIndex(), 4);
    EXPECT_NE(app.GetProfile(2), cy);

    // Deleting indices outside the slots changes nothing, and the next creation takes slot 4, the
    // first empty one.
    app.DeleteProfile(7);
    app.DeleteProfile(-1);
    EXPECT_EQ(app.GetProfile(1)->name, L"Bo");
    EXPECT_EQ(app.CreateProfile(L"Hal"), 4);
}

TEST_F(ProfilesInTheGame, SelectingAPlayerAppliesItsDifficulty)
{
    GameApp& app = driver.Start();
    app.CreateProfile(L"Ann");
    app.CreateProfile(L"Bo");
    app.GetProfile(1)->difficulty = 2;
    app.SelectProfile(1);
    EXPECT_EQ(app.GetCurrentProfile()->name, L"Bo");
    EXPECT_EQ(gSpeedFactor, 1.3f);

    // An index outside 0 to 6 keeps the current player.
    for (const int outside : {7, -1}) {
        app.SelectProfile(outside);
        EXPECT_EQ(app.GetCurrentProfileIndex(), 1);
    }
    PlayerProfile stranger;
    stranger.difficulty = 0;
    // A pointer that is not in any slot selects slot 0, and slot 0's difficulty is applied. The
    // factor becomes Ann's 1.05, not the 0.75 the stranger's difficulty 0 would give.
    app.SelectProfileByPointer(&stranger);
    EXPECT_EQ(app.GetCurrentProfileIndex(), 0);
    EXPECT_EQ(gSpeedFactor, 1.05f);
    app.SelectProfileByPointer(app.GetProfile(1));
    EXPECT_EQ(app.GetCurrentProfileIndex(), 1);

    struct Case {
        int difficulty;
        float speed;
        float amount;
    };
    // Difficulty 0, 1 and 2 map to speed and amount factors of 0.75/0.75, 1.05/1.075 and 1.3/1.3.
    const Case cases[] = {{0, 0.75f, 0.75f}, {1, 1.05f, 1.075f}, {2, 1.3f, 1.3f}};
    for (const Case& c : cases) {
        app.SetDifficulty(c.difficulty);
        EXPECT_EQ(app.GetCurrentProfile()->difficulty, c.difficulty);
        EXPECT_EQ(gSpeedFactor, c.speed) << c.difficulty;
        EXPECT_EQ(gAmountFactor, c.amount) << c.difficulty;
    }
    // Not a difficulty: neither the player nor the factors change.
    app.SetDifficulty(3);
    app.SetDifficulty(-1);
    EXPECT_EQ(app.GetCurrentProfile()->difficulty, 2);
    EXPECT_EQ(gSpeedFactor, 1.3f);
}

TEST_F(ProfilesInTheGame, RestartingAPlayerKeepsTheNameAndTheOneTimeMarks)
{
    GameApp& app = driver.Start();
    app.CreateProfile(L"Ann");
    PlayerProfile& ann = *app.GetCurrentProfile();
    ann.completedLevels = 9;
    ann.score = 12345;
    ann.onceFlags[41] = true;
    ann.endlessPlayed = true;
    ann.AwardTrophy(3);
    ann.expertCount = 7;
    // The restart clears progress, score, trophies and the expert count, and puts the area back to
    // 0. It keeps the name, the once flags and endlessPlayed.
    app.RestartCurrentProfile();
    EXPECT_EQ(ann.name, L"Ann");
    EXPECT_EQ(ann.completedLevels, 0);
    EXPECT_EQ(ann.score, 0);
    EXPECT_FALSE(ann.HasTrophy(3));
    EXPECT_EQ(ann.expertCount, 0);
    EXPECT_TRUE(ann.onceFlags[41]);
    EXPECT_TRUE(ann.endlessPlayed);
    EXPECT_EQ(app.GetCurrentArea(), 0);
}

TEST(ParkAreas, LevelsBelongToSixAreasOfAlternatingGames)
{
    struct Case {
        int level;
        int area;
        int game;
        bool last;
    };
    // The areas start at levels 0, 8, 17, 31, 45 and 58, and the game repeats every three areas.
    // Level 74 lies past level 73, the last one, but still counts as area 5 without being its last
    // level.
    const Case cases[] = {
        {0, 0, 0, false},  {7, 0, 0, true},   {8, 1, 1, false},  {16, 1, 1, true},  {17, 2, 2, false},
        {30, 2, 2, true},  {31, 3, 0, false}, {44, 3, 0, true},  {45, 4, 1, false}, {57, 4, 1, true},
        {58, 5, 2, false}, {72, 5, 2, false}, {73, 5, 2, true},  {74, 5, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameApp::GetAreaOfLevel(c.level), c.area) << c.level;
        EXPECT_EQ(GameApp::GetGameOfLevel(c.level), c.game) << c.level;
        EXPECT_EQ(GameApp::IsLastLevelOfArea(c.level), c.last) << c.level;
    }
}

// Checks what one save brings back: the current index, the whole profile, a level top score, the
// cake mini top, a hiscore name and the default top score.
TEST_F(ProfilesInTheGame, WhatIsSavedComesBackOnTheNextStart)
{
    GameApp& app = driver.Start();
    app.CreateProfile(L"Ann");
    app.CreateProfile(L"Zo\u00eb");
    *app.GetProfile(1) = DistinctProfile(L"Zo\u00eb", 1);
    app.SelectProfile(1);
    app.levelTopScores[12] = 4321;
    app.cakeMiniTop = {25000, L"Zo\u00eb"};
    app.GetHiscoreEntry(9, 3)->name = L"Last";
    const PlayerProfile saved = *app.GetProfile(1);
    const int tableTop = app.GetHiscoreScore(0, 0);
    ASSERT_TRUE(app.SaveProfiles());
    EXPECT_FALSE(app.profileSaveFailureMarked);

    GameApp& again = driver.Restart();
    EXPECT_EQ(again.GetCurrentProfileIndex(), 1);
    ExpectSameProfile(*again.GetProfile(1), saved);
    EXPECT_EQ(again.GetProfile(0)->name, L"Ann");
    EXPECT_TRUE(again.GetProfile(2)->name.empty());
    // The factor 1.3 comes from the restored current player's difficulty being applied again at
    // start.
    EXPECT_EQ(gSpeedFactor, 1.3f);
    EXPECT_EQ(again.GetLevelTopScore(12), 4321);
    EXPECT_EQ(again.cakeMiniTop.score, 25000);
    EXPECT_EQ(again.cakeMiniTop.name, L"Zo\u00eb");
    EXPECT_EQ(again.GetHiscoreName(3, 9), L"Last");
    EXPECT_EQ(again.GetHiscoreScore(0, 0), tableTop);
    EXPECT_FALSE(again.profileSaveFailedBefore);
}

// The damages that once cost every player their progress: the intact players stay with all they had,
// the damaged bytes are kept aside once, the player is told once, and the mended file is saved.
TEST(ProfileFileInTheGame, ADamagedFileKeepsItsIntactPlayersAndIsKeptAsideOnce)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<unsigned char>&, const ProfileFileContents&);
        // intact is the number of leading slots that must come back exactly as they were written.
        // told is text the notice must contain.
        int intact;
        const wchar_t* told;
    };
    const Case cases[] = {
        {"cut 20 bytes into the fourth record", [](auto& b, const auto& f) { b.resize(RecordStart(f, 3) + 20); }, 3,
         L"Dan and the players after were lost."},
        {"current player 7", [](auto& b, auto&) { SetLongAt(b, 0, 7); }, 7, L"damaged"},
        {"a boolean byte holding 2", [](auto& b, const auto& f) { b.at(RecordFieldsStart(f, 2) + 137) = 2; }, 7,
         L"damaged"},
        {"five bytes appended", [](auto& b, auto&) { b.insert(b.end(), 5, 0xAB); }, 7, L"damaged"},
        {"lives far below zero", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 4) + 4, -100000); },
         4, L"Some progress of Eve was reset."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver driver;
        const ProfileFileContents file = SevenPlayerFile();
        std::vector<unsigned char> bytes = FileBytes(file);
        c.damage(bytes, file);
        PlaceProfileFile(driver, bytes);

        GameApp& app = driver.Start();
        for (int i = 0; i < c.intact; ++i)
            ExpectSameProfile(*app.GetProfile(i), file.profiles[static_cast<size_t>(i)]);
        // The damaged copy holds exactly the bytes the game found.
        EXPECT_EQ(Contents(Damaged(driver)), bytes);
        EXPECT_NE(app.ProfileNotice().find(c.told), std::wstring::npos) << WStringToString(app.ProfileNotice());

        // Told at the main menu, in the game's own box, once.
        ASSERT_TRUE(driver.RunToMainMenu());
        // The notice box appears within 600 updates of reaching the main menu; taking the notice
        // afterwards must give nothing.
        ASSERT_TRUE(driver.RunUntil([&] { return app.GetDialog(MainMenu::kProfileNoticeDialog) != nullptr; }, 600));
        auto* notice = dynamic_cast<StandardDialog*>(app.GetDialog(MainMenu::kProfileNoticeDialog));
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(notice->GetLines().find(L"A copy of the old file was kept."), std::wstring::npos);
        EXPECT_TRUE(app.TakeProfileNotice().empty());

        // The mended file is saved at the end; the next start finds nothing to mend or keep.
        driver.Stop();
        GameApp& again = driver.Start();
        EXPECT_TRUE(again.ProfileNotice().empty()) << WStringToString(again.ProfileNotice());
        for (int i = 0; i < c.intact; ++i)
            ExpectSameProfile(*again.GetProfile(i), file.profiles[static_cast<size_t>(i)]);
        EXPECT_FALSE(fs::exists(Damaged(driver, 2)));
        driver.Stop();
    }
}

// Joins the lines with newlines, so the messages can be compared with what the boxes showed
// however the text was split between boxes.
std::wstring Joined(const std::vector<std::wstring>& lines)
{
    std::wstring joined;
    for (const std::wstring& line : lines)
        joined += (joined.empty() ? L"" : L"\n") + line;
    return joined;
}

// What the player is told of the saved games names real players only, never bytes read as a name, and
// every box of it fits: its lines stay between the header and the OK button. What one box cannot hold
// is told in the next, each message whole and in its order.
TEST(ProfileFileInTheGame, TheNoticeNamesRealPlayersOnlyAndEachBoxFits)
{
    const std::wstring longNames[kProfileCount] = {
        L"Annabel Maximiliane Rosenthal", L"Bartholomew Fitzgerald Jr", L"Cleopatra Wilhelmina K",
        L"Dan", L"Evangeline Montgomery", L"Fitzwilliam Darcy of Derbyshire", L"Gus"};
    // Turns a function that produces bytes into a step that places those bytes as the profile
    // file.
    const auto placeBytes = [](std::vector<unsigned char> (*bytes)()) {
        return [bytes](const GameDriver& driver) { PlaceProfileFile(driver, bytes()); };
    };
    struct Case {
        const char* what;
        std::function<void(const GameDriver&)> place;
        std::vector<std::wstring> told;
        size_t boxes;
    };
    const Case cases[] = {
        {"a name length gone wrong", placeBytes([] {
             const ProfileFileContents file = SevenPlayerFile();
             std::vector<unsigned char> bytes = FileBytes(file);
             // Record 2's name length is raised by 40, so slots 2 to 6 can no longer be trusted:
             // "Up to 5 players were lost".
             bytes.at(RecordStart(file, 2) + 4) += 40;
             return bytes;
         }),
         {L"Your saved games were damaged.", L"Up to 5 players were lost.", L"Some hiscores were reset.",
          L"A copy of the old file was kept."},
         1},
        {"a file cut among its free slots", placeBytes([] {
             const ProfileFileContents file = DistinctFile();
             std::vector<unsigned char> bytes = FileBytes(file);
             // The file is cut inside record 4, one of the free slots, so no player is named. Only
             // the hiscores that followed are lost.
             bytes.resize(RecordStart(file, 4) + 20);
             return bytes;
         }),
         {L"Your saved games were damaged.", L"Some hiscores were reset.", L"A copy of the old file was kept."}, 1},
        {"a value out of range in a free slot", placeBytes([] {
             const ProfileFileContents file = DistinctFile();
             std::vector<unsigned char> bytes = FileBytes(file);
             SetLongAt(bytes, RecordFieldsStart(file, 4) + 4, -5);
             return bytes;
         }),
         {L"Your saved games were damaged.", L"A copy of the old file was kept."}, 1},
        {"long names, progress reset and players lost",
         [&longNames](const GameDriver& driver) {
             ProfileFileContents file = SevenPlayerFile();
             for (int i = 0; i < kProfileCount; ++i)
                 file.profiles[static_cast<size_t>(i)].name = longNames[i];
             std::vector<unsigned char> bytes = FileBytes(file);
             for (int i = 0; i < 4; ++i)
                 SetLongAt(bytes, RecordFieldsStart(file, i) + 4, -1);
             bytes.resize(RecordFieldsStart(file, 5) + 20);
             PlaceProfileFile(driver, bytes);
         },
         {L"Your saved games were damaged.",
          L"Some progress of Annabel Maximilia..., Bartholomew Fitzg..., Cleopatra Wilhelm... and others was reset.",
          L"Fitzwilliam Darcy... and the players after were lost.", L"Some hiscores were reset.",
          L"A copy of the old file was kept."},
         2},
        // The longest reasons a file cannot be read, one that keeps it and one that moves it aside.
        {"a link to a file that is gone",
         [](const GameDriver& driver) {
             // The profile file is a link to a file that does not exist. It is left in place, and
             // this run does not save.
             fs::create_directories(driver.AppDataFolder());
             fs::create_symlink(driver.AppDataFolder() / "gone.bin", ProfileFile(driver));
         },
         {L"Your saved games cannot be read:\nprofileskt.bin, the file it links to is missing.\n"
          L"They are left as they are, so this\ntime your progress is not saved."},
         1},
        {"a folder in its place", [](const GameDriver& driver) { fs::create_directories(ProfileFile(driver)); },
         {L"Your saved games could not be read:\nprofileskt.bin, it is a folder.\nIt was moved aside as\n"
          L"profileskt.bin.damaged."},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver driver;
        c.place(driver);
        GameApp& app = driver.Start();
        EXPECT_EQ(app.profileNoticeMessages, c.told);
        ASSERT_TRUE(driver.RunToMainMenu());
        std::vector<std::wstring> shown;
        const auto noticeBox = [&app] {
            return dynamic_cast<StandardDialog*>(app.GetDialog(MainMenu::kProfileNoticeDialog));
        };
        // The first box waits for the menu's opening; the menu opens each next box on the update after
        // one closes, so a box that is not there a few updates later is not coming.
        ASSERT_TRUE(driver.RunUntil([&] { return noticeBox() != nullptr; }, 600));
        // The loop runs while a box is showing, or while one appears within 5 updates of the last
        // closing.
        while (noticeBox() != nullptr || driver.RunUntil([&] { return noticeBox() != nullptr; }, 5)) {
            StandardDialog* box = nullptr;
            // The loop waits until the box is fully shown, so its lines and size are final.
            ASSERT_TRUE(driver.RunUntil(
                [&] {
                    box = noticeBox();
                    return box != nullptr && box->GetState() == GameDialog::STATE_SHOWN;
                },
                600));
            shown.push_back(box->GetLines());
            // An 8x8 scratch image only supplies a Graphics with the dialog font, so the box's
            // text can be measured.
            MemoryImage scratch;
            scratch.Create(8, 8);
            std::unique_ptr<Graphics> g(scratch.GetGraphics());
            g->SetFont(FONT_DIALOG);
            const Rect text = box->GetTextRect(g.get());
            EXPECT_GE(text.y, StandardDialog::kInset) << WStringToString(box->GetLines());
            // The bottom of the text must not reach the OK button's top, measured from the box's
            // own y.
            EXPECT_LE(text.y + text.height, box->GetFirstButton()->y - box->y) << WStringToString(box->GetLines());
            // Gone, or already followed by the next box (which may take its place in memory as well).
            driver.TypeText(L"\r");
            ASSERT_TRUE(driver.RunUntil(
                [&] {
                    const StandardDialog* next = noticeBox();
                    return next == nullptr || next->GetState() == GameDialog::STATE_APPEARING;
                },
                600));
        }
        EXPECT_EQ(shown.size(), c.boxes);
        EXPECT_EQ(Joined(shown), Joined(c.told));
        driver.Stop();
    }
}

// Sizes 0, 4 and 40 of the file leave nothing usable. The game starts fresh, and the damaged copy
// keeps exactly these bytes. The save at Stop writes the new player without touching that copy.
TEST(ProfileFileInTheGame, AFileWithNothingUsableIsKeptAsideAndTheGameStartsFresh)
{
    for (const size_t size : {size_t{0}, size_t{4}, size_t{40}}) {
        SCOPED_TRACE(size);
        GameDriver driver;
        std::vector<unsigned char> bytes = FileBytes(DistinctFile());
        bytes.resize(size);
        PlaceProfileFile(driver, bytes);
        GameApp& app = driver.Start();
        ExpectFreshDefaults(app);
        EXPECT_EQ(Contents(Damaged(driver)), bytes);
        EXPECT_NE(app.ProfileNotice().find(L"could not be read"), std::wstring::npos);
        app.CreateProfile(L"New");
        driver.Stop();
        EXPECT_EQ(Contents(Damaged(driver)), bytes);
        EXPECT_EQ(driver.Start().GetProfile(0)->name, L"New");
    }
}

// Larger than any profile file can be, it is not even read: it is moved aside whole, so that the next
// save does not replace it.
TEST_F(ProfilesInTheGame, AFileTooLargeToReadIsMovedAsideWhole)
{
    fs::create_directories(driver.AppDataFolder());
    std::ofstream(ProfileFile()) << "x";
    // The file is grown to one byte past the largest the platform will read, and it must then be
    // moved aside with its size kept.
    fs::resize_file(ProfileFile(), Platform::kWholeFileBytesMax + 1);
    GameApp& app = driver.Start();
    ExpectFreshDefaults(app);
    EXPECT_NE(app.ProfileNotice().find(L"could not be read"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(ProfileFile()));
    ASSERT_TRUE(fs::exists(Damaged()));
    EXPECT_EQ(fs::file_size(Damaged()), Platform::kWholeFileBytesMax + 1);
    fs::remove(Damaged());
}

// One value of a hiscore row out of range costs that value, not the row's score.
TEST_F(ProfilesInTheGame, AHiscoreRowWithADifficultyOutOfRangeKeepsItsScore)
{
    const ProfileFileContents file = DistinctFile();
    std::vector<unsigned char> bytes = FileBytes(file);
    // Table 0: row 0 ("H0", 12 bytes), then row 1 ("H1", 89000 at difficulty 1).
    SetLongAt(bytes, RecordStart(file, 7) + 12 + 8, 9);
    PlaceProfileFile(bytes);
    GameApp& app = driver.Start();
    const HiscoreEntry* entry = app.GetHiscoreEntry(1, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, L"H1");
    EXPECT_EQ(entry->score, 89000);
    EXPECT_EQ(entry->difficulty, 0);
    EXPECT_NE(app.ProfileNotice().find(L"Some hiscores were reset."), std::wstring::npos);
}

// What interrupted saves of earlier runs left goes at the start: beside the file and beside its
// damaged copies. The copies stay, and so does what may still be written by another copy of the game.
TEST_F(ProfilesInTheGame, StaleTemporaryFilesOfTheSavesAreRemovedAtTheStart)
{
    PlaceProfileFile(FileBytes(DistinctFile()));
    std::ofstream(Damaged(1)) << "an earlier damaged file";
    const fs::path folder = driver.AppDataFolder();
    // Stale files are names ending in ".vorn-partial-" followed by letters, placed after the
    // profile file or after a damaged copy. They are aged one hour.
    const std::vector<fs::path> stale = {folder / "profileskt.bin.vorn-partial-aB3xY9",
                                         folder / "profileskt.bin.damaged.vorn-partial-Qw12Er",
                                         folder / "profileskt.bin.damaged-2.vorn-partial-Zx98Cv"};
    // The user's own files, however old, whatever their names look like.
    const std::vector<fs::path> usersFiles = {folder / "profileskt.bin.backup", folder / "profileskt.bin.aB3xY9",
                                              folder / "profileskt.bin.damaged.backup"};
    for (const fs::path& path : stale) {
        std::ofstream(path) << "half a save";
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    for (const fs::path& path : usersFiles) {
        std::ofstream(path) << "the user's";
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // A partial file written just now counts as still being written and is kept.
    const fs::path young = folder / "profileskt.bin.damaged.vorn-partial-Yo8ng1";
    std::ofstream(young) << "being written";

    driver.Start();
    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : usersFiles)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(Damaged(1)));
    EXPECT_TRUE(fs::exists(ProfileFile()));
}

TEST_F(ProfilesInTheGame, ASecondDamagedFileDoesNotReplaceTheFirst)
{
    // Neither byte set is a readable profile file, so each start moves its file aside. The second
    // start must take the next free copy name.
    const std::vector<unsigned char> first = {1, 2, 3};
    const std::vector<unsigned char> second = {4, 5, 6, 7};
    PlaceProfileFile(first);
    driver.Start();
    driver.Stop();
    PlaceProfileFile(second);
    driver.Start();
    EXPECT_EQ(Contents(Damaged(1)), first);
    EXPECT_EQ(Contents(Damaged(2)), second);
}

TEST_F(ProfilesInTheGame, ARecordThatWouldNotReadBackIsNotSavedAndTheNextStartIsTold)
{
    GameApp& app = driver.Start();
    app.CreateProfile(L"Ann");
    ASSERT_TRUE(app.SaveProfiles());
    const std::vector<unsigned char> good = Contents(ProfileFile());

    // Lives of -1 would not read back, so the save is refused: the file keeps the last good bytes,
    // and the failure is marked.
    app.GetProfile(0)->lives = -1;
    EXPECT_FALSE(app.SaveProfiles());
    EXPECT_TRUE(app.profileSaveFailureMarked);
    EXPECT_EQ(Contents(ProfileFile()), good);

    // The shutdown save fails the same way; the next start reads the last good file and knows.
    GameApp& second = driver.Restart();
    EXPECT_TRUE(second.profileSaveFailedBefore);
    EXPECT_EQ(second.TakeProfileNotice(), L"Your progress could not be saved.\nThe last saved game is kept.");
    EXPECT_EQ(second.GetProfile(0)->name, L"Ann");
    EXPECT_EQ(second.GetProfile(0)->lives, 3);

    // A successful save clears the mark, so the start after it is no longer told.
    ASSERT_TRUE(second.SaveProfiles());
    EXPECT_FALSE(second.profileSaveFailureMarked);
    GameApp& third = driver.Restart();
    EXPECT_FALSE(third.profileSaveFailedBefore);
}

TEST_F(ProfilesInTheGame, AFileThatCannotBeWrittenLeavesNothingHalfWritten)
{
    GameApp& app = driver.Start();
    app.CreateProfile(L"Ann");
    // A folder at the profile file's path, with an entry inside it, makes every save fail.
    fs::create_directories(ProfileFile() / "in-the-way");
    EXPECT_FALSE(app.SaveProfiles());
    EXPECT_TRUE(app.profileSaveFailureMarked);
    // Told at the next main menu of this run already, and only once.
    EXPECT_EQ(app.TakeProfileNotice(), L"Your progress could not be saved.\nThe last saved game is kept.");
    // A second failure in the same run adds no second notice.
    EXPECT_FALSE(app.SaveProfiles());
    EXPECT_TRUE(app.TakeProfileNotice().empty());
    // Apart from the program's own debug log.
    for (const fs::directory_entry& entry : fs::directory_iterator(driver.AppDataFolder())) {
        if (entry.path().filename() != DEBUG_LOG_NAME) {
            EXPECT_EQ(entry.path().filename(), "profileskt.bin") << "left behind: " << entry.path();
        }
    }
    // The shutdown save fails as well; then the way is cleared.
    driver.Stop();
    // Removing the folder lets the next start run normally; it still reports the failure of the
    // earlier run.
    fs::remove_all(ProfileFile());

    GameApp& again = driver.Start();
    EXPECT_TRUE(again.profileSaveFailedBefore);
}

} // namespace
} // namespace Vorn
