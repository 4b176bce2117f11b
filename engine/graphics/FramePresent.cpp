// Presentation of a finished frame and the software cursor of the display.
#include <algorithm>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "platform/Clock.h"

namespace Vorn {

using namespace Platform;

namespace {

constexpr std::uint32_t kScanWaitLimitMs = 200;

RectL ToRectL(const Rect& r) { return RectL{r.x, r.y, r.x + r.width, r.y + r.height}; }

Rect Moved(const Rect& r, const Rect& origin) { return Rect(r.x + origin.x, r.y + origin.y, r.width, r.height); }

}  // namespace

namespace {
Rect CursorRectAt(int cx, int cy, int w, int h) { return Rect(cx - w / 2, cy - h / 2, w, h); }
}  // namespace

// The cursor rectangle for a centre, cut to bounds, with the matching piece of the cursor area.
RectL DDInterface::CursorClip(int cx, int cy, const Rect& bounds, bool screenCoords, RectL* area) const
{
    const Rect full = CursorRectAt(cx, cy, cursorAreaWidth, cursorAreaHeight);
    const Rect clip = full.Intersection(bounds);
    *area = ToRectL(Rect(clip.x - full.x, clip.y - full.y, clip.width, clip.height));
    return ToRectL(screenCoords ? Moved(clip, ClientOrigin()) : clip);
}

void DDInterface::DrawCursorImage(DDImage* target, int x, int y)
{
    if (target == nullptr || cursorImage == nullptr)
        return;
    if (host->drawImage) {
        host->drawImage(target, cursorImage, x, y);
        return;
    }
    Graphics g(target);
    g.DrawImage(cursorImage, x, y);
}

namespace {

bool EmptyRect(const RectL& r) { return r.right <= r.left || r.bottom <= r.top; }

RectL ScreenRectOf(DrawSurface* primary)
{
    SurfaceDesc desc;
    primary->GetSurfaceDesc(&desc);
    return RectL{0, 0, static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
}

RectL Intersect(const RectL& a, const RectL& b)
{
    RectL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (EmptyRect(r))
        return RectL{};
    return r;
}

// A Blt whose first attempt failed (typically partly off the screen), retried once cut to the screen.
HRESULT SaveArea(DrawSurface* areaSurface, RectL area, DrawSurface* from, RectL clip, const RectL& screenRect)
{
    HRESULT hr = EmptyRect(clip) ? DDERR_INVALIDRECT : areaSurface->Blt(&area, from, &clip, DDBLT_WAIT, nullptr);
    if (Succeeded(hr))
        return hr;
    const RectL cut = Intersect(clip, screenRect);
    if (EmptyRect(cut))
        return hr;
    area.left += cut.left - clip.left;
    area.top += cut.top - clip.top;
    area.right = area.left + (cut.right - cut.left);
    area.bottom = area.top + (cut.bottom - cut.top);
    return areaSurface->Blt(&area, from, &cut, DDBLT_WAIT, nullptr);
}

}  // namespace

void DDInterface::DrawCursor(Surface* surface, bool screenCoords)
{
    if (cursorImage == nullptr || primarySurface == nullptr || surface == nullptr) {
        cursorShown = false;
        return;
    }
    const RectL screenRect = ScreenRectOf(primarySurface);
    RectL area;
    const RectL clip = CursorClip(cursorDrawnX, cursorDrawnY, presentRect, screenCoords, &area);
    cursorShown = Succeeded(SaveArea(oldCursorArea, area, surface, clip, screenRect));
    const int insideX = (cursorAreaWidth - cursorImage->width) / 2;
    const int insideY = (cursorAreaHeight - cursorImage->height) / 2;
    if (surface != drawSurface || is3D) {
        if (EmptyRect(area))
            return;
        newCursorArea->Blt(&area, oldCursorArea, &area, DDBLT_WAIT, nullptr);
        DrawCursorImage(newCursorAreaImage, insideX, insideY);
        surface->Blt(&clip, newCursorArea, &area, DDBLT_WAIT, nullptr);
    } else {
        DrawCursorImage(screenImage, cursorDrawnX + insideX - cursorAreaWidth / 2,
                        cursorDrawnY + insideY - cursorAreaHeight / 2);
    }
}

void DDInterface::RestoreCursorArea(Surface* surface, bool screenCoords)
{
    if (!cursorShown || primarySurface == nullptr || surface == nullptr)
        return;
    RectL area;
    const RectL clip = CursorClip(cursorDrawnX, cursorDrawnY, Rect(0, 0, width, height), screenCoords, &area);
    if (!EmptyRect(clip))
        surface->Blt(&clip, oldCursorArea, &area, DDBLT_WAIT, nullptr);
    cursorShown = false;
}

void DDInterface::MoveCursor(Surface* surface, bool screenCoords, int x, int y)
{
    if (cursorImage == nullptr || primarySurface == nullptr || surface == nullptr) {
        cursorShown = false;
        return;
    }
    const RectL screenRect = ScreenRectOf(primarySurface);
    RectL oldArea, newArea;
    const RectL oldClip = CursorClip(cursorDrawnX, cursorDrawnY, presentRect, screenCoords, &oldArea);
    const RectL newClip = CursorClip(x, y, presentRect, screenCoords, &newArea);
    SaveArea(newCursorArea, newArea, surface, newClip, screenRect);

    const int dx = x - cursorDrawnX;
    const int dy = y - cursorDrawnY;
    const Rect overlap = Rect(dx, dy, cursorAreaWidth, cursorAreaHeight)
                             .Intersection(Rect(0, 0, cursorAreaWidth, cursorAreaHeight));
    const int insideX = (cursorAreaWidth - cursorImage->width) / 2;
    const int insideY = (cursorAreaHeight - cursorImage->height) / 2;
    if (overlap.width > 0 && overlap.height > 0) {
        // The new background still shows the old cursor where the two overlap: take the true
        // background from the old area, and let the old area show the new cursor there.
        const RectL into = ToRectL(Rect(overlap.x - dx, overlap.y - dy, overlap.width, overlap.height));
        const RectL from = ToRectL(overlap);
        newCursorArea->Blt(&into, oldCursorArea, &from, DDBLT_WAIT, nullptr);
        DrawCursorImage(oldCursorAreaImage, x + insideX - cursorDrawnX, y + insideY - cursorDrawnY);
    }
    if (!EmptyRect(oldClip))
        surface->Blt(&oldClip, oldCursorArea, &oldArea, DDBLT_WAIT, nullptr);
    const RectL whole{0, 0, cursorAreaWidth, cursorAreaHeight};
    oldCursorArea->Blt(&whole, newCursorArea, &whole, DDBLT_WAIT, nullptr);
    DrawCursorImage(newCursorAreaImage, insideX, insideY);
    if (!EmptyRect(newClip))
        surface->Blt(&newClip, newCursorArea, &newArea, DDBLT_WAIT, nullptr);
    cursorDrawnX = x;
    cursorDrawnY = y;
}

bool DDInterface::SetCursorImage(Image* image)
{
    ScopedCriticalSection lock(critSect);
    if (image == cursorImage)
        return false;
    cursorImage = image;
    return true;
}

void DDInterface::SetCursorPos(int x, int y)
{
    ScopedCriticalSection lock(critSect);
    // The position is recorded under the lock, so a frame being presented never reads half of it.
    cursorX = x;
    cursorY = y;
    if (redrawing || !initialized)
        return;
    if (cursorShown) {
        MoveCursor(primarySurface, true, x, y);
    } else {
        cursorDrawnX = x;
        cursorDrawnY = y;
        DrawCursor(primarySurface, true);
    }
}

void DDInterface::PresentTearFree(const RectL& dest, const RectL& src, const BltFx& fx)
{
    bool failed = vsyncFailures >= 3;
    const auto screenHeight = static_cast<std::uint32_t>(DesktopSize().height);
    if (!failed) {
        const int half = host->height / 2;
        const int split = dest.top + half;
        const int bottom = dest.top + host->height;
        std::uint32_t scanLine = 2147483647u;
        bool seenAbove = false;
        const std::uint32_t start = GetTicks();
        for (;;) {
            const HRESULT hr = directDraw->GetScanLine(&scanLine);
            if (Succeeded(hr)) {
                if (split - static_cast<int>(scanLine) > 0 && scanLine < screenHeight)
                    seenAbove = true;
                else if (seenAbove)
                    break;
            } else if (hr == DDERR_VERTICALBLANKINPROGRESS) {
                if (seenAbove)
                    break;
            } else {
                failed = true;
                break;
            }
            if (GetTicks() - start >= kScanWaitLimitMs) {
                failed = true;
                break;
            }
        }
        if (!failed) {
            vsyncFailures = 0;
            const RectL upperDest{dest.left, dest.top, dest.right, split};
            const RectL upperSrc{src.left, src.top, src.right, half};
            primarySurface->Blt(&upperDest, drawSurface, &upperSrc, DDBLT_WAIT, &fx);
            // Wait for the beam to pass the window's bottom or wrap to the top; bounded like the first
            // wait, so a query that keeps failing cannot hang the frame.
            const std::uint32_t prev = scanLine;
            const std::uint32_t lowerStart = GetTicks();
            while (GetTicks() - lowerStart < kScanWaitLimitMs) {
                std::uint32_t line = 0;
                if (Succeeded(directDraw->GetScanLine(&line)) &&
                    (line < prev || bottom - static_cast<int>(line) <= 0))
                    break;
            }
            const RectL lowerDest{dest.left, split, dest.right, dest.bottom};
            const RectL lowerSrc{src.left, half, src.right, src.bottom};
            primarySurface->Blt(&lowerDest, drawSurface, &lowerSrc, DDBLT_WAIT, &fx);
            return;
        }
        ++vsyncFailures;
    }
    directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    primarySurface->Blt(&dest, drawSurface, &src, DDBLT_WAIT, &fx);
}

bool DDInterface::Redraw(const Rect* rect)
{
    ScopedCriticalSection lock(critSect);
    if (!initialized)
        return false;
    BltFx fx;
    fx.size = kBltFxSize;
    redrawing = true;
    if (is3D) {
        if (d3d->HasPendingError()) {
            redrawing = false;
            is3D = false;
            return false;
        }
        d3d->Flush();
    }
    const bool splitPresent = host->waitForVSync && !host->softVSyncWhenWindowed;
    // Part of a frame can go only where the primary holds the last frame and nothing else but the
    // display's own cursor at its drawn place (no 3D frame, no new mode or surface, no other way of
    // presenting), and only by a plain copy: in a window the copy every frame makes; in full screen the
    // part is copied straight onto the shown page, as without page flipping, since the back page holds an
    // older frame. The cursor's old and new places go with the part. A cursor that changed its picture
    // (or went) since the last present may have left pixels the part does not reach: the whole frame goes.
    const bool cursorFits = cursorImage == nullptr ||
                            (cursorImage->width <= cursorAreaWidth && cursorImage->height <= cursorAreaHeight);
    const bool partial = rect != nullptr && primaryInSync && !videoOnlyDraw && !is3D && !aspectCorrected &&
                         cursorImage == presentedCursorImage && cursorFits &&
                         (windowed ? !splitPresent : !host->systemDialogShowing && host->pageFlippingAllowed);
    RectL dest, src;
    RectL cursorWas{};
    if (!partial) {
        dest = ToRectL(presentRect);
        src = RectL{0, 0, width, height};
    } else {
        const Rect changed = rect->Intersection(Rect(0, 0, width, height));
        src = changed.width > 0 && changed.height > 0 ? ToRectL(changed) : RectL{};
        dest = src;
        if (cursorShown) {
            RectL area;
            cursorWas = CursorClip(cursorDrawnX, cursorDrawnY, presentRect, false, &area);
        }
    }
    if (aspectCorrected)
        fx.flags |= DDBLTFX_ARITHSTRETCHY;
    const Rect origin = ClientOrigin();
    dest.left += origin.x;
    dest.right += origin.x;
    dest.top += origin.y;
    dest.bottom += origin.y;

    // A 3D frame goes to the window straight from the GPU where the window can take it (the swap waiting
    // for the refresh in place of the split present); the draw surface's memory is read back only when
    // someone reads it (a screenshot). A cursor drawn by the display itself is drawn on the primary
    // surface between frames, so it keeps the software way.
    if (windowed && !videoOnlyDraw && is3D && cursorImage == nullptr && !aspectCorrected && !partial &&
        d3d->PresentToWindow(hwnd, splitPresent)) {
        cursorShown = false;
        primaryInSync = false;
        redrawing = false;
        return true;
    }

    SurfaceDesc waitDesc;
    if (Succeeded(drawSurface->Lock(nullptr, &waitDesc, DDLOCK_WAIT | DDLOCK_READONLY)))
        drawSurface->Unlock(nullptr);

    presentedCursorImage = cursorImage;
    HRESULT hr = DD_OK;
    if (partial || (windowed && !videoOnlyDraw)) {
        cursorDrawnX = cursorX;
        cursorDrawnY = cursorY;
        DrawCursor(drawSurface, false);
        if (partial) {
            hr = PresentParts(dest, src, cursorWas, fx);
        } else if (splitPresent) {
            PresentTearFree(dest, src, fx);
            hr = primarySurface->IsLost();
        } else {
            hr = primarySurface->Blt(&dest, drawSurface, &src, DDBLT_WAIT, &fx);
        }
        if (cursorShown) {
            RestoreCursorArea(drawSurface, false);
            cursorShown = true;
        }
        primaryInSync = !splitPresent && !is3D && !aspectCorrected && Succeeded(hr);
        if (!EmptyRect(src))
            lastPresentSrc = src;
        redrawing = false;
        return !CheckResult(hr, windowed ? "Redraw Windowed" : "Redraw FullScreen Blt");
    }
    if (windowed) {
        if (splitPresent)
            directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        cursorDrawnX = cursorX;
        cursorDrawnY = cursorY;
        DrawCursor(secondarySurface, true);
        hr = primarySurface->Blt(&dest, secondarySurface, &src, DDBLT_WAIT, &fx);
        primaryInSync = false;
        redrawing = false;
        return !CheckResult(hr, "Redraw Windowed");
    }
    const bool plainPage = !videoOnlyDraw && !is3D && !aspectCorrected;
    if (!host->systemDialogShowing && host->pageFlippingAllowed) {
        if (!videoOnlyDraw)
            secondarySurface->Blt(&dest, drawSurface, &src, DDBLT_WAIT, &fx);
        cursorDrawnX = cursorX;
        cursorDrawnY = cursorY;
        DrawCursor(secondarySurface, true);
        hr = primarySurface->Flip(nullptr, DDFLIP_WAIT);
        // The shown page holds this frame and the cursor drawn on it, where cursorShown says.
        primaryInSync = plainPage && Succeeded(hr);
        lastPresentSrc = src;
        redrawing = false;
        return !CheckResult(hr, "Redraw FullScreen Flip");
    }
    hr = primarySurface->Blt(&dest, drawSurface, &src, DDBLT_WAIT, &fx);
    // No cursor is drawn here, while one drawn before may still show.
    primaryInSync = false;
    lastPresentSrc = src;
    redrawing = false;
    return !CheckResult(hr, "Redraw FullScreen Blt");
}

// The changed part of the frame onto the primary together with the cursor's old place (where the frame's
// own pixels go back) and its new place (where the frame now carries the cursor): one batch, shown once.
// With nothing changed and no cursor to move, the last part again, which the primary skips as nothing
// changed in its source since.
HRESULT DDInterface::PresentParts(const RectL& dest, const RectL& src, const RectL& cursorWas, const BltFx& fx)
{
    const Rect origin = ClientOrigin();
    RectL sources[3];
    RectL dests[3];
    std::uint32_t count = 0;
    const auto add = [&](const RectL& from, const RectL& to) {
        if (EmptyRect(from))
            return;
        sources[count] = from;
        dests[count] = to;
        ++count;
    };
    const auto moved = [&origin](RectL r) {
        r.left += origin.x;
        r.right += origin.x;
        r.top += origin.y;
        r.bottom += origin.y;
        return r;
    };
    add(cursorWas, moved(cursorWas));
    if (cursorShown) {
        RectL area;
        const RectL cursorNow = CursorClip(cursorDrawnX, cursorDrawnY, presentRect, false, &area);
        add(cursorNow, moved(cursorNow));
    }
    // The frame's part last: the primary shows the batch as the window takes it.
    add(src, dest);
    if (count == 0)
        add(lastPresentSrc, moved(lastPresentSrc));
    if (count == 0)
        return primarySurface->IsLost();
    BltBatchEntry batch[3];
    for (std::uint32_t i = 0; i < count; ++i)
        batch[i] = BltBatchEntry{&dests[i], drawSurface, &sources[i], DDBLT_WAIT, &fx};
    return primarySurface->BltBatch(batch, count, 0);
}

}  // namespace Vorn
