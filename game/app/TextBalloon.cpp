/*
 * Shows a speech balloon driven entirely by its owner's calls. State runs from waiting through
 * appearing (growing along a curve about the tail tip) and shown (text fading in and typed out) to
 * hiding (text fading, then shrinking). Update returns one report per tick, ending with kVanished.
 * LayoutButtons decides which of the three owned buttons occupy the slots that Draw and the mouse
 * handlers walk. MouseUp and KeyDown turn pages or give answers. Impl holds the grow curve and the
 * portrait's talk animation.
 */
#include "game/app/TextBalloon.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Curves.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/PressedButtonTracking.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

// The image point that stays on the speaker's mouth while the balloon grows, and the margins of the
// buttons and the text inside the balloon picture.
constexpr int kAnchorInImageX = 259;
constexpr int kAnchorInImageY = 216;
constexpr int kButtonRightMargin = 26;
constexpr int kButtonBottomMargin = 67;
constexpr int kFirstAnswerLeftMargin = 35;
constexpr int kTextTop = 30;
constexpr int kPortraitInset = 24;

// Growing takes about 40 ticks and shrinking about 20. The text alpha climbs 16 per tick: 0, 16,
// ..., 240, then clamps at 255.
constexpr float kGrowStep = 0.025f;
constexpr float kShrinkStep = 0.05f;
constexpr int kTextFadeStep = 16;

constexpr int kEnter = 13;
constexpr int kEscape = 27;

// Slot numbers equal the button ids given in the constructor and the values of kFirstAnswer and
// kSecondAnswer.
constexpr int kNextSlot = 1;
constexpr int kFirstAnswerSlot = 2;
constexpr int kSecondAnswerSlot = 3;

void PlaySound(int soundId)
{
    // Without the app or its sound player the sound is skipped.
    if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
        gGameApp->soundPlayer->Play(soundId, 0);
}

AlphaButton* MakeButton(int buttonId, Image* image)
{
    auto* button = new AlphaButton(buttonId);
    button->SetImage(image, true);
    // Cel 0 is the normal look and cel 1 the hovered look.
    button->SetStateCel(AlphaButton::STATE_NORMAL, 0, 0);
    button->SetStateCel(AlphaButton::STATE_HOVERED, 1, 0);
    return button;
}

void SetCaptionColours(AlphaButton* button, const Color& hovered)
{
    button->SetTextColor(0, 255, 240, 255, 255, true);
    button->SetTextColor(AlphaButton::STATE_HOVERED, hovered.red, hovered.green, hovered.blue, 255, false);
}

}  // namespace

struct TextBalloon::Impl {
    QuadBezier3D growCurve;
    FrameAnimation talk;

    Impl()
    {
        ResetGrowCurve();
        // The portrait's mouth cycles through cels 1, 0, 2, 1, 0, 20 each, and loops while
        // talking.
        for (const int cel : {1, 0, 2, 1, 0})
            talk.AddFrame(cel, 20);
        talk.EnableLooping();
        talk.SetImage(IMAGE_TEXT_BALLOON_ZGMAN);
    }

    void ResetGrowCurve()
    {
        // ScaleAt uses only the third coordinate, which goes from 0.1 at the start to 1 at the
        // end. The control point already sits at 1, so most of the growth happens early.
        growCurve.SetStart(0.0f, 0.0f, 0.1f);
        growCurve.SetControl(1.0f, 1.0f, 1.0f);
        growCurve.SetEnd(1.0f, 1.0f, 1.0f);
    }

    float ScaleAt(float at) const
    {
        float scaleX = 0.0f;
        float scaleY = 0.0f;
        float scale = 0.0f;
        growCurve.Evaluate(at, &scaleX, &scaleY, &scale);
        return scale;
    }
};

int TextBalloon::typingPhase = 0;

TextBalloon::TextBalloon(int balloonId, bool withPortrait)
    : balloonImage(IMAGE_TEXT_BALLOON), id(balloonId), portrait(withPortrait), impl(std::make_unique<Impl>())
{
    // Ids 1 to 3 are what the MouseUp switch dispatches on.
    nextButton = MakeButton(1, IMAGE_BALLOON_NEXT_BUTTON);
    firstAnswerButton = MakeButton(2, IMAGE_BALLOON_BUTTON);
    secondAnswerButton = MakeButton(3, IMAGE_BALLOON_BUTTON);
    SetCaptionColours(firstAnswerButton, Color(70, 100, 160));
    SetCaptionColours(secondAnswerButton, Color(70, 125, 131));
}

TextBalloon::~TextBalloon()
{
    delete nextButton;
    delete firstAnswerButton;
    delete secondAnswerButton;
}

void TextBalloon::SetTextColor(const Color& color)
{
    textColor = color;
    // The font is set only here and is used for the answer captions in LayoutButtons, so this call
    // has to come before the layout.
    font = FONT_BALLOON;
}

void TextBalloon::SetPosition(int atX, int atY)
{
    anchor.x = atX;
    anchor.y = atY;
    // Places the picture so that its image point (259, 216) lands on the anchor. An anchor of
    // (400, 300) gives a top-left of (141, 84).
    topLeft.x = atX - kAnchorInImageX;
    topLeft.y = atY - kAnchorInImageY;
    progress = 0.0f;
    impl->ResetGrowCurve();
}

void TextBalloon::SetDelay(int ticks) { delay = ticks; }

void TextBalloon::AddPage(const std::wstring& text)
{
    // Pages beyond the fifth are dropped silently.
    if (pageCount < kMaxPages)
        pages[pageCount++] = text;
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

void TextBalloon::PlaceButton(int slot, AlphaButton* button, int atX, int atY, const std::wstring* caption)
{
    button->SetPosition(atX, atY);
    button->SetState(AlphaButton::STATE_NORMAL);
    if (caption != nullptr)
        button->SetText(*caption, font, -3, -7);
    shownButtons[slot] = button;
}

void TextBalloon::LayoutButtons()
{
    // Also restarts typing, so TurnPage relies on this to type the new page from its first
    // character.
    hovered = nullptr;
    pressed = nullptr;
    typed = 0;
    std::fill(std::begin(shownButtons), std::end(shownButtons), nullptr);

    const int balloonWidth = balloonImage != nullptr ? balloonImage->width : 0;
    const int balloonHeight = balloonImage != nullptr ? balloonImage->height : 0;
    const auto rightX = [&](const AlphaButton* button) {
        // The right edge is 26 in from the picture's right side, and the bottom is 67 above its
        // bottom.
        return topLeft.x + balloonWidth - button->width - kButtonRightMargin;
    };
    const auto bottomY = [&](const AlphaButton* button) {
        return topLeft.y + balloonHeight - button->height - kButtonBottomMargin;
    };

    // Before the last page only the next button shows. On the last page there is no button without
    // a first answer, the first answer alone takes the right place, and with two answers the
    // second takes the right and the first the left.
    if (!OnLastPage()) {
        PlaceButton(kNextSlot, nextButton, rightX(nextButton), bottomY(nextButton), nullptr);
        return;
    }
    if (!hasFirstAnswer)
        return;
    if (hasSecondAnswer) {
        PlaceButton(kSecondAnswerSlot, secondAnswerButton, rightX(secondAnswerButton), bottomY(secondAnswerButton),
                    &secondAnswer);
        PlaceButton(kFirstAnswerSlot, firstAnswerButton, topLeft.x + kFirstAnswerLeftMargin, bottomY(firstAnswerButton),
                    &firstAnswer);
    } else {
        PlaceButton(kFirstAnswerSlot, firstAnswerButton, rightX(firstAnswerButton), bottomY(firstAnswerButton),
                    &firstAnswer);
    }
}

int TextBalloon::Update()
{
    // The states fall through within one tick. The tick that ends the delay also starts growing,
    // and the tick that completes growth already runs UpdateShown.
    if (state == kWaiting) {
        if (delay > 0) {
            --delay;
            return kNothing;
        }
        state = kAppearing;
        PlaySound(SOUND_TEXT_BALLOON);
    }
    if (state == kAppearing) {
        progress += kGrowStep;
        if (progress < 1.0f)
            return kNothing;
        progress = 1.0f;
        state = kShown;
    }
    if (state == kShown)
        return UpdateShown();
    // kHiding gets here, and UpdateHiding keeps reporting kVanished once fully shrunk.
    return UpdateHiding();
}

int TextBalloon::UpdateShown()
{
    if (textAlpha < 255)
        textAlpha = std::min(255, textAlpha + kTextFadeStep);

    // The counter is shared by all balloons and flipped by every UpdateShown call, so a single
    // balloon types on every second tick.
    typingPhase ^= 1;
    int report = kNothing;
    if (typingPhase == 0)
        report = TypingStep();

    if (talking)
        impl->talk.Update();
    return report;
}

int TextBalloon::TypingStep()
{
    const std::wstring& text = pages[page];
    const int length = static_cast<int>(text.size());
    // A fully typed page reports nothing more until the page changes.
    if (typed >= length)
        return kNothing;

    int report = kNothing;
    // The first character reports kTypingBegun and starts the mouth moving.
    if (typed == 0) {
        report = kTypingBegun;
        if (portrait) {
            impl->talk.Start();
            talking = true;
        }
    }
    ++typed;
    // A colour code shows nothing by itself: it is revealed together with the character before it, and
    // its closing caret one step later.
    if (typed < length && text[typed] == L'^') {
        // For a page such as L"ab^x^c", step 2 sees the caret at index 2 and jumps typed to 4 (the
        // closing caret), showing "ab^x". The next step makes it 5. Without a closing caret, the
        // rest of the page appears at once.
        const auto closing = text.find(L'^', static_cast<size_t>(typed) + 1);
        typed = closing == std::wstring::npos ? length : static_cast<int>(closing);
    }
    if (typed >= length) {
        // Finishing the page replaces kTypingBegun, so a one-character page reports only that it
        // is typed.
        report = OnLastPage() ? kLastPageTyped : kPageTyped;
        if (portrait)
            talking = false;
    }
    return report;
}

int TextBalloon::UpdateHiding()
{
    if (textAlpha > 0) {
        textAlpha -= kTextFadeStep;
        // From 255 the text goes 239, ..., 15, then -1, which is clamped to 0. Shrinking starts in
        // that same tick.
        if (textAlpha >= 0)
            return kNothing;
        textAlpha = 0;
    }
    progress -= kShrinkStep;
    if (progress > 0.0f)
        return kNothing;
    progress = 0.0f;
    return kVanished;
}

// Any state can switch straight to hiding, including one still waiting.
void TextBalloon::Hide() { state = kHiding; }

void TextBalloon::TurnPage()
{
    // Both callers reach this only when not on the last page, so page stays within the pages
    // added.
    ++page;
    LayoutButtons();
}

void TextBalloon::MouseMove(int mouseX, int mouseY)
{
    if (state != kShown)
        return;
    if (hovered != nullptr)
        hovered->SetState(AlphaButton::STATE_NORMAL);
    hovered = nullptr;
    AlphaButton* candidate = nullptr;
    // Disabled buttons are skipped, and when buttons overlap the one in the highest slot wins.
    for (AlphaButton* button : shownButtons) {
        if (button != nullptr && button->GetState() != AlphaButton::STATE_DISABLED && button->HitTest(mouseX, mouseY))
            candidate = button;
    }
    if (candidate != nullptr) {
        candidate->SetState(AlphaButton::STATE_HOVERED);
        hovered = candidate;
    }
}

void TextBalloon::MouseDrag(int mouseX, int mouseY)
{
    if (state != kShown || pressed == nullptr)
        return;
    // Hover follows the tracking result for the pressed button, so MouseUp acts only if tracking
    // still reports that button.
    hovered = TrackPressedButton(pressed, mouseX, mouseY);
}

void TextBalloon::MouseDown()
{
    if (state == kWaiting || hovered == nullptr)
        return;
    pressed = hovered;
    PlaySound(SOUND_BUTTON);
}

int TextBalloon::MouseUp(int mouseX, int mouseY)
{
    // A release counts only over the same button that was pressed.
    if (state != kShown || pressed == nullptr || pressed != hovered)
        return kNothing;
    pressed->SetState(AlphaButton::STATE_NORMAL);
    switch (pressed->id) {
    case 1:
        TurnPage();
        // The page turn clears hover and the slots, so hover is recomputed against the new
        // buttons.
        MouseMove(mouseX, mouseY);
        return kNothing;
    case 2:
        // Unlike KeyDown, an answer by mouse does not hide the balloon; the owner gets it from the
        // return value.
        result = kFirstAnswer;
        return kFirstAnswer;
    case 3:
        result = kSecondAnswer;
        return kSecondAnswer;
    default:
        return kNothing;
    }
}

int TextBalloon::KeyDown(wchar_t key)
{
    if (state != kShown)
        return kNothing;
    // In this mode any key hides the balloon without an answer.
    if (closeOnAnyKey) {
        Hide();
        return kNothing;
    }
    const bool enter = key == kEnter;
    const bool escape = key == kEscape;
    if (!enter && !escape)
        return kNothing;

    if (OnLastPage()) {
        if (!hasFirstAnswer)
            return kNothing;
        // Escape chooses the second answer only if there is one; otherwise either key gives the
        // first.
        result = hasSecondAnswer && escape ? kSecondAnswer : kFirstAnswer;
        Hide();
        return result;
    }
    // With two answers both keys only turn the page. Otherwise Enter turns it and Escape skips the
    // remaining pages, answering first and hiding.
    if ((hasFirstAnswer && hasSecondAnswer) || enter) {
        TurnPage();
        return kNothing;
    }
    result = kFirstAnswer;
    Hide();
    return kFirstAnswer;
}

void TextBalloon::Draw(Graphics* g)
{
    if (state == kWaiting || balloonImage == nullptr)
        return;
    const int balloonWidth = balloonImage->width;
    const int balloonHeight = balloonImage->height;

    g->SetColorizeImages(true);
    if (state == kShown) {
        g->SetColor(Color(255, 255, 255));
        g->DrawImage(balloonImage, topLeft.x, topLeft.y);
    } else {
        // While growing or shrinking, the picture's opacity follows progress (0.5 gives 127). The
        // translate-then-scale keeps the image point (259, 216) on the anchor instead of scaling
        // about the picture's centre.
        g->SetColor(Color(255, 255, 255, static_cast<int>(progress * 255)));
        const float scale = impl->ScaleAt(progress);
        Transform2D transform;
        transform.Translate(-(kAnchorInImageX - balloonWidth * 0.5f), -(kAnchorInImageY - balloonHeight * 0.5f));
        transform.Scale(scale, scale);
        g->DrawImageTransformF(balloonImage, transform, anchor.x - 0.5f, anchor.y - 0.5f);
    }

    g->SetFont(font);
    Color shownText = textColor;
    if (textAlpha < 255)
        shownText.alpha = textColor.alpha * textAlpha / 255;
    g->SetColor(shownText);
    // With a portrait the text starts 128 in to clear it and ends 26 from the right; without one
    // it has 32 on each side. typed limits how many characters are drawn.
    const Rect textRect = portrait ? Rect(topLeft.x + 128, topLeft.y + kTextTop, balloonWidth - 154, balloonHeight)
                                   : Rect(topLeft.x + 32, topLeft.y + kTextTop, balloonWidth - 64, balloonHeight);
    g->WriteWordWrapped(textRect, pages[page], -1, -1, nullptr, typed);

    if (portrait && IMAGE_TEXT_BALLOON_ZGMAN != nullptr) {
        g->SetColor(Color(255, 255, 255, textAlpha));
        // The portrait fades with the text and shows cel 0 whenever the character is not talking.
        g->DrawImageCel(IMAGE_TEXT_BALLOON_ZGMAN, topLeft.x + kPortraitInset, topLeft.y + kPortraitInset,
                        talking ? impl->talk.GetCel() : 0);
    }
    g->SetColorizeImages(false);

    for (AlphaButton* button : shownButtons) {
        if (button == nullptr)
            continue;
        // Buttons take the text's alpha, so they fade in and out with it.
        button->SetTint(255, 255, 255, textAlpha);
        button->Draw(g);
    }
}

AlphaButton* TextBalloon::GetShownButton(int slot) const
{
    // Slots outside 0 to 3 give null instead of reading past the array.
    return slot >= 0 && slot < 4 ? shownButtons[slot] : nullptr;
}

}  // namespace Vorn
