/*
 * Drives GameApp through GameDriver and checks what it does with music, level starts, the balloon
 * board, window focus, saved settings and mini-game top scores. WithMusicLog installs a
 * MusicLogAudio before the game initialises. Every MusicLog that seam creates appends to the one
 * vector the test holds, so a test reads the game's song loads and unloads from it in order. The
 * other tests set a player's progress or the window's focus and then read the app's fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "driver/GameDriver.h"
#include "engine/app/MixerAudio.h"
#include "game/app/MainMenu.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TrophyTent.h"
#include "game/balloon/BalloonBoard.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn::Testing {
namespace {

// Music that only notes what it is asked to load and unload, slot by slot.
class MusicLog : public MusicInterface {
public:
    // The log is shared between the test, the seam and each MusicLog it makes, so the test can
    // still read it after the game has made and dropped music objects.
    explicit MusicLog(std::shared_ptr<std::vector<std::string>> log) : mLog(std::move(log)) {}
    bool LoadSong(int slot, const std::string& file) override
    {
        Note("load " + std::to_string(slot) + " " + file);
        return true;
    }
    void UnloadSong(int slot) override { Note("unload " + std::to_string(slot)); }

private:
    void Note(const std::string& line)
    {
        // The loading thread loads songs too.
        static std::mutex lock;
        std::lock_guard guard(lock);
        mLog->push_back(line);
    }
    std::shared_ptr<std::vector<std::string>> mLog;
};

class MusicLogAudio : public MixerAudioSeam {
public:
    explicit MusicLogAudio(std::shared_ptr<std::vector<std::string>> log) : mLog(std::move(log)) {}
    // The window and the two flags are ignored; each call returns a fresh MusicLog over the same
    // log.
    std::unique_ptr<MusicInterface> CreateMusicInterface(Platform::Window*, bool, bool) override
    {
        return std::make_unique<MusicLog>(mLog);
    }

private:
    std::shared_ptr<std::vector<std::string>> mLog;
};

GameDriverOptions WithMusicLog(const std::shared_ptr<std::vector<std::string>>& log)
{
    GameDriverOptions options;
    // The lambda copies the shared pointer, so the log outlives this function; installing the seam
    // before init makes songs loaded during start-up show up in the log.
    options.beforeInit = [log](GameApp& app) { app.SetAudioSeam(std::make_unique<MusicLogAudio>(log)); };
    return options;
}

TEST(GameAppTest, LoadingLoadsTheMenuMiniGameAndCurrentPlayersSongs)
{
    auto log = std::make_shared<std::vector<std::string>>();
    GameDriver driver(WithMusicLog(log));
    driver.Start();
    ASSERT_TRUE(driver.RunToMainMenu());
    // Slot 1 (the in-game song for the current player) is loaded before the menu song in slot 0
    // and the mini-game song in slot 2.
    EXPECT_EQ(*log, (std::vector<std::string>{"load 1 data/music/ingame3.ogg", "load 0 data/music/menu.ogg",
                                              "load 2 data/music/minigame.ogg"}));
}

// A choice already loaded is not loaded again; another one replaces it in slot 1.
TEST(GameAppTest, InGameSongIsLoadedOncePerChoice)
{
    struct Case {
        std::vector<int> choices;
        std::vector<std::string> music;
    };
    // Trace of {0, 1, 0}: choice 0 loads ingame3 into slot 1, choice 1 unloads it and loads
    // ingame1, and choice 0 unloads that and loads ingame3 again. In {2, 7} both choices give
    // ingame2, yet a different choice number still unloads and reloads it.
    const std::vector<Case> cases = {
        {{0, 0}, {"load 1 data/music/ingame3.ogg"}},
        {{1, 1, 1}, {"load 1 data/music/ingame1.ogg"}},
        {{0, 1, 0},
         {"load 1 data/music/ingame3.ogg", "unload 1", "load 1 data/music/ingame1.ogg", "unload 1",
          "load 1 data/music/ingame3.ogg"}},
        {{2, 7}, {"load 1 data/music/ingame2.ogg", "unload 1", "load 1 data/music/ingame2.ogg"}},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<std::vector<std::string>>();
        GameDriver driver(WithMusicLog(log));
        GameApp& app = driver.Start();
        for (const int choice : c.choices)
            app.LoadGameMusic(choice);
        EXPECT_EQ(*log, c.music) << "choices from " << c.choices.front() << ", " << c.choices.size() << " in all";
        // loadedSong keeps the last choice number, so it is 7 in the last case, not the file it
        // maps to.
        EXPECT_EQ(app.loadedSong, c.choices.back());
    }
}

// Level -1 is the player's next level; a level already won is a replay.
TEST(GameAppTest, LevelStartFollowsTheCurrentPlayersProgress)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    ASSERT_NE(driver.Profile(), nullptr);
    // With 8 levels completed, level 8 is the next level and 0 to 7 are replays.
    driver.Profile()->completedLevels = 8;
    struct Case {
        int asked;
        int level;
        int game;
        bool replay;
    };
    // The expected rows: -1 and 8 start level 8 as game 1, not a replay; 3 and 7 are replays with
    // game 0; 30 gives game 2; 31 gives game 0 and is not a replay.
    for (const Case c : {Case{-1, 8, 1, false}, Case{3, 3, 0, true}, Case{7, 7, 0, true}, Case{8, 8, 1, false},
                         Case{30, 30, 2, false}, Case{31, 31, 0, false}}) {
        const GameApp::LevelStart start = app.ChooseLevelStart(c.asked);
        EXPECT_EQ(start.level, c.level) << c.asked;
        EXPECT_EQ(start.game, c.game) << c.asked;
        EXPECT_EQ(start.replay, c.replay) << c.asked;
    }
}

// A level start opens the level's board in front, as the next level or as a replay; losing the
// focus pauses it and getting it back resumes it.
TEST(GameAppTest, StartLevelOpensTheBalloonBoard)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    ASSERT_TRUE(driver.RunToMainMenu());
    ASSERT_NE(driver.Profile(), nullptr);
    driver.Profile()->completedLevels = 3;
    struct Case {
        int asked;
        int level;
        bool replay;
    };
    for (const Case c : {Case{-1, 3, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(c.asked);
        app.StartLevel(c.asked);
        BalloonBoard* const board = app.balloonBoard;
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->level, c.level);
        EXPECT_EQ(board->replay, c.replay);
        EXPECT_EQ(driver.FocusWidget(), board);
        EXPECT_EQ(driver.CurrentScreen(), board);

        // Each Deactivate raises the board's pause count by one and Activate lowers it again, so
        // the count is compared with the value taken before.
        const int before = board->pause.count;
        driver.Deactivate();
        EXPECT_EQ(board->pause.count, before + 1);
        driver.Activate();
        EXPECT_EQ(board->pause.count, before);

        // Removing the board from the widget manager before deleting it, and checking that the
        // deletion cleared app.balloonBoard, gives the next case no leftover board.
        app.widgetManager->RemoveWidget(board);
        delete board;
        EXPECT_EQ(app.balloonBoard, nullptr);
    }
}

// Losing the window's focus pauses every screen there is, once whatever the number of messages;
// getting it back resumes them.
TEST(GameAppTest, FocusPausesAndResumesTheScreens)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    ASSERT_TRUE(driver.RunToMainMenu());
    ASSERT_NE(app.mainMenu, nullptr);
    const int menuBefore = app.mainMenu->GetBlockCount();
    driver.Deactivate();
    driver.Deactivate();
    // Two Deactivate calls in a row still add only one block to the menu.
    EXPECT_EQ(app.mainMenu->GetBlockCount(), menuBefore + 1);
    driver.Advance(5);
    driver.Activate();
    EXPECT_EQ(app.mainMenu->GetBlockCount(), menuBefore);

    // A second screen in its slot is paused and resumed with the menu.
    app.trophyTent = new TrophyTent(&app, 0);
    const int tentBefore = app.trophyTent->GetPauseCount();
    driver.Deactivate();
    EXPECT_EQ(app.trophyTent->GetPauseCount(), tentBefore + 1);
    EXPECT_EQ(app.mainMenu->GetBlockCount(), menuBefore + 1);
    driver.Activate();
    EXPECT_EQ(app.trophyTent->GetPauseCount(), tentBefore);
    EXPECT_EQ(app.mainMenu->GetBlockCount(), menuBefore);
}

// The program's defaults hold on a first start; what the player changed comes back on the next.
TEST(GameAppTest, RestartKeepsPlayersAndSettings)
{
    GameDriverOptions options;
    options.windowed = false;
    GameDriver driver(options);
    GameApp& first = driver.Start();
    // The driver was told windowed = false, so the first start is full screen; SetWindowed(true)
    // below is then the player's own change, which the restart must bring back.
    EXPECT_FALSE(first.mWindowed);
    EXPECT_EQ(first.productVersion, "1.01");
    EXPECT_DOUBLE_EQ(first.GetMusicVolume(), 0.5);
    EXPECT_DOUBLE_EQ(first.GetSfxVolume(), 0.8);
    const int slot = first.CreateProfile(L"Ann");
    ASSERT_GE(slot, 0);
    first.SelectProfile(slot);
    first.SetMusicVolume(0.25);
    first.SetWindowed(true);

    GameApp& second = driver.Restart();
    ASSERT_NE(driver.Profile(), nullptr);
    EXPECT_EQ(driver.Profile()->name, L"Ann");
    EXPECT_DOUBLE_EQ(second.GetMusicVolume(), 0.25);
    EXPECT_TRUE(second.mWindowed);
}

TEST(GameAppTest, MiniGameTopScoresStartNearTheirBases)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    struct Case {
        const MiniGameTopScore& top;
        int base;
    };
    // Trace for the balloon score: it must fall between 12000 and 12499 and be a multiple of 10,
    // so 12490 passes and 12495 does not.
    for (const Case c : {Case{app.cakeMiniTop, 24000}, Case{app.balloonMiniTop, 12000}, Case{app.circusMiniTop, 3000}}) {
        EXPECT_GE(c.top.score, c.base);
        EXPECT_LT(c.top.score, c.base + 500);
        EXPECT_EQ(c.top.score % 10, 0);
        EXPECT_EQ(c.top.name, L"Kestal");
    }
}

}  // namespace
}  // namespace Vorn::Testing
