/*
 * Exercises TextBalloon on its own, outside any widget tree, by calling Update, KeyDown and the
 * mouse methods tick by tick, then checking state, page, typed count, result and the reports
 * returned. The fixture only makes sure the shared game is running. MakeBalloon builds a balloon
 * whose last page is kHostPage, adds optional answers and lays out the buttons. UpdateUntilShown
 * advances it to kShown before the input tests.
 */
#include <memory>
#include <set>

#include "MenuTestSupport.h"
#include "game/app/TextBalloon.h"

namespace Vorn::Testing {
namespace {

// Holds two caret-delimited colour codes; the typing test relies on the first of them.
const std::wstring kHostPage =
    L"Just click on the ^4040e0^Play Game button^oldclr^ to begin your journey. I'll see you around!";

class TextBalloonTest : public ::testing::Test {
protected:
    // The balloon's pictures and font come with the game's loaded resources.
    TextBalloonTest() { SharedGame(); }

    std::unique_ptr<TextBalloon> MakeBalloon(int pages, bool firstAnswer, bool secondAnswer)
    {
        auto balloon = std::make_unique<TextBalloon>(7, false);
        balloon->SetTextColor(Color(62, 54, 39));
        balloon->SetPosition(500, 400);
        for (int page = 0; page < pages; ++page)
            balloon->AddPage(page == pages - 1 ? kHostPage : L"Page " + std::to_wstring(page));
        if (firstAnswer)
            balloon->SetFirstAnswer(L"Yes");
        if (secondAnswer)
            balloon->SetSecondAnswer(L"No");
        balloon->LayoutButtons();
        return balloon;
    }

    static void UpdateUntilShown(TextBalloon& balloon)
    {
        // Capped at 200 ticks, so a balloon that never shows fails the assert instead of looping
        // forever.
        for (int tick = 0; tick < 200 && balloon.GetState() != TextBalloon::kShown; ++tick)
            balloon.Update();
        ASSERT_EQ(balloon.GetState(), TextBalloon::kShown);
    }

    static Point Middle(const AlphaButton& button)
    {
        return Point(button.x + button.width / 2, button.y + button.height / 2);
    }
};

// With a delay of 50, ticks 1 to 50 wait, tick 51 starts the growth, tick 90 is still appearing,
// and tick 91 is shown: forty ticks of growth, from 51 to 90.
TEST_F(TextBalloonTest, WaitsItsDelayThenGrowsForFortyTicks)
{
    auto balloon = MakeBalloon(1, true, false);
    balloon->SetDelay(50);
    for (int tick = 1; tick <= 50; ++tick) {
        EXPECT_EQ(balloon->Update(), TextBalloon::kNothing);
        ASSERT_EQ(balloon->GetState(), TextBalloon::kWaiting) << "tick " << tick;
    }
    balloon->Update();
    EXPECT_EQ(balloon->GetState(), TextBalloon::kAppearing);
    for (int tick = 52; tick <= 90; ++tick)
        balloon->Update();
    EXPECT_EQ(balloon->GetState(), TextBalloon::kAppearing);
    balloon->Update();
    EXPECT_EQ(balloon->GetState(), TextBalloon::kShown);
    EXPECT_EQ(balloon->GetProgress(), 1.0f);
}

TEST_F(TextBalloonTest, ColourCodesCostNoTypingSteps)
{
    auto balloon = MakeBalloon(1, true, false);
    // opening is the first caret of the first code, and closing is the caret that ends that code.
    const int opening = static_cast<int>(kHostPage.find(L'^'));
    const int closing = static_cast<int>(kHostPage.find(L'^', opening + 1));

    std::set<int> shown;
    std::vector<int> reports;
    int steps = 0;
    int previous = balloon->GetTyped();
    // A step is counted each time GetTyped changes; the loop stops at the kLastPageTyped report.
    for (int tick = 0; tick < 500; ++tick) {
        const int report = balloon->Update();
        if (report != TextBalloon::kNothing)
            reports.push_back(report);
        if (balloon->GetTyped() != previous) {
            ++steps;
            previous = balloon->GetTyped();
            shown.insert(previous);
        }
        if (report == TextBalloon::kLastPageTyped)
            break;
    }
    EXPECT_EQ(steps, 80);
    EXPECT_EQ(balloon->GetTyped(), static_cast<int>(kHostPage.size()));
    // Exactly two reports, typing begun and last page typed, so any other report during typing
    // fails here.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], TextBalloon::kTypingBegun);
    EXPECT_EQ(reports[1], TextBalloon::kLastPageTyped);
    // The step that shows the space before the code shows the code up to its closing caret.
    EXPECT_EQ(shown.count(opening), 0u);
    EXPECT_EQ(shown.count(closing), 1u);
    for (int inside = opening + 1; inside < closing; ++inside)
        EXPECT_EQ(shown.count(inside), 0u) << inside;
}

// One key press on a shown balloon: its pages and answers, pages turned first, the key (13 Enter,
// 27 Escape), and the report, result, state and page expected afterwards.
struct KeyCase {
    const char* what;
    int pages;
    bool firstAnswer;
    bool secondAnswer;
    bool closeOnAnyKey;
    int pagesToTurn;  // by the next button, before the key
    wchar_t key;
    int report;
    int result;
    int state;
    int page;
};

class TextBalloonKeyTest : public TextBalloonTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextBalloonKeyTest, KeyAnswersOrTurnsThePage)
{
    const KeyCase& c = GetParam();
    auto balloon = MakeBalloon(c.pages, c.firstAnswer, c.secondAnswer);
    if (c.closeOnAnyKey)
        balloon->SetCloseOnAnyKey();
    UpdateUntilShown(*balloon);
    // Enter on a page before the last turns it, as the "enter on an earlier page" case shows.
    for (int turn = 0; turn < c.pagesToTurn; ++turn)
        balloon->KeyDown(13);
    ASSERT_EQ(balloon->GetPage(), c.pagesToTurn);

    EXPECT_EQ(balloon->KeyDown(c.key), c.report);
    EXPECT_EQ(balloon->GetResult(), c.result);
    EXPECT_EQ(balloon->GetState(), c.state);
    EXPECT_EQ(balloon->GetPage(), c.page);
}

// With one answer, Escape on any page reports and returns 2 and starts hiding; with two answers,
// Escape on an earlier page only turns it. On the last page with two answers, Escape gives 3 and
// Enter gives 2. Any key closes only when SetCloseOnAnyKey is set.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextBalloonKeyTest,
    ::testing::Values(
        KeyCase{"escape on the first of three pages, one answer", 3, true, false, false, 0, 27, 2, 2,
                TextBalloon::kHiding, 0},
        KeyCase{"escape on the first of three pages, two answers", 3, true, true, false, 0, 27, 0, 0,
                TextBalloon::kShown, 1},
        KeyCase{"enter on an earlier page", 2, true, false, false, 0, 13, 0, 0, TextBalloon::kShown, 1},
        KeyCase{"escape on the last page, two answers", 2, true, true, false, 1, 27, 3, 3, TextBalloon::kHiding, 1},
        KeyCase{"enter on the last page, two answers", 2, true, true, false, 1, 13, 2, 2, TextBalloon::kHiding, 1},
        KeyCase{"escape on the last page, one answer", 1, true, false, false, 0, 27, 2, 2, TextBalloon::kHiding, 0},
        KeyCase{"enter on the last page without answers", 1, false, false, false, 0, 13, 0, 0, TextBalloon::kShown,
                0},
        KeyCase{"another key on the last page", 1, true, true, false, 0, L'x', 0, 0, TextBalloon::kShown, 0},
        KeyCase{"any key with close on any key", 2, true, true, true, 0, L'x', 0, 0, TextBalloon::kHiding, 0}));

TEST_F(TextBalloonTest, NextButtonShowsTheAnswersAtOnce)
{
    auto balloon = MakeBalloon(2, true, true);
    UpdateUntilShown(*balloon);
    // Six ticks start the typing, so the next button is shown as button 1 while the answers are
    // not yet shown.
    for (int tick = 0; tick < 6; ++tick)
        balloon->Update();
    ASSERT_GT(balloon->GetTyped(), 0);
    AlphaButton* next = balloon->GetShownButton(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(balloon->GetShownButton(2), nullptr);

    const Point at = Middle(*next);
    balloon->MouseMove(at.x, at.y);
    balloon->MouseDown();
    // Clicking next on a page still being typed turns to page 1 and resets typed to 0, and the
    // answers of that last page appear at once.
    EXPECT_EQ(balloon->MouseUp(at.x, at.y), TextBalloon::kNothing);
    EXPECT_EQ(balloon->GetPage(), 1);
    EXPECT_EQ(balloon->GetTyped(), 0);
    EXPECT_EQ(balloon->GetShownButton(1), nullptr);
    ASSERT_NE(balloon->GetShownButton(2), nullptr);
    ASSERT_NE(balloon->GetShownButton(3), nullptr);
    EXPECT_EQ(balloon->GetShownButton(2)->text, L"Yes");
    EXPECT_EQ(balloon->GetShownButton(3)->text, L"No");
    // The first answer sits left of the second.
    EXPECT_LT(balloon->GetShownButton(2)->x, balloon->GetShownButton(3)->x);
}

TEST_F(TextBalloonTest, AnswerCountsOnlyWhenReleasedOnTheButton)
{
    auto balloon = MakeBalloon(1, true, true);
    UpdateUntilShown(*balloon);
    AlphaButton* second = balloon->GetShownButton(3);
    ASSERT_NE(second, nullptr);
    const Point on = Middle(*second);
    // 40 pixels up and left of the button's corner, which is outside the button.
    const Point off(second->x - 40, second->y - 40);

    balloon->MouseMove(on.x, on.y);
    balloon->MouseDown();
    // Dragging off returns the button to normal, and a release there gives no answer.
    balloon->MouseDrag(off.x, off.y);
    EXPECT_EQ(second->GetState(), AlphaButton::STATE_NORMAL);
    EXPECT_EQ(balloon->MouseUp(off.x, off.y), TextBalloon::kNothing);
    EXPECT_EQ(balloon->GetResult(), TextBalloon::kNoAnswer);

    balloon->MouseMove(on.x, on.y);
    balloon->MouseDown();
    balloon->MouseDrag(off.x, off.y);
    // Dragging back onto the button re-arms it, so the release counts as the second answer.
    balloon->MouseDrag(on.x, on.y);
    EXPECT_EQ(balloon->MouseUp(on.x, on.y), TextBalloon::kSecondAnswer);
    EXPECT_EQ(balloon->GetResult(), TextBalloon::kSecondAnswer);
}

TEST_F(TextBalloonTest, HidingFromFullTextVanishesInTheThirtyFifthTick)
{
    auto balloon = MakeBalloon(1, true, false);
    UpdateUntilShown(*balloon);
    // Waits for the text to be fully opaque, so hiding starts from full text: 34 quiet ticks, then
    // kVanished on the 35th.
    while (balloon->GetTextAlpha() < 255)
        balloon->Update();
    balloon->Hide();
    for (int tick = 1; tick <= 34; ++tick)
        ASSERT_EQ(balloon->Update(), TextBalloon::kNothing) << "tick " << tick;
    EXPECT_EQ(balloon->Update(), TextBalloon::kVanished);
    EXPECT_EQ(balloon->GetTextAlpha(), 0);
    EXPECT_EQ(balloon->GetProgress(), 0.0f);
}

// While the balloon is still waiting out its delay, Escape and a click on the next button are
// ignored, and it stays on page 0 in kWaiting.
TEST_F(TextBalloonTest, InputBeforeTheBalloonIsShownIsIgnored)
{
    auto balloon = MakeBalloon(2, true, false);
    balloon->SetDelay(10);
    EXPECT_EQ(balloon->KeyDown(27), TextBalloon::kNothing);
    const Point at = Middle(*balloon->GetShownButton(1));
    balloon->MouseMove(at.x, at.y);
    balloon->MouseDown();
    EXPECT_EQ(balloon->MouseUp(at.x, at.y), TextBalloon::kNothing);
    EXPECT_EQ(balloon->GetPage(), 0);
    EXPECT_EQ(balloon->GetState(), TextBalloon::kWaiting);
}

}  // namespace
}  // namespace Vorn::Testing
