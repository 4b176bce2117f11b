#pragma once
// An opening in the cake wall: a bare hole or a painted wall figure with a round face hole, maybe
// behind a door the player knocks open, maybe with a water bucket hanging above. It holds at most one
// person, draws it clipped so that it seems to rise out of the hole, and deletes it once it has gone.

#include "game/cake/PeeperListener.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class Graphics;
class Image;
class MemoryImage;
class Peeper;
class WaterBucket;

class Hatch {
public:
    static constexpr int kKindCount = 17;  // kinds 0..3 bare holes, 4..16 wall figures
    static constexpr int kDoorTypeCount = 5;
    enum DoorState {
        DOOR_NONE = 0,
        DOOR_CLOSED = 1,
        DOOR_OPENING = 2,
        DOOR_OPEN = 3,
        DOOR_CLOSING = 4,
    };

    // Whether SetKind knows the kind; the level loader refuses a hatch whose kind fails this.
    static bool IsKnownKind(int kind) { return kind >= 0 && kind < kKindCount; }
    static bool IsKnownDoorType(int type) { return type >= 0 && type < kDoorTypeCount; }

    int kind = 0;
    int x = 0;  // world top-left of the wall figure (kinds 4..16) or of the hole (kinds 0..3)
    int y = 0;
    int holeX = 0;  // hole top-left relative to (x, y)
    int holeY = 0;
    int maskOffsetX = 0;  // hole mask top-left relative to the hole's
    int maskOffsetY = 0;
    Image* figureImage = nullptr;  // cel 0 as painted, cel 1 mirrored
    Peeper* peeper = nullptr;      // owned
    MemoryImage* holeOverlay = nullptr;  // owned: the wall in front of the lower part of the hole
    Image* holeImage = nullptr;
    Image* holeMask = nullptr;  // red channel = opacity of the overlay
    float glowAlpha = 0.0f;
    CakeWallListener* board = nullptr;
    int doorTargets = 0;  // people still to be shown behind the door
    Image* doorImage = nullptr;  // cel 0 closed, 1 open, 2 moving (front pass), 3..11 opening
    int doorX = 0;
    int doorY = 0;
    int doorState = DOOR_NONE;
    FrameAnimation openAnim;
    FrameAnimation closeAnim;
    int peeperOffsetY = 0;  // the person's bottom relative to the hole's bottom
    WaterBucket* bucket = nullptr;  // owned
    int bucketX = -1;  // where the bucket was put; -1 when the hatch never had one
    int bucketY = -1;
    bool coupleChance = false;  // kind 3: a couple may still be placed here once
    bool mirrored = false;
    bool hasKind = false;  // SetKind accepted a kind

    explicit Hatch(CakeWallListener* board);
    ~Hatch();
    Hatch(const Hatch&) = delete;
    Hatch& operator=(const Hatch&) = delete;

    // False, leaving the hatch as it was, for a kind outside the table.
    bool SetKind(int kind, int x, int y, bool mirrored);
    void SetDoor(int type, int count);
    void BuildHoleOverlay();
    void AddBucket(int x, int y);
    // In the endless game, when the wall starts moving again.
    void RespawnBucket();

    int GetHoleLeft() const { return x + holeX; }
    int GetCentreX() const;
    int GetCentreY() const;
    bool IsFree() const;
    void TakePeeper(Peeper* person);
    bool TakeCoupleChance();
    void Update(float step, bool noticeActive);
    bool IsBucketBusy() const;
    bool TrySplash(int x, int y, int size, bool* onSplat);
    // A click at a world point: knocks a closed door open or tips the bucket.
    bool Knock(int x, int y);
    bool IsKnockable(int x, int y) const;

    void DrawFront(Graphics* g);
    void DrawInside(Graphics* g);
    void DrawHearts(Graphics* g);

private:
    bool DoorContains(int px, int py) const;
    int OverlayLeft() const { return x + holeX + maskOffsetX; }
    int OverlayTop() const { return y + holeY + maskOffsetY; }
    int OverlayWidth() const;
    int OverlayHeight() const;
    void DeletePeeper();
    void PlaySound(int soundId, float sourceX) const;
};

}  // namespace Vorn
