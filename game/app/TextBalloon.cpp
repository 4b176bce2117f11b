#include "game/app/TextBalloon.h"

namespace Vorn {

struct TextBalloon::Impl {};

int TextBalloon::typingPhase = 0;

TextBalloon::TextBalloon(int balloonId, bool withPortrait)
    : id(balloonId), portrait(withPortrait), impl(std::make_unique<Impl>())
{
}

TextBalloon::~TextBalloon() = default;

void TextBalloon::SetTextColor(const Color& color) { textColor = color; }
void TextBalloon::SetPosition(int atX, int atY)
{
    anchorX = atX;
    anchorY = atY;
    x = atX - 259;
    y = atY - 216;
    progress = 0.0f;
}
void TextBalloon::SetDelay(int ticks) { delay = ticks; }
void TextBalloon::AddPage(const std::wstring& text)
{
    if (pageCount < kMaxPages) pages[pageCount++] = text;
}
void TextBalloon::SetFirstAnswer(const std::wstring& caption)
{
    firstAnswer = caption;
    hasFirstAnswer = true;
}
void TextBalloon::SetSecondAnswer(const std::wstring& caption)
{
    secondAnswer = caption;
    hasSecondAnswer = true;
}
void TextBalloon::SetCloseOnAnyKey() { closeOnAnyKey = true; }
void TextBalloon::LayoutButtons() {}
int TextBalloon::Update() { return kNothing; }
void TextBalloon::Draw(Graphics*) {}
void TextBalloon::MouseMove(int, int) {}
void TextBalloon::MouseDrag(int, int) {}
void TextBalloon::MouseDown() {}
int TextBalloon::MouseUp(int, int) { return kNothing; }
int TextBalloon::KeyDown(wchar_t) { return kNothing; }
void TextBalloon::Hide() { state = kHiding; }
AlphaButton* TextBalloon::GetShownButton(int slot) const
{
    return slot >= 0 && slot < 4 ? shownButtons[slot] : nullptr;
}

}  // namespace Vorn
