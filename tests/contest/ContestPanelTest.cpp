// The prize table's plate slots and the item bar's icons, as the player sees them after given results.

#include <algorithm>
#include <cstdint>

#include "ContestTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn::Testing {
namespace {

// The panels drawn alone onto a transparent screen.
class PanelPicture {
public:
    // The canvas matches the 800 by 600 screen that MostAlpha hard-codes for its clipping and row
    // stride.
    PanelPicture() { canvas.Create(800, 600); }

    void DrawPrizeTable(SaucerBoard& board)
    {
        // Each draw wraps the same canvas in a new Graphics, so successive draws accumulate on one
        // picture.
        Graphics g(&canvas);
        board.DrawPrizeTable(&g);
    }

    void DrawItemBar(SaucerBoard& board)
    {
        Graphics g(&canvas);
        board.DrawItemBar(&g);
    }

    // The highest alpha within the rectangle.
    int MostAlpha(int left, int top, int w, int h)
    {
        // Pixels are stored row-major with a stride of 800, and alpha is the top byte, hence the
        // shift by 24. The rectangle is clipped to the canvas, so MostAlpha(-2, y, 14, 8) reads
        // only x 0..11. An entirely off-canvas rectangle returns 0.
        const std::uint32_t* bits = canvas.GetBits();
        int most = 0;
        for (int y = std::max(top, 0); y < std::min(top + h, 600); ++y) {
            for (int x = std::max(left, 0); x < std::min(left + w, 800); ++x)
                most = std::max(most, static_cast<int>(bits[y * 800 + x] >> 24));
        }
        return most;
    }

    MemoryImage canvas;
};

// Steps the marks of the prize table as the running board does, once per tick.
void TickMarks(SaucerBoard& board, int ticks)
{
    // The running board makes one UpdatePrizeMarks call per tick.
    for (int i = 0; i < ticks; ++i)
        board.UpdatePrizeMarks();
}

// A slot fills and empties at 0.05 per tick: one plate reads 0.5 after 10 ticks and 1 after 25. A
// completed prize empties its slots one after another. The five auto-aim slots read 1, 1.5, 2,
// 2.5, 3 at tick 21 and each drops by 1 over the next 20 ticks. The 0.051 tolerance allows for one
// tick's step.
TEST_F(ContestTest, PrizeSlotsFillFromTheRightAndEmptyOneAfterAnotherWhenAPrizeIsWon)
{
    struct Expected {
        int ticks;        // after the plates were broken
        float values[5];  // columns 0..4
    };
    struct Case {
        const char* what;
        int kind;
        int plates;
        Expected checks[3];
    };
    const Case cases[] = {
        {"one plate of two", PLATE_LONG_BLOW_PIPE, 1,
         {{10, {0.5f, 0, 0, 0, 0}}, {25, {1, 0, 0, 0, 0}}, {80, {1, 0, 0, 0, 0}}}},
        {"a prize of two plates", PLATE_LONG_BLOW_PIPE, 2,
         {{10, {0.5f, 0.5f, 0, 0, 0}}, {30, {0.5f, 1, 0, 0, 0}}, {80, {0, 0, 0, 0, 0}}}},
        {"four heart plates of five", PLATE_HEART, 4,
         {{10, {0.5f, 0.5f, 0.5f, 0.5f, 0}}, {30, {1, 1, 1, 1, 0}}, {80, {1, 1, 1, 1, 0}}}},
        {"a prize of five auto-aim plates", PLATE_AUTO_AIM, 5,
         {{21, {1, 1.5f, 2, 2.5f, 3}}, {41, {0, 0.5f, 1, 1.5f, 2}}, {90, {0, 0, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaucerBoard* board = OpenBoard(0);
        ASSERT_NE(board, nullptr);
        // Maps the plate kind to its row of the prize table.
        const int row = SaucerBoard::PrizeRowOfKind(c.kind);
        for (int i = 0; i < c.plates; ++i)
            board->OnPlateBroken(c.kind, 400.0f, 315.0f);
        int ticked = 0;
        for (const Expected& check : c.checks) {
            // The checks are cumulative, so only the ticks since the previous check are run.
            TickMarks(*board, check.ticks - ticked);
            ticked = check.ticks;
            for (int column = 0; column < SaucerBoard::kPrizeColumns; ++column) {
                // A value above 1 is a full slot waiting for its turn to empty.
                EXPECT_NEAR(board->prizeMarks[row][column].value, check.values[column], 0.051f)
                    << "after " << check.ticks << " ticks, column " << column;
            }
        }
    }
}

// Two long-blow-pipe plates complete the prize, so by tick 30 slot 0 is emptying (state 2). A
// third plate sets it filling again at 0.05 per tick, and it stays full because that new prize has
// only one of its plates.
TEST_F(ContestTest, APlateBrokenWhileItsRowEmptiesFillsTheFirstSlotAgain)
{
    SaucerBoard* board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    board->OnPlateBroken(PLATE_LONG_BLOW_PIPE, 400.0f, 315.0f);
    board->OnPlateBroken(PLATE_LONG_BLOW_PIPE, 400.0f, 315.0f);
    TickMarks(*board, 30);
    const float emptying = board->prizeMarks[0][0].value;
    ASSERT_GT(emptying, 0.0f);
    ASSERT_EQ(board->prizeMarks[0][0].state, 2);
    board->OnPlateBroken(PLATE_LONG_BLOW_PIPE, 400.0f, 315.0f);
    TickMarks(*board, 1);
    EXPECT_NEAR(board->prizeMarks[0][0].value, emptying + 0.05f, 1e-4f);
    TickMarks(*board, 40);
    EXPECT_FLOAT_EQ(board->prizeMarks[0][0].value, 1.0f) << "it stays full: the row's prize is not complete";
    EXPECT_EQ(board->prizeMarks[0][1].value, 0.0f);
}

// The two cases differ only in the last PlayerSetup field, 3 versus 5, and the test name reads the
// 5 as five hearts held. With 5, the heart texts must be dimmed, and no heart plate is broken.
TEST_F(ContestTest, ThePrizeTableShowsFilledSlotsAndDimsWhatIsNotOnOffer)
{
    struct Case {
        const char* what;
        PlayerSetup player;
        int brokenHearts;
        bool heartTextsDimmed;
    };
    const Case cases[] = {
        {"two of five hearts", {8, 0, 2, 3}, 2, false},
        {"five hearts held", {8, 0, 2, 5}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer(c.player);
        SaucerBoard* board = OpenBoard(0);
        ASSERT_NE(board, nullptr);
        for (int i = 0; i < c.brokenHearts; ++i)
            board->OnPlateBroken(PLATE_HEART, 400.0f, 315.0f);
        TickMarks(*board, 30);
        PanelPicture picture;
        picture.DrawPrizeTable(*board);
        const int heartY = SaucerBoard::PrizeRowY(SaucerBoard::kHeartRow);
        // Slots overlap: the part of a slot left of the next one's start shows only its own plate, as long
        // as the slots further left are empty.
        const int slotX[5] = {54, 40, 26, 12, -2};
        for (int column = 0; column < 5; ++column) {
            // Alpha above 200 counts as a drawn plate, and 64 or less as a bare outline. Elsewhere
            // 96 is the ceiling for dimmed drawing.
            const int shown = picture.MostAlpha(slotX[column], heartY - 4, 14, 8);
            if (column < c.brokenHearts)
                EXPECT_GT(shown, 200) << "slot " << column << " holds a plate";
            else
                EXPECT_LE(shown, 64) << "slot " << column << " is an empty outline";
        }
        // The heart's symbol stays bright; its texts dim once the player has hearts enough.
        EXPECT_GT(picture.MostAlpha(120, heartY - 6, 12, 12), 200);
        const int textAlpha = picture.MostAlpha(80, heartY - 16, 20, 20);
        if (c.heartTextsDimmed)
            EXPECT_LE(textAlpha, 96);
        else
            EXPECT_GT(textAlpha, 200);
        // Early in the park the multi-aim prize is not on offer: its symbol and texts are dimmed.
        const int multiY = SaucerBoard::PrizeRowY(SaucerBoard::kMultiAimRow);
        EXPECT_LE(picture.MostAlpha(120, multiY - 6, 12, 12), 96);
        EXPECT_FALSE(board->IsPrizeRowDimmed(SaucerBoard::kFirstItemRow));
        EXPECT_EQ(board->IsPrizeRowDimmed(SaucerBoard::kHeartRow), c.heartTextsDimmed);
    }
}

TEST_F(ContestTest, TheItemBarCountsUpToWhatWasWonAndFlashesTheWinningIcon)
{
    // The second PlayerSetup field shows up as the tokens icon value of 40, and the once-flag
    // makes the board offer the second item but not the third.
    ResetPlayer({20, 40, 2, 3});
    Player().onceFlags[SaucerBoard::kFirstItemIntroducedFlags[2]] = true;
    SaucerBoard* board = OpenBoard(2);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->secondItemOffered);
    EXPECT_FALSE(board->thirdItemOffered);
    EXPECT_FALSE(board->IsIconDimmed(SaucerBoard::kSecondItemIcon));
    EXPECT_TRUE(board->IsIconDimmed(SaucerBoard::kThirdItemIcon));
    EXPECT_TRUE(board->IsIconDimmed(SaucerBoard::kMultiAimIcon));
    EXPECT_EQ(board->IconValue(SaucerBoard::kTokensIcon), 40);

    // The icons stand on one line, 31 pixels apart.
    for (int icon = 1; icon < SaucerBoard::kItemBarIcons; ++icon) {
        const Image* before = board->IconImage(icon - 1);
        const Image* image = board->IconImage(icon);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(board->itemBarPositions[icon].x,
                  board->itemBarPositions[icon - 1].x + before->GetWidth() + 31);
        EXPECT_EQ(board->itemBarPositions[icon].y + image->GetHeight(), 574);
    }

    for (int i = 0; i < 2; ++i)
        board->OnPlateBroken(PLATE_LARGE_GLOVES, 400.0f, 315.0f);
    for (int i = 0; i < 4; ++i)
        board->OnPlateBroken(PLATE_POWER_PUNCH, 400.0f, 315.0f);
    board->OnPlateBroken(PLATE_EMPTY, 400.0f, 315.0f);
    // Two large-glove plates leave stock 0 at 10, and four power-punch plates leave stock 2 at 1.
    EXPECT_EQ(Player().circusStocks[0], 10);
    EXPECT_EQ(Player().circusStocks[2], 1);
    EXPECT_EQ(board->IconValue(SaucerBoard::kThirdItemIcon), 1) << "the third item's count jumps at once";
    // Right after the plates, the first, third and tokens icons have flash timers of exactly 0,
    // while the second item's timer is already below 0.
    EXPECT_EQ(board->IconValue(SaucerBoard::kFirstItemIcon), 0) << "the others count up in steps";
    EXPECT_EQ(board->flashTimers[SaucerBoard::kFirstItemIcon], 0.0f);
    EXPECT_EQ(board->flashTimers[SaucerBoard::kThirdItemIcon], 0.0f);
    EXPECT_EQ(board->flashTimers[SaucerBoard::kTokensIcon], 0.0f);
    EXPECT_LT(board->flashTimers[SaucerBoard::kSecondItemIcon], 0.0f);

    // The running board steps every fifth tick; each flash lasts 100 ticks.
    driver().Advance(30);
    EXPECT_GT(board->IconValue(SaucerBoard::kFirstItemIcon), 0);
    EXPECT_LT(board->IconValue(SaucerBoard::kFirstItemIcon), 10);
    EXPECT_GT(board->flashTimers[SaucerBoard::kFirstItemIcon], 0.0f);
    driver().Advance(60);
    EXPECT_EQ(board->IconValue(SaucerBoard::kFirstItemIcon), 10);
    EXPECT_EQ(board->IconValue(SaucerBoard::kTokensIcon), 41);
    driver().Advance(20);
    EXPECT_LT(board->flashTimers[SaucerBoard::kFirstItemIcon], 0.0f);

    // What the bar shows: a flashing icon swells past its resting place; a dimmed one is faint.
    board->flashTimers[SaucerBoard::kFirstItemIcon] = 0.33f;
    PanelPicture picture;
    picture.DrawItemBar(*board);
    const SaucerBoard::IconPosition& first = board->itemBarPositions[SaucerBoard::kFirstItemIcon];
    const Image* firstImage = board->IconImage(SaucerBoard::kFirstItemIcon);
    EXPECT_GT(picture.MostAlpha(first.x, first.y - 20, firstImage->GetWidth(), 20), 0)
        << "drawn beyond its top edge while it swells";
    const SaucerBoard::IconPosition& tokens = board->itemBarPositions[SaucerBoard::kTokensIcon];
    EXPECT_EQ(picture.MostAlpha(tokens.x, tokens.y - 20, board->IconImage(0)->GetWidth(), 20), 0)
        << "a resting icon keeps to its place";
    const SaucerBoard::IconPosition& third = board->itemBarPositions[SaucerBoard::kThirdItemIcon];
    const Image* thirdImage = board->IconImage(SaucerBoard::kThirdItemIcon);
    // The dimmed third icon stays at or below alpha 96, and the offered second icon stays above
    // 200.
    EXPECT_LE(picture.MostAlpha(third.x, third.y, thirdImage->GetWidth(), thirdImage->GetHeight()), 96);
    const SaucerBoard::IconPosition& second = board->itemBarPositions[SaucerBoard::kSecondItemIcon];
    const Image* secondImage = board->IconImage(SaucerBoard::kSecondItemIcon);
    EXPECT_GT(picture.MostAlpha(second.x, second.y, secondImage->GetWidth(), secondImage->GetHeight()), 200);
}

}  // namespace
}  // namespace Vorn::Testing
