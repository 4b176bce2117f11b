#pragma once
// The profile's once-only marks that every board uses (indexes into its once-only flags): the first
// showing of the tokens, slot machine, speed bonus and ticket tutorials and of the auto shooter; and the
// pages the boards' tutorials are made of.

#include <span>

namespace Vorn {

class Image;

enum SharedTutorialMark : int {
    MARK_NONE = 0,
    MARK_TOKENS = 23,
    MARK_SLOT_MACHINE = 24,
    MARK_SPEED_BLATZER = 25,
    MARK_TICKETS = 35,
    MARK_AUTO_SHOOT = 36,
};

// One tutorial pop-up. The pictures are looked up when it is shown (the resource group may load later).
struct TutorialPage {
    int mark;  // MARK_NONE: none
    const wchar_t* title;
    Image** picture;
    const wchar_t* text;
    int offset = 0;
    // A second page, behind a "Continue" button, when secondText is set.
    Image** secondPicture = nullptr;
    const wchar_t* secondText = nullptr;
};

// The tutorial the first playing of a level brings.
struct LevelTutorial {
    int level;
    TutorialPage page;
};

// The won-stock pop-ups, in the order they are offered: the board's three stocks, then the shooters.
enum WonStock : int { WON_FIRST_STOCK = 0, WON_SECOND_STOCK, WON_THIRD_STOCK, WON_SHOOTERS, WON_STOCK_COUNT };

// The tutorials and pop-ups of one board.
struct BoardTutorials {
    // The profile's row of the board's three stocks (KitProfile::BoardStock).
    int stockRow;
    // In the order they are looked at: the first that fits the level is the one.
    std::span<const LevelTutorial> levels;
    TutorialPage endless;
    // The won-stock pop-ups as the level start shows them; the shooters' page is worded a little
    // differently when it follows a contest (shootersLaterText).
    TutorialPage won[WON_STOCK_COUNT];
    const wchar_t* shootersLaterText;
    // The reminders of the third stock and of the shooters left unused for some levels.
    TutorialPage thirdStockReminder;
    TutorialPage shootersReminder;
    // The bonus only this board drops, and its tutorial.
    int ownBonusKind;
    TutorialPage ownBonus;
};

}  // namespace Vorn
