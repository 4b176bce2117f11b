// The park map's level spots, the choice of the spot under the pointer, and the info box.

#include <algorithm>
#include <array>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Common.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/ScreenSupport.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Curves.h"
#include "game/kit/GameHelpers.h"

namespace Vorn {

// The spot points are built once, at static initialisation, from the x and y of kMapSpotTable.
// Index i is level i + 1.
const std::array<Point, kMapLevelSpotCount> MapLevelSpots = [] {
    std::array<Point, kMapLevelSpotCount> spots;
    for (int i = 0; i < kMapLevelSpotCount; ++i)
        spots[i] = Point(kMapSpotTable[i].x, kMapSpotTable[i].y);
    return spots;
}();

namespace {

// The last spot is the park's final level. It uses the bigger pictures and has its own looks in
// LookOfSpot.
constexpr int kFinalSpot = kMapLevelSpotCount - 1;
// A spot reacts within this squared distance of its picture's centre.
constexpr int kSpotReach = 512;
// Spots are drawn with their picture's top-left corner this far from the spot point.
constexpr int kSpotShiftX = -6;
constexpr int kSpotShiftY = -7;
// Locked spots are drawn at alpha 120 of 255.
constexpr int kLockedSpotAlpha = 120;
// Where the info box rests once it has slid in.
const Point kInfoBoxCorner(14, 3);

// Colours for the info box's captions. Numbers and names are written in white.
const Color kYellow(255, 239, 100);
const Color kBlue(100, 239, 255);
const Color kGreen(100, 255, 239);

// Indexed by difficulty, clamped to 0 to 2 by DifficultyTitle.
const wchar_t* const kDifficultyTitles[3] = {L"Zorezari Zoravo", L"Zavor Ezoreza", L"Zingaroo"};
// Indexed by HoveredArea, which is 0 to 2.
const wchar_t* const kAreaGameNames[3] = {L"Balloon Popping", L"Cake Throwing", L"Clown Boxing"};

Color WithAlpha(const Color& color, int alpha) { return Color(color.red, color.green, color.blue, alpha); }

// Out-of-range difficulties take the nearest title: 5 gives index 2, and -1 gives index 0.
const wchar_t* DifficultyTitle(int difficulty) { return kDifficultyTitles[std::clamp(difficulty, 0, 2)]; }

std::wstring NumberText(int value)
{
    char text[32] = {};
    FormatNumberWithCommas(text, value);
    // Each byte of the formatted text is widened to one wchar_t.
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Draws one cel tinted white at the given alpha, optionally additive. Afterwards the draw mode is
// set to normal and colourising is turned off, whatever they were before.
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
    // The pointer is measured against the centre of a spot's picture. That picture is drawn at the
    // spot point shifted by (-6, -7), so its centre is at spot.x - 6 + width / 2. Moving those
    // terms to the pointer's side gives px and py.
    const int px = x + 6 - CelWidth(IMAGE_MAP_PLUPP) / 2;
    const int py = y + 7 - CelHeight(IMAGE_MAP_PLUPP) / 2;
    // Only spots up to the next unplayed one can be found, so locked spots never react.
    const int lastCandidate = std::min(CompletedLevels(), kFinalSpot);
    int nearest = -1;
    // Starting at kSpotReach keeps only squared distances under 512, about 22 pixels. The strict
    // comparison gives ties to the lower index. With nothing in reach, the result is -1.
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

void MapInfoText::Add(const std::wstring& text, const Color& color, int y)
{
    // Lines past kMaxLines are dropped without notice.
    if (count >= kMaxLines)
        return;
    lines[count].text = text;
    lines[count].color = color;
    lines[count].y = y;
    ++count;
}

MapSpotLook Map::LookOfSpot(int index) const
{
    // For example, with 2 levels completed and nothing hovered, spots 0 and 1 are Completed, spot
    // 2 is Selected and the rest are Locked. Hovering spot 1 makes it Selected and turns spot 2
    // into Next.
    const int completed = CompletedLevels();
    if (index == kFinalSpot) {
        // In endless mode the final spot always looks locked, and every other spot is Plain.
        if (mode == kEndless)
            return MapSpotLook::FinalLocked;
        // The final spot is Selected when hovered, or when nothing is hovered and it is the next
        // level to play.
        if (hoveredSpot == kFinalSpot || (hoveredSpot < 0 && completed == kFinalSpot))
            return MapSpotLook::FinalSelected;
        if (completed >= kMapLevelSpotCount)
            return MapSpotLook::FinalDone;
        return completed == kFinalSpot ? MapSpotLook::FinalNext : MapSpotLook::FinalLocked;
    }
    if (mode == kEndless)
        return MapSpotLook::Plain;
    if (index < completed)
        return index == hoveredSpot ? MapSpotLook::Selected : MapSpotLook::Completed;
    if (index == completed)
        return hoveredSpot < 0 || hoveredSpot == index ? MapSpotLook::Selected : MapSpotLook::Next;
    return MapSpotLook::Locked;
}

void Map::DrawSpotGlow(Graphics* g, const Point& spot)
{
    // The glow is cel 2 of the big selected picture, drawn additively and shifted up and left from
    // the small spot, at the pulse's level.
    DrawCelWithAlpha(g, IMAGE_MAP_SELECTED_BIG_PLUPP, spot.x - 6, spot.y - 4, 2, pulse.level, true);
}

void Map::DrawSpot(Graphics* g, int index)
{
    const Point& spot = MapLevelSpots[index];
    // The final spot is the bigger picture, a little to the right of its point.
    const int finalX = spot.x + 3;
    switch (LookOfSpot(index)) {
    case MapSpotLook::Locked:
        DrawCelWithAlpha(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 0, kLockedSpotAlpha, false);
        break;
    case MapSpotLook::Plain:
        DrawCel(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 0);
        break;
    case MapSpotLook::Completed:
        DrawCel(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 1);
        break;
    case MapSpotLook::Selected:
        DrawCel(g, IMAGE_MAP_SELECTED_PLUPP, spot.x, spot.y, 1);
        DrawSpotGlow(g, spot);
        break;
    case MapSpotLook::Next:
        DrawCel(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 0);
        DrawCelWithAlpha(g, IMAGE_MAP_PLUPP, spot.x, spot.y, 2, pulse.level, false);
        // The outer halo fades against the pulse. A pulse of 100 draws the halo at alpha 78 and
        // the inner cel at alpha 100.
        DrawCelWithAlpha(g, IMAGE_MAP_BIG_PLUPP, spot.x - 6, spot.y - 6, 2, 128 - pulse.level / 2, false);
        break;
    case MapSpotLook::FinalLocked:
        DrawCel(g, IMAGE_MAP_BIG_PLUPP, finalX, spot.y, 0);
        break;
    case MapSpotLook::FinalDone:
        DrawCel(g, IMAGE_MAP_BIG_PLUPP, finalX, spot.y, 1);
        break;
    case MapSpotLook::FinalSelected:
        DrawCel(g, IMAGE_MAP_SELECTED_BIG_PLUPP, finalX, spot.y, 1);
        DrawCelWithAlpha(g, IMAGE_MAP_SELECTED_BIG_PLUPP, finalX, spot.y, 2, pulse.level, true);
        break;
    case MapSpotLook::FinalNext:
        DrawCel(g, IMAGE_MAP_BIG_PLUPP, finalX, spot.y, 0);
        DrawCelWithAlpha(g, IMAGE_MAP_BIG_PLUPP, finalX, spot.y, 2, pulse.level, false);
        break;
    }
}

void Map::DrawLevelSpots(Graphics* g)
{
    g->Translate(kSpotShiftX, kSpotShiftY);
    // The reached spots first, then the final one, then the next one and the locked ones above it.
    const int reached = mode == kEndless ? kFinalSpot : std::min(CompletedLevels(), kFinalSpot);
    for (int i = 0; i < reached; ++i)
        DrawSpot(g, i);
    DrawSpot(g, kFinalSpot);
    for (int i = reached; i < kFinalSpot; ++i)
        DrawSpot(g, i);
    // The shift is undone before the overlays, which are placed in plain screen coordinates.
    g->Translate(-kSpotShiftX, -kSpotShiftY);
    // The entrance and a tent stand in front of the path.
    DrawImage(g, IMAGE_MAP_ENTRE_OVERLAY, 215, 322);
    DrawImage(g, IMAGE_MAP_TENT_OVERLAY, 597, 323);
}

// ---- info box ----

int Map::HoveredArea() const
{
    // The area is the hovered button's id minus kBalloonArea. Only 0 to 2 count, and any other
    // button gives -1.
    if (hoveredImageButton == nullptr)
        return -1;
    const int area = hoveredImageButton->id - kBalloonArea;
    return area >= 0 && area < 3 ? area : -1;
}

MapInfoText Map::InfoBoxText() const
{
    // The text follows one of three layouts: endless mode, a hovered level spot, or the player's
    // current progress. Each line carries its own y inside the box.
    MapInfoText box;
    const PlayerProfile& profile = Profile();
    if (mode == kEndless) {
        box.Add(L"Zuziz Udeza", kYellow, 53);
        const int area = HoveredArea();
        if (area < 0) {
            box.Add(DifficultyTitle(difficulty), kBlue, 68);
            return box;
        }
        // The endless tables follow the quest's table 0: balloon, cake, circus.
        const int table = area + 1;
        box.Add(kAreaGameNames[area], kYellow, 68);
        box.Add(L"Top Score", kBlue, 90);
        box.Add(NumberText(app->GetHiscoreScore(0, table)), Color::White, 105);
        box.Add(L"By", kBlue, 127);
        box.Add(app->GetHiscoreName(table, 0), Color::White, 142);
        return box;
    }
    if (hoveredSpot >= 0 && hoveredSpot < kMapLevelSpotCount) {
        // Levels are shown counting from 1, so spot 0 reads as Level 1.
        box.Add(WStrFormat(L"Level %d", hoveredSpot + 1), kYellow, 43);
        box.Add(L"Top Score", kYellow, 74);
        box.Add(NumberText(app->GetLevelTopScore(hoveredSpot)), Color::White, 88);
        box.Add(L"Your Score", kYellow, 107);
        box.Add(NumberText(profile.bestScore[hoveredSpot]), Color::White, 121);
        box.Add(L"Click to play!", kGreen, 149);
        return box;
    }
    // With the whole park played the box names the last level rather than one past it.
    const int level = std::min(CompletedLevels() + 1, kMapLevelSpotCount);
    box.Add(WStrFormat(L"Level %d", level), kYellow, 43);
    box.Add(DifficultyTitle(difficulty), kYellow, 57);
    box.Add(L"Score", kYellow, 106);
    box.Add(NumberText(profile.score), Color::White, 120);
    return box;
}

void Map::DrawInfoBox(Graphics* g)
{
    // The box fades in by the EaseOutRise of its appearance. It slides in from the left by the
    // box's width scaled by EaseOutFall of the same value.
    const float appearance = EaseOutRise(infoBoxAppearance);
    const int alpha = static_cast<int>(appearance * 255.0f);
    const int boxWidth = Width(IMAGE_MAP_BOX);
    // The translation and font are pushed and popped, so the callers' drawing is unaffected.
    g->PushState();
    g->Translate(kInfoBoxCorner.x - static_cast<int>(EaseOutFall(infoBoxAppearance) * static_cast<float>(boxWidth)),
                 kInfoBoxCorner.y);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    DrawImage(g, IMAGE_MAP_BOX, 0, 0);
    g->SetColorizeImages(false);
    g->SetFont(FONT_SMALL_SHADOW);
    if (mode == kEndless) {
        DrawEndlessLogo(g, alpha);
    } else if (hoveredSpot < 0) {
        DrawHearts(g, alpha);
        DrawTokens(g, alpha);
    }
    const MapInfoText text = InfoBoxText();
    const int centreX = boxWidth / 2 - 4;
    for (int i = 0; i < text.count; ++i) {
        g->SetColor(WithAlpha(text.lines[i].color, alpha));
        WriteCentred(g, text.lines[i].text, centreX, text.lines[i].y);
    }
    g->PopState();
}

void Map::DrawHearts(Graphics* g, int alpha)
{
    // Lives are clamped to 0 to 5. With no lives, or no heart image, nothing is drawn.
    const int hearts = std::clamp(Profile().lives, 0, 5);
    if (hearts == 0 || IMAGE_MAP_HEART == nullptr)
        return;
    // Hearts stand 20 pixels apart. Three hearts of width 30 span 70 pixels and start 35 pixels
    // left of the box's middle.
    const int rowWidth = 20 * (hearts - 1) + IMAGE_MAP_HEART->width;
    const int left = Width(IMAGE_MAP_BOX) / 2 - rowWidth / 2;
    g->SetColorizeImages(true);
    g->SetColor(WithAlpha(kYellow, alpha));
    for (int i = 0; i < hearts; ++i)
        g->DrawImage(IMAGE_MAP_HEART, left + 20 * i, 70);
    g->SetColorizeImages(false);
}

void Map::DrawTokens(Graphics* g, int alpha)
{
    const std::wstring tokens = NumberText(Profile().tokens);
    // The text's width comes from WriteString's return value. It is used to centre the icon and
    // the number together.
    const int textWidth = g->WriteString(tokens, 0, 0, -1, -1, false);
    const int iconWidth = Width(IMAGE_MAP_TOKENS);
    // The number starts 4 pixels inside the icon's right edge. With text 40 and icon 30 wide, the
    // pair starts 33 pixels left of the middle.
    const int iconX = Width(IMAGE_MAP_BOX) / 2 - (textWidth + iconWidth - 4) / 2;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    DrawImage(g, IMAGE_MAP_TOKENS, iconX, 132);
    g->SetColorizeImages(false);
    g->SetColor(WithAlpha(Color::White, alpha));
    g->WriteString(tokens, iconX + iconWidth - 4, 148, -1, -1);
}

void Map::DrawEndlessLogo(Graphics* g, int alpha)
{
    if (IMAGE_MAP_SMASH_MANIA == nullptr)
        return;
    const int logoX = (Width(IMAGE_MAP_BOX) - IMAGE_MAP_SMASH_MANIA->width) / 2;
    g->SetColorizeImages(true);
    // The box's alpha is scaled again by logoAlpha.
    g->SetColor(Color(255, 255, 255, static_cast<int>(logoAlpha * static_cast<float>(alpha))));
    g->DrawImage(IMAGE_MAP_SMASH_MANIA, logoX, 70);
    // With no area pointed at, the logo is drawn a second time over itself.
    if (HoveredArea() < 0)
        g->DrawImage(IMAGE_MAP_SMASH_MANIA, logoX, 70);
    g->SetColorizeImages(false);
}

}  // namespace Vorn
