/*
 * Checks the guide dialog's paging, its texts and pictures for each attraction, how it closes and
 * where its buttons sit. Each test opens a HelpDialog through OpenGuide, which registers it, gives
 * it the focus and steps it until it is in place, so that clicks and keys reach a shown dialog.
 * Paging is driven by clicking the dialog's own Next and Previous buttons and reading its caption,
 * page kind and entries after each click. Closing is judged from the report the test screen
 * records once FlyOut has stepped the dialog until one more report arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/HelpDialog.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::Testing {
namespace {

class HelpDialogTest : public GameDialogTest {
protected:
    HelpDialog* OpenGuide(int game, bool endless)
    {
        // The test screen is passed for both of the dialog's first two arguments, and it is the
        // screen's report list that the closing tests read.
        HelpDialog* dialog = Open(new HelpDialog(screen.get(), screen.get(), L"Help", game, endless));
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in a
        // function returning void; a failed fly-in is still reported and the test goes on with the
        // dialog.
        EXPECT_TRUE(FlyIn(dialog));
        return dialog;
    }

    // Returns the caption before any click followed by one caption per click, so clicks + 1
    // entries; for example, 4 Next clicks from page 1 of 4 give five captions, ending back on 1/4.
    std::vector<std::wstring> CaptionsWhilePaging(HelpDialog* dialog, int buttonId, int clicks)
    {
        std::vector<std::wstring> captions{dialog->GetPageCaption()};
        for (int i = 0; i < clicks; ++i) {
            Click(dialog->GetButton(buttonId));
            captions.push_back(dialog->GetPageCaption());
        }
        return captions;
    }
};

TEST_F(HelpDialogTest, PagesWrapRoundBothWays)
{
    HelpDialog* level = OpenGuide(HelpDialog::kBalloons, false);
    EXPECT_EQ(CaptionsWhilePaging(level, HelpDialog::kNext, 4),
              (std::vector<std::wstring>{L"Guide - Page 1/4", L"Guide - Page 2/4", L"Guide - Page 3/4",
                                         L"Guide - Page 4/4", L"Guide - Page 1/4"}));
    // This sequence starts where the previous one stopped: back on page 1/4, so the first Previous
    // wraps to 4/4.
    EXPECT_EQ(CaptionsWhilePaging(level, HelpDialog::kPrevious, 2),
              (std::vector<std::wstring>{L"Guide - Page 1/4", L"Guide - Page 4/4", L"Guide - Page 3/4"}));

    // The endless guide has one page fewer, so three Previous clicks go 3, 2 and back to 1; the
    // final check shows that paging never starts a close.
    HelpDialog* endless = OpenGuide(HelpDialog::kClowns, true);
    EXPECT_EQ(CaptionsWhilePaging(endless, HelpDialog::kPrevious, 3),
              (std::vector<std::wstring>{L"Guide - Page 1/3", L"Guide - Page 3/3", L"Guide - Page 2/3",
                                         L"Guide - Page 1/3"}));
    EXPECT_EQ(endless->GetState(), GameDialog::STATE_SHOWN);
}

TEST_F(HelpDialogTest, PageSequenceOfEachMode)
{
    using Kind = HelpDialog::PageKind;
    struct Case {
        bool endless;
        std::vector<Kind> pages;
    };
    const Case cases[] = {
        {false, {HelpDialog::PAGE_INTRODUCTION, HelpDialog::PAGE_PROGRESS_BAR, HelpDialog::PAGE_BONUSES,
                 HelpDialog::PAGE_ITEMS}},
        {true, {HelpDialog::PAGE_INTRODUCTION, HelpDialog::PAGE_BONUSES, HelpDialog::PAGE_ITEMS}},
    };
    for (const Case& c : cases) {
        HelpDialog* dialog = OpenGuide(HelpDialog::kCakes, c.endless);
        std::vector<Kind> seen;
        // The kind is read before each Next click, so one click per page ends the loop back on the
        // first page.
        for (size_t i = 0; i < c.pages.size(); ++i) {
            seen.push_back(dialog->GetPageKind());
            Click(dialog->GetButton(HelpDialog::kNext));
        }
        EXPECT_EQ(seen, c.pages) << "endless " << c.endless;
        // The second text is empty exactly in endless mode.
        EXPECT_EQ(dialog->GetSecondText().empty(), c.endless);
    }
}

TEST_F(HelpDialogTest, TextsAndPicturesFollowTheAttraction)
{
    struct Case {
        int game;
        bool endless;
        // The address of the catalogue's image variable; the loop compares the dialog's picture
        // with the image that variable points to.
        Image* const* picture;
        const wchar_t* introStart;
        int firstItemCel;
        const wchar_t* tokenWords;
    };
    const Case cases[] = {
        {HelpDialog::kBalloons, false, &IMAGE_TUT_BALLOON_POPPING, L"Your mission is to ^40ff40^pop", 3,
         L"Rezuzodu Rerezo contest"},
        {HelpDialog::kCakes, false, &IMAGE_TUT_CAKE_THROWING, L"Your mission is to ^40ff40^splash", 6,
         L"Rezuzodu Rerezo contest"},
        {HelpDialog::kClowns, true, &IMAGE_TUT_CLOWN_PUNCHING, L"Punch as many clowns", 9, L"an extra life!"},
        {HelpDialog::kBalloons, true, &IMAGE_TUT_BALLOON_POPPING, L"Shoot as many balloons", 3, L"an extra life!"},
    };
    for (const Case& c : cases) {
        HelpDialog* dialog = OpenGuide(c.game, c.endless);
        EXPECT_EQ(dialog->GetPicture(), *c.picture);
        // rfind from position 0 can only match at the start, so this checks that the first text
        // begins with introStart.
        EXPECT_EQ(dialog->GetFirstText().rfind(c.introStart, 0), 0u) << dialog->GetPageCount();
        // The last page lists the attraction's items, the one before it the bonuses.
        Click(dialog->GetButton(HelpDialog::kPrevious));
        // From page 1, one Previous click wraps to the last page, which must be the items page in
        // both modes.
        ASSERT_EQ(dialog->GetPageKind(), HelpDialog::PAGE_ITEMS);
        const auto items = dialog->GetPageEntries();
        ASSERT_EQ(items.size(), 3u);
        // The three items use consecutive cels from firstItemCel: 3, 4, 5 for balloons, 6, 7, 8
        // for cakes and 9, 10, 11 for clowns.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i].cel, c.firstItemCel + i);
        Click(dialog->GetButton(HelpDialog::kPrevious));
        ASSERT_EQ(dialog->GetPageKind(), HelpDialog::PAGE_BONUSES);
        const auto bonuses = dialog->GetPageEntries();
        ASSERT_EQ(bonuses.size(), 3u);
        // The second bonus entry's text depends only on the mode: the level guide's contains the
        // contest words, the endless guide's an extra life.
        EXPECT_NE(bonuses[1].text.find(c.tokenWords), std::wstring::npos) << c.endless;
    }
}

TEST_F(HelpDialogTest, EnterOrEscapeClosesFromAnyPage)
{
    // Pages 0 and 2 are closed with Enter and pages 1 and 3 with Escape, so each key is tried on a
    // first and a later page.
    for (const int page : {0, 1, 2, 3}) {
        // Cleared each round, so that front() is this round's report.
        screen->reports.clear();
        HelpDialog* dialog = OpenGuide(HelpDialog::kBalloons, false);
        for (int i = 0; i < page; ++i)
            Click(dialog->GetButton(HelpDialog::kNext));
        Type(page % 2 == 0 ? kEnterKey : kEscapeKey);
        EXPECT_EQ(dialog->GetPage(), page) << "the closing snapshot shows the page that was open";
        ASSERT_TRUE(FlyOut(dialog)) << page;
        // Both keys answer 0, reported under the guide's own dialog id.
        EXPECT_EQ(screen->reports.front().result, 0);
        EXPECT_EQ(screen->reports.front().dialogId, HelpDialog::kDialogId);
    }
}

TEST_F(HelpDialogTest, CloseButtonAnswersAndPageButtonsSitInTheCorners)
{
    HelpDialog* dialog = OpenGuide(HelpDialog::kCakes, false);
    // With the dialog at x, Previous sits 64 in from its left edge and Next ends 64 in from its
    // right edge, so Next's x is x + width - 64 - the small button's cel width.
    const int sw = IMAGE_REALLY_SMALL_BUTTON->GetCelWidth();
    const int sh = IMAGE_REALLY_SMALL_BUTTON->GetCelHeight();
    EXPECT_EQ(dialog->GetButton(HelpDialog::kPrevious)->x, dialog->x + 64);
    EXPECT_EQ(dialog->GetButton(HelpDialog::kNext)->x, dialog->x + dialog->width - 64 - sw);
    EXPECT_EQ(dialog->GetButton(HelpDialog::kNext)->y, dialog->y + dialog->height - 52 - sh);
    // Straight after the click, before any flight out, all three buttons are disabled.
    Click(dialog->GetButton(HelpDialog::kClose));
    for (const int id : {HelpDialog::kClose, HelpDialog::kNext, HelpDialog::kPrevious})
        EXPECT_TRUE(dialog->GetButton(id)->disabled);
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_EQ(screen->reports.front().result, 0);
}

}  // namespace
}  // namespace Vorn::Testing
