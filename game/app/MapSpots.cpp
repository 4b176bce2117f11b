// The park map's level spots, the choice of the spot under the pointer, and the info box.

#include <algorithm>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Common.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/MapDrawing.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Curves.h"
#include "game/kit/GameHelpers.h"

namespace Vorn {

const Point MapLevelSpots[kMapLevelSpotCount] = {
    {184, 305}, {188, 274}, {170, 248}, {151, 222}, {175, 201}, {211, 189}, {248, 178}, {285, 171},
    {325, 165}, {362, 162}, {398, 161}, {431, 160}, {465, 162}, {502, 165}, {540, 170}, {575, 182},
    {607, 201}, {638, 218}, {667, 234}, {680, 259}, {664, 281}, {641, 295}, {612, 298}, {586, 308},
    {570, 327}, {543, 338}, {512, 345}, {480, 350}, {448, 354}, {418, 358}, {384, 362}, {341, 366},
    {316, 368}, {291, 367}, {265, 361}, {243, 348}, {231, 328}, {225, 304}, {226, 280}, {229, 258},
    {240, 239}, {261, 226}, {283, 219}, {307, 211}, {329, 205}, {351, 200}, {398, 194}, {422, 194},
    {448, 197}, {471, 203}, {473, 222}, {490, 235}, {513, 237}, {538, 242}, {529, 256}, {524, 274},
    {539, 288}, {559, 299}, {623, 327}, {647, 324}, {672, 320}, {690, 328}, {673, 347}, {650, 355},
    {623, 358}, {595, 362}, {570, 368}, {544, 373}, {516, 376}, {490, 378}, {464, 380}, {439, 383},
    {418, 392}, {409, 409},
};

namespace {

constexpr int kFinalSpot = kMapLevelSpotCount - 1;
// A spot reacts within this squared distance of its picture's centre.
constexpr int kSpotReach = 512;
// Spots are drawn with their picture's top-left corner this far from the spot point.
constexpr int kSpotShiftX = -6;
constexpr int kSpotShiftY = -7;
constexpr int kLockedSpotAlpha = 120;

const Color kYellow(255, 239, 100);
const Color kBlue(100, 239, 255);
const Color kGreen(100, 255, 239);
const Color kWhite(255, 255, 255);

const wchar_t* const kDifficultyTitles[3] = {L"Zorezari Zoravo", L"Zavor Ezoreza", L"Zingaroo"};
const wchar_t* const kAreaGameNames[3] = {L"Balloon Popping", L"Cake Throwing", L"Clown Boxing"};

Color WithAlpha(const Color& color, int alpha) { return Color(color.red, color.green, color.blue, alpha); }

const wchar_t* DifficultyTitle(int difficulty) { return kDifficultyTitles[std::clamp(difficulty, 0, 2)]; }

std::wstring NumberText(int value)
{
    char text[32] = {};
    FormatNumberWithCommas(text, value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

void DrawCelWithAlpha(Graphics* g, Image* image, int x, int y, int cel, int alpha, bool additive)
{
    if (image == nullptr)
        return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    if (additive)
        g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->DrawImageCel(image, x, y, cel);
    if (additive)
        g->SetDrawMode(DRAWMODE_NORMAL);
    g->SetColorizeImages(false);
}

}  // namespace

int Map::FindLevelSpotAt(int x, int y) const
{
    const int px = x + 6 - CelWidth(IMAGE_MAP_PLUPP) / 2;
    const int py = y + 7 - CelHeight(IMAGE_MAP_PLUPP) / 2;
    const int lastCandidate = std::min(CompletedLevels(), kFinalSpot);
    int nearest = -1;
    int nearestDistance = kSpotReach;
    for (int i = 0; i <= lastCandidate; ++i) {
        const int dx = px - MapLevelSpots[i].x;
        const int dy = py - MapLevelSpots[i].y;
        const int distance = dx * dx + dy * dy;
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void Map::DrawSpotGlow(Graphics* g, const Point& spot)
{
    DrawCelWithAlpha(g, IMAGE_MAP_SELECTED_BIG_PLUPP, spot.x - 6, spot.y - 4, 2, pulse, true);
}

void Map::DrawSelectedSpot(Graphics* g, const Point& spot)
{
    DrawCelIf(g, IMAGE_MAP_SELECTED_PLUPP, spot.x, spot.y, 1);
    DrawSpotGlow(g, spot);
}

void Map::DrawFinalSpot(Graphics* g, int completed)
{
    const Point& spot = MapLevelSpots[kFinalSpot];
    const int x = spot.x + 3;
    const int y = spot.y;
    if (hoveredSpot == kFinalSpot || (hoveredSpot < 0 && completed == kFinalSpot)) {
        DrawCelIf(g, IMAGE_MAP_SELECTED_BIG_PLUPP, x, y, 1);
        DrawCelWithAlpha(g, IMAGE_MAP_SELECTED_BIG_PLUPP, x, y, 2, pulse, true);
    } else if (completed >= kMapLevelSpotCount) {
        DrawCelIf(g, IMAGE_MAP_BIG_PLUPP, x, y, 1);
    } else if (completed == kFinalSpot) {
        DrawCelIf(g, IMAGE_MAP_BIG_PLUPP, x, y, 0);
        DrawCelWithAlpha(g, IMAGE_MAP_BIG_PLUPP, x, y, 2, pulse, false);
    } else {
        DrawCelIf(g, IMAGE_MAP_BIG_PLUPP, x, y, 0);
        DrawNextSpot(g, completed);
    }
}

void Map::DrawNextSpot(Graphics* g, int next)
{
    const Point& spot = MapLevelSpots[next];
    if (hoveredSpot < 0 || hoveredSpot == next) {
        DrawSelectedSpot(g, spot);
        return;
    }
    DrawCelIf(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 0);
    DrawCelWithAlpha(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 2, pulse, false);
    DrawCelWithAlpha(g, IMAGE_MAP_BIG_PLUPP, spot.x - 6, spot.y - 6, 2, 128 - pulse / 2, false);
}

void Map::DrawLevelSpots(Graphics* g)
{
    g->Translate(kSpotShiftX, kSpotShiftY);
    const int completed = CompletedLevels();
    if (mode == kEndless) {
        for (int i = 0; i < kFinalSpot; ++i)
            DrawCelIf(g, IMAGE_MAP_PLUPP, MapLevelSpots[i].x, MapLevelSpots[i].y, 0);
        DrawCelIf(g, IMAGE_MAP_BIG_PLUPP, MapLevelSpots[kFinalSpot].x + 3, MapLevelSpots[kFinalSpot].y, 0);
    } else {
        const int completedSmall = std::min(completed, kFinalSpot);
        for (int i = 0; i < completedSmall; ++i) {
            if (i == hoveredSpot)
                DrawSelectedSpot(g, MapLevelSpots[i]);
            else
                DrawCelIf(g, IMAGE_MAP_PLUPP, MapLevelSpots[i].x, MapLevelSpots[i].y, 1);
        }
        DrawFinalSpot(g, completed);
        for (int i = completed + 1; i < kFinalSpot; ++i)
            DrawCelWithAlpha(g, IMAGE_MAP_PLUPP, MapLevelSpots[i].x, MapLevelSpots[i].y, 0, kLockedSpotAlpha, false);
    }
    g->Translate(-kSpotShiftX, -kSpotShiftY);
    // The entrance and a tent stand in front of the path.
    DrawImageIf(g, IMAGE_MAP_ENTRE_OVERLAY, 215, 322);
    DrawImageIf(g, IMAGE_MAP_TENT_OVERLAY, 597, 323);
}

// ---- info box ----

namespace {

struct BoxText {
    Graphics* g;
    int centreX;
    int alpha;

    void Line(const std::wstring& text, const Color& color, int y) const
    {
        g->SetColor(WithAlpha(color, alpha));
        WriteCentred(g, text, centreX, y);
    }
};

}  // namespace

void Map::DrawInfoBox(Graphics* g)
{
    const float appearance = EaseOutRise(infoBoxAppearance);
    const int alpha = static_cast<int>(appearance * 255.0f);
    const int boxWidth = ImageWidth(IMAGE_MAP_BOX);
    g->PushState();
    g->Translate(infoBoxX - static_cast<int>(EaseOutFall(infoBoxAppearance) * static_cast<float>(boxWidth)),
                 infoBoxY);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    DrawImageIf(g, IMAGE_MAP_BOX, 0, 0);
    g->SetColorizeImages(false);
    g->SetFont(FONT_SMALL_SHADOW);
    if (mode == kEndless)
        DrawEndlessBox(g, alpha);
    else if (hoveredSpot >= 0 && hoveredSpot < kMapLevelSpotCount)
        DrawLevelBox(g, hoveredSpot, alpha);
    else
        DrawProgressBox(g, alpha);
    g->PopState();
}

void Map::DrawProgressBox(Graphics* g, int alpha)
{
    const PlayerProfile& profile = Profile();
    const int boxWidth = ImageWidth(IMAGE_MAP_BOX);
    const BoxText box{g, boxWidth / 2 - 4, alpha};
    // With the whole park played the box names the last level rather than one past it.
    const int level = std::min(CompletedLevels() + 1, kMapLevelSpotCount);
    box.Line(WStrFormat(L"Level %d", level), kYellow, 43);
    box.Line(DifficultyTitle(difficulty), kYellow, 57);

    const int hearts = std::clamp(profile.lives, 0, 5);
    if (hearts > 0 && IMAGE_MAP_HEART != nullptr) {
        const int rowWidth = 20 * (hearts - 1) + IMAGE_MAP_HEART->width;
        const int left = boxWidth / 2 - rowWidth / 2;
        g->SetColorizeImages(true);
        g->SetColor(WithAlpha(kYellow, alpha));
        for (int i = 0; i < hearts; ++i)
            g->DrawImage(IMAGE_MAP_HEART, left + 20 * i, 70);
        g->SetColorizeImages(false);
    }

    box.Line(L"Score", kYellow, 106);
    box.Line(NumberText(profile.score), kWhite, 120);

    const std::wstring tokens = NumberText(profile.tokens);
    const int textWidth = g->WriteString(tokens, 0, 0, -1, -1, false);
    const int iconWidth = ImageWidth(IMAGE_MAP_TOKENS);
    const int iconX = boxWidth / 2 - (textWidth + iconWidth - 4) / 2;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    DrawImageIf(g, IMAGE_MAP_TOKENS, iconX, 132);
    g->SetColorizeImages(false);
    g->SetColor(WithAlpha(kWhite, alpha));
    g->WriteString(tokens, iconX + iconWidth - 4, 148, -1, -1);
}

void Map::DrawLevelBox(Graphics* g, int level, int alpha)
{
    const BoxText box{g, ImageWidth(IMAGE_MAP_BOX) / 2 - 4, alpha};
    box.Line(WStrFormat(L"Level %d", level + 1), kYellow, 43);
    box.Line(L"Top Score", kYellow, 74);
    box.Line(NumberText(app->GetLevelTopScore(level)), kWhite, 88);
    box.Line(L"Your Score", kYellow, 107);
    box.Line(NumberText(Profile().bestScore[level]), kWhite, 121);
    box.Line(L"Click to play!", kGreen, 149);
}

void Map::DrawEndlessBox(Graphics* g, int alpha)
{
    const int boxWidth = ImageWidth(IMAGE_MAP_BOX);
    const BoxText box{g, boxWidth / 2 - 4, alpha};
    const int area = hoveredImageButton != nullptr ? hoveredImageButton->id - kBalloonArea : -1;
    const bool areaHovered = area >= 0 && area < 3;
    if (IMAGE_MAP_SMASH_MANIA != nullptr) {
        const int logoX = (boxWidth - IMAGE_MAP_SMASH_MANIA->width) / 2;
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(logoAlpha * static_cast<float>(alpha))));
        g->DrawImage(IMAGE_MAP_SMASH_MANIA, logoX, 70);
        if (!areaHovered)
            g->DrawImage(IMAGE_MAP_SMASH_MANIA, logoX, 70);
        g->SetColorizeImages(false);
    }
    box.Line(L"Zuziz Udeza", kYellow, 53);
    if (!areaHovered) {
        box.Line(DifficultyTitle(difficulty), kBlue, 68);
        return;
    }
    // The endless tables follow the quest's table 0: balloon, cake, circus.
    const int table = area + 1;
    box.Line(kAreaGameNames[area], kYellow, 68);
    box.Line(L"Top Score", kBlue, 90);
    box.Line(NumberText(app->GetHiscoreScore(0, table)), kWhite, 105);
    box.Line(L"By", kBlue, 127);
    box.Line(app->GetHiscoreName(table, 0), kWhite, 142);
}

}  // namespace Vorn
