// Drawing the contest: the stall, the belt, the salesman, the clock, and the two panels: the prize
// table on the left and the item bar along the bottom, with their animations.

#include <cmath>
#include <string>

#include "engine/app/AppSeams.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TextBalloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/contest/SaucerBoard.h"
#include "game/kit/ChildWidgetDrawing.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/PopupSteps.h"

namespace Vorn {

namespace {

// Used by UpdateFlashes to wrap wobblePhase back into one turn of the circle.
constexpr float kTwoPi = 6.2831855f;
// The largest tilt a flashing icon can reach, scaled down by how far its swell exceeds 1.
constexpr float kQuarterPi = 0.7853982f;

const Color kWhite(255, 255, 255);
// With colourising on, empty prize slots show as white at alpha 64 of 255, a faint outline under
// the plates.
const Color kEmptySlotColour(255, 255, 255, 64);
// Alpha 96 of 255 for symbols, texts and icons whose prize is not on offer.
const Color kDimmedColour(255, 255, 255, 96);
// A dark blue-grey veil at half alpha laid over the whole board while paused or cooling down.
const Color kPauseVeil(32, 32, 64, 128);

// The belt's plates show only between the frame pictures.
const Rect kBeltClip(183, 0, 441, 600);

// The item bar's icons stand on one line, this far apart.
constexpr int kItemBarLeft = 16;
// Every icon's bottom edge sits on this line, so LayoutItemBar sets each icon's top to 574 minus
// its height.
constexpr int kItemBarBottom = 574;
// Space between one icon's right edge and the next icon's left edge: an icon 40 wide at x 16 puts
// the next at 16 + 40 + 31 = 87.
constexpr int kItemBarGap = 31;

// A prize row's slots from its last column to its first: the first plate fills the rightmost slot.
constexpr int kSlotX[SaucerBoard::kPrizeColumns] = {54, 40, 26, 12, -2};

// Indexed by prize row, in the same order as the rows: first item, second item, third item,
// auto-aim, multi-aim, heart.
const wchar_t* const kPrizeAmounts[SaucerBoard::kPrizeRowCount] = {L"X10", L"X10", L"X1", L"X5", L"X5", L"X1"};

// UpdatePrizeMarks moves a mark by this much per call, so a plate grows from 0 to full in 20
// calls, and emptying slot c, which starts at 1 + 0.5c, stays full for 10c calls and then shrinks
// over 20.
constexpr float kMarkStep = 0.05f;

// The item-bar pictures that every game shows; the three item icons are the game's own.
Image** const kSharedIcons[SaucerBoard::kItemBarIcons] = {
    &IMAGE_TOKENS_ICON, &IMAGE_HEART_ICON, nullptr, nullptr, nullptr, &IMAGE_AUTO_AIM_ICON, &IMAGE_MULTI_AIM_ICON,
};

void DrawImageIfAny(Graphics* g, Image* image, int atX, int atY)
{
    if (image != nullptr)
        g->DrawImage(image, atX, atY);
}

// A missing picture counts as 0 by 0, so LayoutItemBar still advances by the gap and DrawIconText
// still places its text.
int WidthOf(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int HeightOf(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

// The prize row's plate cel within the standard plate sheets: heart 0, auto-aim 1, multi-aim 2.
int PlateCelOfRow(int row)
{
    // The three game rows keep their own index as the cel in the game's own plate sheets; only the
    // standard rows are remapped into the standard sheets.
    switch (row) {
    case SaucerBoard::kAutoAimRow:
        return 1;
    case SaucerBoard::kMultiAimRow:
        return 2;
    case SaucerBoard::kHeartRow:
        return 0;
    default:
        return row;
    }
}

}  // namespace

// ---- the board ----

void SaucerBoard::Draw(Graphics* g)
{
    // Layers go back to front: stall, sign, panels and exit button, scene particles, belt plates,
    // frames, popups, salesman, clock, piece particles, ball, balloon, top particles, banners and
    // the pause veil last.
    g->SetColor(kWhite);
    DrawImageIfAny(g, IMAGE_SMASHING_SAUCER, 0, 0);
    if (IMAGE_SMASHING_SAUCER_SIGN != nullptr) {
        // The sign's top sits at -8 and rises by |sin(angle)| times bounce: with a bounce of 10
        // and an angle of π/2 it is drawn at y -18, and it is never drawn lower than -8.
        const float drop = -8.0f - std::fabs(std::sin(sign.angle)) * sign.bounce;
        g->DrawImage(IMAGE_SMASHING_SAUCER_SIGN, 400 - IMAGE_SMASHING_SAUCER_SIGN->GetWidth() / 2,
                     TruncateToInt(drop));
    }
    DrawItemBar(g);
    DrawPrizeTable(g);
    DrawExitButton(g);
    sceneParticles->Draw(g);
    DrawPlates(g);
    g->SetColor(kWhite);
    // The frames are drawn after the plates, so they cover both ends of the belt where plates
    // enter and leave.
    DrawImageIfAny(g, IMAGE_ZG_LEFT_FRAME, 175, 169);
    DrawImageIfAny(g, IMAGE_ZG_RIGHT_FRAME, 571, 169);
    DrawShowing(scorePopups, g);
    DrawSalesman(g);
    DrawTime(g);
    pieceParticles->Draw(g);
    DrawBall(g);
    if (salesmanBalloon != nullptr)
        salesmanBalloon->Draw(g);
    topParticles->Draw(g);
    if (readyBanner.active)
        readyBanner.Draw(g);
    if (timesUpSign.active)
        timesUpSign.Draw(g);
    // The veil is drawn last, so it covers everything, banners included, both while paused and
    // while cooling down.
    if (IsPaused() || IsCoolingDown())
        DrawPauseCover(g);
}

void SaucerBoard::DrawOverlay(Graphics*) {}

void SaucerBoard::DrawExitButton(Graphics* g)
{
    DrawChildWidget(g, exitButton, *this);
}

void SaucerBoard::DrawPlates(Graphics* g)
{
    // The state is pushed so that the clip to the belt, x 183 across 441 pixels, is undone by the
    // PopState below before anything else is drawn.
    g->PushState();
    g->ClipRect(kBeltClip);
    g->SetColor(kWhite);
    for (SList<Plate*>& row : plateRows) {
        for (SList<Plate*>::Iterator it(row); it.current != nullptr; it.Next())
            it.Get()->Draw(g);
    }
    g->PopState();
}

void SaucerBoard::DrawSalesman(Graphics* g)
{
    float atX = 0.0f;
    float atY = 0.0f;
    // Only the path's x is used: the body stays at y 143 and the face is placed 39 pixels right of
    // the body at y 233.
    salesmanWalk.path.Evaluate(salesmanWalk.t, &atX, &atY);
    const int bodyX = TruncateToInt(atX);
    g->SetColor(kWhite);
    DrawImageIfAny(g, IMAGE_SALESMAN_NORMAL, bodyX, 143);
    if (IMAGE_SALESMAN_FACE != nullptr) {
        // With no face animation running, the face shows cel 0.
        const int cel = salesmanAnimation != nullptr ? salesmanAnimation->GetCel() : 0;
        g->DrawImageCel(IMAGE_SALESMAN_FACE, bodyX + 39, 233, cel);
    }
}

void SaucerBoard::DrawTime(Graphics* g)
{
    if (FONT_TIME == nullptr)
        return;
    // timeLeft counts hundredths of a displayed second, and the division truncates: 4550 shows as
    // "45".
    const std::wstring seconds = WStrFormat(L"%d", timeLeft / 100);
    g->PushState();
    g->SetFont(FONT_TIME);
    g->SetColor(kWhite);
    // A negative timeBonusPulse means no pulse; OnPlateBroken starts one at 0 when a time plate
    // breaks.
    if (timeBonusPulse >= 0.0f) {
        // The control xs 1, 3, 1, 1 make the scale start and end at 1 with a swell between: at t
        // 0.5 it is 0.125 + 1.125 + 0.375 + 0.125 = 1.75.
        CubicBezier2D swell;
        swell.SetPoint(0, 1.0f, 0.0f);
        swell.SetPoint(1, 3.0f, 0.0f);
        swell.SetPoint(2, 1.0f, 0.0f);
        swell.SetPoint(3, 1.0f, 0.0f);
        const float s = swell.EvaluateX(timeBonusPulse);
        // The scale is taken about the point (404, 130), so the digits grow around that point
        // rather than around the screen origin.
        g->SetScale(s, s, 404.0f, 130.0f);
    }
    g->WriteString(seconds, 400, 138, 0, 0);
    g->PopState();
}

void SaucerBoard::DrawBall(Graphics* g)
{
    if (ballPath == nullptr || IMAGE_BALL == nullptr)
        return;
    // The ball's z from its path is used as its scale: 1 at launch, falling towards 0.1 at the
    // target, so the ball shrinks as it flies away.
    const Vector3 ball = BallNow();
    Transform2D size;
    size.Scale(ball.z, ball.z);
    g->SetColor(kWhite);
    g->DrawImageTransformF(IMAGE_BALL, size, ball.x, ball.y);
}

void SaucerBoard::DrawPauseCover(Graphics* g)
{
    g->SetColor(kPauseVeil);
    g->FillRect(0, 0, width, height);
    if (IMAGE_PAUSED != nullptr) {
        g->SetColor(kWhite);
        g->DrawImage(IMAGE_PAUSED, 400 - IMAGE_PAUSED->GetWidth() / 2, 300 - IMAGE_PAUSED->GetHeight() / 2);
    }
}

// ---- the panels' animation ----

void SaucerBoard::LayoutItemBar()
{
    // Icons are laid out left to right in icon order; the positions are kept in itemBarPositions
    // for drawing, texts and prize stars.
    int nextX = kItemBarLeft;
    for (int icon = 0; icon < kItemBarIcons; ++icon) {
        const Image* const image = IconImage(icon);
        itemBarPositions[icon].x = nextX;
        itemBarPositions[icon].y = kItemBarBottom - HeightOf(image);
        nextX += WidthOf(image) + kItemBarGap;
    }
}

void SaucerBoard::UpdatePrizeMarks()
{
    for (int row = 0; row < kPrizeRowCount; ++row) {
        const int lastColumn = PlatesNeeded(row) - 1;
        for (int column = 0; column < kPrizeColumns; ++column) {
            PrizeMark& mark = prizeMarks[row][column];
            // State 1 grows a mark towards full, state 2 empties it towards 0, and state 0 leaves
            // it still; the value is the plate's drawn size.
            if (mark.state == 1) {
                mark.value += kMarkStep;
                if (mark.value < 1.0f)
                    continue;
                mark.value = 1.0f;
                mark.state = 0;
                // Only the last column finishing its growth completes a row; any earlier column
                // just stops growing.
                if (column != lastColumn)
                    continue;
                // The row is complete: its slots empty one after the other, the first at once.
                for (int c = 0; c <= lastColumn; ++c) {
                    PrizeMark& slot = prizeMarks[row][c];
                    // Only resting slots are set to empty, so a slot that is already emptying
                    // keeps its own countdown.
                    if (slot.state == 0) {
                        slot.state = 2;
                        slot.value = 1.0f + 0.5f * static_cast<float>(c);
                    }
                }
            } else if (mark.state == 2) {
                mark.value -= kMarkStep;
                if (mark.value <= 0.0f) {
                    mark.value = 0.0f;
                    mark.state = 0;
                }
            }
        }
    }
}

void SaucerBoard::UpdateFlashes(float dt)
{
    // The phase advances by a fixed 0.25 per call whatever dt is, and is wrapped to stay within
    // one turn.
    wobblePhase += 0.25f;
    if (wobblePhase > kTwoPi)
        wobblePhase -= kTwoPi;
    // A negative timer means no flash. A flash starts at 0 and advances by 0.01 × dt, so at dt 1
    // it lasts 100 calls before being set back to -1.
    for (float& timer : flashTimers) {
        if (timer < 0.0f)
            continue;
        timer += 0.01f * dt;
        if (timer >= 1.0f)
            timer = -1.0f;
    }
}

// ---- what the panels show ----

bool SaucerBoard::IsPrizeRowDimmed(int row) const
{
    // A row dims with its item-bar icon; the heart row once the player has enough lives.
    if (row == kHeartRow)
        return Profile().lives >= 5;
    // Every other row dims with its item-bar icon, so it follows that icon's offered flag.
    return IsIconDimmed(PrizeIcon(row));
}

bool SaucerBoard::IsIconDimmed(int icon) const
{
    // The tokens, heart and first item icons fall to the default and never dim.
    switch (icon) {
    case kSecondItemIcon:
        return !secondItemOffered;
    case kThirdItemIcon:
        return !thirdItemOffered;
    case kAutoAimIcon:
        return !autoAimOffered;
    case kMultiAimIcon:
        return !multiAimOffered;
    default:
        return false;
    }
}

int SaucerBoard::IconValue(int icon) const
{
    switch (icon) {
    case kTokensIcon:
        return shown.tokens;
    case kHeartIcon:
        return Profile().lives;
    case kFirstItemIcon:
        return shown.firstItem;
    case kSecondItemIcon:
        return shown.secondItem;
    case kThirdItemIcon:
        // The third item shows its live stock, while the other counts come from the shown copy.
        return GameStocks()[2];
    case kAutoAimIcon:
        return shown.autoAimSeconds;
    case kMultiAimIcon:
        return shown.multiAimSeconds;
    default:
        return 0;
    }
}

Image* SaucerBoard::IconImage(int icon) const
{
    // The item range is checked first because those indices lie inside kSharedIcons, where their
    // entries are null pointers and cannot be dereferenced.
    if (icon >= kFirstItemIcon && icon <= kThirdItemIcon)
        return itemIcons[icon - kFirstItemIcon];
    if (icon < 0 || icon >= kItemBarIcons)
        return nullptr;
    // This yields whatever the shared image pointer currently holds, which may itself be null.
    return *kSharedIcons[icon];
}

// ---- the prize table ----

void SaucerBoard::DrawPrizeTable(Graphics* g)
{
    if (pricePlates == nullptr)
        return;
    // Half a cel width minus half a pixel is the centre offset used when a growing plate is scaled
    // about its middle.
    const float half = static_cast<float>(pricePlates->GetCelWidth()) / 2.0f - 0.5f;
    g->PushState();
    g->SetFont(FONT_PRICE_PLANE);
    for (int row = 0; row < kPrizeRowCount; ++row)
        DrawPrizeRow(g, row, half);
    g->PopState();
}

void SaucerBoard::DrawPrizeRow(Graphics* g, int row, float half)
{
    // The first three rows use this game's own plate and symbol pictures; the aim and heart rows
    // use the standard ones.
    const bool gameRow = row <= kThirdItemRow;
    Image* const plates = gameRow ? pricePlates : IMAGE_STANDARD_PRICE_PLATES;
    Image* const emptySlots = gameRow ? emptyPricePlates : IMAGE_STANDARD_EMPTY_PRICE_PLATES;
    // Rows of every game are placed by the cake game's slot pictures.
    const Image* const placing = gameRow ? IMAGE_CAKE_EMPTY_PRICE_PLATES : IMAGE_STANDARD_EMPTY_PRICE_PLATES;
    const int cel = PlateCelOfRow(row);
    const int rowY = PrizeRowY(row);

    if (emptySlots != nullptr && placing != nullptr) {
        g->SetColorizeImages(true);
        g->SetColor(kEmptySlotColour);
        // All of a row's empty slots come from one cel drawn at x -2 and centred vertically on the
        // row by the placing picture's cel height.
        g->DrawImageCel(emptySlots, -2, rowY - placing->GetCelHeight() / 2, cel);
        g->SetColorizeImages(false);
    }
    g->SetColor(kWhite);

    if (plates != nullptr) {
        // Only the row's own slots are drawn: the first item row needs 2, so it uses kSlotX[0] =
        // 54 and kSlotX[1] = 40.
        for (int column = 0; column < PlatesNeeded(row); ++column) {
            const float value = prizeMarks[row][column].value;
            const int slotX = kSlotX[column];
            // A full mark is drawn unscaled; a partial one is scaled by its value about the slot's
            // centre; a mark at 0 is not drawn.
            if (value >= 1.0f) {
                g->DrawImageCel(plates, slotX, rowY - plates->GetHeight() / 2, cel);
            } else if (value > 0.0f) {
                Transform2D size;
                size.Scale(value, value);
                g->DrawImageTransformRegionF(plates, size, plates->GetCelRect(cel),
                                             static_cast<float>(slotX) + half, static_cast<float>(rowY) - 0.5f);
            }
        }
    }

    const bool dimmed = IsPrizeRowDimmed(row);
    Image* symbol = nullptr;
    if (gameRow)
        symbol = priceSymbols[row];
    else if (row == kAutoAimRow)
        symbol = IMAGE_AUTO_AIM_PRICE_SYMBOL;
    else if (row == kMultiAimRow)
        symbol = IMAGE_MULTI_AIM_PRICE_SYMBOL;
    else
        symbol = IMAGE_HEART_PRICE_SYMBOL;
    // The heart's symbol stays bright; only its texts dim once the player has hearts enough.
    const bool colourised = row != kFirstItemRow && row != kHeartRow;
    if (symbol != nullptr) {
        g->SetColorizeImages(colourised);
        g->SetColor(colourised && dimmed ? kDimmedColour : kWhite);
        g->DrawImage(symbol, 126 - symbol->GetWidth() / 2, rowY - symbol->GetHeight() / 2);
        g->SetColorizeImages(false);
    }

    // The "=" sign and the amount always dim with the row, including the heart row, whose symbol
    // stays bright.
    g->SetColor(dimmed ? kDimmedColour : kWhite);
    g->WriteString(L"=", 90, rowY + 2, 0, 0);
    g->WriteString(kPrizeAmounts[row], 138, rowY + 2);
    g->SetColor(kWhite);
}

// ---- the item bar ----

void SaucerBoard::DrawItemBar(Graphics* g)
{
    g->SetColor(kWhite);
    // Unlike the other icons, the tokens icon does not swell or tilt when flashing; it only gets
    // an additive glow on top.
    Image* const tokens = IconImage(kTokensIcon);
    if (tokens != nullptr) {
        const IconPosition& at = itemBarPositions[kTokensIcon];
        g->DrawImage(tokens, at.x, at.y);
        if (flashTimers[kTokensIcon] >= 0.0f) {
            const float s = flashCurve.Evaluate(flashTimers[kTokensIcon]);
            g->PushState();
            g->SetDrawMode(DRAWMODE_ADDITIVE);
            g->SetColorizeImages(true);
            // The glow's alpha is (s − 1) × 255, so a curve value of 1.5 gives alpha 127.
            g->SetColor(Color(255, 255, 255, TruncateToInt((s - 1.0f) * 255.0f)));
            g->DrawImage(tokens, at.x, at.y);
            g->PopState();
        }
    }
    // Without 3D, smooth stretching and linear blending are turned on for the scaled and rotated
    // icons and turned back off afterwards.
    const bool software = !Is3D();
    if (software) {
        g->SetFastStretch(false);
        g->SetLinearBlend(true);
    }
    // The loop starts after the tokens icon, which was drawn above.
    for (int icon = kHeartIcon; icon < kItemBarIcons; ++icon)
        DrawIcon(g, icon, IconImage(icon));
    if (software) {
        g->SetFastStretch(true);
        g->SetLinearBlend(false);
    }
    g->PushState();
    g->SetFont(FONT_ITEM_COUNT);
    g->SetColor(kWhite);
    // Texts are drawn for every icon, tokens included, after all the pictures.
    for (int icon = 0; icon < kItemBarIcons; ++icon)
        DrawIconText(g, icon, IconImage(icon));
    g->PopState();
}

void SaucerBoard::DrawIcon(Graphics* g, int icon, Image* image)
{
    if (image == nullptr)
        return;
    const IconPosition& at = itemBarPositions[icon];
    // While the icon is not flashing it is drawn in place, faint if its prize is not on offer.
    if (flashTimers[icon] < 0.0f) {
        if (IsIconDimmed(icon)) {
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(kDimmedColour);
            g->DrawImage(image, at.x, at.y);
            g->PopState();
        } else {
            g->SetColor(kWhite);
            g->DrawImage(image, at.x, at.y);
        }
        return;
    }
    const float s = flashCurve.Evaluate(flashTimers[icon]);
    Transform2D swell;
    swell.Scale(s, s);
    // The tilt swings with sin(wobblePhase) up to π/4 × (s − 1): a swell of 1.2 tilts up to about
    // ±9°.
    swell.RotateRad(std::sin(wobblePhase) * kQuarterPi * (s - 1.0f));
    // The centre is the icon's middle less half a pixel; the transform scales and rotates about
    // it.
    const float centreX = static_cast<float>(at.x) + static_cast<float>(image->GetWidth()) * 0.5f - 0.5f;
    const float centreY = static_cast<float>(at.y) + static_cast<float>(image->GetHeight()) * 0.5f - 0.5f;
    g->SetColor(kWhite);
    g->DrawImageTransformF(image, swell, centreX, centreY);
    // The additive glow over a flashing icon is drawn only in 3D mode.
    if (!Is3D())
        return;
    g->PushState();
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, TruncateToInt((s - 1.0f) * 255.0f)));
    g->DrawImageTransformF(image, swell, centreX, centreY);
    g->PopState();
}

void SaucerBoard::DrawIconText(Graphics* g, int icon, Image* image)
{
    const IconPosition& at = itemBarPositions[icon];
    const int w = WidthOf(image);
    const int h = HeightOf(image);
    // The two aim icons show a number of seconds followed by a small "sec" picture; the others
    // show a count written as "X<n>".
    const bool seconds = icon == kAutoAimIcon || icon == kMultiAimIcon;
    if (!seconds) {
        // The count is written at the icon's horizontal centre, 14 pixels below its bottom.
        g->WriteString(WStrFormat(L"X%d", IconValue(icon)), at.x + w / 2, at.y + h + 14, 0, 0);
        return;
    }
    const std::wstring text = WStrFormat(L"%d", IconValue(icon));
    Font* const font = g->GetFont();
    const int textWidth = font != nullptr ? font->MeasureString(text) : 0;
    const int secWidth = WidthOf(IMAGE_ZG_SEC);
    // Text and "sec" picture are centred together under the icon, nudged 2 right: an icon at x 300
    // and 40 wide, with text 20 wide and a picture 16 wide, starts at 300 + 20 − 18 + 2 = 304.
    const int start = at.x + w / 2 - (textWidth + secWidth) / 2 + 2;
    g->WriteString(text, start, at.y + h + 14);
    // The picture follows the text directly, 6 pixels above the icon's bottom.
    DrawImageIfAny(g, IMAGE_ZG_SEC, start + textWidth, at.y + h - 6);
}

}  // namespace Vorn
