/*
 * Holds one picture button's state, position, cel choice and optional alpha hit mask, and tests
 * and draws it. Setters fill the fields; SetImage also sets the box size from the picture's cel,
 * so it should come before hit testing. HitTest clips to that box, then consults the mask built
 * from a memory picture. Draw layers dimming, tint, the state's cel and the caption, turning
 * colourisation back off at the end.
 */
#include "game/kit/AlphaButton.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/Font.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

constexpr int DIMMED_ALPHA = 102;

bool IsState(int state)
{
    return state >= 0 && state < AlphaButton::STATE_COUNT;
}

}  // namespace

AlphaButton::AlphaButton(int id) : id(id) {}

void AlphaButton::SetPosition(int left, int top)
{
    x = left;
    y = top;
}

void AlphaButton::SetImage(Image* image, bool allStates)
{
    if (image == nullptr)
        return;
    // Without allStates only the normal look changes; the other states keep their pictures.
    images[STATE_NORMAL] = image;
    if (allStates) {
        for (int s = STATE_HOVERED; s < STATE_COUNT; ++s)
            images[s] = image;
    }
    // The box is one cel of the picture, not the whole sheet.
    width = image->GetCelWidth();
    height = image->GetCelHeight();
}

void AlphaButton::SetStateCel(int forState, int column, int row)
{
    if (!IsState(forState))
        return;
    cels[forState].column = column;
    cels[forState].row = row;
}

void AlphaButton::SetDisabled(bool disabled)
{
    // Overwrites any hovered or pressed state; enabling again always lands on normal.
    state = disabled ? STATE_DISABLED : STATE_NORMAL;
}

void AlphaButton::SetTint(int r, int g, int b, int a)
{
    tint = Color(r, g, b, a);
    tintOn = true;
}

void AlphaButton::SetText(const std::wstring& caption, Font* captionFont, int dx, int dy)
{
    text = caption;
    font = captionFont;
    textDx = dx;
    textDy = dy;
    textOn = true;
}

void AlphaButton::SetTextColor(int forState, int r, int g, int b, int a, bool allStates)
{
    const Color colour(r, g, b, a);
    if (allStates) {
        for (Color& c : textColours)
            c = colour;
    } else if (IsState(forState)) {
        textColours[forState] = colour;
    }
}

void AlphaButton::CreateHitMask()
{
    BuildMask(images[STATE_NORMAL]);
}

void AlphaButton::CreateMenuButtonHitMask()
{
    BuildMask(IMAGE_MENU_BUTTON_MASK);
}

void AlphaButton::BuildMask(Image* source)
{
    // Only a memory-backed picture can give a mask; otherwise any earlier mask is left as it was.
    auto* const memory = dynamic_cast<MemoryImage*>(source);
    if (memory == nullptr || memory->width <= 0 || memory->height <= 0)
        return;
    const std::uint32_t* const bits = memory->GetBits();
    if (bits == nullptr)
        return;
    maskWidth = memory->width;
    maskHeight = memory->height;
    mask.assign(static_cast<std::size_t>(maskWidth) * static_cast<std::size_t>(maskHeight), 0);
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = (bits[i] >> 24) != 0 ? 255 : 0;
}

bool AlphaButton::HitTest(int px, int py) const
{
    if (state == STATE_DISABLED)
        return false;
    const int dx = px - x;
    const int dy = py - y;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height)
        return false;
    // With no mask the whole box reacts.
    if (mask.empty() || images[STATE_NORMAL] == nullptr)
        return true;
    return MaskHitAt(dx, dy);
}

bool AlphaButton::MaskHitAt(int dx, int dy) const
{
    // The hovered, pressed and disabled looks share the normal cel's hit area. A mask picture smaller
    // than the button's cel grid has no pixel there, which counts as transparent.
    const int mx = dx + width * cels[STATE_NORMAL].column;
    // With a 100-pixel-wide cel in column 2, dx 10 reads mask column 210.
    const int my = dy + height * cels[STATE_NORMAL].row;
    if (mx < 0 || my < 0 || mx >= maskWidth || my >= maskHeight)
        return false;
    return mask[static_cast<std::size_t>(my) * maskWidth + mx] != 0;
}

void AlphaButton::Draw(Graphics* g)
{
    if (!visible)
        return;
    // A tint set as well overrides the dimming colour, since both just set the draw colour.
    if (dimmed && state != STATE_HOVERED) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, DIMMED_ALPHA));
    }
    if (tintOn) {
        g->SetColorizeImages(true);
        g->SetColor(tint);
    }
    if (IsState(state) && images[state] != nullptr) {
        const bool hovered = state == STATE_HOVERED;
        g->DrawImageCelColRow(images[state], x + (hovered ? hoverDx : 0), y + (hovered ? hoverDy : 0),
                              cels[state].column, cels[state].row);
    }
    if (tintOn)
        g->SetColorizeImages(false);
    if (textOn)
        DrawCaption(g);
    if (dimmed)
        g->SetColorizeImages(false);
}

void AlphaButton::DrawCaption(Graphics* g) const
{
    if (font == nullptr)
        return;
    g->SetFont(font);
    // A state outside the range falls back to the normal colour.
    Color colour = textColours[IsState(state) ? state : STATE_NORMAL];
    if (tintOn)
        colour.alpha = colour.alpha * tint.alpha / 255;
    g->SetColorizeImages(true);
    g->SetColor(colour);
    const int ascent = font->Ascent();
    // Centres the text's visible height in the box: height 40 and ascent 18 give (40 + 18 - 3 - 1)
    // / 2 = 27 below the top.
    const int baseline = y + textDy + (height + ascent - ascent / 6 - 1) / 2;
    g->WriteString(text, x + width / 2 + textDx, baseline, -1, 0);
    g->SetColorizeImages(false);
}

}  // namespace Vorn
