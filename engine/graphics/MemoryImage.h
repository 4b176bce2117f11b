#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/Image.h"
#include "engine/graphics/NativeDisplay.h"

namespace Vorn {

class ImageSet;

// An image held in main memory. Its pixels live in one or more forms: 32-bit ARGB bits (mBits), a palette
// with one index byte per pixel, premultiplied pixels in the display's layout (the native form) and two
// run-length tables that let the blitters copy or skip whole runs. Any form is rebuilt from another on
// demand; BitsChanged drops the derived ones.
//
// Every memory image registers itself in an image set (the application's, reached through GetImageSet()
// when none is given) so that display changes can be applied to all images at once.
class MemoryImage : public Image {
public:
    static constexpr std::uint32_t SENTINEL = 0x4BEEFADE;

    std::uint32_t* mBits = nullptr;       // width * height ARGB pixels followed by SENTINEL; null when absent
    int bitsChangedCount = 0;             // bumped by every BitsChanged; the renderer compares it with its copy
    void* d3dData = nullptr;              // the renderer's texture record for this image, owned by the renderer
    int d3dFlags = 0;                     // texture options read by the renderer
    std::uint32_t* colorTable = nullptr;  // 256 ARGB entries while palettized
    std::uint8_t* colorIndices = nullptr; // width * height palette indices while palettized
    bool forcedMode = false;              // hasTrans/hasAlpha were set by SetImageMode and are not rescanned
    bool hasTrans = false;                // some pixel has alpha 0
    bool hasAlpha = false;                // some pixel has alpha strictly between 0 and 255
    bool isVolatile = false;              // redrawn every frame: blitters read bits or palette directly
    bool purgeBits = false;               // free the 32-bit form whenever another form can stand in
    bool wantPalettize = false;           // palettized successfully; ReInit palettizes again
    std::uint32_t* nativeAlphaData = nullptr;  // native pixels: 256 entries when palettized, else one per pixel
    std::uint8_t* rlAlphaData = nullptr;       // alpha run lengths, one byte per pixel
    std::uint8_t* rlAdditiveData = nullptr;    // additive run lengths, one byte per pixel
    bool bitsChanged = false;             // pixels changed since hasTrans/hasAlpha were computed
    ImageSet* imageSet = nullptr;         // the image set this image is registered in

    MemoryImage();
    explicit MemoryImage(ImageSet* set);
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    // Overrides built here.
    bool PolyFill3D(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                    int ty, bool unused) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;

    // Software drawing, defined with the blitters and the rasterizer.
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

    // The forms and their bookkeeping.
    virtual std::uint32_t* GetNativeAlphaData(NativeDisplay* display);
    virtual std::uint8_t* GetRLAlphaData();
    virtual std::uint8_t* GetRLAdditiveData(NativeDisplay* display);
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    virtual void ReInit();
    virtual void BitsChanged();
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const std::uint32_t* bits, int w, int h, bool commit = true);
    virtual void Create(int w, int h);
    virtual std::uint32_t* GetBits();
    virtual void SetImageMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool Palletize();

    // Blitter routines behind the software drawing operations (defined with the blitters).
    void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    bool GetRotatedDestRect(const float& x, const float& y, const Rect& srcRect, const Rect& clip, double angle,
                            RectD* out, float centerX, float centerY);
    bool StretchBltClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut,
                              Rect* destOut);
    bool StretchBltMirrorClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut,
                                    Rect* destOut);
    void StretchBltFiltered(Image* src, const Rect& destClip, const RectD& srcClip, const Color& color,
                            int drawMode);
    void StretchBltFast(Image* src, const Rect& destClip, const RectD& srcClip, const Color& color, int drawMode);

    // Rasterizer entries that draw into any pixel memory (defined with the rasterizer).
    void BltMatrixHelper(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, std::uint32_t* destBits, int destPitchBytes,
                         int pixelFormat, bool blend);
    void BltTrianglesTexHelper(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                               const Color& color, int drawMode, std::uint32_t* destBits, int destPitchBytes,
                               int pixelFormat, float tx, float ty, bool blend);

    int PixelCount() const { return width * height; }

protected:
    template <typename T>
    static void FreeArray(T*& array)
    {
        delete[] array;
        array = nullptr;
    }

private:
    void Init(ImageSet* set);
    void FreeBits();
    void FreePalette();
    void FreeNativeAndRunLengths();
    NativeDisplay* DisplayFormat() const;
    void MakeBitsFromPalette();
    void MakeBitsFromNative();
    void BuildNativeAlphaData(const NativeDisplay& display);
};

// Native pixel of an ARGB pixel for a display format: colour channels scaled by alpha + 1, cut to the
// display's channel widths and placed at its positions; the alpha byte stays in bits 24..31.
std::uint32_t ToNativePixel(std::uint32_t argb, const NativeDisplay& display);
// ToNativePixel over count pixels, byte for byte.
void ToNativePixels(const std::uint32_t* in, std::uint32_t* out, std::size_t count, const NativeDisplay& display);

// Inverse of ToNativePixel up to rounding: divides the premultiplied channels back out.
std::uint32_t FromNativePixel(std::uint32_t native, const NativeDisplay& display);

// Exact palette of at most 256 colours in order of first appearance; false when there are more.
bool PalettizeBits(const std::uint32_t* bits, int w, int h, std::uint8_t* indices, std::uint32_t* table);

}  // namespace Vorn
