/*
 * Gives each kind of cake-wall person its look and behaviour. Every constructor runs the shared
 * Peeper construction and then calls Apply with one constant Character record. Apply copies that
 * record's pictures, face geometry, hits, sounds, stay, frame lists and cream spots onto the
 * person. The records hold the addresses of the image and sound globals, not their values, so each
 * global is read when a person is built. Two kinds go further: the manager tracks his hat through
 * splash, finish and draw, and the lollipop girl slides two hand pictures out while she is fully
 * up.
 */
#include "game/cake/PeeperCharacters.h"

#include <utility>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "game/cake/PeeperSupport.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

using Frames = std::vector<std::pair<int, int>>;  // cel, ticks

// One cream spot: piece indexes kCakePieces and must lie in 0..8, because Apply indexes that table
// with no check; x and y go to SetSpot unchanged.
struct SpotPlace {
    int piece;  // IMAGE_CAKE_PIECE_n
    int x;
    int y;
};

// Everything a kind of person sets after the shared construction.
struct Character {
    Image** picture;
    Image** glow;  // null: no glow
    int glowOffsetY;
    float speed;
    int headX;
    int headY;
    int headTop;
    int splashedCel;
    int hits;
    int* laugh;  // null: no laugh
    int* cry;    // null: no cry
    float stayBase;
    Frames nearMiss;
    Frames blink;
    Frames eating;
    Frames shaking;
    // Applied in order, so entry i becomes spot i.
    SpotPlace spots[Peeper::kUsedSpots];
};

// The nine cake-piece globals, stored by address so Apply reads whatever each global holds when a
// person is built.
Image** const kCakePieces[] = {&IMAGE_CAKE_PIECE_0, &IMAGE_CAKE_PIECE_1, &IMAGE_CAKE_PIECE_2,
                               &IMAGE_CAKE_PIECE_3, &IMAGE_CAKE_PIECE_4, &IMAGE_CAKE_PIECE_5,
                               &IMAGE_CAKE_PIECE_6, &IMAGE_CAKE_PIECE_7, &IMAGE_CAKE_PIECE_8};

// Each pair is a cel and its tick count, added in order; this one runs 8 frames of 10 ticks, 80
// ticks in all.
const Frames kFlinchTwoThree = {{2, 10}, {3, 10}, {2, 10}, {3, 10}, {2, 10}, {3, 10}, {2, 10}, {4, 10}};
const Frames kBlinkOnce = {{1, 10}, {0, 10}};
const Frames kShakeSix = {{6, 10}, {0, 10}, {6, 10}, {0, 10}, {6, 15}, {0, 15}, {6, 20}};
// Shared by the clown and the couple, which copy it entry by entry.
constexpr SpotPlace kClownSpots[Peeper::kUsedSpots] = {{0, 2, 18}, {6, 31, 22}, {2, 18, -3}, {7, 10, 48}, {3, 20, 34}};

// The fields go in Character's order. For example: no glow offset, speed 1.0, head at (24, 41)
// with top 28, splashed cel 4, one hit, stay base 300. Empty eating and shaking lists leave those
// animations without frames.
const Character kOldMan = {
    &IMAGE_OLD_MAN_PEEPER, &IMAGE_OLD_MAN_PEEPER_GLOW, 0, 1.0f, 24, 41, 28, 4, 1,
    &SOUND_OLDMAN_LAUGH, &SOUND_OLDMAN_HIT, 300.0f,
    kFlinchTwoThree, kBlinkOnce, {}, {},
    {{4, -1, 31}, {1, 30, 22}, {2, 19, -6}, {7, 7, 56}, {3, 18, 33}},
};

const Character kHairBoy = {
    &IMAGE_HAIR_BOY_PEEPER, &IMAGE_HAIR_BOY_PEEPER_GLOW, -1, 2.0f, 24, 35, 17, 4, 2,
    &SOUND_HAIRBOY_LAUGH, &SOUND_HAIRBOY_HIT, 100.0f,
    kFlinchTwoThree, kBlinkOnce, {{5, 10}, {5, 10}}, kShakeSix,
    {{2, 5, 28}, {1, 22, 22}, {3, 20, 3}, {0, 6, 56}, {4, 17, 42}},
};

const Character kHatMan = {
    &IMAGE_HAT_MAN_PEEPER, &IMAGE_HAT_MAN_PEEPER_GLOW, 0, 2.0f, 24, 34, 11, 4, 3,
    &SOUND_HATMAN_LAUGH, &SOUND_HATMAN_HIT, 175.0f,
    kFlinchTwoThree, kBlinkOnce, {{5, 10}, {5, 10}}, kShakeSix,
    {{6, -1, 17}, {2, 37, 8}, {0, 10, -3}, {7, 9, 42}, {3, 20, 26}},
};

const Character kBusinessMan = {
    &IMAGE_BUSINESS_MAN_PEEPER, &IMAGE_BUSINESS_MAN_PEEPER_GLOW, 0, 1.5f, 23, 33, 13, 3, 1,
    &SOUND_BUSINESSMAN_LAUGH, &SOUND_BUSINESSMAN_HIT, 100.0f,
    {{1, 10}, {2, 10}, {1, 10}, {2, 10}, {1, 10}, {2, 10}, {1, 10}, {2, 10}}, {{0, 10}, {0, 10}}, {}, {},
    {{3, 1, 25}, {2, 33, 23}, {8, 11, -2}, {1, 13, 49}, {4, 16, 24}},
};

const Character kHatBoy = {
    &IMAGE_HAT_BOY_PEEPER, &IMAGE_HAT_BOY_PEEPER_GLOW, 0, 2.0f, 30, 33, 10, 3, 1,
    &SOUND_HATBOY_LAUGH, &SOUND_HATBOY_HIT, 200.0f,
    {{2, 40}, {2, 40}}, kBlinkOnce, {}, {},
    {{4, 1, 21}, {6, 31, 15}, {0, 15, -5}, {7, 12, 40}, {5, 12, 12}},
};

const Character kClown = {
    &IMAGE_CLOWN_PEEPER, &IMAGE_CLOWN_PEEPER_GLOW, 0, 2.0f, 28, 35, 16, 4, 1,
    &SOUND_CLOWN_LAUGH, &SOUND_CLOWN_HIT, 150.0f,
    {{2, 10}, {3, 10}, {2, 10}, {3, 10}, {2, 10}, {3, 10}, {2, 10}, {3, 10}}, kBlinkOnce, {}, {},
    {kClownSpots[0], kClownSpots[1], kClownSpots[2], kClownSpots[3], kClownSpots[4]},
};

// With no glow and no sounds, Apply stores a null glow image and -1 for both sound ids.
const Character kManager = {
    &IMAGE_MANAGER_PEEPER, nullptr, 0, 2.0f, 28, 50, 16, 1, 1,
    nullptr, nullptr, 200.0f,
    {{0, 10}, {0, 10}, {0, 10}}, {{0, 10}, {0, 10}}, {}, {},
    {{3, 6, 34}, {4, 32, 44}, {0, 16, 19}, {7, 10, 56}, {1, 16, 40}},
};

const Character kLollipopGirl = {
    &IMAGE_LOLLIPOP_GIRL_PEEPER, &IMAGE_LOLLIPOP_GIRL_PEEPER_GLOW, 0, 2.0f, 23, 31, 12, 3, 2,
    &SOUND_LOLLIPOP_LAUGH, &SOUND_LOLLIPOP_HIT, 125.0f,
    {{2, 40}, {2, 40}}, kBlinkOnce, {{4, 10}, {4, 10}},
    {{5, 10}, {6, 10}, {5, 10}, {6, 10}, {5, 15}, {6, 15}, {5, 20}},
    {{4, -3, 15}, {2, 33, 14}, {6, 11, -6}, {0, 17, 39}, {5, 8, 12}},
};

// The couple has a laugh but no hit sound, so its hitSound becomes -1.
const Character kCouple = {
    &IMAGE_COUPLE_PEEPERS, &IMAGE_COUPLE_PEEPERS_GLOW, 0, 2.0f, 28, 35, 16, 4, 1,
    &SOUND_COUPLE_LAUGH, nullptr, 150.0f,
    {{3, 50}, {3, 50}}, {{1, 10}, {0, 50}, {2, 10}}, {}, {},
    {kClownSpots[0], kClownSpots[1], kClownSpots[2], kClownSpots[3], kClownSpots[4]},
};

void Fill(FrameAnimation* animation, const Frames& frames)
{
    // Adds frames in list order; an empty list adds nothing.
    for (const auto& [cel, ticks] : frames)
        animation->AddFrame(cel, ticks);
}

// Each constructor calls this after the base constructor, so these values overwrite whatever
// Peeper set.
void Apply(Peeper* person, const Character& c)
{
    person->image = *c.picture;
    person->glowImage = c.glow != nullptr ? *c.glow : nullptr;
    person->glowOffsetX = 0;
    person->glowOffsetY = c.glowOffsetY;
    person->speed = c.speed;
    person->headX = c.headX;
    person->headY = c.headY;
    person->headTop = c.headTop;
    person->splashedCel = c.splashedCel;
    person->idleCel = 0;
    person->SetHitsNeeded(c.hits);
    person->laughSound = c.laugh != nullptr ? *c.laugh : -1;
    person->hitSound = c.cry != nullptr ? *c.cry : -1;
    person->SetStayTime(c.stayBase);
    Fill(&person->nearMissAnim, c.nearMiss);
    Fill(&person->blinkAnim, c.blink);
    Fill(&person->takeHitAnim, c.eating);
    // Only the take-hit (eating) animation loops; the others play once through.
    person->takeHitAnim.EnableLooping();
    Fill(&person->hitAnim, c.shaking);
    for (int i = 0; i < Peeper::kUsedSpots; ++i) {
        const SpotPlace& place = c.spots[i];
        // The piece index goes into kCakePieces with no range check.
        person->SetSpot(i, *kCakePieces[place.piece], place.x, place.y);
    }
}

}  // namespace

OldManPeeper::OldManPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch) { Apply(this, kOldMan); }

HairBoyPeeper::HairBoyPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch) { Apply(this, kHairBoy); }

HatManPeeper::HatManPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch) { Apply(this, kHatMan); }

BusinessManPeeper::BusinessManPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch)
{
    Apply(this, kBusinessMan);
}

HatBoyPeeper::HatBoyPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch) { Apply(this, kHatBoy); }

ClownPeeper::ClownPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch) { Apply(this, kClown); }

CouplePeepers::CouplePeepers(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch) { Apply(this, kCouple); }

// ---- the manager ----

ManagerPeeper::ManagerPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch)
{
    Apply(this, kManager);
    // Set after Apply, and the stay time below then replaces the one SetStayTime produced.
    isManager = true;
    // The same stay whatever the game or its difficulty.
    stayTime = kManager.stayBase;
}

bool ManagerPeeper::TrySplash(int px, int py, int radius, bool* touched)
{
    // The base class decides whether the splash lands. Only the first landed splash reports
    // ManagerHit and cuts the stay to 150, because hatKnocked blocks any repeat.
    const bool splashed = Peeper::TrySplash(px, py, radius, touched);
    if (splashed && !hatKnocked) {
        if (board != nullptr)
            board->ManagerHit(x, y);
        stayTime = 150.0f;
        hatKnocked = true;
    }
    return splashed;
}

// Does not call Peeper::Finish; it sets the finished state directly. Stay becomes 0, the hit count
// becomes full and no animation stays current. It reports ManagerHit too, unless a splash already
// did.
void ManagerPeeper::Finish()
{
    finished = true;
    if (!hatKnocked) {
        if (board != nullptr)
            board->ManagerHit(x, y);
        hatKnocked = true;
    }
    stayTime = 0.0f;
    hitsTaken = hitsNeeded;
    hitsLeft = 0;
    currentAnim = nullptr;
}

void ManagerPeeper::Draw(Graphics* g)
{
    Peeper::Draw(g);
    // The hat is drawn over the body at (x+7, y-16), moved by rise so it follows him up and down.
    if (!hatKnocked)
        CakeWall::DrawImage(g, IMAGE_MANAGER_PEEPER_HAT, x + 7, static_cast<int>(rise) + y - 16);
}

// ---- the lollipop girl ----

LollipopGirlPeeper::LollipopGirlPeeper(CakeWallListener* board, Hatch* hatch) : Peeper(board, hatch)
{
    Apply(this, kLollipopGirl);
}

bool LollipopGirlPeeper::Update(float step, bool noBlink)
{
    const bool alive = Peeper::Update(step, noBlink);
    // The hands slide out 0.5 per unit of step while rise is 0 and slide back otherwise, clamped
    // to 0..13. At a step of 1.0 they take 26 updates to reach full reach.
    if (rise == 0.0f) {
        handsOffset += 0.5f * step;
        if (handsOffset > kHandsReach)
            handsOffset = kHandsReach;
    } else {
        handsOffset -= 0.5f * step;
        if (handsOffset < 0.0f)
            handsOffset = 0.0f;
    }
    return alive;
}

void LollipopGirlPeeper::Draw(Graphics* g)
{
    // The tint covers only the hands, because colorizing is switched off before the body is drawn.
    if (finished) {
        g->SetColorizeImages(true);
        g->SetColor(Color(180, 180, 255));
    }
    const int slide = static_cast<int>(handsOffset);
    const int top = static_cast<int>(rise) + y;
    // The hands are drawn before the body so the body overlaps them. The left hand moves left by
    // slide and the right hand moves right by slide.
    CakeWall::DrawImage(g, IMAGE_LOLLIPOP_GIRL_PEEPER_HL, x - slide, top + 27);
    CakeWall::DrawImage(g, IMAGE_LOLLIPOP_GIRL_PEEPER_HR, slide + x + 25, top + 25);
    g->SetColorizeImages(false);
    Peeper::Draw(g);
}

}  // namespace Vorn
