#pragma once
// A thrown cake: where on the wall it was aimed, how big it is, and for the automatic throws whom it
// is meant for. The board keeps them in a queue and flies the front one; what the sizes mean in flight
// and in the splash test is in the cake table here.

#include <memory>
#include <vector>

#include "game/kit/Shots.h"

namespace Vorn {

class Graphics;
class Image;
class MemoryImage;
class Peeper;

// Sizes are the radius of a cake's splash test.
constexpr int kNormalCakeSize = 36;
constexpr int kLargeCakeSize = 48;
constexpr int kSuperCakeSize = 64;
constexpr int kWeddingCakeSize = 400;

// The cake's drawn scale where the throw starts and where it lands; other sizes fly as normal cakes.
struct CakeFlightScale {
    float start;
    float end;
};
CakeFlightScale CakeFlightScaleOf(int size);

// The progress along the flight per tick of a cake a press throws: faster for bigger cakes; a wedding
// cake keeps the default.
float CakeThrowStep(int size);

class CakeSmash : public Smash {
public:
    CakeSmash(int x, int y, int size, Peeper* target, bool overWallTop);

    int GetX() override { return x; }
    int GetY() override { return y; }
    // The person an automatic throw is meant for, or null.
    void* GetTarget() override { return target; }
    Peeper* GetPeeper() const { return target; }
    // The person has left the wall: the cake flies on to its point without being meant for anybody.
    void ForgetTarget() { target = nullptr; }

    int x;  // world point the cake lands on
    int y;
    int size;
    Peeper* target;
    bool overWallTop;  // a wall top covers the point: the cake lands on it
};

// The flying cake's picture at each size it is drawn at. The software display stretches a picture into a
// new temporary one for every draw and builds its blending data afresh; a flight passes through the same
// sizes every throw, so each size is stretched once here and the kept picture is laid down where that
// temporary one would have been. Wherever the display would draw in any other way (cut by the clip, 3D,
// a destination with alpha, fast stretching) the cake is drawn as before, so every pixel stays the same.
class CakeStretchCache {
public:
    CakeStretchCache();
    ~CakeStretchCache();
    CakeStretchCache(const CakeStretchCache&) = delete;
    CakeStretchCache& operator=(const CakeStretchCache&) = delete;

    // What Graphics::DrawImageTransform draws for `image` scaled by `scale` about (x, y).
    void Draw(Graphics* g, Image* image, float scale, float x, float y);
    void Clear();
    int KeptSizes() const { return static_cast<int>(kept.size()); }

private:
    struct Kept {
        int width;
        int height;
        std::unique_ptr<MemoryImage> picture;
    };
    MemoryImage* Stretched(MemoryImage* source, int width, int height);

    MemoryImage* source = nullptr;  // the picture the kept ones were stretched from, and its state then
    int sourceChanges = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::vector<Kept> kept;
};

}  // namespace Vorn
