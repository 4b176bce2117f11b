/*
 * Holds two wall objects. WaterBucket is a state machine driven once per board tick: Hit goes from
 * hanging to tipping. When the tip animation ends it pours, and the stream moves down 6 per tick
 * until it meets a rising or out person's head, or reaches the floor at 450. Once the splash
 * animation ends the bucket falls, speeding up until it reaches 430; Update then returns false.
 * WallTop builds its own image: wall texture at its world position, kept only where the shape
 * image's red channel is 255, with the top picture drawn over it. Drawing adds the texture band
 * down to 300, and hit tests use the board's mask.
 */
#include "game/cake/WallObjects.h"

#include <cstdint>

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/Rect.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/cake/PeeperSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/HitMask.h"

namespace Vorn {

namespace {

constexpr int kAnimationFrames = 5;
constexpr int kFrameTicks = 10;
constexpr int kClickMargin = 8;
constexpr float kStreamStep = 6.0f;
constexpr float kMaxFallSpeed = 6.0f;
constexpr int kLipOffset = 67;     // the stream shows from this far below the bucket's top
constexpr int kSpoutOffset = 54;   // the stream's bottom starts this far below the bucket's top

// Five cels of 10 ticks each make a 50-tick animation, started at once; Hit restarts tipAnim.
void BuildFiveFrames(FrameAnimation* animation)
{
    for (int cel = 0; cel < kAnimationFrames; ++cel)
        animation->AddFrame(cel, kFrameTicks);
    animation->Start();
}

// Null when the image is not a MemoryImage, has no size or has no pixels; callers then treat it as
// having no shape.
MemoryImage* Readable(Image* image)
{
    auto* const memory = dynamic_cast<MemoryImage*>(image);
    if (memory == nullptr || memory->width <= 0 || memory->height <= 0 || memory->GetBits() == nullptr)
        return nullptr;
    return memory;
}

// Rows of the wall texture starting at world column x, cut where the texture repeats: calls
// piece(sourceX, width, destinationOffset) once or twice.
template <typename Piece>
void ForWallColumns(int worldX, int width, Piece piece)
{
    const int wallWidth = CakeWall::Width(IMAGE_WALL);
    if (wallWidth <= 0 || width <= 0)
        return;
    // The double modulo keeps negative x in range. With wall width 100, worldX -30 and width 50:
    // xm is 70 and 70+50 passes 100, so r is 20. That gives piece(70, 30, 0) and then piece(0, 20,
    // 30).
    const int xm = ((worldX % wallWidth) + wallWidth) % wallWidth;
    if (xm + width <= wallWidth) {
        piece(xm, width, 0);
        return;
    }
    const int r = (xm + width) % wallWidth;
    piece(xm, width - r, 0);
    piece(0, r, width - r);
}

}  // namespace

// ---- water bucket ----

WaterBucket::WaterBucket(Hatch* home) : hatch(home)
{
    BuildFiveFrames(&tipAnim);
    BuildFiveFrames(&splashAnim);
}

void WaterBucket::SetPosition(float bx, float by)
{
    x = bx;
    y = by;
}

bool WaterBucket::HitTest(int px, int py) const
{
    const float fx = static_cast<float>(px);
    const float fy = static_cast<float>(py);
    const float w = static_cast<float>(CakeWall::CelWidth(IMAGE_BUCKET));
    const float h = static_cast<float>(CakeWall::CelHeight(IMAGE_BUCKET));
    // The bucket's cel grown by 8 pixels on each side.
    return fx >= x - kClickMargin && fx < x + w + kClickMargin && fy >= y - kClickMargin && fy < y + h + kClickMargin;
}

bool WaterBucket::Hit(int px, int py)
{
    if (!HitTest(px, py))
        return false;
    state = TIPPING;
    tipAnim.Start();
    PlaySound(SOUND_BUCKET);
    PlaySound(SOUND_WATER_OUT);
    return true;
}

void WaterBucket::PlaySound(int soundId) const
{
    // Pans by screen x, which is world x minus scroll; without a board the world x is used.
    const float scroll = hatch != nullptr && hatch->board != nullptr ? hatch->board->GetScrollX() : 0.0f;
    CakeWall::PlayPanned(soundId, x - scroll, 0);
}

void WaterBucket::StartPouring()
{
    state = POURING;
    // Puts the stream picture's bottom 54 below the bucket's top. It is centred on the bucket cel:
    // a 40-wide stream over a 30-wide cel starts 5 to the left.
    streamY = y + kSpoutOffset - static_cast<float>(CakeWall::Height(IMAGE_BUCKET_WATER));
    streamX = x - static_cast<float>((CakeWall::Width(IMAGE_BUCKET_WATER) - CakeWall::CelWidth(IMAGE_BUCKET)) / 2);
}

void WaterBucket::Splash(int atY)
{
    splashing = true;
    // Centred on the hatch when there is one, otherwise on the bucket's left edge.
    splashX = hatch != nullptr ? hatch->GetCentreX() : static_cast<int>(x);
    splashY = atY;
    PlaySound(SOUND_WATER_HIT);
}

void WaterBucket::Pour()
{
    // The stream keeps moving after the splash; only the contact test is skipped.
    streamY += kStreamStep;
    if (splashing)
        return;
    const float streamBottom = streamY + static_cast<float>(CakeWall::Height(IMAGE_BUCKET_WATER));
    Peeper* const person = hatch != nullptr ? hatch->peeper : nullptr;
    // A person counts only while rising or out, and only once their head top is at or above the
    // stream's bottom.
    const bool personInReach = person != nullptr &&
                               (person->state == Peeper::kStateRising || person->state == Peeper::kStateOut) &&
                               static_cast<float>(person->GetHeadTop()) <= streamBottom;
    if (personInReach) {
        splashAnim.Start();
        Splash(person->GetHeadTop());
        // Drenching the person finishes them through their own Finish.
        person->Finish();
    } else if (streamBottom >= static_cast<float>(kFloorY)) {
        Splash(kFloorY);
    }
}

void WaterBucket::Fall(bool* gone)
{
    // Speeds up by 0.1 per tick to at most 6, which takes 60 ticks; then y is clamped at kGoneY.
    if (fallSpeed < kMaxFallSpeed) {
        fallSpeed += 0.1f;
        if (fallSpeed > kMaxFallSpeed)
            fallSpeed = kMaxFallSpeed;
    }
    y += fallSpeed;
    if (y >= kGoneY) {
        y = kGoneY;
        *gone = true;
    }
}

bool WaterBucket::Update()
{
    // Tipping can become pouring in the same tick, and the pour then runs at once.
    if (state == TIPPING && !tipAnim.Update())
        StartPouring();
    if (state == POURING)
        Pour();
    if (state == FALLING) {
        bool gone = false;
        Fall(&gone);
        if (gone)
            return false;
    }
    // When the splash animation ends, the bucket falls from the next tick at speed 0.
    if (splashing && !splashAnim.Update()) {
        state = FALLING;
        fallSpeed = 0.0f;
        splashing = false;
    }
    return true;
}

void WaterBucket::Draw(Graphics* g)
{
    const int bx = static_cast<int>(x);
    const int by = static_cast<int>(y);
    switch (state) {
    case HANGING:
        CakeWall::DrawCel(g, IMAGE_BUCKET, bx, by, 0);
        break;
    case TIPPING:
        CakeWall::DrawCel(g, IMAGE_BUCKET, bx, by, tipAnim.GetCel());
        break;
    case FALLING:
        CakeWall::DrawCel(g, IMAGE_BUCKET, bx, by, 3);
        break;
    case POURING: {
        CakeWall::DrawCel(g, IMAGE_BUCKET, bx, by, 4);
        const int streamLeft = static_cast<int>(streamX);
        // The clip starts at the bucket's lip and ends at the splash point once there is one, so
        // no water shows below it; before the splash it is 800 tall. Cel 4 is drawn under the
        // stream and cel 5 over it.
        const int clipHeight = splashing ? splashY - by - kLipOffset : 800;
        g->PushState();
        g->ClipRect(streamLeft, by + kLipOffset, CakeWall::Width(IMAGE_BUCKET_WATER), clipHeight);
        CakeWall::DrawImage(g, IMAGE_BUCKET_WATER, streamLeft, static_cast<int>(streamY));
        g->PopState();
        CakeWall::DrawCel(g, IMAGE_BUCKET, bx, by, 5);
        break;
    }
    default:
        break;
    }
    // The splash is drawn in every state while it lasts, including while falling.
    if (splashing && IMAGE_BUCKET_WATER_SPLASH != nullptr) {
        const int w = IMAGE_BUCKET_WATER_SPLASH->GetCelWidth();
        const int h = IMAGE_BUCKET_WATER_SPLASH->GetCelHeight();
        g->DrawImageCel(IMAGE_BUCKET_WATER_SPLASH, splashX - w / 2, splashY - h / 2, splashAnim.GetCel());
    }
}

// ---- wall top ----

WallTop::~WallTop()
{
    delete image;
    image = nullptr;
}

bool WallTop::Build(HitMask* mask, Image* topImage, Image* shapeImage, int tx, int ty)
{
    hitMask = mask;
    maskImage = shapeImage;
    x = tx;
    y = ty;
    width = CakeWall::Width(topImage);
    height = CakeWall::Height(topImage);
    // A second Build replaces and frees the earlier image.
    delete image;
    image = new MemoryImage();
    image->SetImageMode(true, true);
    image->Create(width, height);

    ForWallColumns(x, width, [this](int sourceX, int pieceWidth, int destX) {
        // Source rows start at the top's world y, so the texture lines up with the wall around it.
        image->Blt(IMAGE_WALL, destX, 0, Rect(sourceX, y, pieceWidth, height), Color::White, 0);
    });
    // Only the top's own shape keeps the texture.
    std::uint32_t* const bits = image->GetBits();
    MemoryImage* const shape = Readable(maskImage);
    if (bits != nullptr) {
        const int count = width * height;
        const bool sameSize = shape != nullptr && shape->width == width && shape->height == height;
        const std::uint32_t* const shapeBits = sameSize ? shape->GetBits() : nullptr;
        // Texture stays only where a same-sized shape has red 255. With no readable shape, or one
        // of another size, every pixel is cleared and only topImage shows.
        for (int i = 0; i < count; ++i)
            if (shapeBits == nullptr || ((shapeBits[i] >> 16) & 0xFFu) != 255u)
                bits[i] = 0;
    }
    image->CommitBits();
    image->BitsChanged();
    if (topImage != nullptr) {
        Graphics* const g = image->GetGraphics();
        g->DrawImage(topImage, 0, 0);
        // GetGraphics hands over a Graphics that this code deletes.
        delete g;
    }
    return true;
}

void WallTop::Draw(Graphics* g)
{
    if (image != nullptr)
        g->DrawImage(image, x, y);
    // The band fills from the top's bottom to 300: a top at y 200 that is 60 tall gets 40 rows.
    const int bandHeight = kWallBandTop - y - height;
    if (bandHeight <= 0 || IMAGE_WALL == nullptr)
        return;
    ForWallColumns(x, width, [this, g, bandHeight](int sourceX, int pieceWidth, int destX) {
        g->DrawImageRegion(IMAGE_WALL, x + destX, y + height, Rect(sourceX, y + height, pieceWidth, bandHeight));
    });
}

bool WallTop::HitTest(int px, int py) const
{
    // Inside the top's columns, any point below its picture is solid, with no lower limit; inside
    // the picture the mask decides.
    if (px < x || px >= x + width || py < y)
        return false;
    if (py > y + height)
        return true;
    // A top without its mask counts as solid.
    return hitMask == nullptr || hitMask->HitTestAt(px, py, x, y);
}

}  // namespace Vorn
