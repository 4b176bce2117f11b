#pragma once
// A light-weight picture button that its screen owns, positions, tests and draws itself. An optional
// one-byte mask from a picture's alpha decides which pixels of its box react to the mouse. It sends no
// events: the owner changes its state and reports its id.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"

namespace Vorn {

class Font;
class Graphics;
class Image;

class AlphaButton {
public:
    enum State : int { STATE_NORMAL, STATE_HOVERED, STATE_PRESSED, STATE_DISABLED, STATE_COUNT };

    struct Cel {
        int column = 0;
        int row = 0;
    };

    int id;
    int x = 0;
    int y = 0;
    int hoverDx = 0;  // offset of the image while hovered
    int hoverDy = 0;
    int width = 0;   // cel size of the state-0 image
    int height = 0;
    int state = STATE_NORMAL;
    Image* images[STATE_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    Cel cels[STATE_COUNT];
    bool visible = true;
    bool dimmed = false;               // drawn at alpha 102 except while hovered
    std::vector<std::uint8_t> mask;    // maskWidth x maskHeight bytes, 0 or 255; empty when there is none
    int maskWidth = 0;
    int maskHeight = 0;
    std::wstring text;
    int textDx = 0;
    int textDy = 0;
    bool textOn = false;
    Color textColours[STATE_COUNT] = {Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(0, 0, 0, 255),
                                      Color(0, 0, 0, 255)};
    Color tint = Color(255, 255, 255, 255);
    bool tintOn = false;
    Font* font = nullptr;  // not owned

    explicit AlphaButton(int id);
    virtual ~AlphaButton() = default;

    void SetPosition(int left, int top);
    void SetImage(Image* image, bool allStates);
    void SetStateCel(int forState, int column, int row);
    void SetState(int newState) { state = newState; }
    int GetState() const { return state; }
    void SetDisabled(bool disabled);
    void Hide() { visible = false; }
    void SetTint(int r, int g, int b, int a);
    void SetText(const std::wstring& caption, Font* captionFont, int dx, int dy);
    void SetTextColor(int forState, int r, int g, int b, int a, bool allStates);
    void CreateHitMask();
    void CreateMenuButtonHitMask();
    bool HitTest(int px, int py) const;
    virtual void Draw(Graphics* g);

private:
    void BuildMask(Image* source);
    bool MaskHitAt(int dx, int dy) const;
    void DrawCaption(Graphics* g) const;
};

}  // namespace Vorn
