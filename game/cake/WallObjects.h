#pragma once
// The water bucket that hangs above a hatch and drenches the person inside when clicked, and the shaped
// upper edges of the cake wall, which are solid for cakes.

#include "game/kit/FrameAnimation.h"

namespace Vorn {

class Graphics;
class Hatch;
class HitMask;
class Image;
class MemoryImage;

class WaterBucket {
public:
    enum State {
        HANGING = 0,
        TIPPING = 1,
        POURING = 2,
        FALLING = 3,
    };
    static constexpr int kFloorY = 450;   // where water that meets nobody splashes
    static constexpr float kGoneY = 430.0f;  // a falling bucket is deleted here

    Hatch* hatch = nullptr;
    float x = 0.0f;  // world top-left of the bucket picture
    float y = 0.0f;
    float fallSpeed = 0.0f;
    float streamX = 0.0f;  // world top-left of the water stream picture
    float streamY = 0.0f;
    int splashX = 0;  // world centre of the splash
    int splashY = 0;
    FrameAnimation tipAnim;
    FrameAnimation splashAnim;
    int state = HANGING;
    bool splashing = false;

    explicit WaterBucket(Hatch* hatch);

    void SetPosition(float x, float y);
    bool HitTest(int px, int py) const;
    // Tips the bucket when the point is on it.
    bool Hit(int px, int py);
    int GetState() const { return state; }
    bool IsBusy() const { return state != HANGING; }
    // Once per board tick, whatever the game speed; false once it has fallen away.
    bool Update();
    void Draw(Graphics* g);

private:
    void StartPouring();
    void Pour();
    void Fall(bool* gone);
    void Splash(int atY);
    void PlaySound(int soundId) const;
};

class WallTop {
public:
    // The wall texture below a top runs down to kWallBandTop; from there the board lays the picture's
    // band of kWallBandHeight rows along the whole wall.
    static constexpr int kWallBandTop = 300;
    static constexpr int kWallBandHeight = 300;

    int x = 0;  // world top-left
    int y = 0;
    int width = 0;
    int height = 0;
    MemoryImage* image = nullptr;  // owned: the wall texture cut to the top's shape, the top over it
    Image* maskImage = nullptr;    // red 255 where the top is solid
    HitMask* hitMask = nullptr;    // the board's static mask of this top; not owned

    WallTop() = default;
    ~WallTop();
    WallTop(const WallTop&) = delete;
    WallTop& operator=(const WallTop&) = delete;

    bool Build(HitMask* hitMask, Image* topImage, Image* maskImage, int x, int y);
    void Draw(Graphics* g);
    bool HitTest(int px, int py) const;
};

}  // namespace Vorn
