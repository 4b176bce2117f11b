/*
 * Drives the difficulty dialog inside the running game. Before each test the park map's resource
 * group is loaded if it is absent. A fresh dialog is then created with a recording listener, added
 * to the game and given the keyboard focus. The tests check the waiting delay and the fly-in, the
 * checkbox choice, Continue, Enter and Escape, and the single report that comes only after the
 * fly-out, with the focus back on the menu. TearDown kills a dialog that is still there.
 */
#include <vector>

#include "MenuTestSupport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/StandardDialogListener.h"
#include "game/catalogue/Catalogue.h"
#include "game/app/DifficultyDialog.h"

namespace Vorn::Testing {
namespace {

// Records each report with where the keyboard focus was at that moment.
class RecordingListener : public StandardDialogListener {
public:
    // Keeps a reference to the test's driver, so the listener must not outlive the fixture that
    // owns that driver.
    explicit RecordingListener(GameDriver& game) : driver(game) {}

    void OnStandardDialogClosed(Dialog* dialog, int result) override
    {
        // The focus is read inside the report itself, so a test can tell whether the menu had the
        // focus back before the listener heard of the close.
        reports.push_back({dialog->dialogId, result, driver.FocusWidget()});
    }

    struct Report {
        int dialogId;
        int result;
        Widget* focus;
    };
    std::vector<Report> reports;
    GameDriver& driver;
};

class DifficultyDialogTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        WaitForMenuSettled();
        // The heading and the title pictures come with the park map's resources.
        ResourceManager* resources = App().GetResourceManager();
        // The group stays loaded after a test, so only the first test to get here pays for loading
        // and fetching it.
        if (!resources->HasLoadedGroup("Map")) {
            ASSERT_TRUE(resources->LoadGroup("Map"));
            ASSERT_TRUE(FetchMapResources(*resources));
        }
        // The dialog is added and then focused, so typed keys go to it rather than to the menu
        // behind it.
        dialog = new DifficultyDialog(Menu(), &listener);
        App().AddDialog(dialog);
        App().widgetManager->SetFocus(dialog);
    }

    void TearDown() override
    {
        // After a finished choice the dialog is already gone and GetDialog returns null. Only a
        // dialog that is still open is killed, and one more update lets the game act on the kill.
        if (App().GetDialog(DifficultyDialog::kDialogId) != nullptr)
            App().KillDialog(DifficultyDialog::kDialogId);
        driver.Advance(1);
    }

    bool WaitForShown()
    {
        // Gives up after 200 updates and returns false, which the tests turn into a failed
        // assertion.
        return driver.RunUntil([&] { return dialog->GetState() == GameDialog::STATE_SHOWN; }, 200);
    }

    RecordingListener listener{driver};
    DifficultyDialog* dialog = nullptr;
};

TEST_F(DifficultyDialogTest, WaitsInvisibleThenFliesInWithContinueLockedUntilItIsThere)
{
    // One update short of kStartDelay the dialog is still waiting at progress 0. Three more
    // updates carry it past the delay, so at kStartDelay + 2 the flight has begun.
    driver.Advance(DifficultyDialog::kStartDelay - 1);
    EXPECT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);
    EXPECT_EQ(dialog->GetProgress(), 0.0f);
    driver.Advance(3);
    EXPECT_GT(dialog->GetProgress(), 0.0f);

    // During the flight the boxes already take clicks, but Continue stays locked until the dialog
    // is fully shown.
    EXPECT_TRUE(dialog->GetContinueButton()->disabled);
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        EXPECT_FALSE(dialog->GetBox(difficulty)->disabled) << "box " << difficulty;
    // Keys count only once the dialog is shown.
    driver.TypeText(kEnterChar);
    driver.Advance(1);
    EXPECT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);

    ASSERT_TRUE(WaitForShown());
    EXPECT_FALSE(dialog->GetContinueButton()->disabled);
    EXPECT_TRUE(listener.reports.empty());
}

struct Choice {
    const char* what;
    int tickDifficulty;  // -1: leave the boxes as they are
    const wchar_t* key;  // null: press Continue
    int expected;
};

// Reuses the dialog fixture's setup and teardown for each Choice below.
class DifficultyChoiceTest : public DifficultyDialogTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(DifficultyChoiceTest, ReportsOnceAfterTheFlightOut)
{
    const Choice& c = GetParam();
    ASSERT_TRUE(WaitForShown());
    // Shown long enough that the dialog holds still a while after the choice.
    driver.Advance(40);
    // Ticking one box clears the other two, so exactly one box stays checked.
    if (c.tickDifficulty >= 0) {
        ClickWidget(*dialog->GetBox(c.tickDifficulty));
        for (int difficulty = 0; difficulty < 3; ++difficulty)
            EXPECT_EQ(dialog->GetBox(difficulty)->checked, difficulty == c.tickDifficulty) << "box " << difficulty;
    }
    if (c.key != nullptr)
        driver.TypeText(c.key);
    else
        ClickWidget(*dialog->GetContinueButton());
    // One update after the choice the close is only requested. Continue is locked against a second
    // press, and the report waits for the fly-out.
    driver.Advance(1);
    EXPECT_EQ(dialog->GetState(), GameDialog::STATE_CLOSE_REQUESTED);
    EXPECT_TRUE(dialog->GetContinueButton()->disabled);
    EXPECT_TRUE(listener.reports.empty());

    ASSERT_TRUE(driver.RunUntil([&] { return !listener.reports.empty(); }, 300));
    // Twenty extra updates after the first report give a duplicate report time to show up before
    // the count is checked.
    driver.Advance(20);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].dialogId, DifficultyDialog::kDialogId);
    EXPECT_EQ(listener.reports[0].result, c.expected);
    EXPECT_EQ(listener.reports[0].focus, Menu());
    EXPECT_EQ(App().GetDialog(DifficultyDialog::kDialogId), nullptr);
}

// Untouched Continue reports 1, which is the middle box ticked by default. Escape and Enter report
// 0 even with a box ticked, the same result as choosing the first box.
INSTANTIATE_TEST_SUITE_P(
    Choices, DifficultyChoiceTest,
    ::testing::Values(Choice{"continue untouched", -1, nullptr, 1}, Choice{"third box", 2, nullptr, 2},
                      Choice{"first box", 0, nullptr, 0}, Choice{"escape with the third box ticked", 2, kEscapeChar, 0},
                      Choice{"enter with the middle box ticked", -1, kEnterChar, 0}));

TEST_F(DifficultyDialogTest, TickedBoxStaysTickedWhenClickedAgainAndTitlePicturesTickTheirBox)
{
    ASSERT_TRUE(WaitForShown());
    Checkbox* middle = dialog->GetBox(1);
    ClickWidget(*middle);
    EXPECT_TRUE(middle->checked);

    // The box reaches over the title picture beside it.
    Checkbox* last = dialog->GetBox(2);
    // Clicks 20 pixels in from the box's right edge, over the title picture, and expects the box
    // to take the click.
    ClickAt(last->x + last->width - 20, last->y + last->height / 2);
    EXPECT_TRUE(last->checked);
    EXPECT_FALSE(middle->checked);
}

TEST_F(DifficultyDialogTest, AfterContinueTheChoiceIsFixed)
{
    ASSERT_TRUE(WaitForShown());
    driver.Advance(40);
    ClickWidget(*dialog->GetContinueButton());
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        EXPECT_TRUE(dialog->GetBox(difficulty)->disabled) << "box " << difficulty;
    // The dialog holds still a moment before it flies out.
    driver.Advance(5);
    EXPECT_EQ(dialog->GetState(), GameDialog::STATE_CLOSE_REQUESTED);
    // Five updates after Continue the dialog is still close-requested and its hold is above zero,
    // so it has not started flying out.
    EXPECT_GT(dialog->GetHold(), 0.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return !listener.reports.empty(); }, 300));
    EXPECT_EQ(listener.reports[0].result, 1);
}

}  // namespace
}  // namespace Vorn::Testing
