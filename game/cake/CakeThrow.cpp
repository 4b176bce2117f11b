/*
 * Maps a cake's size to its flight scales and throw step, and keeps stretched copies of the flying
 * cake's picture. Draw takes the short path only when the cake lands whole inside the clip on a
 * plain software screen with a simple scale. It then asks Stretched for a picture of the
 * destination size and blits it. Stretched keeps one picture per width and height, and drops them
 * all when the source picture, its change count or its size differs from the recorded one. Once 96
 * sizes are kept, the oldest is dropped.
 */
#include "game/cake/CakeThrow.h"

#include <cmath>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"

namespace Vorn {

CakeFlightScale CakeFlightScaleOf(int size)
{
    switch (size) {
    // Sizes not listed here, normal cakes included, fly from 0.5 down to 0.05.
    case kLargeCakeSize: return {0.75f, 0.1f};
    case kSuperCakeSize: return {1.0f, 0.15f};
    case kWeddingCakeSize: return {2.0f, 0.7f};
    default: return {0.5f, 0.05f};
    }
}

float CakeThrowStep(int size)
{
    switch (size) {
    case kLargeCakeSize: return 0.08f;
    case kSuperCakeSize: return 0.1f;
    case kNormalCakeSize: return 0.06f;
    // Wedding cakes and unknown sizes take the step of a freshly built Smash.
    default: return Smash().progressStep;
    }
}

CakeSmash::CakeSmash(int atX, int atY, int cakeSize, Peeper* meantFor, bool onWallTop)
    : x(atX), y(atY), size(cakeSize), target(meantFor), overWallTop(onWallTop)
{
}

namespace {

// A flight passes through a few dozen sizes; far more means the sizes keep changing, and the oldest go.
constexpr std::size_t kMostKeptSizes = 96;

}  // namespace

CakeStretchCache::CakeStretchCache() = default;
CakeStretchCache::~CakeStretchCache() = default;

void CakeStretchCache::Clear()
{
    kept.clear();
    // The source is reset too, so the next Stretched starts a fresh set of pictures.
    source = nullptr;
}

MemoryImage* CakeStretchCache::Stretched(MemoryImage* from, int width, int height)
{
    // A new source, changed bits or a new size makes every kept picture stale.
    if (from != source || from->bitsChangedCount != sourceChanges || from->width != sourceWidth ||
        from->height != sourceHeight) {
        kept.clear();
        source = from;
        sourceChanges = from->bitsChangedCount;
        sourceWidth = from->width;
        sourceHeight = from->height;
    }
    for (Kept& k : kept)
        if (k.width == width && k.height == height)
            return k.picture.get();
    // The front entry is the oldest by insertion. A lookup that finds a size does not move it to
    // the back.
    if (kept.size() >= kMostKeptSizes)
        kept.erase(kept.begin());
    // The display's temporary picture: a new image of the destination's set, the whole source stretched
    // onto it with the filter.
    auto picture = std::make_unique<MemoryImage>(from->imageSet);
    picture->Create(width, height);
    picture->StretchBltFiltered(from, Rect(0, 0, width, height),
                                RectD(0, 0, static_cast<double>(from->width), static_cast<double>(from->height)),
                                Color::White, 0);
    kept.push_back({width, height, std::move(picture)});
    return kept.back().picture.get();
}

void CakeStretchCache::Draw(Graphics* g, Image* image, float scale, float x, float y)
{
    Transform2D transform;
    transform.Scale(scale, scale);
    auto* const from = dynamic_cast<MemoryImage*>(image);
    auto* const screen = dynamic_cast<DDImage*>(g->destImage);
    // Anything other than a plain positive scale between a memory image and a DirectDraw screen
    // goes through the normal transform draw.
    if (from == nullptr || screen == nullptr || !(scale > 0.0f) || !std::isfinite(scale) || g->fastStretch ||
        transform.complex || transform.hasRotation) {
        g->DrawImageTransform(image, transform, x, y);
        return;
    }
    // The rectangle the transform draws into, with the same single-precision steps.
    const float hw = static_cast<float>(image->width) / 2.0f;
    const float hh = static_cast<float>(image->height) / 2.0f;
    // For example, a 100×80 image at scale 0.5 gives m 25 and n 20, so placed is 50×40 with its
    // centre on (x, y) plus the post-translation.
    const float m = hw * std::fabs(transform.scaleX);
    const float n = hh * transform.scaleY;
    const Rect placed(static_cast<int>(x + transform.postTranslateX - m), static_cast<int>(y + transform.postTranslateY - n),
                      static_cast<int>(2 * m), static_cast<int>(2 * n));
    // The graphics translation moves the placed rectangle onto the screen.
    const Rect dest(static_cast<int>(static_cast<float>(placed.x) + g->transX),
                    static_cast<int>(static_cast<float>(placed.y) + g->transY), placed.width, placed.height);
    screen->CommitBits();
    const Rect visible = g->clipRect.Intersection(Rect(0, 0, screen->width, screen->height));
    // The cached picture is used only if the whole destination lies inside both the clip and the
    // screen.
    const bool whole = dest.width > 0 && dest.height > 0 && visible.Intersection(dest) == dest;
    const bool throughTemporary = !DDImage::Check3D(screen) && !screen->hasAlpha && !screen->hasTrans &&
                                  !(screen->display != nullptr && screen->display->is3D);
    if (!whole || !throughTemporary || image->width <= 0 || image->height <= 0) {
        g->DrawImageTransform(image, transform, x, y);
        return;
    }
    // The image is marked as drawn, as the normal draw marks it.
    image->drawn = 1;
    MemoryImage* const picture = Stretched(from, dest.width, dest.height);
    const Color& colour = g->colorizeImages ? g->color : Color::White;
    screen->Blt(picture, dest.x, dest.y, Rect(0, 0, dest.width, dest.height), colour, g->drawMode);
    screen->DeleteAllNonSurfaceData();
}

}  // namespace Vorn
