/*
 * Declares the display-surface image, which adds a counted surface reference, a nested lock count
 * and flags to MemoryImage; the flags steer when the surface is built, kept or dropped. The
 * surface is made from the memory pixels on demand and read back before it would be lost. A
 * surface attached by SetSurface is borrowed and left in place by purges and deletes. Images tied
 * to a display register with it, and the display clears `display` if it goes first.
 */
#pragma once

#include <cstdint>

#include "engine/graphics/MemoryImage.h"
#include "platform/display/DirectDraw.h"

namespace Vorn {

class DDInterface;

// A memory image that can also own a display surface holding its pixels in the screen's format. The
// screen itself is one that borrows the display's surface. Each drawing operation chooses, per call,
// between the 3D renderer, a surface-to-surface blit, software drawing on the locked surface and
// software drawing into the memory forms.
class DDImage : public MemoryImage {
public:
    using Surface = Platform::DrawSurface;

    // Null when constructed without a display or after that display is destroyed; surface creation
    // then fails.
    DDInterface* display;
    Surface* surface = nullptr;  // one counted reference
    // Set by SetSurface; PurgeBits, DeleteExtraBuffers, DeleteNativeData and BitsChanged then
    // leave the surface alone.
    bool surfaceBorrowed = false;
    // GetBits returns null instead of reading the surface back, and GenerateDDSurfaceColorKeyed
    // adds no key.
    bool videoOnly = false;
    // Chooses video or system memory for the next surface created; SetVideoMemory rebuilds the
    // surface when this changes.
    bool wantVideoMemory = false;
    // The top-left pixel's value becomes the colour key instead of a value derived from the
    // transparent pixels.
    bool keyFromCorner = false;
    // Set once a surface has been asked for; ReInit and PurgeBits then create it again.
    bool wantDDSurface = false;
    bool softwareOnly = false;
    // Depth of nested LockSurface calls; the surface stays locked while this is above 0.
    int lockCount = 0;
    Platform::SurfaceDesc surfaceDesc;  // filled by the outermost LockSurface

    explicit DDImage(DDInterface* display);
    DDImage();
    ~DDImage() override;
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;

    // True only when the image's surface is its 3D display's draw surface.
    static bool Check3D(const DDImage* image);
    static bool Check3DImage(Image* image);

    // True when a surface exists afterwards; false for images with alpha, images with no size, and
    // displays without a device.
    bool GenerateDDSurface();
    Surface* GetSurface();
    void DeleteDDSurface();
    void DeleteAllNonSurfaceData();

    virtual void SetVideoMemory(bool wantVideo);
    virtual bool GenerateDDSurfaceColorKeyed();
    virtual void NormalFillRect(const Rect& rect, const Color& color);
    virtual void AdditiveFillRect(const Rect& rect, const Color& color);
    virtual void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    // These refuse the 3D draw surface, where the renderer draws; otherwise they nest and only the
    // outermost pair locks.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Takes an extra reference to a surface owned elsewhere and adopts its width and height.
    virtual void SetSurface(Surface* borrowed);

    // Drawing, routed per call.
    bool PolyFill3D(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                    int ty, bool unused) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const std::uint8_t* coverage, int coverX, int coverY, int coverPitch,
                                   int unused) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, bool fastStretch) override;
    void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                   int drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int drawMode, float tx, float ty, bool blend) override;
    void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                          const Color& color, int drawMode, bool fastStretch) override;

    // Bookkeeping.
    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void DeleteNativeData() override;
    void ReInit() override;
    void BitsChanged() override;
    void CommitBits() override;
    void Create(int w, int h) override;
    std::uint32_t* GetBits() override;
    bool Palletize() override;

    // The surface format code for the rasterizer: 0x888, 0x565, 0x555 or 0 (any other layout).
    int SurfacePixelFormatCode() const;

private:
    void Init();
    // Unlocks if needed and gives back this image's one reference.
    void ReleaseSurface();
    bool DrawsOnSurface() const;
    bool Display3D() const;
    bool IsCursorAreaImage() const;
    bool SurfaceCopyBlt(Surface* source, const Platform::RectL& dst, const Platform::RectL& src, bool keyed);
};

}  // namespace Vorn
