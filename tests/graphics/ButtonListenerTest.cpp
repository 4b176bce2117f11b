/*
 * Checks that ButtonListener's own mouse-down handler reports a press with the same id, that click
 * and move add no press, and that a subclass overriding mouse-down gets none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/widgets/ButtonListener.h"

namespace Vorn {
namespace {

TEST(ButtonListener, MouseDownBecomesAPressUnlessOverridden)
{
    struct PressOnly : ButtonListener {
        std::vector<int> presses;
        void OnButtonPress(int id) override { presses.push_back(id); }
    } pressOnly;
    ButtonListener& asListener = pressOnly;
    asListener.OnButtonMouseDown(7, 2);
    asListener.OnButtonClick(7);
    asListener.OnButtonMouseMove(7, 1, 1);
    EXPECT_EQ(pressOnly.presses, std::vector<int>{7});

    struct OwnMouseDown : PressOnly {
        void OnButtonMouseDown(int, int) override {}
    } ownMouseDown;
    ownMouseDown.OnButtonMouseDown(3, 1);
    EXPECT_TRUE(ownMouseDown.presses.empty());
}

}  // namespace
}  // namespace Vorn
