/*
 * Shared drawing and bookkeeping for the boards' frames. It covers white text and counters,
 * picture cels skipped when their image is null, the pause veil, trophy dimming and the star
 * slots' arrival count. Most functions only draw from the board's fields. StepFrameCounters and
 * the star functions also change board state: SendStar adds one to starsInFlight, and
 * StarReachedSlot takes that one off again and sets pendingStarBursts and starBurstTimer when a
 * set of slots fills.
 */
#include "game/kit/FrameDrawing.h"

#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/FlyingParticles.h"
#include "game/kit/MainBoard.h"
#include "game/kit/Particles.h"

namespace Vorn {

namespace FrameDrawing {

namespace {

const Color kWhite(255, 255, 255);
constexpr int kStarBurstDelay = 50;

// Draws the image as is, or tinted white at the given alpha. PushState and PopState keep the
// colorize flag and colour from carrying over into later drawing.
void DrawPlainOrFaded(Graphics* g, Image* image, int x, int y, bool plain, int alpha)
{
    if (image == nullptr)
        return;
    if (plain) {
        g->DrawImage(image, x, y);
        return;
    }
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImage(image, x, y);
    g->PopState();
}

}  // namespace

void WriteCentred(Graphics* g, Font* font, const std::wstring& text, int x, int y)
{
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(kWhite);
    g->WriteString(text, x, y, -1, 0);
}

std::wstring WithCommas(int value)
{
    // The 16-byte buffer is the room FormatNumberWithCommas asks for. Widening byte by byte works
    // because the text holds only digits, commas and a minus sign.
    char digits[16];
    FormatNumberWithCommas(digits, value);
    const std::string text(digits);
    return std::wstring(text.begin(), text.end());
}

void DrawStockCount(Graphics* g, int better, int good, int x, int y, int infinityX, int infinityY)
{
    // better wins over good even when both are positive; the infinity picture is drawn only when
    // both are zero or less.
    if (better > 0)
        WriteCentred(g, FONT_AMO, std::to_wstring(better), x, y);
    else if (good > 0)
        WriteCentred(g, FONT_AMO, std::to_wstring(good), x, y);
    else if (IMAGE_INFINITY != nullptr)
        g->DrawImage(IMAGE_INFINITY, infinityX, infinityY);
}

void DrawCountAndIcon(Graphics* g, int count, int x, int y, Image* icon, int iconX, int iconY)
{
    WriteCentred(g, FONT_AMO, std::to_wstring(count), x, y);
    if (icon != nullptr)
        g->DrawImage(icon, iconX, iconY);
}

void DrawHeartCel(Graphics* g, int x, int y, int cel)
{
    if (IMAGE_HEART != nullptr)
        g->DrawImageCel(IMAGE_HEART, x, y, cel);
}

void DrawAimIcons(Graphics* g, int aimMode, int autoX, int multiX, int y, int fadedAlpha)
{
    // aimMode 1 shows auto-aim plain and 2 shows multi-aim plain; any other mode fades both.
    DrawPlainOrFaded(g, IMAGE_IF_AUTO_AIM, autoX, y, aimMode == 1, fadedAlpha);
    DrawPlainOrFaded(g, IMAGE_IF_MULTI_AIM, multiX, y, aimMode == 2, fadedAlpha);
}

void DrawStarCel(Graphics* g, int x, int y, int cel)
{
    if (IMAGE_IF_STAR != nullptr)
        g->DrawImageCel(IMAGE_IF_STAR, x, y, cel);
}

void AimSelector(int inUse, float smallScale, float& target, float (&targetScales)[3])
{
    static constexpr float kAngles[3] = {0.0f, 0.33f, 0.66f};
    // inUse indexes the table directly, so it must be 0, 1 or 2.
    target = kAngles[inUse];
    for (int i = 0; i < 3; ++i)
        targetScales[i] = i == inUse ? 1.0f : smallScale;
}

void StepFrameCounters(MainBoard& board)
{
    // The counters move only when tickInSecond is a multiple of five, and each moves by one
    // StepCounterToward step.
    if (board.tickInSecond % 5 != 0)
        return;
    board.displayedScore = StepCounterToward(board.displayedScore, board.score);
    board.displayedTokens = StepCounterToward(board.displayedTokens, board.tokens);
}

void DrawGoalBanners(Graphics* g, MainBoard& board)
{
    if (board.goalBanner.active)
        board.goalBanner.DrawGoalReached(g);
    if (board.expertBanner.active)
        board.expertBanner.DrawExpertGoal(g);
    if (board.maxBanner.active)
        board.maxBanner.DrawMaxGoal(g);
    if (board.hiscoreBanner.active)
        board.hiscoreBanner.DrawNewHiscore(g);
}

void DrawBannersAndResult(Graphics* g, MainBoard& board)
{
    if (board.readyBanner.active)
        board.readyBanner.Draw(g);
    DrawGoalBanners(g, board);
    if (board.result.active)
        board.result.Draw(g);
}

void DrawPauseVeil(Graphics* g, MainBoard& board, bool hasFocus)
{
    // Returns unless the pause is cooling down, or the application lacks focus while pause.count
    // is at most 1.
    if (!board.pause.IsCoolingDown() && !(board.pause.count <= 1 && !hasFocus))
        return;
    g->SetColor(Color(32, 32, 64, 128));
    g->FillRect(0, 0, board.width, board.height);
    if (IMAGE_PAUSED != nullptr)
        g->DrawImage(IMAGE_PAUSED, 400 - IMAGE_PAUSED->GetWidth() / 2, 300 - IMAGE_PAUSED->GetHeight() / 2);
}

void DimBehindTrophyNotice(Graphics* g, MainBoard& board)
{
    if (!board.trophyNotice.active || board.result.active)
        return;
    // Alpha falls as the time scale rises: a scale of 0 gives 80, 0.5 gives 40 and 1 gives none.
    const int alpha = static_cast<int>((1.0f - board.trophyNotice.GetTimeScale()) * 80.0f);
    g->SetColor(Color(0, 0, 0, alpha));
    g->FillRect(0, 0, 800, 600);
}

void SendStar(MainBoard& board, StarParticle* star, ParticleList* into, int x, int y, int toX, int toY)
{
    star->SetPath(x, y, x, toX, toY);
    into->Add(star);
    ++board.starsInFlight;
}

bool StarReachedSlot(MainBoard& board, int& counter, int slotCount, const std::function<void(int slot)>& burst)
{
    --board.starsInFlight;
    // Clamping keeps the slot given to burst within 0..slotCount-1 even when the counter was out
    // of range.
    counter = std::clamp(counter, 0, slotCount - 1);
    burst(counter);
    // Example with three slots: the arrivals at counters 0 and 1 return false. The third bursts
    // slot 2 and the counter reaches 3, so it goes back to 0, three bursts become pending and
    // starBurstTimer is set to 50.
    if (++counter < slotCount)
        return false;
    counter = 0;
    board.pendingStarBursts = slotCount;
    board.starBurstTimer = kStarBurstDelay;
    return true;
}

}  // namespace FrameDrawing

}  // namespace Vorn
