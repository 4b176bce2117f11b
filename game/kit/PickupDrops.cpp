/*
 * Implements the drop rules every board shares, with the board's DropTable supplying odds and
 * kinds and CRand supplying every draw. DropForTarget rolls whether a finished target drops
 * anything. In a level it then tries for a mini-game ticket, and otherwise it builds a weighted
 * candidate list, where repeated entries raise a kind's odds, and lets PickOne choose. Counted
 * tallies the result on the board. StartBonusRain hands tokens and one weighted bonus group to the
 * board's callbacks, while SendTokenToFrame and BuyLifeWithTokens change the board's token and
 * life counters directly.
 */
#include "game/kit/PickupDrops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "engine/util/CRand.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/FlyingParticles.h"
#include "game/kit/MainBoard.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

namespace PickupDrops {

namespace {

// A mini game's ticket is offered only while its stock is below this.
constexpr int kTicketStockLimit = 5;
constexpr int kBonusRainTicks = 400;
constexpr int kLifePrice = 100;
// No life is bought once the board has this many.
constexpr int kMaxLives = 5;
constexpr int kGameCount = 3;

// A ticket of a mini game whose stock is not full, or -1 when there is none to give.
int PickTicketKind(const DropTable& table, const PlayerPart& now)
{
    // Each copy of a kind is one more chance for PickOne. For example, in area 2 with 10 completed
    // levels, ownGame 1 and all stocks below 5, this ends as {6, 7, 7}, so the cake ticket comes
    // two times in three.
    std::vector<int> candidates;
    const auto offer = [&](int game, bool ownTwice) {
        if (now.ticketStocks[game] < kTicketStockLimit) {
            const std::size_t copies = ownTwice && game == table.ownGame ? 2 : 1;
            candidates.insert(candidates.end(), copies, PICKUP_BALLOON_MINI_TICKET + game);
        }
    };
    // From area 3 on, every game with room is offered once. Before that, the games open at 0, 9
    // and 18 completed levels, and the board's own game counts twice.
    if (now.area >= 3) {
        for (int game = 0; game < kGameCount; ++game)
            offer(game, false);
    } else {
        offer(0, true);
        if (now.completedLevels >= 9)
            offer(1, true);
        if (now.completedLevels >= 18)
            offer(2, true);
    }
    return candidates.empty() ? -1 : PickOne(candidates);
}

void AddOffers(std::vector<int>& candidates, std::initializer_list<Offer> offers, float reached)
{
    for (const Offer& offer : offers) {
        // The coin flip is drawn only once the threshold is reached, since && stops at the first
        // false test.
        if (reached >= offer.from && (!offer.coinFlip || CRand() % 2 == 0))
            candidates.push_back(offer.kind);
    }
}

int PickLevelDropKind(MainBoard& board, const DropTable& table, const DropMoment& now)
{
    // Yellow and green are always offered. At level 3, red and blue join them, and from level 4
    // the slot machine joins only when its coin flip shows 0.
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN};
    AddOffers(candidates,
              {{PICKUP_RED_TOKEN, 1.0f, false},
               {PICKUP_BLUE_TOKEN, 3.0f, false},
               {PICKUP_SLOT_MACHINE, 4.0f, true},
               table.levelBonuses[0],
               table.levelBonuses[1]},
              static_cast<float>(board.level));
    // The offers above are drawn first, so their coin flips use up CRand values even when the fast
    // bonus wins. A fast bonus is due once the clock reaches nextBonusDrop; with nextBonusDrop 30
    // and an interval of 20, the next one is due at 50.
    if (now.fastBonusesPlanned && board.bonusDropsLeft > 0 && static_cast<int>(now.clock) >= board.nextBonusDrop &&
        now.noFastBonusAround && now.normalSpeed) {
        --board.bonusDropsLeft;
        board.nextBonusDrop += board.bonusDropInterval;
        return PICKUP_FAST_BONUS;
    }
    return PickOne(candidates);
}

int PickEndlessDropKind(const DropTable& table, const DropMoment& now)
{
    const float t = now.clock;
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN};
    if (table.endlessGreenTwice)
        candidates.push_back(PICKUP_GREEN_TOKEN);
    // With endlessFastBonusMiss in 0..2, the fast bonus is offered on two rolls in three, and the
    // die is only drawn from 40 seconds on at normal speed.
    if (t >= 40.0f && now.normalSpeed && CRand() % 3 != table.endlessFastBonusMiss && now.noFastBonusAround)
        candidates.push_back(PICKUP_FAST_BONUS);
    AddOffers(candidates,
              {{PICKUP_RED_TOKEN, 15.0f, false},
               {PICKUP_BLUE_TOKEN, 30.0f, false},
               {PICKUP_SLOT_MACHINE, 180.0f, table.endlessSlotCoinFlip},
               {table.bonusKinds[0], 30.0f, false},
               {table.bonusKinds[1], 90.0f, false},
               {table.bonusKinds[2], 120.0f, false}},
              t);
    return PickOne(candidates);
}

// Returns the kind unchanged, so callers can count and return in one expression.
int Counted(MainBoard& board, int kind, int& bonusesDropped)
{
    if (IsToken(kind))
        ++board.tokensDropped;
    else
        ++bonusesDropped;
    return kind;
}

}  // namespace

bool IsToken(int kind) { return kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN; }

int TokenValue(int kind)
{
    // Indexed by kind, so only token kinds 0..3 may be passed.
    static const int kValues[4] = {1, 2, 3, 5};
    return kValues[kind];
}

Color TokenColour(int kind)
{
    static const Color kColours[4] = {Color(255, 200, 64), Color(64, 255, 64), Color(255, 64, 64),
                                      Color(64, 64, 255)};
    return kColours[kind];
}

int PickOne(const std::vector<int>& candidates)
{
    // candidates must not be empty, because its size is the divisor.
    return candidates[static_cast<std::size_t>(CRand() % static_cast<int>(candidates.size()))];
}

int RandomTokenKind()
{
    // Of the eight faces, four give yellow, two give green, one gives red and one gives blue.
    const int r = CRand() % 8;
    if (r <= 3)
        return PICKUP_YELLOW_TOKEN;
    if (r <= 5)
        return PICKUP_GREEN_TOKEN;
    return r == 6 ? PICKUP_RED_TOKEN : PICKUP_BLUE_TOKEN;
}

int BonusIndex(const DropTable& table, int kind)
{
    const auto* const found = std::find(std::begin(table.bonusKinds), std::end(table.bonusKinds), kind);
    // The first matching slot wins; the result is -1 when the kind is none of the three.
    return found == std::end(table.bonusKinds) ? -1 : static_cast<int>(found - std::begin(table.bonusKinds));
}

// For example, Chance{4, 0} succeeds on one roll in four.
bool Roll(Chance chance) { return CRand() % chance.sides == chance.face; }

int DropForTarget(MainBoard& board, const DropTable& table, const std::function<DropMoment()>& moment,
                  int& bonusesDropped)
{
    // Returns before any roll, so no CRand value is drawn while the board is being torn down.
    if (board.tearingDown)
        return -1;
    if (board.endless) {
        if (board.timesUpSign.active || board.timesUpSign.done || !Roll(table.endlessDrop))
            return -1;
        return Counted(board, PickEndlessDropKind(table, moment()), bonusesDropped);
    }
    if (!Roll(table.levelDrop))
        return -1;
    const DropMoment now = moment();
    // A level with fewer than seven targets still draws for its ticket, which then always comes.
    if (!now.ticketTaken && CRand() % std::max(now.targets / 7, 1) == 0) {
        const PlayerPart player = now.player();
        // Below three completed levels, or when every offered stock is full, the drop falls
        // through to the usual level choice.
        const int ticket = player.completedLevels >= 3 ? PickTicketKind(table, player) : -1;
        if (ticket >= 0)
            return Counted(board, ticket, bonusesDropped);
    }
    return Counted(board, PickLevelDropKind(board, table, now), bonusesDropped);
}

void StartBonusRain(MainBoard& board, const DropTable& table, const DropMoment& now, int& bonusesDropped,
                    const std::function<void(int kind)>& dropToken,
                    const std::function<void(int kind, float x)>& dropBonus)
{
    board.PlaySound(SOUND_BONUS_RAIN);
    board.bonusRainTicks = kBonusRainTicks;
    // Drops between 8 and 13 tokens, each counted in tokensDropped as it is handed out.
    const int count = CRand() % 6 + 8;
    for (int i = 0; i < count; ++i) {
        dropToken(RandomTokenKind());
        ++board.tokensDropped;
    }
    constexpr int kTicket = 3;
    // Each entry is one chance for PickOne: group 0 holds three entries, group 1 holds two, and
    // group 2 and the ticket hold one each. For example, the endless game at 100 seconds gives {0,
    // 0, 0, 1, 1}, so three bonuses fall in three rains out of five.
    std::vector<int> groups;
    if (board.endless) {
        if (now.clock >= 30.0f)
            groups.insert(groups.end(), 3, 0);
        if (now.clock >= 90.0f)
            groups.insert(groups.end(), 2, 1);
        if (now.clock >= 120.0f)
            groups.push_back(2);
    } else {
        const int level = board.level;
        const bool* const onceFlags = now.player().onceFlags;
        if (level >= table.rainFromLevel[0] || onceFlags[table.rainOnceFlag[0]])
            groups.insert(groups.end(), 3, 0);
        if (level >= table.rainFromLevel[1] || onceFlags[table.rainOnceFlag[1]])
            groups.insert(groups.end(), 2, 1);
        if (level >= table.rainFromLevel[2] && onceFlags[table.rainOnceFlag[2]])
            groups.push_back(2);
        if (level >= table.rainTicketFromLevel && !now.ticketTaken)
            groups.push_back(kTicket);
    }
    if (groups.empty())
        return;
    const auto drop = [&](int kind, float x) {
        ++bonusesDropped;
        dropBonus(kind, x);
    };
    // The group number doubles as the index into bonusKinds; any other value means the ticket.
    switch (const int group = PickOne(groups)) {
    case 0:
        for (float x : {200.0f, 400.0f, 600.0f})
            drop(table.bonusKinds[group], x);
        break;
    case 1:
        for (float x : {250.0f, 550.0f})
            drop(table.bonusKinds[group], x);
        break;
    case 2:
        drop(table.bonusKinds[group], 400.0f);
        break;
    default:
        drop(PICKUP_BALLOON_MINI_TICKET + table.ownGame, 400.0f);
        break;
    }
}

void SendTokenToFrame(MainBoard& board, int kind, float x, float y, float toX, float toY, float phase,
                      float controlExtra)
{
    // The tokens count at once, capped at kMaxTokens, while the particle only shows the flight.
    board.tokens = std::min(board.tokens + TokenValue(kind), MainBoard::kMaxTokens);
    TokenParticle* const token = new TokenParticle(x, y, kind);
    // The third path value runs from 0 to 800 as sin(phase) runs from -1 to 1.
    token->SetPath(toX, toY, 400.0f + 400.0f * std::sin(phase), controlExtra, 0.75f);
    token->SetSpeed(0.03f);
    token->SetParticleList(board.hudParticles);
    const Color colour = TokenColour(kind);
    token->SetColor(colour.red, colour.green, colour.blue);
    board.hudParticles->Add(token);
}

bool BuyLifeWithTokens(MainBoard& board)
{
    // For example, 130 tokens and 3 lives become 30 tokens and 4 lives; at 99 tokens or 5 lives
    // nothing changes.
    if (board.tokens < kLifePrice || board.lives >= kMaxLives)
        return false;
    ++board.lives;
    board.tokens -= kLifePrice;
    board.PlaySound(SOUND_TOKEN_PAY);
    return true;
}

void BurstGoldStars(ParticleList* particles, float x, float y)
{
    particles->AddFallingBurst(x, y, IMAGE_STAR_4, 32, 1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
}

}  // namespace PickupDrops

}  // namespace Vorn
