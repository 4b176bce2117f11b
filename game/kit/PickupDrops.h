#pragma once
// What the boards drop and how they hand it out: the tokens and their values, the choice of what a
// target drops when it is done (in a level and in the endless game), the mini-game tickets, the bonus
// rain of a full set of stars, the token flying to the frame and the lives that tokens buy. The rules
// are one set; each board gives its own odds, bonus kinds and levels in a DropTable, and keeps where
// its pickups go (the floor, the wall, the props).

#include <functional>
#include <vector>

#include "engine/graphics/Color.h"

namespace Vorn {

class MainBoard;
class ParticleList;

namespace PickupDrops {

bool IsToken(int kind);
// What a token of that kind adds to the board's tokens.
int TokenValue(int kind);
Color TokenColour(int kind);
// One of the candidates, each as likely as its copies make it.
int PickOne(const std::vector<int>& candidates);
// A token kind, the smaller values the likelier.
int RandomTokenKind();

// A die of `sides` faces that succeeds when it shows `face`.
struct Chance {
    int sides;
    int face;
};
bool Roll(Chance chance);

// A kind offered once the level number or the clock has come so far; some only on a coin flip as well.
struct Offer {
    int kind;
    float from;
    bool coinFlip;
};

// What one board drops.
struct DropTable {
    // The board's own mini game (0 balloon, 1 cake, 2 circus): in the first three areas of the map its
    // ticket is offered twice as often.
    int ownGame;
    // Whether a target done in a level drops anything.
    Chance levelDrop;
    // The board's bonuses in levels, offered after the tokens and the slot machine.
    Offer levelBonuses[2];
    // Whether a target done in the endless game drops anything.
    Chance endlessDrop;
    // The endless game offers green tokens twice.
    bool endlessGreenTwice;
    // The face of a three-sided die on which the endless game offers no fast bonus.
    int endlessFastBonusMiss;
    // The endless game's slot machine only comes on a coin flip.
    bool endlessSlotCoinFlip;
    // The board's three bonuses, smallest first: the endless game offers them from 30, 90 and 120
    // seconds, the bonus rain three, two and one of them.
    int bonusKinds[3];
    // In levels the bonus rain offers each bonus from these levels, or once its flag of the profile is
    // set (the first two), or from there only with the flag set (the third); the ticket from its level.
    int rainFromLevel[3];
    int rainOnceFlag[3];
    int rainTicketFromLevel;
};

// Which of the board's three bonuses the kind is, or -1.
int BonusIndex(const DropTable& table, int kind);
// What each of the three bonuses adds to its stock when it is collected.
inline constexpr int kBonusAmounts[3] = {10, 10, 1};

// What the player's profile says: read only in a level, where there is always a player.
struct PlayerPart {
    // The map's current area.
    int area = 0;
    int completedLevels = 0;
    // The profile's ticket stocks of the three mini games.
    const int* ticketStocks = nullptr;
    // The profile's flags of things seen once.
    const bool* onceFlags = nullptr;
};

// The player's part from the profile (the application's, which the kit does not see).
template <typename Profile>
PlayerPart PlayerPartOf(const Profile& profile, int area)
{
    return {area, profile.completedLevels, profile.tickets, profile.onceFlags};
}

// What the board knows at the moment of a drop.
struct DropMoment {
    // Seconds on the level's or the endless game's clock.
    float clock = 0.0f;
    // The game runs at no more than its normal speed, so a fast bonus may come.
    bool normalSpeed = true;
    // The level plans its fast bonuses at all.
    bool fastBonusesPlanned = true;
    // No fast bonus lies on the board.
    bool noFastBonusAround = true;
    // The level's targets; a ticket comes with one in a seventh of them.
    int targets = 0;
    bool ticketTaken = false;
    std::function<PlayerPart()> player;
};

// The kind a target done now drops, or -1 when it drops nothing; a drop is counted in the board's
// tokens or in bonusesDropped. The moment is asked for only once the dice say something drops.
int DropForTarget(MainBoard& board, const DropTable& table, const std::function<DropMoment()>& moment,
                  int& bonusesDropped);

// The rain of a full set of stars: tokens, each handed to dropToken, and one group of the board's
// bonuses (or its ticket), each handed to dropBonus with its x across the screen.
void StartBonusRain(MainBoard& board, const DropTable& table, const DropMoment& now, int& bonusesDropped,
                    const std::function<void(int kind)>& dropToken,
                    const std::function<void(int kind, float x)>& dropBonus);

// A collected token adds its value and flies from (x, y) to the frame's token counter at (toX, toY),
// by a curve that sways with phase.
void SendTokenToFrame(MainBoard& board, int kind, float x, float y, float toX, float toY, float phase,
                      float controlExtra);

// In the endless game a hundred tokens buy a life, one per collection; true when one was bought.
bool BuyLifeWithTokens(MainBoard& board);

// A burst of gold stars in the frame: where a life is bought, where a star lands in its slot.
void BurstGoldStars(ParticleList* particles, float x, float y);

}  // namespace PickupDrops

}  // namespace Vorn
