#pragma once
// The 3D self test's card lists: "vhwb.dat" names the graphics drivers the game never draws through
// (software renderers, which are slower than the game's own software display), "vhw.dat" the cards
// it recommends 3D on. One entry per line, matched anywhere in the card's description.

#include <string>

namespace Vorn::Gen {

std::string BlockedCardList();
std::string AllowedCardList();

// Writes both lists into the data set's top folder; false with a message in `error` on failure.
bool WriteCardLists(const std::string& outputFolder, std::string& error);

}  // namespace Vorn::Gen
