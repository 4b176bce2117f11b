/*
 * Turns each resource row into a placeholder picture and caches it by id. Picture is the entry
 * point: on a miss it calls Paint. Paint sends masks, glows, shards, tutorial boards and logo
 * shadows to painters that build them from other rows' pictures. Every other row has each cel
 * painted by PaintCel's first-match chain of id and description tests, and the cels are tiled
 * row-major. The derived painters fetch other pictures through SourceCel and Picture, so painting
 * one row can first paint and cache the rows it is made from.
 */
#include "tools/generator/Pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tools/generator/Art1Painters.h"
#include "tools/generator/Art2Painters.h"
#include "tools/generator/CuePainters.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen {

namespace {

// Distance (in pixels, 8-neighbour chamfer) from every pixel to the nearest pixel whose alpha
// is at least one half.
std::vector<float> DistanceOutside(const Canvas& canvas) {
    const int w = canvas.Width(), h = canvas.Height();
    // kInf marks pixels not yet reached. If the canvas has no pixel at alpha 0.5 or more, every
    // entry stays at or above kInf, so callers see every pixel as far away.
    const float kInf = 1e9f, kDiag = 1.41421356f;
    std::vector<float> d(static_cast<std::size_t>(w) * h, kInf);
    const auto at = [&](int x, int y) -> float& { return d[static_cast<std::size_t>(y) * w + x]; };
    // Seeds: each pixel that is at least half opaque starts at distance 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (canvas.Alpha(x, y) >= 0.5f)
                at(x, y) = 0;
    // Forward pass, top-left to bottom-right. Each pixel takes the smallest of its own value and
    // its left, upper, upper-left and upper-right neighbours' values plus 1 or the diagonal step.
    // With a seed at (0,0), pixel (1,1) gets 1.414 and (2,1) gets 2.414.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 1);
            if (y > 0)
                v = std::min(v, at(x, y - 1) + 1);
            if (x > 0 && y > 0)
                v = std::min(v, at(x - 1, y - 1) + kDiag);
            if (x + 1 < w && y > 0)
                v = std::min(v, at(x + 1, y - 1) + kDiag);
            at(x, y) = v;
        }
    // Backward pass, bottom-right to top-left, using the right, lower and two lower diagonal
    // neighbours. This carries distance to pixels that lie left of or above their nearest seed,
    // which the forward pass alone never reaches.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float v = at(x, y);
            if (x + 1 < w)
                v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < h)
                v = std::min(v, at(x, y + 1) + 1);
            if (x + 1 < w && y + 1 < h)
                v = std::min(v, at(x + 1, y + 1) + kDiag);
            if (x > 0 && y + 1 < h)
                v = std::min(v, at(x - 1, y + 1) + kDiag);
            at(x, y) = v;
        }
    return d;
}

// A hit mask: white, alpha 255 inside the silhouette grown by `margin`, 0 outside, with a thin
// anti-aliased rim so the mask reader takes the alpha channel.
Canvas MaskFromSilhouette(const Canvas& silhouette, float margin, const Rgba& inside) {
    const int w = silhouette.Width(), h = silhouette.Height();
    Canvas mask(w, h);
    // The field is computed even when margin is 0, though that case then uses only the
    // silhouette's own alpha.
    const std::vector<float> distance = DistanceOutside(silhouette);
    bool partial = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float alpha;
            // No margin: the silhouette's alpha is snapped, so 0.95 becomes 1 and 0.05 becomes 0.
            // Values from 0.1 up to just under 0.9 are kept and form the rim.
            if (margin <= 0.0f) {
                alpha = silhouette.Alpha(x, y);
                alpha = alpha >= 0.9f ? 1.0f : (alpha < 0.1f ? 0.0f : alpha);
            } else {
                // With a margin, alpha drops from 1 to 0 across one pixel at the margin's
                // distance. For margin 20: d of 19.5 or less gives 1, d of 20 gives 0.5, and d of
                // 20.5 or more gives 0. Pixels inside the silhouette have d 0 and clamp to 1.
                alpha = std::clamp(margin + 0.5f - distance[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f);
            }
            if (alpha > 0.0f && alpha < 1.0f)
                partial = true;
            Rgba colour = inside;
            colour.a = alpha;
            // Pixels at alpha 0 are never set, so they keep the value the new mask canvas started
            // with.
            if (alpha > 0.0f)
                mask.Set(x, y, colour);
        }
    if (!partial) {
        // A mask without any partly transparent pixel would be read from its blue channel;
        // soften one rim pixel so the alpha channel is what counts.
        for (int y = 0; y < h && !partial; ++y)
            for (int x = 0; x < w && !partial; ++x)
                if (mask.Alpha(x, y) > 0.0f) {
                    // The pixel softened is the first nonzero one in row-major order, the top-most
                    // and then left-most. A mask with no nonzero pixel gets no softened pixel at
                    // all.
                    Rgba colour = inside;
                    colour.a = 0.5f;
                    mask.Set(x, y, colour);
                    partial = true;
                }
    }
    return mask;
}

// A dark translucent copy of a picture's silhouette.
Canvas ShadowOf(const Canvas& source) {
    // Has the source's size. Each pixel is black at half the source pixel's alpha, so an opaque
    // pixel gives 0.5 and a clear one stays clear.
    Canvas shadow(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            shadow.At(x, y) = {0, 0, 0, source.Alpha(x, y) * 0.5f};
    return shadow;
}

// The exclusions come first, so speech balloons, buttons and tutorial boards never count as text
// even when a later test would match. Then come id patterns, then the alpha description, then the
// depicts words. In the dispatch this test is reached only after every earlier branch has
// declined.
bool IsTextPicture(const ResourceRow& row) {
    const std::string& id = row.id;
    if (Has(id, "TEXT_BALLOON") || Has(id, "BUTTON") || Has(id, "_TUT_"))
        return false;
    if (EndsWith(id, "_TXT") || Has(id, "BONUS_TEXTS") || EndsWith(id, "_TEXT") || StartsWith(id, "IMAGE_GC_L"))
        return true;
    if ((StartsWith(id, "IMAGE_GW_") && !Has(id, "EFFECT")) || StartsWith(id, "IMAGE_RESULT_") ||
        StartsWith(id, "IMAGE_MG_"))
        return true;
    if (Has(row.alpha, "lettering") || Has(row.alpha, "outlined text"))
        return true;
    // Only depicts is lower-cased, so these word tests ignore case; the id and alpha tests above
    // are case-sensitive.
    const std::string depicts = Lower(row.depicts);
    return Has(depicts, "word") || Has(depicts, "title") || Has(depicts, "label") || Has(depicts, "digits 0..9") ||
           Has(depicts, "text lines") || Has(depicts, "letter") || StartsWith(depicts, "names ");
}

// A row is a person when its id contains any listed word, unless the id also contains GLOW, EYES
// or BALLOON_HOLDERS_MASK.
bool IsPerson(const ResourceRow& row) {
    const std::string& id = row.id;
    for (const char* word :
         {"HOLDER", "PEEPER", "BIKER", "STILT", "FLYING_GIRL", "CAMERA_MAN", "SALESMAN_NORMAL", "MM_KID", "MM_GRANNA",
          "MM_COUPLE", "CIRCUS_MANAGER", "SWINGING_CLOWN", "RESULT_MANAGER"}) {
        if (Has(id, word) && !Has(id, "GLOW") && !Has(id, "EYES") && !Has(id, "BALLOON_HOLDERS_MASK"))
            return true;
    }
    return false;
}

// One entry of the tutorial table. id must equal a tutorial row's id exactly.
struct TutorialSubjects {
    const char* id;
    // Pictures shown side by side: "ID" is cel 0 of the picture, "ID@n" its cel n (an aim in the look
    // the scene calls for), "A+B" layers drawn over each other.
    std::vector<const char*> subjects;
};

// What each tutorial picture shows, as pictures of this data set.
const std::vector<TutorialSubjects>& TutorialPictures() {
    // Built once, on the first call. PaintTutorial scans every entry and uses the subjects of
    // those whose id matches. A tutorial id not listed here gets a board with words only.
    static const std::vector<TutorialSubjects> pictures{
        {"IMAGE_TUT_BALLOON_IF", {"IMAGE_IF_PEAS_0_LARGE", "IMAGE_IF_PEAS_1_LARGE", "IMAGE_IF_PEAS_2_LARGE"}},
        {"IMAGE_TUT_BLOWPIPE_BATTERY", {"IMAGE_BLOWPIPE_BATTERY_BONUS", "IMAGE_YELLOW_BALLOON", "IMAGE_RED_BALLOON"}},
        {"IMAGE_TUT_BRILLIANT_BLOWPIPE", {"IMAGE_BRILLIANT_BLOWPIPE_BONUS", "IMAGE_BIG_BIG_AIM"}},
        {"IMAGE_TUT_CANDY_FLOSS_BOY", {"IMAGE_BOY_BALLOON_HOLDER", "IMAGE_BLUE_BALLOON"}},
        {"IMAGE_TUT_DOG_BALLOON", {"IMAGE_DOG_BALLOON_BACK+IMAGE_DOG_BALLOON_FRONT+IMAGE_DOG_BALLOON_HEAD"}},
        {"IMAGE_TUT_LOLLIPOP_GIRL", {"IMAGE_LOLLIPOP_BALLOON_HOLDER", "IMAGE_PINK_BALLOON"}},
        {"IMAGE_TUT_LONG_BLOWPIPE", {"IMAGE_LONG_BLOWPIPE_BONUS", "IMAGE_BIG_AIM"}},
        {"IMAGE_TUT_MAD_EYE_BALLOON", {"IMAGE_GLIMBO_BALLOON", "IMAGE_GLIMBO_BALLOON_HIT"}},
        {"IMAGE_TUT_STAR_BALLOON", {"IMAGE_STAR_BALLOON", "IMAGE_STAR_BALLOON_HIT"}},
        {"IMAGE_TUT_STILT_WALKER", {"IMAGE_STILT_WALKER", "IMAGE_RED_BALLOON"}},
        {"IMAGE_TUT_UNICYCLIST", {"IMAGE_BIKER", "IMAGE_YELLOW_BALLOON"}},
        {"IMAGE_TUT_MINI_BALLOON", {"IMAGE_CANNON", "IMAGE_CANNON_BALL", "IMAGE_MINI_GAME_BALLOONS"}},
        {"IMAGE_TUT_CAKE_IF", {"IMAGE_IF_CAKE_0_LARGE", "IMAGE_IF_CAKE_1_LARGE", "IMAGE_IF_CAKE_2_LARGE"}},
        {"IMAGE_TUT_CAMERAMAN", {"IMAGE_CAMERA_MAN", "IMAGE_CAMERA_FLASH"}},
        {"IMAGE_TUT_HATCH_1", {"IMAGE_DOUBLE_DOOR_CIRCULAR_HATCH", "IMAGE_HAT_MAN_PEEPER"}},
        {"IMAGE_TUT_HATCH_2", {"IMAGE_RECTANGULAR_HATCH", "IMAGE_HAT_BOY_PEEPER", "IMAGE_HAIR_BOY_PEEPER"}},
        {"IMAGE_TUT_HATCH_3", {"IMAGE_RECTANGULAR_HATCH_2", "IMAGE_OLD_MAN_PEEPER", "IMAGE_CLOWN_PEEPER"}},
        {"IMAGE_TUT_HATMAN_PEEPER", {"IMAGE_HAT_MAN_PEEPER", "IMAGE_CAKE"}},
        {"IMAGE_TUT_LARGE_CAKE", {"IMAGE_LARGE_CAKE_BONUS"}},
        {"IMAGE_TUT_LOLLIPOP_PEEPER", {"IMAGE_LOLLIPOP_GIRL_PEEPER", "IMAGE_CAKE"}},
        {"IMAGE_TUT_SUPER_CAKE", {"IMAGE_SUPER_CAKE_BONUS"}},
        {"IMAGE_TUT_WATER_BUCKET", {"IMAGE_BUCKET", "IMAGE_BUCKET_WATER"}},
        {"IMAGE_TUT_WEDDING_CAKE", {"IMAGE_WEDDING_CAKE_BONUS", "IMAGE_WC_CAKE_SPLASH_0"}},
        {"IMAGE_TUT_CANDY_FALL", {"IMAGE_CM_OBJECTS", "IMAGE_CM_HOURGLASS"}},
        {"IMAGE_TUT_CIRCUS_IF", {"IMAGE_IF_GLOVES_0_LARGE", "IMAGE_IF_GLOVES_1_LARGE", "IMAGE_IF_GLOVES_2_LARGE"}},
        {"IMAGE_TUT_CLOWN_1", {"IMAGE_CLOWN_1"}},
        {"IMAGE_TUT_CLOWN_8", {"IMAGE_CLOWN_2"}},
        {"IMAGE_TUT_GOLDEN_GLOVES", {"IMAGE_GOLDEN_GLOVES_BONUS", "IMAGE_GOLDEN_GLOVE"}},
        {"IMAGE_TUT_LARGE_GLOVES", {"IMAGE_LARGE_GLOVES_BONUS", "IMAGE_LARGE_GLOVE"}},
        {"IMAGE_TUT_POWER_PUNCH", {"IMAGE_POWER_PUNCH", "IMAGE_CLOWN_3", "IMAGE_CLOWN_4"}},
        {"IMAGE_TUT_SWINGER", {"IMAGE_SWINGING_CLOWN"}},
        {"IMAGE_TUT_MINI_CIRCUS", {"IMAGE_CIM_CLOWNS", "IMAGE_CIM_AIM"}},
        {"IMAGE_TUT_AUTO_SHOOT", {"IMAGE_AUTO_AIM@1", "IMAGE_YELLOW_BALLOON"}},
        {"IMAGE_TUT_BALLOON_POPPING", {"IMAGE_NORMAL_AIM@1", "IMAGE_RED_BALLOON"}},
        {"IMAGE_TUT_CAKE_THROWING", {"IMAGE_CAKE", "IMAGE_CLOWN_PEEPER"}},
        {"IMAGE_TUT_CLOWN_PUNCHING", {"IMAGE_NORMAL_GLOVE", "IMAGE_CLOWN_4"}},
        {"IMAGE_TUT_MANAGER", {"IMAGE_CIRCUS_MANAGER"}},
        {"IMAGE_TUT_PROGRESS", {"IMAGE_FILLED_ARROWS"}},
        {"IMAGE_TUT_SLOT_MACHINE", {"IMAGE_SLOT_MACHINE", "IMAGE_TOKENS"}},
        {"IMAGE_TUT_SPEED", {"IMAGE_FAST_BONUS"}},
        {"IMAGE_TUT_TICKETS", {"IMAGE_TICKET_BONUS", "IMAGE_MINI_GAME_TICKETS"}},
        {"IMAGE_TUT_TOKENS", {"IMAGE_TOKENS", "IMAGE_NORMAL_AIM@3"}},
    };
    return pictures;
}

// The free columns of a cel as a half-open range: left is the first free column, right is one past
// the last.
struct HelpIconSpan {
    int left = 0;
    int right = 0;
};

// Columns of a guide icon's cel that no text covers. The text beside an icon on the right reaches
// into its cel by the row's extra text width less the icon's offset; the text after an icon on the
// left starts inside it by the icon's offset less the text's. A few pixels of air either side.
HelpIconSpan HelpIconFreeColumns(int cel, int celWidth) {
    // Indexed by cel. A 0 means no text reaches into the cel from that side.
    static constexpr int kTextIntoFromLeft[12] = {0, 25, 0, 20, 0, 20, 26, 0, 28, 28, 0, 28};
    static constexpr int kTextIntoFromRight[12] = {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
    // Cels outside 0..11 use cel 0's entries, which leave the whole width free.
    const int index = cel >= 0 && cel < 12 ? cel : 0;
    HelpIconSpan span{0, celWidth};
    // Three pixels of air are added to each side text reaches. Cel 1 gives left = 25 + 3 = 28. Cel
    // 4 gives right = celWidth − 9 − 3, so a 100-wide cel keeps columns 0 to 87.
    if (kTextIntoFromLeft[index] > 0)
        span.left = kTextIntoFromLeft[index] + 3;
    if (kTextIntoFromRight[index] > 0)
        span.right = celWidth - kTextIntoFromRight[index] - 3;
    return span;
}

}  // namespace

// Only the id is the cache key. A later call with the same id returns the stored canvas even if
// the row passed in differs.
const Canvas& PicturePainter::Picture(const ResourceRow& row) {
    const auto cached = mCache.find(row.id);
    if (cached != mCache.end())
        return cached->second;
    Canvas canvas = Paint(row);
    // Paint can return a canvas of another size, such as a logo shadow copied from the logo's own
    // picture. It is drawn at the top-left of a canvas of the row's image size, so each cached
    // picture has its row's size.
    if (canvas.Width() != row.ImageWidth() || canvas.Height() != row.ImageHeight()) {
        // Pictures made from other pictures keep the size of their own cel grid.
        Canvas sized(row.ImageWidth(), row.ImageHeight());
        sized.Draw(canvas, 0, 0);
        canvas = std::move(sized);
    }
    return mCache.emplace(row.id, std::move(canvas)).first->second;
}

// Cuts one cel out of another row's picture, painting that picture first if it is not cached. A
// missing id, a row that is not an image, or a cel width of 0 or less gives an empty canvas, which
// callers detect by its width.
Canvas PicturePainter::SourceCel(const std::string& id, int cel) {
    const ResourceRow* source = mTable.Find(id);
    if (!source || source->kind != ResourceKind::Image || source->celWidth <= 0)
        return {};
    const Canvas& picture = Picture(*source);
    // Cel indices wrap. With 3 columns and 2 rows, cel 7 becomes cel 1 and is cut from x =
    // celWidth, y = 0.
    cel %= source->CelCount();
    return picture.Crop((cel % source->cols) * source->celWidth, (cel / source->cols) * source->celHeight,
                        source->celWidth, source->celHeight);
}

// Order matters. Masks are tested before glows, so an id holding both _MASK and _GLOW becomes a
// mask, and glows are tested before shards and tutorials.
Canvas PicturePainter::Paint(const ResourceRow& row) {
    const std::string& id = row.id;
    if (StartsWith(row.alpha, "mask") || Has(row.alpha, "RED channel") || Has(id, "_MASK"))
        return PaintMask(row);
    // GLOWING ids are ordinary pictures, not glows. An id ending in _OVER is a glow only when its
    // alpha description mentions glow.
    if ((Has(id, "_GLOW") && !Has(id, "GLOWING")) || (EndsWith(id, "_OVER") && Has(row.alpha, "glow")))
        return PaintGlow(row);
    if (StartsWith(row.alpha, "shard"))
        return PaintShard(row);
    if (StartsWith(id, "IMAGE_TUT_"))
        return PaintTutorial(row);
    // IMAGE_X_LOGO_SHADOW is the shadow of IMAGE_X_LOGO. When that logo row is missing, the shadow
    // falls through to cel painting below.
    if (EndsWith(id, "_LOGO_SHADOW")) {
        const ResourceRow* logo = mTable.Find(id.substr(0, id.size() - std::string("_SHADOW").size()));
        if (logo)
            return ShadowOf(Picture(*logo));
    }
    Canvas canvas(row.ImageWidth(), row.ImageHeight());
    // Each cel is painted in its own canvas and copied to column cel % cols, row cel / cols. With
    // 4 columns, cel 5 lands in column 1 of row 1.
    for (int cel = 0; cel < row.CelCount(); ++cel) {
        Canvas celCanvas(row.celWidth, row.celHeight);
        PaintCel(row, cel, celCanvas);
        canvas.CopyFrom(celCanvas, 0, 0, row.celWidth, row.celHeight, (cel % row.cols) * row.celWidth,
                        (cel / row.cols) * row.celHeight);
    }
    return canvas;
}

// The first branch whose test matches paints the cel, so an earlier branch wins over a broader one
// below it. For example, TENT_BUTTON comes before BUTTON and TENT, HOLE_GRADIENT before _HOLE, and
// face holes before wall tops and hatches. The cue, board and screen painters get the first chance
// and return true when they have drawn the cel.
void PicturePainter::PaintCel(const ResourceRow& row, int cel, Canvas& canvas) {
    const std::string& id = row.id;
    // Filled by FaceHole and read only in that branch.
    int holeX = 0, holeY = 0;
    if (PaintCueArt(row, cel, canvas)) {
        // The aim's looks and the token.
    } else if (PaintBoardArt(row, cel, canvas)) {
        // Drawn by the board and mini-game painters.
    } else if (PaintScreenArtCel(row, cel, canvas)) {
        // Drawn by the menu, map and screen painters.
    } else if (Has(id, "DOG_BALLOON")) {
        PaintDogPart(row, canvas);
    } else if (Has(id, "CIM_AIM")) {
        PaintAimArrow(canvas);
    } else if (id == "IMAGE_MAP") {
        PaintParkMap(row, canvas);
    } else if (id == "IMAGE_TROPHY_TENT") {
        PaintTrophyTentInside(canvas);
    } else if (id == "IMAGE_SMASHING_SAUCER") {
        PaintSaucerStall(canvas);
    } else if (id == "IMAGE_CM_BACKGROUND") {
        PaintCandyField(canvas);
    } else if (id == "IMAGE_CIM_BG") {
        PaintCircusRing(canvas);
    } else if (id == "IMAGE_BM_BACKGROUND" || id == "IMAGE_MM_BG") {
        // Only IMAGE_BM_BACKGROUND gets the cannon hill.
        PaintFairgroundSky(canvas, id == "IMAGE_BM_BACKGROUND");
    } else if (id == "IMAGE_LOADING") {
        PaintFairgroundSky(canvas, false);
        Label(canvas, "Zingaroo", 150, 180, 500, 140, MakeRgb(255, 220, 60), 96);
    } else if (id == "IMAGE_DIALOG_CHECKBOX") {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        canvas.FillRoundRect(2, 2, w - 4, h - 4, 6, MakeRgb(70, 35, 20));
        canvas.FillRoundRect(5, 5, w - 10, h - 10, 4, MakeRgb(255, 250, 235));
        // Cel 1 is the ticked box: a green tick of two strokes that meet 45% across and 72% down.
        if (cel == 1) {
            canvas.StrokeLine(w * 0.25f, h * 0.5f, w * 0.45f, h * 0.72f, 4, MakeRgb(40, 160, 40));
            canvas.StrokeLine(w * 0.45f, h * 0.72f, w * 0.78f, h * 0.25f, 4, MakeRgb(40, 160, 40));
        }
    } else if (id == "IMAGE_TOP_BLATZER") {
        PaintHiscoreScreen(canvas);
    } else if (id == "IMAGE_TOP_BLATZER_BOARD_PIECE") {
        PaintBoardPiece(canvas, 563, 123);
    } else if (id == "IMAGE_TOP_BLATZER_BALLOONS" || id == "IMAGE_TOP_BLATZER_CAKES" ||
               id == "IMAGE_TOP_BLATZER_GLOVES") {
        PaintWatermark(row, canvas);
    } else if (id == "IMAGE_TOP_BLATZER_WHEEL") {
        PaintWheelRim(canvas);
    } else if (id == "IMAGE_TOP_BLATZER_WHEEL_FRONT") {
        PaintWheelStand(canvas, 168, 168);
    } else if (id == "IMAGE_CANNON") {
        PaintCannonBarrel(canvas);
    } else if (id == "IMAGE_CANNON_BASE") {
        PaintCannonCarriage(cel, canvas);
    } else if (id == "IMAGE_BM_AIM") {
        PaintAimArrowAcross(canvas);
    } else if (EndsWith(id, "_EFFECT") || id == "IMAGE_CAMERA_FLASH") {
        PaintFlash(canvas);
    } else if (id == "IMAGE_TRANSITION_STAR") {
        PaintStarHole(canvas);
    } else if (id == "IMAGE_IF_STAR" || id == "IMAGE_IF_STAR_LARGE") {
        PaintStarSlot(cel, canvas);
    } else if (id == "IMAGE_TROPHY_STAR") {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, MakeRgb(255, 240, 150), 1.2f);
        canvas.FillStar(w / 2, h / 2, std::min(w, h) * 0.45f, std::min(w, h) * 0.2f, 5, 0, MakeRgb(250, 210, 40));
    } else if (id == "IMAGE_TEXT_BALLOON_ZGMAN") {
        // Cel 0 uses face 0 and any later cel n uses face 3 + n, so cel 1 gives face 4.
        PaintFace(cel == 0 ? 0 : 3 + cel, canvas);
    } else if (EndsWith(id, "PEEPER_HAT")) {
        PaintTopHat(canvas);
    } else if (EndsWith(id, "PEEPER_HL") || EndsWith(id, "PEEPER_HR")) {
        PaintLollipopHand(canvas);
    } else if (id == "IMAGE_HELP_OBJECTS") {
        // The guide's text boxes overlap some icons' cels: the subject keeps to the columns the text
        // leaves free.
        const HelpIconSpan span = HelpIconFreeColumns(cel, canvas.Width());
        // The subject canvas is narrowed to the free columns. Cel 1 of a 100-wide cel gives 72
        // columns, placed from x = 28.
        Canvas subject(span.right - span.left, canvas.Height());
        PaintPrize(row, cel, subject);
        canvas.Draw(subject, span.left, 0);
    } else if (id == "IMAGE_MG_PRICES") {
        PaintPrize(row, cel, canvas);
    } else if (id == "IMAGE_INFINITY") {
        PaintInfinity(canvas);
    } else if (Has(id, "_PLUPP")) {
        PaintMarker(row, cel, canvas);
    } else if (id == "IMAGE_CM_OBJECTS") {
        PaintCandy(row, cel, canvas);
    } else if (Has(id, "BUSH")) {
        PaintBush(canvas);
    } else if (id == "IMAGE_CM_TOP" || id == "IMAGE_BM_SCORE" || id == "IMAGE_BM_LEVEL" || id == "IMAGE_CIM_LEVEL" ||
               id == "IMAGE_CIM_HAT") {
        PaintWordPlate(row, canvas);
    } else if (id == "IMAGE_SALESMAN_FACE") {
        PaintFace(cel, canvas);
    } else if (EndsWith(id, "_EYES")) {
        PaintEyes(cel, canvas);
    } else if (id == "IMAGE_MM_BOY_ARM") {
        PaintArm(cel, canvas);
    } else if (id == "IMAGE_MM_FRONT") {
        PaintMenuFront(canvas);
    } else if (id == "IMAGE_MM_FRONT_TOP") {
        PaintMenuFrontTop(canvas);
    } else if (id == "IMAGE_MM_KID" && cel == 0) {
        // Only cel 0 of IMAGE_MM_KID is this ground shadow. Its other cels fail this test and
        // reach the IsPerson branch below.
        canvas.FillEllipse(canvas.Width() / 2.0f, canvas.Height() - 5.0f, canvas.Width() * 0.4f, 4,
                           MakeRgb(0, 0, 0, 90));
    } else if (id == "IMAGE_SIGN_POLE") {
        canvas.FillRoundRect(4, 0, float(canvas.Width() - 8), float(canvas.Height()), 3, MakeRgb(150, 95, 55));
    } else if (Has(id, "TENT_BUTTON")) {
        PaintTent(row, canvas);
    } else if (id == "IMAGE_LARGE_DIALOG" || id == "IMAGE_SMALL_DIALOG") {
        PaintDialogBoard(canvas);
    } else if (id == "IMAGE_DIALOG_HEADER") {
        canvas.FillRoundRect(0, 8, float(canvas.Width()), float(canvas.Height() - 8), 20, MakeRgb(70, 35, 20));
        canvas.FillRoundRect(4, 12, float(canvas.Width() - 8), float(canvas.Height() - 16), 17, MakeRgb(200, 60, 60));
    } else if (id == "IMAGE_DIALOG_TEXT_FIELD") {
        // The name typed into it is drawn in white, so the inside is dark.
        canvas.FillRoundRect(0, 0, float(canvas.Width()), float(canvas.Height()), 8, MakeRgb(210, 170, 90));
        canvas.FillRoundRect(3, 3, float(canvas.Width() - 6), float(canvas.Height() - 6), 6, MakeRgb(50, 28, 18));
    } else if (Has(id, "DIALOG_SLIDER")) {
        PaintSlider(row, canvas);
    } else if (id == "IMAGE_LOADING_BAR" || id == "IMAGE_INTERFACE_SM_BAR") {
        // The two bars store their looks in opposite order. Cel 0 of the loading bar is full,
        // while cel 1 of the small interface bar is full.
        const bool fullRowIsFirst = id == "IMAGE_LOADING_BAR";
        PaintBar(canvas, (cel == 0) == fullRowIsFirst);
    } else if (Has(id, "_ARROWS")) {
        PaintArrowRow(row, cel, canvas);
    } else if (id == "IMAGE_MOUSE_POINTER") {
        PaintPointer(row, cel, canvas);
    } else if (id == "IMAGE_TEXT_BALLOON") {
        PaintSpeechBalloonWithTail(row, canvas);
    } else if (id == "IMAGE_HEART" || id == "IMAGE_HEART_ANIM" || id == "IMAGE_MAP_HEART" ||
               id == "IMAGE_PEEPER_HEART" || id == "IMAGE_HEART_ICON" || id == "IMAGE_HEART_PRICE_SYMBOL") {
        // IMAGE_HEART_ANIM is pale pink and the other hearts are red. Each heart spans 95% of the
        // canvas's shorter side.
        const Rgba colour = id == "IMAGE_HEART_ANIM" ? MakeRgb(255, 200, 210) : MakeRgb(225, 30, 50);
        FillHeart(canvas, canvas.Width() / 2.0f, canvas.Height() / 2.0f,
                  std::min(canvas.Width(), canvas.Height()) * 0.95f, colour);
    } else if (FaceHole(row, holeX, holeY)) {
        // Odd cels show the even cel's figure mirrored. It is painted into a spare canvas, and the
        // flipped copy replaces the cel.
        if (cel % 2 == 1) {
            Canvas painted(canvas.Width(), canvas.Height());
            PaintWallFigure(row, holeX, holeY, painted);
            canvas = painted.MirroredX();
        } else {
            PaintWallFigure(row, holeX, holeY, canvas);
        }
    } else if (Has(id, "WALL_TOP_")) {
        PaintWallTop(row, canvas, false);
    } else if (Has(id, "HATCH") && !Has(id, "TUT_")) {
        PaintHatch(row, cel, canvas);
    } else if (Has(id, "HOLE_GRADIENT")) {
        PaintHoleGradient(row, canvas);
    } else if (Has(id, "_HOLE") && !Has(id, "TUT_")) {
        PaintHole(row, canvas);
    } else if (Has(row.alpha, "splat") || Has(id, "SPLASH")) {
        PaintSplat(row, cel, canvas);
    } else if ((Has(id, "TENT") && !Has(id, "TROPHY_TENT") && !Has(id, "MAP_"))) {
        PaintTent(row, canvas);
    } else if (Has(id, "CASTLE")) {
        PaintCastle(row, canvas);
    } else if (Has(id, "TREE_") || (Has(id, "PALM") && !Has(id, "TIME_PALM"))) {
        PaintTree(row, canvas);
    } else if (Has(id, "PARIS_WHEEL") || Has(id, "MM_WHEEL")) {
        PaintWheel(row, canvas);
    } else if (Has(id, "ROLLER")) {
        PaintCoaster(row, canvas);
    } else if (Has(id, "FLAGS")) {
        PaintFlags(canvas);
    } else if (Has(id, "MERRY_GO_ROUND") || Has(id, "AERO")) {
        PaintCarousel(row, canvas);
    } else if (Has(id, "BALLOON") &&
               (row.FindAnchor("knot") || Has(id, "MINI_GAME_BALLOONS") || Has(id, "BM_BALLOONS"))) {
        PaintBalloon(row, cel, canvas);
    } else if (Has(id, "TEXT_BALLOON")) {
        PaintSpeechBalloon(row, canvas);
    } else if (Has(id, "BUTTON")) {
        PaintButton(row, cel, canvas);
    } else if (Has(id, "INTERFACE")) {
        PaintInterface(row, canvas);
    } else if (std::regex_match(id, std::regex("IMAGE_CLOWN_[0-9]")) || Has(id, "CIM_CLOWNS") ||
               Has(id, "TUT_CLOWN_")) {
        PaintClownHead(row, cel, canvas);
    } else if (IsPerson(row)) {
        PaintPerson(row, cel, canvas);
    } else if (IsTextPicture(row)) {
        PaintText(row, cel, canvas);
    } else if (ItemKindOf(id) != ItemKind::None && !Has(id, "_TUT_") && !Has(id, "PLATE")) {
        PaintItem(row, ItemKindOf(id), cel, canvas);
    } else if ((Has(id, "_TROPHY") || StartsWith(id, "IMAGE_TROPHY_")) && !Has(id, "TENT") && !Has(id, "STAR")) {
        PaintTrophy(row, canvas);
    } else if (Has(row.alpha, "round plate") || (Has(id, "_PLATE") && !Has(id, "PLATES"))) {
        PaintItemPlate(row, canvas);
    } else if (id == "IMAGE_TROPHY_TENT_LAMPS") {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        const Rgba colour = FromHsv((cel / 2) / 3.0f, 0.7f, cel % 2 ? 1.0f : 0.5f);
        if (cel % 2)
            canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, colour, 1.5f);
        canvas.FillEllipseShaded(w / 2, h / 2, w * 0.25f, h * 0.3f, colour);
    } else if (Has(id, "LAMPS") || Has(id, "IMAGE_LIGHT_")) {
        PaintLamps(row, cel, canvas);
    } else if (Has(id, "HILL") || Has(id, "GROUND")) {
        PaintHill(row, canvas);
    } else if (Has(id, "PARTICLES") || Has(id, "CONFETTI") || Has(id, "SMOKE") || Has(id, "CLOUDS") ||
               Has(id, "FUZZ") || Has(id, "BLING") || Has(id, "SMALL_STAR") || Has(id, "IMAGE_STAR") ||
               Has(id, "CM_STAR") || Has(id, "CIM_STAR") || Has(id, "MM_STAR") || Has(id, "TRANSITION_STAR") ||
               Has(id, "FIREWORKS")) {
        PaintParticles(row, cel, canvas);
    } else if (StartsWith(row.alpha, "opaque") && !Has(id, "_TUT_") && row.celWidth >= 200) {
        PaintBackdrop(row, cel, canvas);
    } else if (Has(id, "CLOUD_")) {
        // Cel 1 is a dark cloud and the other cels are white. Three overlapping soft blobs make
        // the shape.
        const float w = float(canvas.Width()), h = float(canvas.Height());
        const Rgba colour = cel == 1 ? MakeRgb(70, 80, 120) : MakeRgb(255, 255, 255);
        canvas.SoftBlob(w * 0.3f, h * 0.6f, w * 0.3f, h * 0.4f, colour, 0.6f);
        canvas.SoftBlob(w * 0.55f, h * 0.45f, w * 0.35f, h * 0.45f, colour, 0.6f);
        canvas.SoftBlob(w * 0.75f, h * 0.6f, w * 0.25f, h * 0.35f, colour, 0.6f);
    } else {
        // Any row that no test above claims gets the generic shape.
        PaintGenericShape(row, cel, canvas);
    }
}

// Overlay masks described with a RED channel, and wall-top masks, have their own painters. Every
// other mask is grown cel by cel from the silhouette of the picture it belongs to.
Canvas PicturePainter::PaintMask(const ResourceRow& row) {
    const std::string& id = row.id;
    Canvas mask(row.ImageWidth(), row.ImageHeight());
    const Rgba white = kWhite;
    if (Has(row.alpha, "RED channel"))
        return PaintHoleOverlayMask(row);
    if (Has(id, "WALL_TOP_")) {
        PaintWallTop(row, mask, true);
        return mask;
    }
    // The picture a mask belongs to: X_MASK_n and X_MASK belong to X, HILL_MASK_n to HILL_n,
    // the main-menu sign masks to their buttons.
    const std::string stripped = std::regex_replace(id, std::regex("_MASK(_[0-9])?$|_ALPHA$"), "");
    std::vector<std::string> candidates{stripped, std::regex_replace(id, std::regex("_MASK_"), "_"),
                                        stripped + "_BUTTON"};
    if (stripped == "IMAGE_BM_BALLOON")
        candidates.push_back("IMAGE_MINI_GAME_BALLOONS");
    std::string sourceId = stripped;
    // The first candidate that exists and is not the mask itself wins, so for IMAGE_HILL_MASK_1 an
    // existing IMAGE_HILL is picked before IMAGE_HILL_1. If no candidate qualifies, sourceId stays
    // the stripped id.
    for (const std::string& candidate : candidates) {
        if (candidate != id && mTable.Find(candidate)) {
            sourceId = candidate;
            break;
        }
    }
    const ResourceRow* source = mTable.Find(sourceId);
    // A four-column mask over a one-column picture: every cel uses the picture's cel 0, and the
    // mask's reach grows by column as 0, 20, 30 and 40 pixels.
    const bool pickupColumns = row.cols == 4 && source && source->cols == 1;
    for (int cel = 0; cel < row.CelCount(); ++cel) {
        const int celX = (cel % row.cols) * row.celWidth;
        const int celY = (cel / row.cols) * row.celHeight;
        Canvas silhouette(row.celWidth, row.celHeight);
        float margin = 0;
        if (source && source->kind == ResourceKind::Image && source->celWidth > 0) {
            const int sourceCel = pickupColumns ? 0 : cel;
            const Canvas sourceCanvas = SourceCel(sourceId, sourceCel);
            silhouette.Draw(sourceCanvas, (row.celWidth - sourceCanvas.Width()) / 2,
                            (row.celHeight - sourceCanvas.Height()) / 2);
            if (pickupColumns) {
                static const float kReachMargins[] = {0, 20, 30, 40};
                margin = kReachMargins[cel % 4];
            } else {
                // The source cel is centred in the mask cel, and the mask grows by half the width
                // difference. A 60-wide source in a 100-wide mask cel gives margin 20; a wider
                // source gives 0 and so the snapped-alpha path.
                margin = std::max(0, (row.celWidth - sourceCanvas.Width()) / 2);
            }
        } else {
            // Without a usable source, the mask is an ellipse that fills the cel less one pixel on
            // each side.
            silhouette.FillEllipse(row.celWidth / 2.0f, row.celHeight / 2.0f, row.celWidth / 2.0f - 1,
                                   row.celHeight / 2.0f - 1, white);
        }
        Canvas celMask = MaskFromSilhouette(silhouette, margin, white);
        mask.CopyFrom(celMask, 0, 0, row.celWidth, row.celHeight, celX, celY);
    }
    return mask;
}

Canvas PicturePainter::PaintHoleOverlayMask(const ResourceRow& row) {
    // Opaque overlay mask: 255 on the wall around the opening, 0 inside it. The opening is the
    // hole's own shape, inset a little, and ends at the feet line of the person in the hole.
    Canvas mask(row.ImageWidth(), row.ImageHeight());
    mask.Clear(kWhite);
    // The hole's gradient row gives the opening's size. X_HOLE_MASK_2 maps to X_HOLE_2_GRADIENT
    // and X_HOLE_MASK maps to X_HOLE_GRADIENT.
    std::string holeId = std::regex_replace(row.id, std::regex("_HOLE_MASK_2$"), "_HOLE_2_GRADIENT");
    holeId = std::regex_replace(holeId, std::regex("_HOLE_MASK$"), "_HOLE_GRADIENT");
    const ResourceRow* hole = mTable.Find(holeId);
    // top_left is where the mask's corner lies in hole coordinates; it is added to every mask
    // pixel before the shape test.
    const Anchor* at = row.FindAnchor("top_left");
    static const std::regex feetLine("H-([0-9]+)");
    std::smatch match;
    // Without the hole row, the anchor, or an H-n mark in the alpha description, the mask stays
    // all wall.
    if (!hole || !at || !std::regex_search(row.alpha, match, feetLine))
        return mask;
    const float holeW = float(hole->celWidth), holeH = float(hole->celHeight);
    // The feet line is measured up from the hole's bottom. A 200-tall hole with H-40 ends the
    // opening at y 160, and the pixels below it stay wall.
    const float feet = holeH - std::stof(match[1].str());
    const float offsetX = float(at->x), offsetY = float(at->y);
    const bool round = HoleIsRound(row.id);
    mask.FillShape(0, 0, float(mask.Width()), float(mask.Height()),
                   [=](float mx, float my) {
                       const float hx = mx + offsetX, hy = my + offsetY;
                       if (hy > feet)
                           return false;
                       // Rectangular holes get an opening inset 4 pixels from the left, right and
                       // top. Round holes get an ellipse whose radii are 4 pixels short of the
                       // hole's half size.
                       if (!round)
                           return hx >= 4 && hx < holeW - 4 && hy >= 4;
                       const float dx = (hx - holeW / 2) / (holeW / 2 - 4), dy = (hy - holeH / 2) / (holeH / 2 - 4);
                       return dx * dx + dy * dy <= 1.0f;
                   },
                   kBlack);
    return mask;
}

Canvas PicturePainter::PaintGlow(const ResourceRow& row) {
    // The trailing _GLOW, _GLOW plus one digit, or _OVER is removed to find the source. Then the
    // stripped id and its _BONUS and _ICON forms are tried in that order, skipping the glow's own
    // id.
    std::string sourceId = std::regex_replace(row.id, std::regex("_GLOW(_[0-9])?$|_OVER$"), "");
    if (sourceId == "IMAGE_BM_BALLOONS")
        sourceId = "IMAGE_MINI_GAME_BALLOONS";
    // Some glows are named after their item rather than the item's id.
    for (const std::string& candidate : {sourceId, sourceId + "_BONUS", sourceId + "_ICON"}) {
        if (mTable.Find(candidate) && candidate != row.id) {
            sourceId = candidate;
            break;
        }
    }
    Canvas glow(row.ImageWidth(), row.ImageHeight());
    const ResourceRow* source = mTable.Find(sourceId);
    // Glows are additive unless the alpha description says normal blend.
    const bool additive = !Has(row.alpha, "normal blend");
    for (int cel = 0; cel < row.CelCount(); ++cel) {
        Canvas silhouette(row.celWidth, row.celHeight);
        Rgba colour = MakeRgb(255, 250, 200);
        // The glow's own row is never used as its source: painting it would call back into this
        // painter for the same row. Such a glow gets the ellipse instead.
        if (source && source->kind == ResourceKind::Image && source->celWidth > 0 && source->id != row.id) {
            // SourceCel wraps the cel index, so a glow with more cels than its source repeats the
            // source's cels.
            const Canvas sourceCanvas = SourceCel(sourceId, cel);
            silhouette.Draw(sourceCanvas, (row.celWidth - sourceCanvas.Width()) / 2,
                            (row.celHeight - sourceCanvas.Height()) / 2);
            // The glow colour is the source's main colour passed through Shade with 1.6. Without a
            // source, the warm white set above and an ellipse a third of the cel's size are used.
            colour = Shade(MainColour(*source), 1.6f);
        } else {
            silhouette.FillEllipse(row.celWidth / 2.0f, row.celHeight / 2.0f, row.celWidth / 3.0f, row.celHeight / 3.0f,
                                   kWhite);
        }
        const std::vector<float> distance = DistanceOutside(silhouette);
        // Reach is an eighth of the cel's shorter side, with a minimum of 4, so a 64 by 64 cel
        // reaches 8 pixels.
        const float reach = std::max(4.0f, std::min(row.celWidth, row.celHeight) / 8.0f);
        Canvas celGlow(row.celWidth, row.celHeight);
        for (int y = 0; y < row.celHeight; ++y)
            for (int x = 0; x < row.celWidth; ++x) {
                const float d = distance[static_cast<std::size_t>(y) * row.celWidth + x];
                // Inside the silhouette the intensity is 0.55. Outside it falls as (1 −
                // d/reach)^1.5, so d 4 with reach 8 gives about 0.35, and pixels at or beyond
                // reach are skipped.
                float intensity = d <= 0.0f ? 0.55f : std::pow(std::max(0.0f, 1.0f - d / reach), 1.5f);
                if (intensity <= 0.0f)
                    continue;
                // Additive pixels carry the colour scaled by intensity. In both cases alpha then
                // becomes the intensity, replacing the 1.0 set here.
                Rgba pixel =
                    additive ? Rgba{colour.r * intensity, colour.g * intensity, colour.b * intensity, 1.0f} : colour;
                pixel.a = intensity;
                celGlow.Set(x, y, pixel);
            }
        glow.CopyFrom(celGlow, 0, 0, row.celWidth, row.celHeight, (cel % row.cols) * row.celWidth,
                      (cel / row.cols) * row.celHeight);
    }
    return glow;
}

// Draws a brown frame with a sky-to-grass gradient inside, the subjects from TutorialPictures on
// the left, and the row's words on the right.
Canvas PicturePainter::PaintTutorial(const ResourceRow& row) {
    Canvas canvas(row.ImageWidth(), row.ImageHeight());
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRect(0, 0, w, h, MakeRgb(70, 35, 20));
    canvas.VerticalGradient(4, 4, w - 8, h - 8, MakeRgb(120, 190, 240), MakeRgb(90, 170, 80));
    std::vector<Canvas> subjects;
    for (const TutorialSubjects& entry : TutorialPictures()) {
        if (row.id != entry.id)
            continue;
        // Each subject splits on '+' into layers, and each layer on '@' into a picture and a cel.
        // IMAGE_NORMAL_AIM@1 is cel 1 of IMAGE_NORMAL_AIM.
        for (const std::string subject : entry.subjects) {
            Canvas layered;
            std::size_t start = 0;
            for (;;) {
                const std::size_t plus = subject.find('+', start);
                std::string name = subject.substr(start, plus == std::string::npos ? plus : plus - start);
                int cel = 0;
                if (const std::size_t at = name.find('@'); at != std::string::npos) {
                    cel = std::stoi(name.substr(at + 1));
                    name.resize(at);
                }
                const Canvas layer = SourceCel(name, cel);
                // The first non-empty layer sets the subject's size, and later layers are drawn
                // over it at the origin. A subject whose layers are all empty is dropped.
                if (layered.Width() == 0)
                    layered = layer;
                else
                    layered.Draw(layer, 0, 0);
                if (plus == std::string::npos)
                    break;
                start = plus + 1;
            }
            if (layered.Width() > 0)
                subjects.push_back(std::move(layered));
        }
    }
    // Subjects on the left three fifths, the words on the right.
    const float pictureWidth = subjects.empty() ? 0.0f : w * 0.6f;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        // Slots share the picture area less an 8-pixel margin. For a 400-wide board with 3
        // subjects, (240 − 8) / 3 = 77, and each subject is scaled to fit 73 by h − 16 and centred
        // in its slot.
        const int slotWidth = int(pictureWidth - 8) / int(subjects.size());
        const Canvas scaled = subjects[i].ScaledToFit(slotWidth - 4, int(h) - 16);
        canvas.Draw(scaled, 8 + int(i) * slotWidth + (slotWidth - scaled.Width()) / 2, (int(h) - scaled.Height()) / 2);
    }
    // With no subjects, pictureWidth is 0 and the words take the whole board.
    Label(canvas, WordsFor(row, 0), pictureWidth + 6, 10, w - pictureWidth - 16, h - 20, kWhite, 28);
    return canvas;
}

Canvas PicturePainter::PaintShard(const ResourceRow& row) {
    // The plate's id is the row's id without its _PIECE_n ending. The at_plate anchor gives where
    // in the plate's picture the piece's rectangle starts.
    const std::string plateId = std::regex_replace(row.id, std::regex("_PIECE_[0-9]+$"), "");
    Canvas shard(row.ImageWidth(), row.ImageHeight());
    const ResourceRow* plate = mTable.Find(plateId);
    const Anchor* origin = row.FindAnchor("at_plate");
    // Without the plate row or the anchor, the piece is a pale ellipse.
    if (!plate || !origin) {
        shard.FillEllipse(shard.Width() / 2.0f, shard.Height() / 2.0f, shard.Width() / 2.0f, shard.Height() / 2.0f,
                          MakeRgb(235, 235, 225));
        return shard;
    }
    const Canvas& picture = Picture(*plate);
    shard.CopyFrom(picture, origin->x, origin->y, shard.Width(), shard.Height(), 0, 0);
    return shard;
}

}  // namespace Vorn::Gen
