#pragma once
// What the boards' frames draw and ease alike: the centred counters, the aim-mode icons, the star
// slots, the stock selector's aim, the banners over the play and the darkening behind a trophy's
// notice, and a star settling into its slot. Each board gives its own places and pictures.

#include <algorithm>
#include <functional>
#include <string>

namespace Vorn {

class Font;
class Graphics;
class Image;
class MainBoard;
class ParticleList;
class StarParticle;

namespace FrameDrawing {

// The text centred on x in white; nothing without a font.
void WriteCentred(Graphics* g, Font* font, const std::wstring& text, int x, int y);
// The value with commas between its thousands.
std::wstring WithCommas(int value);

// The count of the better of two special stocks in use, or the infinity sign of the plain one.
void DrawStockCount(Graphics* g, int better, int good, int x, int y, int infinityX, int infinityY);
// A count and its icon.
void DrawCountAndIcon(Graphics* g, int count, int x, int y, Image* icon, int iconX, int iconY);

void DrawHeartCel(Graphics* g, int x, int y, int cel);

// The score in the frame's font, then the hearts, full for each life.
template <typename Point, int N>
void DrawScoreAndHearts(Graphics* g, Font* font, int score, int x, int y, const Point (&hearts)[N], int lives)
{
    WriteCentred(g, font, WithCommas(score), x, y);
    for (int i = 0; i < N; ++i)
        DrawHeartCel(g, hearts[i].x, hearts[i].y, lives > i ? 1 : 0);
}

// The auto-aim and multi-aim icons at y: the one of the current mode plain, the other faded to alpha.
void DrawAimIcons(Graphics* g, int aimMode, int autoX, int multiX, int y, int fadedAlpha);

void DrawStarCel(Graphics* g, int x, int y, int cel);

// Every star slot empty (emptyCel), then the first filled ones full; filled is clamped to the slots.
template <typename Point, int N>
void DrawStarSlots(Graphics* g, const Point (&slots)[N], int emptyCel, int filled)
{
    for (const Point& slot : slots)
        DrawStarCel(g, slot.x, slot.y, emptyCel);
    filled = std::clamp(filled, 0, N);
    for (int i = 0; i < filled; ++i)
        DrawStarCel(g, slots[i].x, slots[i].y, 0);
}

// The selector turns to the best of the three stocks in use (2 before 1 before 0): the angle it turns
// to, and its icon large while the others shrink to smallScale.
void AimSelector(int inUse, float smallScale, float& target, float (&targetScales)[3]);

// The frame's score and token counters take a step toward the board's figures every fifth tick.
void StepFrameCounters(MainBoard& board);

// The goal, expert, max and hiscore banners that are up.
void DrawGoalBanners(Graphics* g, MainBoard& board);
// The ready banner, the goal banners and the result.
void DrawBannersAndResult(Graphics* g, MainBoard& board);

// While the board is paused or resuming, or has lost the focus (unless paused from outside), the
// screen is veiled and says so; hasFocus is the application's.
void DrawPauseVeil(Graphics* g, MainBoard& board, bool hasFocus);

// While a trophy's notice shows (and no result), the screen darkens as it comes.
void DimBehindTrophyNotice(Graphics* g, MainBoard& board);

// The star (told already whom to report to on arrival) flies from (x, y) to the frame's point (toX, toY)
// among the particles of into; one more star is in flight.
void SendStar(MainBoard& board, StarParticle* star, ParticleList* into, int x, int y, int toX, int toY);

// A star reached the slot the counter names: the counter is kept to the slots, burst(slot) marks its
// arrival and it counts on. True when that filled the set: the counter starts again and the slots'
// bursts are due.
bool StarReachedSlot(MainBoard& board, int& counter, int slotCount, const std::function<void(int slot)>& burst);

}  // namespace FrameDrawing

}  // namespace Vorn
