#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Color.h"

namespace Vorn {

class AlphaButton;
class Font;
class Graphics;
class Image;

// A character's comic speech balloon: up to five pages typed one character every second tick, a next
// button until the last page and one or two answer buttons on it. Not a widget: the owner creates it,
// forwards mouse and key input, calls Update once per tick, draws it, and deletes it (plain delete) once
// Update has reported kVanished.
class TextBalloon {
public:
    static constexpr int kMaxPages = 5;

    enum State { kWaiting, kAppearing, kShown, kHiding };

    // What Update reports for the tick.
    enum TickReport { kNothing, kPageTyped, kLastPageTyped, kTypingBegun, kVanished };

    // Results (also what MouseUp and KeyDown report when an answer is given).
    enum Answer { kNoAnswer = 0, kFirstAnswer = 2, kSecondAnswer = 3 };

    TextBalloon(int id, bool portrait);
    ~TextBalloon();
    TextBalloon(const TextBalloon&) = delete;
    TextBalloon& operator=(const TextBalloon&) = delete;

    // Set-up, in the order the owners use.
    void SetTextColor(const Color& color);
    void SetPosition(int anchorX, int anchorY);
    void SetDelay(int ticks);
    void AddPage(const std::wstring& text);
    void SetFirstAnswer(const std::wstring& caption);
    void SetSecondAnswer(const std::wstring& caption);
    void SetCloseOnAnyKey();
    void LayoutButtons();

    // Running.
    int Update();
    void Draw(Graphics* g);
    void MouseMove(int mouseX, int mouseY);
    void MouseDrag(int mouseX, int mouseY);
    void MouseDown();
    int MouseUp(int mouseX, int mouseY);
    int KeyDown(wchar_t key);
    void Hide();

    int GetId() const { return id; }
    int GetResult() const { return result; }
    int GetState() const { return state; }
    int GetPage() const { return page; }
    int GetPageCount() const { return pageCount; }
    int GetTyped() const { return typed; }
    float GetProgress() const { return progress; }
    int GetTextAlpha() const { return textAlpha; }
    int GetX() const { return topLeft.x; }
    int GetY() const { return topLeft.y; }
    bool IsTalking() const { return talking; }
    const std::wstring& GetPageText(int index) const { return pages[index]; }
    // The button in a slot (0 unused, 1 next, 2 first answer, 3 second answer); null when not shown.
    AlphaButton* GetShownButton(int slot) const;

private:
    struct Impl;

    int TypingStep();
    int UpdateShown();
    int UpdateHiding();
    void TurnPage();
    void PlaceButton(int slot, AlphaButton* button, int atX, int atY, const std::wstring* caption);
    bool OnLastPage() const { return page >= pageCount - 1; }

    int state = kWaiting;
    Point topLeft;  // of the balloon picture
    Point anchor;   // the tip of the balloon's tail, where the grow curve starts
    int pageCount = 0;
    std::wstring firstAnswer;
    std::wstring secondAnswer;
    int result = kNoAnswer;
    bool closeOnAnyKey = false;
    std::wstring pages[kMaxPages];
    int page = 0;
    AlphaButton* shownButtons[4] = {};
    Image* balloonImage = nullptr;
    int typed = 0;
    AlphaButton* nextButton = nullptr;          // owned
    AlphaButton* firstAnswerButton = nullptr;   // owned
    AlphaButton* secondAnswerButton = nullptr;  // owned
    AlphaButton* hovered = nullptr;
    AlphaButton* pressed = nullptr;
    Font* font = nullptr;
    bool hasFirstAnswer = false;
    bool hasSecondAnswer = false;
    int delay = 0;
    int id = 0;
    Color textColor{0, 0, 0, 255};
    float progress = 0.0f;
    int textAlpha = 0;
    bool portrait = false;
    bool talking = false;
    std::unique_ptr<Impl> impl;  // the grow curve and the talk animation

    // Shared by every balloon: typing happens on every second tick.
    static int typingPhase;
};

}  // namespace Vorn
