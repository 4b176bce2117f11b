/*
 * Tests for the high-score screen, driven through the test driver: each fixture test opens a
 * TopBlatzer in place of the menu with a game mode, score and difficulty. The constructor files a
 * qualifying score into the mode's table right away. The tests then press keys, click buttons and
 * wait for the opening wipe and the name or clear dialogs, checking the App's hiscore tables, the
 * blinking new row, the pause count and where the screen leads on leaving. ShowFreshMenu separates
 * the table-driven cases. Two plain tests cover the difficulty texts and the names a row can keep
 * through the profile file.
 */
#include <string>

#include "ScreensTestSupport.h"
#include "engine/util/Buffer.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/EditWidget.h"
#include "game/app/Hiscore.h"
#include "game/app/Map.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TopBlatzer.h"

namespace Vorn::Testing {
namespace {

// Above every default entry of every table.
constexpr int kRecordScore = 10000000;
// Below every default entry of every table.
constexpr int kPoorScore = 0;

// Fixture whose helpers all reach the screen through App().topBlatzer, so every call acts on the
// screen the last Open made.
class TopBlatzerTest : public ScreenTest {
protected:
    TopBlatzer* Open(int mode, int score, int difficulty)
    {
        // The lambda stores the new screen in App().topBlatzer, which Screen() reads back; the
        // hiscore entry is already in the table when Open returns, before any tick runs.
        return ReplaceMenuWith([&] { return App().topBlatzer = new TopBlatzer(&App(), mode, score, difficulty); });
    }

    TopBlatzer* OpenSettled(int mode, int score, int difficulty)
    {
        TopBlatzer* screen = Open(mode, score, difficulty);
        // EXPECT rather than ASSERT, so a wipe that never settles is reported and the screen is
        // still returned to the caller.
        EXPECT_TRUE(WaitForIdleWipe());
        return screen;
    }

    TopBlatzer* Screen() { return App().topBlatzer; }

    // Takes the table first and the rank second, the reverse of the order GetHiscoreEntry takes
    // them in.
    HiscoreEntry& Entry(int table, int rank) { return *App().GetHiscoreEntry(rank, table); }

    bool IsDisabled(int buttonId) { return Screen()->GetButton(buttonId)->disabled; }

    void ExpectBrowsingButtonsDisabled(bool disabled)
    {
        // The four buttons that move around or leave the tables; the main-menu button of the
        // kFromMainMenu layout is not part of this set.
        for (const int id : {TopBlatzer::kClearButton, TopBlatzer::kLeftButton, TopBlatzer::kRightButton,
                             TopBlatzer::kContinueButton})
            EXPECT_EQ(IsDisabled(id), disabled) << "button " << id;
    }

    // Opens the screen after an endless balloon game with a record and answers the name dialog with
    // the field holding `typed`.
    void EnterRecordAs(const std::wstring& typed, const wchar_t* answer)
    {
        // Difficulty 2 in the endless balloon mode files the record as row 0 of table 1, which the
        // callers then read through Entry(1, 0).
        OpenSettled(TopBlatzer::kBalloonEndless, kRecordScore, 2);
        auto* dialog = dynamic_cast<StandardInputDialog*>(WaitForShownDialog(TopBlatzer::kNameDialog));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetInputText(), kPlayerName);
        // The dialog opens with kPlayerName already in the field, so one backspace per character
        // empties it before the new text goes in.
        for (size_t i = 0; i < std::wstring(kPlayerName).size(); ++i)
            driver.PressKey(kBackspaceKey);
        driver.TypeText(typed);
        ASSERT_EQ(dialog->GetInputText(), typed);
        // The answer comes after the name: Enter accepts the field and Escape cancels the dialog.
        driver.TypeText(answer);
        ASSERT_TRUE(WaitForDialogGone(TopBlatzer::kNameDialog));
    }

    void ClickButton(int id)
    {
        ButtonWidget* button = Screen()->GetButton(id);
        ASSERT_NE(button, nullptr);
        ClickWidget(*button);
    }

    // Clicks "Clear" and answers the question with Enter (yes) or Escape (no).
    void ClearShownTable(const wchar_t* answer)
    {
        ClickButton(TopBlatzer::kClearButton);
        auto* question = dynamic_cast<StandardDialog*>(WaitForShownDialog(TopBlatzer::kClearDialog));
        ASSERT_NE(question, nullptr);
        // The question's text depends on the table shown at the moment of the click, so paging
        // before this call changes the expected lines.
        EXPECT_EQ(question->GetLines(), TopBlatzer::ClearQuestion(Screen()->GetTable()));
        // The open question pauses the screen once, and answering it brings the count back to
        // zero.
        EXPECT_EQ(Screen()->GetPauseCount(), 1);
        driver.TypeText(answer);
        ASSERT_TRUE(WaitForDialogGone(TopBlatzer::kClearDialog));
        EXPECT_EQ(Screen()->GetPauseCount(), 0);
    }

    bool TableHoldsPlayer(int table)
    {
        for (int rank = 0; rank < kHiscoreRanks; ++rank) {
            if (Entry(table, rank).name == kPlayerName)
                return true;
        }
        return false;
    }
};

TEST_F(TopBlatzerTest, RecordGetsABlinkingRowThenTheNameDialogWhileBrowsingWaits)
{
    TopBlatzer* screen = Open(TopBlatzer::kBalloonEndless, kRecordScore, 2);
    // A balloon-endless game shows table 1, and a score above every default entry lands on row 0.
    EXPECT_EQ(screen->GetTable(), 1);
    EXPECT_EQ(screen->GetNewRow(), 0);
    EXPECT_EQ(Entry(1, 0).name, kPlayerName);
    EXPECT_EQ(Entry(1, 0).score, kRecordScore);
    EXPECT_EQ(Entry(1, 0).difficulty, 2);
    EXPECT_TRUE(screen->IsRowHighlighted(0));
    ExpectBrowsingButtonsDisabled(true);

    const int blinkBefore = screen->GetBlink();
    // Five ticks are enough for the blink value to change at least once.
    driver.Advance(5);
    EXPECT_NE(screen->GetBlink(), blinkBefore);

    // The keys stand for the disabled Continue and leave nothing while the name is still to come.
    ASSERT_TRUE(WaitForIdleWipe());
    // With the browsing buttons disabled, Escape starts no exit until the name has been asked for.
    driver.TypeText(kEscapeChar);
    driver.Advance(2);
    EXPECT_FALSE(screen->IsLeaving());
    EXPECT_TRUE(WipeIdle());

    ASSERT_NE(WaitForShownDialog(TopBlatzer::kNameDialog), nullptr);
    EXPECT_EQ(screen->GetPauseCount(), 1);
    // The dialog appears only once the name countdown has reached zero, and it holds the screen
    // paused while it is open.
    EXPECT_EQ(screen->GetNameCountdown(), 0);
    ExpectBrowsingButtonsDisabled(true);
}

TEST_F(TopBlatzerTest, NameDialogAnswerDecidesTheRowsName)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* answer;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"Ada", kEnterChar, L"Ada"},
        {L"", kEnterChar, kPlayerName},    // an empty field keeps the player's name
        {L"Ada", kEscapeChar, kPlayerName},  // Cancel keeps it too
    };
    for (const Case& c : cases) {
        // The pointer difference gives the case's index in the array, so a failure names the case
        // that broke.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EnterRecordAs(c.typed, c.answer);
        EXPECT_EQ(Entry(1, 0).name, c.expected);
        EXPECT_EQ(Screen()->GetPauseCount(), 0);
        ExpectBrowsingButtonsDisabled(false);
        // The row goes on blinking after the name is in.
        EXPECT_TRUE(Screen()->IsRowHighlighted(0));

        // Returns to a fresh menu, so the next case opens a new screen and sees its own name
        // dialog.
        ShowFreshMenu();
    }
}

TEST_F(TopBlatzerTest, ScoreBelowTheTableEntersNothingAndAsksNothing)
{
    TopBlatzer* screen = OpenSettled(TopBlatzer::kCakeEndless, kPoorScore, 1);
    // Cake-endless games use table 2; a new row of -1 means the score went into no table.
    EXPECT_EQ(screen->GetTable(), 2);
    EXPECT_EQ(screen->GetNewRow(), -1);
    EXPECT_FALSE(TableHoldsPlayer(2));
    ExpectBrowsingButtonsDisabled(false);
    // Running past the name delay shows that no dialog is merely late.
    driver.Advance(TopBlatzer::kNameDelayTicks + 100);
    EXPECT_EQ(App().GetDialog(TopBlatzer::kNameDialog), nullptr);
    EXPECT_EQ(screen->GetPauseCount(), 0);
}

TEST_F(TopBlatzerTest, QuestCompleteEntersTheQuestTableAndHighlightsOnlyThere)
{
    TopBlatzer* screen = Open(TopBlatzer::kQuestComplete, kRecordScore, 0);
    EXPECT_EQ(screen->GetTable(), 0);
    // GetTable is the table on view and EntryTable the one that took the score; they differ once
    // the player pages away.
    EXPECT_EQ(screen->EntryTable(), 0);
    EXPECT_EQ(screen->GetNewRow(), 0);
    EXPECT_EQ(Entry(0, 0).name, kPlayerName);
    EXPECT_FALSE(TableHoldsPlayer(1));

    ASSERT_NE(WaitForShownDialog(TopBlatzer::kNameDialog), nullptr);
    driver.TypeText(kEnterChar);
    ASSERT_TRUE(WaitForDialogGone(TopBlatzer::kNameDialog));

    // Paging away shows the row plain, paging back shows it blinking; the arrows wrap round.
    ClickButton(TopBlatzer::kLeftButton);
    // Paging left from table 0 wraps round to table 3, and paging right from there comes back to
    // 0.
    EXPECT_EQ(screen->GetTable(), 3);
    EXPECT_FALSE(screen->IsRowHighlighted(0));
    ClickButton(TopBlatzer::kRightButton);
    EXPECT_EQ(screen->GetTable(), 0);
    EXPECT_TRUE(screen->IsRowHighlighted(0));
}

TEST_F(TopBlatzerTest, ClearResetsTheShownTableOnlyWhenConfirmed)
{
    struct Case {
        bool pageRightFirst;
        const wchar_t* answer;
        bool questTableKeepsPlayer;
        bool balloonTableKeepsPlayer;
    };
    // The first case clears the quest table (0), which the main-menu opening shows; the second
    // cancels; the third pages right and clears the balloon table (1).
    const Case cases[] = {
        {false, kEnterChar, false, true},
        {false, kEscapeChar, true, true},
        {true, kEnterChar, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageRightFirst << ", answer " << static_cast<int>(c.answer[0]));
        // Each case inserts fresh records, because the case before it may have cleared one; rank 0
        // shows each score topped its table.
        ASSERT_EQ(App().InsertHiscore(0, kRecordScore), 0);
        ASSERT_EQ(App().InsertHiscore(1, kRecordScore), 0);
        // Opened from the main menu, the screen has a main-menu button in place of Continue.
        OpenSettled(TopBlatzer::kFromMainMenu, 0, 0);
        EXPECT_EQ(Screen()->GetButton(TopBlatzer::kContinueButton), nullptr);
        ASSERT_NE(Screen()->GetButton(TopBlatzer::kMainMenuButton), nullptr);
        if (c.pageRightFirst)
            ClickButton(TopBlatzer::kRightButton);

        ClearShownTable(c.answer);
        EXPECT_EQ(TableHoldsPlayer(0), c.questTableKeepsPlayer);
        EXPECT_EQ(TableHoldsPlayer(1), c.balloonTableKeepsPlayer);
        // Every table, cleared or not, must stay in strictly falling score order from rank 0 down.
        for (int table = 0; table < kHiscoreTables; ++table) {
            for (int rank = 1; rank < kHiscoreRanks; ++rank)
                EXPECT_GT(Entry(table, rank - 1).score, Entry(table, rank).score) << table << "/" << rank;
        }

        ShowFreshMenu();
    }
}

TEST_F(TopBlatzerTest, ClearingStopsTheBlinkOnlyForTheTableThatHeldTheNewRow)
{
    struct Case {
        bool pageRightFirst;
        int newRowAfter;
    };
    // Clearing table 1, which holds the new row, drops the row to -1; paging right and clearing
    // table 2 leaves row 0 of table 1 blinking.
    for (const Case c : {Case{false, -1}, Case{true, 0}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageRightFirst);
        EnterRecordAs(L"Ada", kEnterChar);
        if (c.pageRightFirst)
            ClickButton(TopBlatzer::kRightButton);
        ClearShownTable(kEnterChar);
        EXPECT_EQ(Screen()->GetNewRow(), c.newRowAfter);
        if (c.pageRightFirst) {
            ClickButton(TopBlatzer::kLeftButton);
            EXPECT_TRUE(Screen()->IsRowHighlighted(0));
        }
        // Only the new row blinks, so row 1 never shows highlighted.
        EXPECT_FALSE(Screen()->IsRowHighlighted(1));

        ShowFreshMenu();
    }
}

TEST_F(TopBlatzerTest, LeavingGoesWhereTheOpenerSays)
{
    struct Case {
        int mode;
        bool toMainMenu;
        int mapMode;
    };
    // A quest that is over and the endless modes return to the map in the listed map mode; the
    // main-menu and quest-complete openings return to the main menu.
    const Case cases[] = {
        {TopBlatzer::kQuestOver, false, Map::kVisit},       {TopBlatzer::kBalloonEndless, false, Map::kEndless},
        {TopBlatzer::kCircusEndless, false, Map::kEndless}, {TopBlatzer::kFromMainMenu, true, 0},
        {TopBlatzer::kQuestComplete, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // A poor score keeps the name dialog from opening while the leaving keys are tried.
        TopBlatzer* screen = Open(c.mode, kPoorScore, 1);
        // Keys do nothing while the opening wipe runs.
        driver.TypeText(kEscapeChar);
        driver.Advance(1);
        EXPECT_FALSE(screen->IsLeaving());
        ASSERT_TRUE(WaitForIdleWipe());

        driver.TypeText(kEnterChar);
        // A single Enter after the wipe starts the exit at once, with no extra tick needed.
        ASSERT_TRUE(screen->IsLeaving());
        // A question opened now would outlive the screen it answers to.
        ClickButton(TopBlatzer::kClearButton);
        EXPECT_EQ(App().GetDialog(TopBlatzer::kClearDialog), nullptr);
        // Waits up to 400 ticks for the closing wipe to finish and the screen to be removed.
        ASSERT_TRUE(driver.RunUntil([&] { return App().topBlatzer == nullptr; }, 400));
        if (c.toMainMenu) {
            ASSERT_NE(App().mainMenu, nullptr);
            EXPECT_EQ(driver.CurrentScreen(), App().mainMenu);
        } else {
            ASSERT_NE(App().map, nullptr);
            EXPECT_EQ(driver.CurrentScreen(), App().map);
            EXPECT_EQ(App().map->mode, c.mapMode);
        }
        ShowFreshMenu();
    }
}

TEST(TopBlatzerTexts, DifficultyNamesWithAnythingElseAsTheHardest)
{
    // Only 0 and 1 have names of their own; 2, 3 and -1 all get the hardest difficulty's text.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"Zorezari Zoravo"}, {1, L"Zavor Ezoreza"}, {2, L"Zingaroo"}, {3, L"Zingaroo"}, {-1, L"Zingaroo"}};
    for (const auto& [difficulty, text] : cases)
        EXPECT_EQ(TopBlatzer::DifficultyText(difficulty), text) << difficulty;
}

// A typed name must come back from the profile file as it was kept: a character that one byte cannot
// hold would otherwise make the whole name vanish on saving.
TEST(TopBlatzerTexts, KeptNameSurvivesTheProfileFile)
{
    struct Case {
        std::wstring typed;
        std::wstring kept;
    };
    // A name that is already storable stays as typed; unstorable characters are dropped; 300
    // characters are cut to kMaxStoredNameLength; a name made only of unstorable characters
    // becomes empty.
    const Case cases[] = {
        {L"Ada", L"Ada"},
        {L"Zo\u00eb", L"Zo\u00eb"},
        {L"A\u20acB", L"AB"},
        {std::wstring(300, L'x'), std::wstring(kMaxStoredNameLength, L'x')},
        {L"\u20ac\u20ac", L""},
    };
    for (const Case& c : cases) {
        // The name is made storable first, and only that kept form is written and read back.
        const std::wstring kept = TopBlatzer::StorableName(c.typed);
        EXPECT_EQ(kept, c.kept);

        Buffer buffer;
        WriteHiscoreEntry(buffer, HiscoreEntry{kept, 100, 1});
        // The reader works on the same buffer the writer just filled, so the round trip needs no
        // file.
        ProfileFieldReader reader(buffer);
        HiscoreEntry read;
        ASSERT_TRUE(ReadHiscoreEntry(reader, read));
        EXPECT_EQ(read.name, kept);
    }
}

}  // namespace
}  // namespace Vorn::Testing
