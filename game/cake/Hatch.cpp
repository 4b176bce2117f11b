/*
 * Places and runs one opening of the cake wall. SetKind copies a row of the kind table into the
 * hatch, SetDoor sets up the door and its two frame animations, and BuildHoleOverlay, which needs
 * the kind already set, bakes the wall in front of the lower hole into one image. Each tick Update
 * fades the highlight glow, steps the door, ticks the person only while the door is open or
 * absent, and drops a bucket or person whose update reports the end. Drawing comes in three
 * passes: figure and door in front, the person clipped under the overlay, then the hearts.
 */
#include "game/cake/Hatch.h"

#include <cstdint>

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/CRand.h"
#include "game/cake/Peeper.h"
#include "game/cake/PeeperSupport.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

// One kind's pictures and offsets; rows of kKinds are indexed by the kind number that SetKind
// checks with IsKnownKind.
struct KindLook {
    Image** figure;  // null for the bare holes
    Image** hole;
    Image** mask;
    int holeX;
    int holeY;
    int maskOffsetX;
    int maskOffsetY;
    int peeperOffsetY;
    int doorType;  // the open door of the bare holes; -1 for the figures
};

// Rows 0..3 are the bare holes, each with its own hole picture and door type, hole at (x, y)
// itself; rows 4..16 share the round hole and differ in the painting and where the hole sits
// inside it.
const KindLook kKinds[Hatch::kKindCount] = {
    {nullptr, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 0, 0, -22, 35, -6, 0},
    {nullptr, &IMAGE_RECTANGULAR_HOLE_GRADIENT, &IMAGE_RECTANGULAR_HOLE_MASK, 0, 0, -20, 0, -6, 2},
    {nullptr, &IMAGE_RECTANGULAR_HOLE_2_GRADIENT, &IMAGE_RECTANGULAR_HOLE_MASK_2, 0, 0, -20, 0, -3, 3},
    {nullptr, &IMAGE_ELIPTIC_HOLE_GRADIENT, &IMAGE_ELIPTIC_HOLE_MASK, 0, 0, -20, 0, -3, 4},
    {&IMAGE_WALL_WOMAN, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 6, -55, -22, 35, -6, -1},
    {&IMAGE_WALL_CLOWN, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 47, 32, -22, 35, -6, -1},
    {&IMAGE_WALL_STRONG_WOMAN, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 105, 20, -22, 35, -6, -1},
    {&IMAGE_WALL_OSTRICH, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, -9, -47, -22, 35, -6, -1},
    {&IMAGE_WALL_MONKEYS, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 31, 10, -22, 35, -6, -1},
    {&IMAGE_WALL_LION, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 32, 45, -22, 35, -6, -1},
    {&IMAGE_WALL_DIVER, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 99, 86, -22, 35, -6, -1},
    {&IMAGE_WALL_COWBOY, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 76, 10, -22, 35, -6, -1},
    {&IMAGE_WALL_ASTRONAUT, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 38, 23, -22, 35, -6, -1},
    {&IMAGE_WALL_ALIEN, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 33, 2, -22, 35, -6, -1},
    {&IMAGE_WALL_MONKEYS_2, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 38, 123, -22, 35, -6, -1},
    {&IMAGE_WALL_MONKEY, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, 38, -11, -22, 35, -6, -1},
    {&IMAGE_WALL_OSTRICH_2, &IMAGE_CIRCULAR_HOLE, &IMAGE_CIRCULAR_HOLE_MASK, -13, 75, -22, 35, -6, -1},
};

// Indexed by the door type from a kind row or from SetDoor; IsKnownDoorType guards the index.
Image** const kDoorImages[Hatch::kDoorTypeCount] = {&IMAGE_SINGLE_DOOR_CIRCULAR_HATCH, &IMAGE_DOUBLE_DOOR_CIRCULAR_HATCH,
                                                    &IMAGE_RECTANGULAR_HATCH, &IMAGE_RECTANGULAR_HATCH_2,
                                                    &IMAGE_ELIPTIC_HATCH};

// SetKind grants a couple chance to each hatch of this kind.
constexpr int kCoupleKind = 3;
// Door cels 3..11 are the opening frames; closing plays the same nine cels backward, each held
// kDoorFrameTicks.
constexpr int kFirstDoorCel = 3;
constexpr int kLastDoorCel = 11;
constexpr int kDoorFrameTicks = 5;
// A click up to this many pixels outside the door picture still knocks.
constexpr int kKnockMargin = 8;
constexpr int kPersonReachAboveMask = 200;  // the person may stand this far above the hole mask

// The memory pixels of a picture, or null when it has none to read.
MemoryImage* Readable(Image* image)
{
    // The cast fails for pictures not kept as memory images; zero-sized or bit-less ones are
    // refused too, so BuildHoleOverlay can index the pixels.
    auto* const memory = dynamic_cast<MemoryImage*>(image);
    if (memory == nullptr || memory->width <= 0 || memory->height <= 0 || memory->GetBits() == nullptr)
        return nullptr;
    return memory;
}

}  // namespace

Hatch::Hatch(CakeWallListener* owner) : board(owner) {}

// Frees the three owned objects, the person first through DeletePeeper.
Hatch::~Hatch()
{
    DeletePeeper();
    delete bucket;
    bucket = nullptr;
    delete holeOverlay;
    holeOverlay = nullptr;
}

void Hatch::DeletePeeper()
{
    delete peeper;
    peeper = nullptr;
}

bool Hatch::SetKind(int newKind, int newX, int newY, bool mirror)
{
    if (!IsKnownKind(newKind))
        return false;
    const KindLook& look = kKinds[newKind];
    kind = newKind;
    x = newX;
    mirrored = mirror;
    peeperOffsetY = look.peeperOffsetY;
    holeImage = *look.hole;
    holeMask = *look.mask;
    holeX = look.holeX;
    holeY = look.holeY;
    maskOffsetX = look.maskOffsetX;
    maskOffsetY = look.maskOffsetY;
    figureImage = look.figure != nullptr ? *look.figure : nullptr;
    // Only bare holes carry a door type; SetDoor with a count of 0 leaves their door open so a
    // person can appear at once, while figures keep DOOR_NONE.
    if (look.doorType >= 0)
        SetDoor(look.doorType, 0);
    if (kind == kCoupleKind)
        coupleChance = true;
    // A mirrored figure is drawn from cel 1, so the hole moves to the other side: with a 200-pixel
    // cel, a 60-pixel hole and holeX 6, holeX becomes 200 - 60 - 6 = 134. Bare holes have no
    // figure and keep holeX.
    if (mirrored && look.figure != nullptr)
        holeX = CakeWall::CelWidth(figureImage) - CakeWall::Width(holeImage) - holeX;
    y = newY;
    hasKind = true;
    return true;
}

// count is the number of people to be shown behind the door; 0 or less leaves it open and builds
// no frames. The door sits 2 pixels up and left of the hole, and an unknown type keeps the
// previous picture and place.
void Hatch::SetDoor(int type, int count)
{
    doorTargets = count;
    if (IsKnownDoorType(type)) {
        doorImage = *kDoorImages[type];
        doorX = holeX - 2;
        doorY = holeY - 2;
    }
    doorState = count <= 0 ? DOOR_OPEN : DOOR_CLOSED;
    if (count > 0) {
        // A second call (the level file's door after the kind's open one) starts the frames afresh.
        openAnim = FrameAnimation();
        closeAnim = FrameAnimation();
        for (int cel = kFirstDoorCel; cel <= kLastDoorCel; ++cel)
            openAnim.AddFrame(cel, kDoorFrameTicks);
        for (int cel = kLastDoorCel; cel >= kFirstDoorCel; --cel)
            closeAnim.AddFrame(cel, kDoorFrameTicks);
        openAnim.Start();
        closeAnim.Start();
    }
}

// Without an overlay the mask's size is used, the same size BuildHoleOverlay creates the overlay
// with.
int Hatch::OverlayWidth() const
{
    return holeOverlay != nullptr ? holeOverlay->GetWidth() : CakeWall::Width(holeMask);
}

int Hatch::OverlayHeight() const
{
    return holeOverlay != nullptr ? holeOverlay->GetHeight() : CakeWall::Height(holeMask);
}

// Needs SetKind first and a board that can draw the wall; each call replaces any earlier overlay,
// and a mask without readable pixels leaves none.
void Hatch::BuildHoleOverlay()
{
    delete holeOverlay;
    holeOverlay = nullptr;
    MemoryImage* const mask = Readable(holeMask);
    if (!hasKind || mask == nullptr)
        return;
    auto* const overlay = new MemoryImage();
    overlay->SetImageMode(true, true);
    overlay->Create(mask->GetWidth(), mask->GetHeight());
    Graphics* const g = overlay->GetGraphics();
    // Shifting by the overlay's world top-left makes overlay pixel (0, 0) show the wall at
    // OverlayLeft, OverlayTop.
    g->Translate(-OverlayLeft(), -OverlayTop());
    if (board != nullptr)
        board->DrawWallSnapshot(g);

    // The wall stays in front of the person only where the mask's red says so.
    std::uint32_t* const bits = overlay->GetBits();
    const std::uint32_t* const maskBits = mask->GetBits();
    // Overlay and mask have the same size, so pixel i of one matches pixel i of the other.
    const int count = overlay->GetWidth() * overlay->GetHeight();
    for (int i = 0; i < count; ++i) {
        const std::uint32_t red = (maskBits[i] >> 16) & 0xFFu;
        // The wall's colour is kept and the mask's red becomes the alpha: red 255 leaves the wall
        // fully in front of the person, red 0 lets the person show through.
        bits[i] = (bits[i] & 0x00FFFFFFu) | (red << 24);
    }
    overlay->CommitBits();

    // Drawn after the bits are committed, through the still-translated graphics, at the hole's
    // world place: kinds 1..3 use their own hole picture, every other kind the round gradient.
    Image* const gradient = kind >= 1 && kind <= 3 ? holeImage : IMAGE_CIRCULAR_HOLE_GRADIENT;
    CakeWall::DrawImage(g, gradient, x + holeX, y + holeY);
    delete g;
    holeOverlay = overlay;
}

// Remembers the place so RespawnBucket can hang a new bucket there once this one is gone.
void Hatch::AddBucket(int bx, int by)
{
    delete bucket;
    bucket = new WaterBucket(this);
    bucket->SetPosition(static_cast<float>(bx), static_cast<float>(by));
    bucketX = bx;
    bucketY = by;
}

void Hatch::RespawnBucket()
{
    // bucketX stays -1 for a hatch that never had a bucket; a bucket still present is left alone.
    if (bucketX < 0 || bucket != nullptr)
        return;
    bucket = new WaterBucket(this);
    bucket->SetPosition(static_cast<float>(bucketX), static_cast<float>(bucketY));
}

// The horizontal centre comes from the mask's width, the vertical one from the hole picture's
// height, both offset by the mask's place.
int Hatch::GetCentreX() const { return x + holeX + maskOffsetX + CakeWall::Width(holeMask) / 2; }

int Hatch::GetCentreY() const { return y + holeY + maskOffsetY + CakeWall::Height(holeImage) / 2; }

// Busy means a bucket in any state but HANGING; no bucket is not busy.
bool Hatch::IsBucketBusy() const { return bucket != nullptr && bucket->GetState() != WaterBucket::HANGING; }

bool Hatch::IsFree() const
{
    // A hatch without a kind has no hole to show anybody in.
    return hasKind && (doorState == DOOR_NONE || doorState == DOOR_OPEN) && !IsBucketBusy() && peeper == nullptr;
}

// Deletes any person already here; a null person only empties the hatch. The new one's bottom goes
// to the hole's bottom plus peeperOffsetY, centred on the hole, and while the door still owes
// people it is marked hatch-bound and uses one up.
void Hatch::TakePeeper(Peeper* person)
{
    DeletePeeper();
    peeper = person;
    if (person == nullptr)
        return;
    person->hatch = this;
    const int bottomY = y + holeY + CakeWall::Height(holeImage) + peeperOffsetY;
    const int centreX = x + holeX + CakeWall::Width(holeImage) / 2;
    person->PlaceInHatch(bottomY, centreX);
    if (doorTargets > 0) {
        person->hatchBound = true;
        --doorTargets;
    }
}

// Each call has a one-in-three chance, and the first success uses the chance up for good.
bool Hatch::TakeCoupleChance()
{
    if (!coupleChance)
        return false;
    if (CRand() % 3 == 0) {
        coupleChance = false;
        return true;
    }
    return false;
}

void Hatch::Update(float step, bool noticeActive)
{
    if (peeper != nullptr && peeper->highlighted) {
        // With step 1 the glow reaches full in 8 ticks (8 x 32 = 256, capped at 255) and fades out
        // in 32 (255 / 8).
        if (glowAlpha < 255.0f)
            glowAlpha = glowAlpha + 32.0f * step < 255.0f ? glowAlpha + 32.0f * step : 255.0f;
    } else if (glowAlpha > 0.0f) {
        glowAlpha = glowAlpha - 8.0f * step > 0.0f ? glowAlpha - 8.0f * step : 0.0f;
    }

    if (doorState == DOOR_OPENING) {
        // The door stays in OPENING or CLOSING until its animation reports the end.
        if (!openAnim.Update())
            doorState = DOOR_OPEN;
    } else if (doorState == DOOR_CLOSING) {
        if (!closeAnim.Update()) {
            doorState = DOOR_CLOSED;
            PlaySound(SOUND_HATCH_CLOSE, static_cast<float>(GetCentreX()));
        }
    }

    // The person only moves behind an open door or no door; once it has sunk back it is deleted
    // and, if more people are owed, the door starts closing.
    if ((doorState == DOOR_NONE || doorState == DOOR_OPEN) && peeper != nullptr) {
        if (!peeper->Update(step, noticeActive)) {
            DeletePeeper();
            if (doorState == DOOR_OPEN && doorTargets > 0) {
                doorState = DOOR_CLOSING;
                closeAnim.Start();
            }
        }
    }

    // A bucket whose update reports the end is deleted; RespawnBucket may hang a new one later.
    if (bucket != nullptr && !bucket->Update()) {
        delete bucket;
        bucket = nullptr;
    }
}

bool Hatch::TrySplash(int px, int py, int size, bool* onSplat)
{
    return peeper != nullptr && peeper->TrySplash(px, py, size, onSplat);
}

// The door cel's bounds widened by kKnockMargin on each side: a 40-pixel cel at left 100 takes
// clicks from 92 up to 147.
bool Hatch::DoorContains(int px, int py) const
{
    const int left = x + doorX;
    const int top = y + doorY;
    return px >= left - kKnockMargin && px < left + CakeWall::CelWidth(doorImage) + kKnockMargin &&
           py >= top - kKnockMargin && py < top + CakeWall::CelHeight(doorImage) + kKnockMargin;
}

// A closed door under the point wins over the bucket and plays a knock plus one of two opening
// sounds picked at random; otherwise only a hanging bucket can be hit.
bool Hatch::Knock(int px, int py)
{
    if (doorState == DOOR_CLOSED && DoorContains(px, py)) {
        doorState = DOOR_OPENING;
        openAnim.Start();
        PlaySound(SOUND_KNOCK, static_cast<float>(px));
        PlaySound(CRand() % 2 == 0 ? SOUND_HATCH_OPEN_0 : SOUND_HATCH_OPEN_1, static_cast<float>(px));
        return true;
    }
    return bucket != nullptr && bucket->GetState() == WaterBucket::HANGING && bucket->Hit(px, py);
}

// The same test as Knock without changing anything, using the bucket's HitTest instead of Hit.
bool Hatch::IsKnockable(int px, int py) const
{
    if (doorState == DOOR_CLOSED && DoorContains(px, py))
        return true;
    return bucket != nullptr && bucket->GetState() == WaterBucket::HANGING && bucket->HitTest(px, py);
}

// Pans by the source's place on the screen, its world x less the board's scroll.
void Hatch::PlaySound(int soundId, float sourceX) const
{
    const float scroll = board != nullptr ? board->GetScrollX() : 0.0f;
    CakeWall::PlayPanned(soundId, sourceX - scroll, 0);
}

// Drawn in front of the wall: the figure, then the door's still cel, 0 closed, 1 open and 2 for
// both moving states, whose animated cels DrawInside draws.
void Hatch::DrawFront(Graphics* g)
{
    if (figureImage != nullptr)
        g->DrawImageCel(figureImage, x, y, mirrored ? 1 : 0);
    if (doorState == DOOR_NONE)
        return;
    int cel = 2;
    if (doorState == DOOR_CLOSED)
        cel = 0;
    else if (doorState == DOOR_OPEN)
        cel = 1;
    CakeWall::DrawCel(g, doorImage, x + doorX, y + doorY, cel);
}

void Hatch::DrawInside(Graphics* g)
{
    const bool open = doorState == DOOR_NONE || doorState == DOOR_OPEN;
    // Only hatches without a door, the figures, draw the round hole here.
    if (hasKind && doorState == DOOR_NONE)
        CakeWall::DrawImage(g, IMAGE_CIRCULAR_HOLE, x + holeX, y + holeY);
    if (hasKind && open) {
        g->PushState();
        // The clip runs from kPersonReachAboveMask above the mask down to the mask's bottom, so a
        // person still lowered under the hole stays hidden while one standing out is not cut at
        // the top.
        g->ClipRect(OverlayLeft(), OverlayTop() - kPersonReachAboveMask, OverlayWidth(),
                    OverlayHeight() + kPersonReachAboveMask);
        if (peeper != nullptr) {
            peeper->Draw(g);
            if (glowAlpha > 0.0f) {
                // The glow's strength rides on the colour's alpha, which Peeper::DrawGlow reads
                // back.
                g->SetColorizeImages(true);
                g->SetColor(Color(255, 255, 255, static_cast<int>(glowAlpha)));
                peeper->DrawGlow(g);
                g->SetColorizeImages(false);
            }
        }
        g->PopState();
        // Drawn after the person, so the wall below the hole's edge covers the person's lower
        // part.
        if (holeOverlay != nullptr)
            g->DrawImage(holeOverlay, OverlayLeft(), OverlayTop());
    }
    if (doorState == DOOR_OPENING)
        CakeWall::DrawCel(g, doorImage, x + doorX, y + doorY, openAnim.GetCel());
    else if (doorState == DOOR_CLOSING)
        CakeWall::DrawCel(g, doorImage, x + doorX, y + doorY, closeAnim.GetCel());
    if (bucket != nullptr)
        bucket->Draw(g);
}

// Hearts show only while the person itself can be seen.
void Hatch::DrawHearts(Graphics* g)
{
    if ((doorState == DOOR_NONE || doorState == DOOR_OPEN) && peeper != nullptr)
        peeper->DrawHearts(g);
}

}  // namespace Vorn
