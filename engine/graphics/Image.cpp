/*
 * Holds per-image animation timing and the base image class, whose drawing calls mostly return
 * without drawing, leaving that work to derived images. AnimInfo::Compute turns a cel count, an
 * animation type and optional begin and end delays into a frame map, per-frame delays and a total
 * time, growing the delay list through SetPerFrameDelay. DrawRect and FillScanLines reach pixels
 * only through the virtual FillRect, so overriding FillRect alone makes them draw. Each Image owns
 * its AnimInfo: the copy constructor and CopyAttributes give the copy its own AnimInfo, and the
 * destructor deletes it.
 */
#include "engine/graphics/Image.h"

#include "engine/graphics/Graphics.h"

namespace Vorn {

// Grows the list with zeros up to the given frame; Compute later replaces each zero with
// frameDelay. A negative frame is ignored.
void AnimInfo::SetPerFrameDelay(int frame, int delay)
{
    if (frame < 0)
        return;
    if (static_cast<int>(perFrameDelay.size()) < frame + 1)
        perFrameDelay.resize(static_cast<std::size_t>(frame) + 1, 0);
    perFrameDelay[static_cast<std::size_t>(frame)] = delay;
}

void AnimInfo::Compute(int cels, int beginDelay, int endDelay)
{
    // A zero or negative cel count still yields one frame, and a delay below 1 becomes 1 tick.
    numCels = cels > 0 ? cels : 1;
    if (frameDelay <= 0)
        frameDelay = 1;

    // Example: 4 cels build the map 0, 1, 2, 3, 2, 1, so numCels becomes 6.
    if (animType == ANIM_PINGPONG && cels > 1) {
        // 0, 1, ..., n-1, n-2, ..., 1: the last cel is shown once and the first is left for the next lap.
        frameMap.clear();
        for (int i = 0; i < cels; ++i)
            frameMap.push_back(i);
        for (int i = cels - 2; i >= 1; --i)
            frameMap.push_back(i);
    }
    // A map, whether built above or set beforehand, decides the frame count, so the end delay
    // below lands on the last mapped frame.
    if (!frameMap.empty())
        numCels = static_cast<int>(frameMap.size());

    if (beginDelay > 0)
        SetPerFrameDelay(0, beginDelay);
    if (endDelay > 0)
        SetPerFrameDelay(numCels - 1, endDelay);

    // Example: 6 frames with frameDelay 10 and beginDelay 30 give per-frame delays 30, 10, 10, 10,
    // 10, 10 and a total of 80; with no extra delays the total is 10 * 6 = 60.
    if (perFrameDelay.empty()) {
        totalAnimTime = frameDelay * numCels;
    } else {
        // Pads the list to one entry per frame, or drops delays set for frames past the end.
        perFrameDelay.resize(static_cast<std::size_t>(numCels), 0);
        totalAnimTime = 0;
        for (int& delay : perFrameDelay) {
            if (delay < 1)
                delay = frameDelay;
            totalAnimTime += delay;
        }
    }

    if (!frameMap.empty())
        frameMap.resize(static_cast<std::size_t>(numCels));
}

Image::Image(const Image& other)
    : width(other.width), height(other.height), numRows(other.numRows), numCols(other.numCols),
      animInfo(other.animInfo ? new AnimInfo(*other.animInfo) : nullptr)
{
}

Image::~Image()
{
    delete animInfo;
}

// The base class fills nothing and reports false.
bool Image::PolyFill3D(const Point*, int, const Rect*, const Color&, int, int, int, bool)
{
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

// Draws the outline inclusively, covering w + 1 by h + 1 pixels. Example: (10, 20, 5, 3) fills
// rows 20 and 23 from x 10 to 15, then columns 10 and 15 on rows 21 and 22, so no corner is filled
// twice.
void Image::DrawRect(const Rect& rect, const Color& color, int drawMode)
{
    const int x = rect.x;
    const int y = rect.y;
    const int w = rect.width;
    const int h = rect.height;
    FillRect(Rect(x, y, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + h, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(Rect(x + w, y + 1, 1, h - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

// Each span becomes a one-pixel-high FillRect, so this draws only as far as FillRect does.
void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode)
{
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const std::uint8_t*, int, int, int, int) {}

void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}

void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}

void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}

void Image::BltTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool)
{
}

void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}

void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

// Cels are numbered row by row. Example: a 64 x 32 image with 4 columns and 2 rows has 16 x 16
// cels, and cel 5 is column 1, row 1, giving (16, 16, 16, 16).
Rect Image::GetCelRect(int cel) const
{
    const int celWidth = GetCelWidth();
    const int celHeight = GetCelHeight();
    const int column = cel % numCols;
    const int row = cel / numCols;
    return Rect(column * celWidth, row * celHeight, celWidth, celHeight);
}

void Image::CopyAttributes(const Image* from)
{
    numCols = from->numCols;
    numRows = from->numRows;
    // The copy is taken before the old AnimInfo is deleted, so calling this with from equal to
    // this still copies live data.
    AnimInfo* copy = from->animInfo ? new AnimInfo(*from->animInfo) : nullptr;
    delete animInfo;
    animInfo = copy;
}

Graphics* Image::GetGraphics()
{
    return new Graphics(this);
}

}  // namespace Vorn
