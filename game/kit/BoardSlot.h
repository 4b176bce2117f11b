#pragma once
// The application's slot that keeps the open board of one kind (a pointer member of the application,
// named by the board as a template argument, so that the kit needs no application header): a board
// opened to follow is kept there, and a closing board lets go of the slot only while it is the one kept.

namespace Vorn::BoardSlot {

// The board, kept in the slot unless it is null.
template <auto slot, class App, class Board>
Board* Keep(App* app, Board* board)
{
    if (board != nullptr)
        app->*slot = board;
    return board;
}

template <auto slot, class App, class Board>
void Forget(App* app, const Board* board)
{
    if (app->*slot == board)
        app->*slot = nullptr;
}

}  // namespace Vorn::BoardSlot
