/*
 * Multi-hit special balloons: a dog of three parts (head, front, back) that pop one by one, and
 * the Glimbo and star balloons that take two hits each. Each shot becomes a smash object made by
 * CreateSmashAt or MakeSmash, and SetPendingSmash records it on the balloon. Apply then pops a
 * part or calls Pop, and Release clears the record. pendingSmash is set only once every hit the
 * balloon can take has a smash, which closes it to further shots. Hit masks are static per class,
 * four per set chosen by maskIndex, built by CreateHitMasks and freed by FreeHitMasks.
 */
#include "game/balloon/SpecialBalloons.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Matrix.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonMasks.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"

namespace Vorn {

// Indexed [part][maskIndex]. Entries stay null until built, and PartMaskHits treats a null mask as
// a miss.
HitMask* DogBalloon::partMasks[kParts][4] = {};

// Row 0 holds the whole masks and row 1 the damaged ones. Storing pointers to the image globals
// means the images are read when the masks are built, not here.
template <>
Image** const TwoHitBalloonOf<GlimboBalloon>::maskPictures[2][4] = {
    {&IMAGE_GLIMBO_BALLOON_MASK_0, &IMAGE_GLIMBO_BALLOON_MASK_1, &IMAGE_GLIMBO_BALLOON_MASK_2,
     &IMAGE_GLIMBO_BALLOON_MASK_3},
    {&IMAGE_GLIMBO_BALLOON_HIT_MASK_0, &IMAGE_GLIMBO_BALLOON_HIT_MASK_1, &IMAGE_GLIMBO_BALLOON_HIT_MASK_2,
     &IMAGE_GLIMBO_BALLOON_HIT_MASK_3},
};

template <>
Image** const TwoHitBalloonOf<StarBalloon>::maskPictures[2][4] = {
    {&IMAGE_STAR_BALLOON_MASK_0, &IMAGE_STAR_BALLOON_MASK_1, &IMAGE_STAR_BALLOON_MASK_2, &IMAGE_STAR_BALLOON_MASK_3},
    {&IMAGE_STAR_BALLOON_HIT_MASK_0, &IMAGE_STAR_BALLOON_HIT_MASK_1, &IMAGE_STAR_BALLOON_HIT_MASK_2,
     &IMAGE_STAR_BALLOON_HIT_MASK_3},
};

namespace {

// Each build first frees whatever mask its slot already holds, so building again after a reload
// replaces the old masks.
void BuildMaskSet(HitMask* masks[4], Image** const pictures[4])
{
    for (int i = 0; i < 4; ++i)
        BuildBalloonGameMask(&masks[i], *pictures[i]);
}

void FreeMaskSet(HitMask* masks[4])
{
    for (int i = 0; i < 4; ++i)
        FreeBalloonGameMask(&masks[i]);
}

int WidthOf(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

int HeightOf(const Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

// Parts of the dog: head, front, back.
Image* DogPartImage(int part)
{
    // The array is filled from the globals on every call, so it always reflects the currently
    // loaded images. part must lie in 0..2.
    Image* const images[DogBalloon::kParts] = {IMAGE_DOG_BALLOON_HEAD, IMAGE_DOG_BALLOON_FRONT,
                                               IMAGE_DOG_BALLOON_BACK};
    return images[part];
}

Image* DogPartGlow(int part)
{
    Image* const images[DogBalloon::kParts] = {IMAGE_DOG_BALLOON_HEAD_GLOW, IMAGE_DOG_BALLOON_FRONT_GLOW,
                                               IMAGE_DOG_BALLOON_BACK_GLOW};
    return images[part];
}

// Pop and cloud colour per part, in head, front, back order.
constexpr int kDogPartColour[DogBalloon::kParts] = {4, 2, 3};

}  // namespace

// ---- dog ----

void DogBalloon::CreateHitMasks()
{
    static Image** const kPictures[kParts][4] = {
        {&IMAGE_DOG_BALLOON_HEAD_MASK_0, &IMAGE_DOG_BALLOON_HEAD_MASK_1, &IMAGE_DOG_BALLOON_HEAD_MASK_2,
         &IMAGE_DOG_BALLOON_HEAD_MASK_3},
        {&IMAGE_DOG_BALLOON_FRONT_MASK_0, &IMAGE_DOG_BALLOON_FRONT_MASK_1, &IMAGE_DOG_BALLOON_FRONT_MASK_2,
         &IMAGE_DOG_BALLOON_FRONT_MASK_3},
        {&IMAGE_DOG_BALLOON_BACK_MASK_0, &IMAGE_DOG_BALLOON_BACK_MASK_1, &IMAGE_DOG_BALLOON_BACK_MASK_2,
         &IMAGE_DOG_BALLOON_BACK_MASK_3},
    };
    for (int part = 0; part < kParts; ++part)
        BuildMaskSet(partMasks[part], kPictures[part]);
}

void DogBalloon::FreeHitMasks()
{
    for (HitMask** masks : partMasks)
        FreeMaskSet(masks);
}

DogBalloon::DogBalloon()
{
    hitsToPop = 3;
    // Knot and hit points are given in head-image pixels and made relative to the image centre.
    // For example, with an 80-pixel-wide head, knot x 43 becomes 3.
    const int halfWidth = WidthOf(IMAGE_DOG_BALLOON_HEAD) / 2;
    const int halfHeight = HeightOf(IMAGE_DOG_BALLOON_HEAD) / 2;
    knotOffsetX = 43 - halfWidth;
    knotOffsetY = 82 - halfHeight;
    hitPointX[0] = 30 - halfWidth;
    hitPointY[0] = 40 - halfHeight;
    hitPointX[1] = 34 - halfWidth;
    hitPointY[1] = 100 - halfHeight;
    hitPointX[2] = 70 - halfWidth;
    hitPointY[2] = 82 - halfHeight;
}

bool DogBalloon::Update(float step)
{
    for (int part = 0; part < kParts; ++part) {
        // glowRequest is a 1-based part number, so 0 makes every part fade. Glow moves by 0.1 per
        // step unit, reaching full in 10 units.
        if (part == glowRequest - 1)
            partGlow[part] = std::min(partGlow[part] + 0.1f * step, 1.0f);
        else
            partGlow[part] = std::max(partGlow[part] - 0.1f * step, 0.0f);
    }
    return Balloon::Update(step);
}

bool DogBalloon::PartMaskHits(int part, int x, int y, int maskIndex) const
{
    // A maskIndex outside 0..3 counts as a miss rather than reading outside the table.
    if (maskIndex < 0 || maskIndex > 3)
        return false;
    const HitMask* const mask = partMasks[part][maskIndex];
    return mask != nullptr &&
           mask->HitTestRotated(x, y, TruncateToInt(centreX), TruncateToInt(centreY), GetAngle());
}

int DogBalloon::HitTest(int x, int y, int maskIndex)
{
    // Returns a 1-based part number, or 0 for none. Parts are checked head first, and any part
    // already claimed by a smash is skipped.
    for (int part = 0; part < kParts; ++part) {
        if (partSmash[part] == nullptr && PartMaskHits(part, x, y, maskIndex))
            return part + 1;
    }
    return 0;
}

void DogBalloon::AddIfInRange(BalloonTargetListener* board, int x, int y, float radiusSquared)
{
    float distanceSquared = 0.0f;
    if (!InAimRange(board, x, y, radiusSquared, &distanceSquared))
        return;
    // One aim candidate is added per unclaimed part, all at the same distance.
    for (int part = 0; part < kParts; ++part) {
        if (partSmash[part] == nullptr)
            board->InsertAimCandidate({this, distanceSquared, part});
    }
}

Smash* DogBalloon::CreateSmashAt(int x, int y, int autoAim, int maskIndex, bool* outTargeted)
{
    if (popped)
        return nullptr;
    float angleOffset = 0.0f;
    float radius = 0.0f;
    // autoAim is a 1-based part. Nothing is made if the part is out of range or claimed, or if
    // pendingSmash shows all parts are taken.
    if (autoAim > 0) {
        const int part = autoAim - 1;
        if (pendingSmash != nullptr || part >= kParts || partSmash[part] != nullptr)
            return nullptr;
        AimAtHitPoint(part, &angleOffset, &radius);
        return new DogBalloonSmash(this, angleOffset, radius, maskIndex, part);
    }
    // All parts are tested first, so outTargeted reports a hit on any intact part, even when no
    // smash results.
    bool hit[kParts];
    for (int part = 0; part < kParts; ++part) {
        hit[part] = PartMaskHits(part, x, y, maskIndex);
        if (hit[part] && partIntact[part] && outTargeted != nullptr)
            *outTargeted = true;
    }
    if (pendingSmash != nullptr)
        return nullptr;
    // The first unclaimed part that was hit, in head, front, back order, gets the smash.
    for (int part = 0; part < kParts; ++part) {
        if (hit[part] && partSmash[part] == nullptr) {
            AimAtPoint(x, y, &angleOffset, &radius);
            return new DogBalloonSmash(this, angleOffset, radius, maskIndex, part);
        }
    }
    return nullptr;
}

int DogBalloon::GetWidth()
{
    return WidthOf(IMAGE_DOG_BALLOON_FRONT);
}

int DogBalloon::GetHeight()
{
    return HeightOf(IMAGE_DOG_BALLOON_FRONT);
}

void DogBalloon::SetPendingSmash(Smash* smash)
{
    // For a smash of another type, only null clears pendingSmash; any other value is ignored.
    auto* const partShot = dynamic_cast<DogBalloonSmash*>(smash);
    if (partShot == nullptr) {
        if (smash == nullptr)
            pendingSmash = nullptr;
        return;
    }
    partSmash[partShot->part] = smash;
    // pendingSmash is set only once all three parts are claimed, matching the refusals in
    // CreateSmashAt.
    if (partSmash[0] != nullptr && partSmash[1] != nullptr && partSmash[2] != nullptr)
        pendingSmash = smash;
}

void DogBalloon::ReleasePartSmash(int part)
{
    partSmash[part] = nullptr;
    // Releasing any part clears pendingSmash, so the balloon takes shots again.
    pendingSmash = nullptr;
}

void DogBalloon::PopPart(int part, bool batteryShot)
{
    partIntact[part] = false;
    const float x = GetHitPointX(part);
    const float y = GetHitPointY(part);
    popColour = kDogPartColour[part];
    cloudColour = kDogPartColour[part];
    AddPopRing(10, x, y);
    ReportScore(x, y, batteryShot);
    // Losing the last part pops the whole balloon, which skips the tilt change and the part pop
    // sound.
    if (!partIntact[0] && !partIntact[1] && !partIntact[2]) {
        Pop(batteryShot);
        return;
    }
    ChooseTiltAfterLoss();
    PlayPopSound();
}

void DogBalloon::ChooseTiltAfterLoss()
{
    // Indexed by whether the head, the front and the back are still there.
    static constexpr float kTilt[2][2][2] = {
        {{0.0f, -103.0f}, {150.0f, -126.0f}},  // no head
        {{12.0f, -31.0f}, {32.0f, 0.0f}},      // head
    };
    // Indexed by the intact flags. For example, with the head lost and the front and back intact,
    // kTilt[0][1][1] gives -126.
    targetTilt = kTilt[partIntact[0]][partIntact[1]][partIntact[2]];
    // Turn the short way round.
    if (std::fabs(tilt - targetTilt) >= 180.0f)
        targetTilt += targetTilt > 0.0f ? -360.0f : 360.0f;
}

void DogBalloon::Draw(Graphics* g)
{
    DrawString(g);
    if (!popped) {
        Transform2D transform;
        transform.RotateDeg(GetAngle());
        for (int part = 0; part < kParts; ++part) {
            Image* const image = DogPartImage(part);
            if (!partIntact[part] || image == nullptr)
                continue;
            Image* const glowPicture = DogPartGlow(part);
            // The additive glow is drawn at brightness partGlow × 255, then the part itself with
            // alpha lowered by up to 160. At a glow of 0.5 that is a colour of 127 and an alpha of
            // 175.
            if (partGlow[part] > 0.0f && glowPicture != nullptr) {
                const int glow = static_cast<int>(partGlow[part] * 255.0f);
                g->SetColorizeImages(true);
                g->SetDrawMode(DRAWMODE_ADDITIVE);
                g->SetColor(Color(glow, glow, glow));
                g->DrawImageTransform(glowPicture, transform, centreX, centreY);
                g->SetDrawMode(DRAWMODE_NORMAL);
                g->SetColor(Color(255, 255, 255, 255 - static_cast<int>(partGlow[part] * 160.0f)));
                g->DrawImageTransform(image, transform, centreX, centreY);
                g->SetColorizeImages(false);
            } else {
                g->DrawImageTransform(image, transform, centreX, centreY);
            }
        }
    }
    particles->Draw(g);
}

DogBalloonSmash::DogBalloonSmash(DogBalloon* dog, float offset, float r, int mask, int p)
    : BalloonSmash(dog, offset, r, mask), part(p)
{
}

void DogBalloonSmash::Apply()
{
    // A frozen smash changes nothing.
    if (!frozen)
        static_cast<DogBalloon*>(balloon)->PopPart(part, batteryShot);
}

void DogBalloonSmash::Release()
{
    if (!frozen)
        static_cast<DogBalloon*>(balloon)->ReleasePartSmash(part);
}

// ---- Glimbo and star ----

TwoHitBalloon::TwoHitBalloon()
{
    // The deflation runs through 20 body cels, each given 5 to AddFrame.
    hitsToPop = 2;
    for (int cel = 0; cel < 20; ++cel)
        deflateAnim.AddFrame(cel, 5);
}

void TwoHitBalloon::ApplyLook(const Look& look)
{
    SetImages(look.body, look.masks[0], look.masks[1], look.masks[2], look.masks[3], look.knotX, look.knotY,
              look.hitX, look.hitY);
    SetGlowImage(look.glow);
    deflateAnim.SetImage(look.body);
}

void TwoHitBalloon::SetPendingSmash(Smash* smash)
{
    // The first smash claims the first hit. The second also sets pendingSmash, closing the balloon
    // to further shots, and any later one is ignored.
    if (firstSmash == nullptr) {
        firstSmash = smash;
    } else if (secondSmash == nullptr) {
        secondSmash = smash;
        pendingSmash = smash;
    }
}

void TwoHitBalloon::ReleaseSmash()
{
    // The latest claim is released first, which reopens the balloon.
    if (secondSmash != nullptr) {
        secondSmash = nullptr;
        pendingSmash = nullptr;
    } else if (firstSmash != nullptr) {
        firstSmash = nullptr;
    }
}

void TwoHitBalloon::Pop(bool batteryShot)
{
    // The final pop happens only when a second smash exists and the balloon is already damaged.
    // Otherwise this is the first hit, which swaps to the damaged look.
    if (secondSmash != nullptr && damaged) {
        AddFinalPopRings();
        ReportScore(centreX, centreY, batteryShot);
        Balloon::Pop(batteryShot);
        return;
    }
    PlayPopSound();
    ApplyLook(DamagedLook());
    damaged = true;
    // Since damaged is already set, this immediate step also counts deflateCountdown down once.
    Update(1.0f);
    AddFirstHitClouds();
    ReportScore(centreX, centreY, batteryShot);
}

bool TwoHitBalloon::Update(float step)
{
    // Once popped by the second hit the remains only fall and fade: no grace count, no deflating and
    // no escape of a balloon that was shot.
    if (damaged && !popped) {
        if (deflating) {
            deflateAnim.UpdateScaled(step);
            if (!deflateAnim.IsFinished()) {
                animCel = deflateAnim.GetCel();
                return Balloon::Update(step);
            }
            if (holder != nullptr) {
                // A deflated balloon leaves its holder's live count and is reported as escaped.
                --holder->liveCount;
                holder->ReportEscape();
            }
            return false;
        }
        // The countdown drops once per update, and deflation starts when it reaches exactly 0.
        if (--deflateCountdown == 0) {
            // Only a balloon still in the hand leaves it; one released earlier was counted then.
            const bool wasHeld = state == 0;
            StartDeflating();
            deflateAnim.Start();
            if (holder != nullptr && wasHeld)
                --holder->heldCount;
        }
    }
    return Balloon::Update(step);
}

void TwoHitBalloon::Draw(Graphics* g)
{
    DrawString(g);
    if (!popped)
        DrawBody(g, animCel, animCel == 0);
    particles->Draw(g);
}

Smash* TwoHitBalloon::MakeSmash(float angleOffset, float radius, int maskIndex)
{
    return new TwoHitBalloonSmash(this, angleOffset, radius, maskIndex);
}

// These members are defined only in this file, so the explicit instantiations below provide them
// for both kinds.
template <class Kind>
void TwoHitBalloonOf<Kind>::CreateHitMasks()
{
    BuildMaskSet(wholeMasks, maskPictures[0]);
    BuildMaskSet(damagedMasks, maskPictures[1]);
}

template <class Kind>
void TwoHitBalloonOf<Kind>::FreeHitMasks()
{
    FreeMaskSet(wholeMasks);
    FreeMaskSet(damagedMasks);
}

template class TwoHitBalloonOf<GlimboBalloon>;
template class TwoHitBalloonOf<StarBalloon>;

GlimboBalloon::GlimboBalloon()
{
    ApplyLook(WholeLook());
}

TwoHitBalloon::Look GlimboBalloon::WholeLook() const
{
    return {IMAGE_GLIMBO_BALLOON, wholeMasks, 37, 79, 42, 45, IMAGE_GLIMBO_BALLOON_GLOW};
}

TwoHitBalloon::Look GlimboBalloon::DamagedLook() const
{
    return {IMAGE_GLIMBO_BALLOON_HIT, damagedMasks, 32, 95, 37, 58, IMAGE_GLIMBO_BALLOON_HIT_GLOW};
}

void GlimboBalloon::AddFinalPopRings()
{
    // The colours change between the two rings: the first uses 8 and 6, the second 2 and 2, and 2
    // remains set afterwards.
    popColour = 8;
    cloudColour = 6;
    AddPopRing(8, centreX, centreY);
    popColour = 2;
    cloudColour = 2;
    AddPopRing(7, centreX, centreY);
}

void GlimboBalloon::AddFirstHitClouds()
{
    cloudColour = 6;
    AddCloudRing(4, centreX, centreY);
    cloudColour = 2;
    AddCloudRing(4, centreX, centreY);
}

StarBalloon::StarBalloon()
{
    ApplyLook(WholeLook());
    // The star uses colour 3 for both its pops and its clouds.
    popColour = 3;
    cloudColour = 3;
}

TwoHitBalloon::Look StarBalloon::WholeLook() const
{
    return {IMAGE_STAR_BALLOON, wholeMasks, 47, 84, 45, 40, IMAGE_STAR_BALLOON_GLOW};
}

TwoHitBalloon::Look StarBalloon::DamagedLook() const
{
    return {IMAGE_STAR_BALLOON_HIT, damagedMasks, 36, 70, 36, 37, IMAGE_STAR_BALLOON_HIT_GLOW};
}

void StarBalloon::AddFinalPopRings()
{
    AddPopRing(15, centreX, centreY);
}

void StarBalloon::AddFirstHitClouds()
{
    AddCloudRing(8, centreX, centreY);
}

TwoHitBalloonSmash::TwoHitBalloonSmash(TwoHitBalloon* target, float offset, float r, int mask)
    : BalloonSmash(target, offset, r, mask)
{
}

// Only Release is overridden here; applying the hit is left to BalloonSmash.
void TwoHitBalloonSmash::Release()
{
    if (!frozen)
        static_cast<TwoHitBalloon*>(balloon)->ReleaseSmash();
}

}  // namespace Vorn
