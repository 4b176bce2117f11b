/*
 * Declares the painters that the per-cel dispatch in Pictures.cpp chooses by a row's id and
 * description. Most take the row and a cel index and draw into a canvas the caller has already
 * sized, usually to one cel. A few take only the canvas and paint one fixed picture. A few others,
 * such as ItemKindOf, HoleIsRound and FaceHole, do no painting: they are tests the dispatch and
 * the mask painter ask before choosing how to draw.
 */
#pragma once
// The painters of the placeholder pictures, one per kind of thing shown. Each paints one cel
// into a canvas of the cel's size.

#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

// The kinds of item ItemKindOf reads from an id. None means the id names no item, and the dispatch
// then passes over the item painter.
enum class ItemKind {
    None,
    Pipe,
    Battery,
    Glove,
    Fist,
    Cake,
    WeddingCake,
    SlotMachine,
    Ticket,
    Pea,
    Ball,
    Bucket,
    Hourglass,
    Box,
    Tin,
    Cannon,
    Pedestal,
    Pin,
    Fast,
    Star,
    Crosshair
};

// Figures: balloons, people, faces (FigurePainters.cpp).
void PaintBalloon(const ResourceRow& row, int cel, Canvas& canvas);
// The dispatch sends every id containing DOG_BALLOON here without a cel index, so every cel of
// such a row gets the same drawing.
void PaintDogPart(const ResourceRow& row, Canvas& canvas);
void PaintPeeper(const ResourceRow& row, int cel, Canvas& canvas);
void PaintLollipopHand(Canvas& canvas);
void PaintTopHat(Canvas& canvas);
// Reached for every id IsPerson accepts that no earlier dispatch branch claims, including the cels
// of IMAGE_MM_KID after cel 0.
void PaintPerson(const ResourceRow& row, int cel, Canvas& canvas);
void PaintClownHead(const ResourceRow& row, int cel, Canvas& canvas);
void PaintFace(int cel, Canvas& canvas);
void PaintEyes(int cel, Canvas& canvas);
void PaintArm(int cel, Canvas& canvas);

// Items, plates, particles and lamps (ItemPainters.cpp).
void FillHeart(Canvas& canvas, float cx, float cy, float size, const Rgba& colour);
void PaintRing(Canvas& canvas, const Rgba& colour);
void PaintPlate(const ResourceRow& row, Canvas& canvas);
void PaintTrophy(const ResourceRow& row, Canvas& canvas);
// Returns ItemKind::None for ids that name no item. The dispatch tests the result before calling
// PaintItem with it.
ItemKind ItemKindOf(const std::string& id);
void PaintItem(const ResourceRow& row, ItemKind kind, int cel, Canvas& canvas);
void PaintCandy(const ResourceRow& row, int cel, Canvas& canvas);
void PaintCannonBarrel(Canvas& canvas);
void PaintCannonCarriage(int cel, Canvas& canvas);
void PaintItemPlate(const ResourceRow& row, Canvas& canvas);
// Cel `cel` of the mini-game prize picture: the item the description names for that cel.
void PaintPrize(const ResourceRow& row, int cel, Canvas& canvas);
void PaintFlash(Canvas& canvas);
void PaintStarHole(Canvas& canvas);
// Cel 0 a filled star, the other cels an empty slot.
void PaintStarSlot(int cel, Canvas& canvas);
void PaintInfinity(Canvas& canvas);
void PaintMarker(const ResourceRow& row, int cel, Canvas& canvas);
void PaintSplat(const ResourceRow& row, int cel, Canvas& canvas);
void PaintParticles(const ResourceRow& row, int cel, Canvas& canvas);
void PaintLamps(const ResourceRow& row, int cel, Canvas& canvas);

// Buttons, words, dialog parts and frames (SignPainters.cpp).
void PaintButton(const ResourceRow& row, int cel, Canvas& canvas);
void PaintText(const ResourceRow& row, int cel, Canvas& canvas);
void PaintGenericShape(const ResourceRow& row, int cel, Canvas& canvas);
void PaintSpeechBalloon(const ResourceRow& row, Canvas& canvas);
void PaintSpeechBalloonWithTail(const ResourceRow& row, Canvas& canvas);
void PaintDialogBoard(Canvas& canvas);
// `full` picks between the two looks of a bar. The dispatch gives the full look to cel 0 of the
// loading bar and to cel 1 of the small interface bar.
void PaintBar(Canvas& canvas, bool full);
void PaintArrowRow(const ResourceRow& row, int cel, Canvas& canvas);
void PaintPointer(const ResourceRow& row, int cel, Canvas& canvas);
void PaintSlider(const ResourceRow& row, Canvas& canvas);
void PaintWordPlate(const ResourceRow& row, Canvas& canvas);
void PaintAimArrow(Canvas& canvas);
void PaintAimArrowAcross(Canvas& canvas);
void PaintInterface(const ResourceRow& row, Canvas& canvas);

// Backdrops and scenery (ScenePainters.cpp).
void PaintBackdrop(const ResourceRow& row, int cel, Canvas& canvas);
void PaintHill(const ResourceRow& row, Canvas& canvas);
void PaintMenuFront(Canvas& canvas);
void PaintMenuFrontTop(Canvas& canvas);
void PaintTent(const ResourceRow& row, Canvas& canvas);
void PaintCastle(const ResourceRow& row, Canvas& canvas);
void PaintTree(const ResourceRow& row, Canvas& canvas);
void PaintWheel(const ResourceRow& row, Canvas& canvas);
void PaintCoaster(const ResourceRow& row, Canvas& canvas);
void PaintFlags(Canvas& canvas);
void PaintCarousel(const ResourceRow& row, Canvas& canvas);
// Tells the hole-overlay mask whether to cut an elliptical opening or a rectangular one for the
// hole with this id.
bool HoleIsRound(const std::string& id);
void PaintHole(const ResourceRow& row, Canvas& canvas);
// Clear at the top, darker toward the bottom, in the hole's shape.
void PaintHoleGradient(const ResourceRow& row, Canvas& canvas);
void PaintHatch(const ResourceRow& row, int cel, Canvas& canvas);
// Returns true when the row gets a figure in a wall hole. The dispatch then reads x and y and
// passes them straight to PaintWallFigure; it ignores them on false.
bool FaceHole(const ResourceRow& row, int& x, int& y);
void PaintWallFigure(const ResourceRow& row, int holeX, int holeY, Canvas& canvas);
// `solid` is true when the wall top is painted as its own mask and false when it is painted as the
// picture.
void PaintWallTop(const ResourceRow& row, Canvas& canvas, bool solid);
void PaintParkMap(const ResourceRow& row, Canvas& canvas);
void PaintTrophyTentInside(Canvas& canvas);
void PaintSaucerStall(Canvas& canvas);
void PaintCandyField(Canvas& canvas);
void PaintCircusRing(Canvas& canvas);
// IMAGE_BM_BACKGROUND passes true; IMAGE_MM_BG and IMAGE_LOADING pass false.
void PaintFairgroundSky(Canvas& canvas, bool withCannonHill);
void PaintBush(Canvas& canvas);
void PaintHiscoreScreen(Canvas& canvas);
void PaintBoardPiece(Canvas& canvas, int left, int top);
void PaintWatermark(const ResourceRow& row, Canvas& canvas);
void PaintWheelRim(Canvas& canvas);
void PaintWheelStand(Canvas& canvas, float hubX, float hubY);

}  // namespace Vorn::Gen
