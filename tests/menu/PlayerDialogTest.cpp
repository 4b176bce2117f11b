/*
 * Drives the player dialog with real clicks and keys on the shared game, then checks the profiles
 * both in the app and in the saved file. PlayerDialogTest adds steps that build on one another:
 * open the dialog from the settled menu, press its buttons, create a player by typing, delete with
 * confirmation, close, and compare the file. Parameterized suites cover refused names and
 * sequences of deletions, where the current index must keep naming a player. Each test starts from
 * MenuTest's fresh menu with no players.
 */
#include "MenuTestSupport.h"
#include "game/app/PlayerDialog.h"
#include "game/app/StandardDialogs.h"
#include "engine/resources/Font.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::Testing {
namespace {

class PlayerDialogTest : public MenuTest {
protected:
    // gtest's ASSERT macros only work in void functions, so a failure is recorded with EXPECT and
    // null is returned; every caller asserts on the result.
    PlayerDialog* OpenPlayers()
    {
        WaitForMenuSettled();
        ClickMenuButton(MainMenu::kPlayerButton);
        PlayerDialog* dialog = WaitForShownDialog<PlayerDialog>(PlayerDialog::kDialogId);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    void Press(PlayerDialog* dialog, int buttonId)
    {
        ButtonWidget* button = dialog->GetButton(buttonId);
        ASSERT_NE(button, nullptr);
        ClickWidget(*button);
    }

    // Create, then the name typed into the input box and confirmed with Enter.
    void CreateByTyping(PlayerDialog* dialog, const std::wstring& name)
    {
        // Returns only after the input box is gone, so the caller's checks see the outcome of the
        // typed name.
        Press(dialog, PlayerDialog::kCreate);
        ASSERT_NE(WaitForShownDialog<StandardInputDialog>(PlayerDialog::kCreateDialogId), nullptr);
        driver.TypeText(name);
        driver.TypeText(kEnterChar);
        ASSERT_TRUE(WaitForDialogGone(PlayerDialog::kCreateDialogId));
        driver.Advance(2);
    }

    void DeleteSelected(PlayerDialog* dialog, const std::wstring& expectedName)
    {
        Press(dialog, PlayerDialog::kDelete);
        auto* question = WaitForShownDialog<StandardDialog>(PlayerDialog::kDeleteDialogId);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetTitle(), L"Delete Player");
        EXPECT_EQ(question->GetLines(), L"Do you really want to delete\nplayer " + expectedName + L"?");
        // The first button confirms; the deletion tests rely on the player being gone afterwards.
        ClickWidget(*question->GetFirstButton());
        ASSERT_TRUE(WaitForDialogGone(PlayerDialog::kDeleteDialogId));
        driver.Advance(2);
    }

    void Close(PlayerDialog* dialog, int buttonId)
    {
        Press(dialog, buttonId);
        ASSERT_TRUE(WaitForDialogGone(PlayerDialog::kDialogId));
        driver.Advance(2);
    }

    // The listed names fill slots from 0, and every later slot up to kProfileCount must be empty;
    // for {Ann, Cleo}, slots 0 and 1 are compared and slots 2 onward must be blank.
    void ExpectFile(int current, std::initializer_list<std::wstring> names)
    {
        const ProfileFileNames file = SaveAndReadProfileFile(driver);
        ASSERT_TRUE(file.read);
        EXPECT_EQ(file.current, current);
        int slot = 0;
        for (const std::wstring& name : names)
            EXPECT_EQ(file.names[slot++], name) << "slot " << slot - 1;
        for (; slot < kProfileCount; ++slot)
            EXPECT_EQ(file.names[slot], L"") << "slot " << slot;
    }

    // Players stay packed from slot 0, as the deletion cases show. So when slot 0 holds a name,
    // the current index must name a player; with no players it must be 0.
    void ExpectCurrentNamesAPlayer()
    {
        const int current = App().GetCurrentProfileIndex();
        ASSERT_GE(current, 0);
        ASSERT_LT(current, kProfileCount);
        if (!NameIn(0).empty())
            EXPECT_NE(NameIn(current), L"") << "current index " << current << " rests on an empty slot";
        else
            EXPECT_EQ(current, 0);
    }
};

TEST_F(PlayerDialogTest, CreateSelectAndDeleteReachTheProfileFile)
{
    AddPlayer(L"Ann");
    AddPlayer(L"Bob");
    App().SelectProfile(0);
    // Set to 2 so that its reset to 1 is visible: choosing a different player resets it, while
    // keeping the same player leaves it alone.
    App().smashManiaDifficulty = 2;

    PlayerDialog* dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), L"Players");
    EXPECT_EQ(dialog->GetSelected(), 0);
    CreateByTyping(dialog, L"Cleo");
    // The new player takes the first empty slot, 2, after Ann and Bob.
    EXPECT_EQ(NameIn(2), L"Cleo");
    EXPECT_EQ(dialog->GetSelected(), 2);
    EXPECT_TRUE(dialog->GetSlotBox(2)->checked);
    EXPECT_FALSE(dialog->GetSlotBox(0)->checked);
    // The new player is ticked but becomes current only when the dialog closes.
    EXPECT_EQ(App().GetCurrentProfileIndex(), 0);
    Close(dialog, PlayerDialog::kSelect);
    EXPECT_EQ(App().GetCurrentProfileIndex(), 2);
    EXPECT_EQ(App().smashManiaDifficulty, 1);
    EXPECT_EQ(Menu()->GetPlayerNameText(), L"Cleo");
    ExpectFile(2, {L"Ann", L"Bob", L"Cleo"});

    App().smashManiaDifficulty = 2;
    dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);
    ClickWidget(*dialog->GetSlotBox(1));
    EXPECT_EQ(dialog->GetSelected(), 1);
    EXPECT_TRUE(dialog->GetSlotBox(1)->checked);
    EXPECT_FALSE(dialog->GetSlotBox(2)->checked);
    Close(dialog, PlayerDialog::kSelect);
    EXPECT_EQ(App().GetCurrentProfileIndex(), 1);
    EXPECT_EQ(App().smashManiaDifficulty, 1);
    ExpectFile(1, {L"Ann", L"Bob", L"Cleo"});

    // Choosing the player who is current already keeps the endless-mode difficulty.
    App().smashManiaDifficulty = 2;
    dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);
    Close(dialog, PlayerDialog::kSelect);
    EXPECT_EQ(App().smashManiaDifficulty, 2);

    dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);
    // Bob in slot 1 is current here; deleting him moves Cleo up to slot 1, which leaves slot 2
    // empty and disabled.
    DeleteSelected(dialog, L"Bob");
    // The current player went: the one above is ticked and current at once.
    EXPECT_EQ(dialog->GetSelected(), 0);
    EXPECT_EQ(App().GetCurrentProfileIndex(), 0);
    EXPECT_FALSE(dialog->GetSlotBox(2)->checked);
    EXPECT_TRUE(dialog->GetSlotBox(2)->disabled);
    Close(dialog, PlayerDialog::kCancel);
    EXPECT_EQ(App().GetCurrentProfileIndex(), 0);
    ExpectFile(0, {L"Ann", L"Cleo"});
}

// Cancel restores the player who was current when the dialog opened, even after a create and a
// tick on another slot; the created player stays.
TEST_F(PlayerDialogTest, CancelReturnsToThePlayerCurrentAtOpening)
{
    AddPlayer(L"Ann");
    AddPlayer(L"Bob");
    App().SelectProfile(1);
    PlayerDialog* dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);
    CreateByTyping(dialog, L"Cleo");
    ClickWidget(*dialog->GetSlotBox(0));
    Close(dialog, PlayerDialog::kCancel);
    EXPECT_EQ(App().GetCurrentProfileIndex(), 1);
    EXPECT_EQ(NameIn(2), L"Cleo");
}

// One refused creation: players made beforehand, the text typed, whether a Sorry notice must
// appear and its expected lines.
struct RefusedName {
    const char* what;
    int playersBefore;
    std::wstring typed;
    bool notice;
    std::wstring noticeLines;
};

class PlayerNameRefusalTest : public PlayerDialogTest, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(PlayerNameRefusalTest, ChangesNothing)
{
    const RefusedName& c = GetParam();
    const std::wstring names[] = {L"Ann", L"Bob", L"Cid", L"Dee", L"Eve", L"Fay", L"Gus"};
    for (int i = 0; i < c.playersBefore; ++i)
        AddPlayer(names[i]);
    PlayerDialog* dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);

    // With every slot full, Create opens no input box, and the notice comes directly.
    if (c.playersBefore < kProfileCount) {
        CreateByTyping(dialog, c.typed);
    } else {
        Press(dialog, PlayerDialog::kCreate);
        EXPECT_EQ(App().GetDialog(PlayerDialog::kCreateDialogId), nullptr);
    }

    // The notice, when one is due, is opened as the input box reports.
    if (!c.notice) {
        EXPECT_EQ(App().GetDialog(PlayerDialog::kSorryDialogId), nullptr);
    } else {
        auto* notice = WaitForShownDialog<StandardDialog>(PlayerDialog::kSorryDialogId);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetTitle(), L"Sorry");
        EXPECT_EQ(notice->GetLines(), c.noticeLines);
        ClickWidget(*notice->GetFirstButton());
        ASSERT_TRUE(WaitForDialogGone(PlayerDialog::kSorryDialogId));
    }
    // Whatever was refused, every slot must still hold exactly the names added before.
    for (int i = 0; i < kProfileCount; ++i)
        EXPECT_EQ(NameIn(i), i < c.playersBefore ? names[i] : L"") << "slot " << i;
    // The player dialog is still there and answers.
    ASSERT_EQ(App().GetDialog(PlayerDialog::kDialogId), dialog);
    EXPECT_TRUE(dialog->IsDimOn());
    Close(dialog, PlayerDialog::kCancel);
}

// Empty and all-space names are refused silently; a name that matches an existing one once
// trimmed, or any creation when seven players exist, gets the notice.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayerNameRefusalTest,
    ::testing::Values(RefusedName{"empty", 1, L"", false, L""},
                      RefusedName{"only spaces", 1, L"   ", false, L""},
                      RefusedName{"taken", 2, L"Bob", true,
                                  L"There is already a player with this name!\nPlease choose another one."},
                      RefusedName{"taken apart from spaces around it", 2, L" Ann ", true,
                                  L"There is already a player with this name!\nPlease choose another one."},
                      RefusedName{"eighth player", 7, L"", true,
                                  L"You need to delete an old player before you can create a new one!"}));

// The game is started for its loaded dialog font, which the width check measures with.
TEST(PlayerNameTest, CleanedToWhatTheFileKeepsAndTheDialogShows)
{
    GameDriver& driver = SharedGame();
    (void)driver;
    // 400 characters are cut to the longest prefix that fits kFieldPixelLimit: the result fits,
    // and one more W would not.
    const std::wstring wide(400, L'W');
    const std::wstring cleanedWide = CleanPlayerName(wide);
    EXPECT_FALSE(cleanedWide.empty());
    EXPECT_LE(FONT_DIALOG->MeasureString(cleanedWide), StandardInputDialog::kFieldPixelLimit);
    EXPECT_GT(FONT_DIALOG->MeasureString(cleanedWide + L"W"), StandardInputDialog::kFieldPixelLimit);

    EXPECT_EQ(CleanPlayerName(L"  Ann  "), L"Ann");
    // Surrounding spaces are trimmed, and a non-Latin character or a tab inside the name is
    // removed.
    EXPECT_EQ(CleanPlayerName(L"An\x263An"), L"Ann");
    EXPECT_EQ(CleanPlayerName(L"A\tnn"), L"Ann");
}

// Each entry of deletions is the slot ticked before one deletion; currentAfter and currentName are
// checked after the last one.
struct DeletionCase {
    const char* what;
    int players;
    int currentAtOpening;
    std::vector<int> deletions;  // the slot ticked before each deletion
    int currentAfter;
    std::wstring currentName;
};

class PlayerDeletionTest : public PlayerDialogTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(PlayerDeletionTest, CurrentIndexStaysOnAPlayer)
{
    const DeletionCase& c = GetParam();
    const std::wstring names[] = {L"Ann", L"Bob", L"Cid", L"Dee", L"Eve", L"Fay", L"Gus"};
    for (int i = 0; i < c.players; ++i)
        AddPlayer(names[i]);
    App().SelectProfile(c.currentAtOpening);
    PlayerDialog* dialog = OpenPlayers();
    ASSERT_NE(dialog, nullptr);
    // The invariant is checked after every deletion, not only at the end.
    for (const int slot : c.deletions) {
        ClickWidget(*dialog->GetSlotBox(slot));
        ASSERT_EQ(dialog->GetSelected(), slot);
        DeleteSelected(dialog, NameIn(slot));
        ExpectCurrentNamesAPlayer();
    }
    EXPECT_EQ(App().GetCurrentProfileIndex(), c.currentAfter);
    EXPECT_EQ(NameIn(App().GetCurrentProfileIndex()), c.currentName);
    const ProfileFileNames file = SaveAndReadProfileFile(driver);
    ASSERT_TRUE(file.read);
    EXPECT_EQ(file.current, c.currentAfter);
}

// Traces: with 5 players and current Dee in slot 3, deleting Bob moves Dee up to 2, and the index
// follows. Deleting current Eve in slot 4 moves the index to Dee in 3. With current Cid in slot 2,
// deleting Cid makes Bob in 1 current, and deleting Bob then leaves Ann in 0. Deleting current Ann
// in slot 0 keeps index 0, now Bob. Deleting all three leaves index 0 with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Deletions, PlayerDeletionTest,
    ::testing::Values(
        DeletionCase{"a player above the current one", 5, 3, {1}, 2, L"Dee"},
        DeletionCase{"the current player, last in the list", 5, 4, {4}, 3, L"Dee"},
        DeletionCase{"the current player twice in a row", 5, 2, {2, 1}, 0, L"Ann"},
        DeletionCase{"the current player in slot 0", 3, 0, {0}, 0, L"Bob"},
        DeletionCase{"everybody, the current player last", 3, 2, {0, 0, 0}, 0, L""}));

// Escape while the dialog is still appearing changes nothing. A click on empty slot 4 leaves it
// unticked and the selection on 0. Once the dialog is shown, Escape closes it with result 0.
TEST_F(PlayerDialogTest, EmptySlotStaysUntickedAndKeysWaitForTheFlight)
{
    AddPlayer(L"Ann");
    WaitForMenuSettled();
    ClickMenuButton(MainMenu::kPlayerButton);
    auto* dialog = dynamic_cast<PlayerDialog*>(App().GetDialog(PlayerDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);
    driver.TypeText(kEscapeChar);
    driver.Advance(1);
    EXPECT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);

    ASSERT_EQ(WaitForShownDialog<PlayerDialog>(PlayerDialog::kDialogId), dialog);
    ClickWidget(*dialog->GetSlotBox(4));
    EXPECT_FALSE(dialog->GetSlotBox(4)->checked);
    EXPECT_EQ(dialog->GetSelected(), 0);

    driver.TypeText(kEscapeChar);
    driver.Advance(1);
    EXPECT_EQ(dialog->GetResult(), 0);
    ASSERT_TRUE(WaitForDialogGone(PlayerDialog::kDialogId));
    EXPECT_EQ(Menu()->GetBlockCount(), 0);
}

}  // namespace
}  // namespace Vorn::Testing
