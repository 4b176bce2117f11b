#pragma once

// The 3D renderer: draws the display's frame through the platform's 3D device onto the display's draw
// surface. Display-surface images that stand for the screen hand their drawing to it; memory images
// become textures through a texture record each (TextureData), kept while the renderer runs.

#include <cstdint>
#include <functional>
#include <set>
#include <stack>
#include <string>

#include "engine/graphics/DDInterface.h"
#include "engine/graphics/PolygonClip.h"
#include "engine/util/Matrix.h"
#include "platform/gl/Device3D.h"

namespace Vorn {

class ImageSet;
class MemoryImage;
class TextureData;

// A texture format code's pixel format: flags, bit count and masks.
struct TexturePixelFormat {
    std::uint32_t flags = 0;  // kPixelFormatRgb, kPixelFormatAlphaPixels, kPixelFormatPaletteIndexed8
    std::uint32_t bitCount = 0;
    std::uint32_t alphaMask = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    bool operator==(const TexturePixelFormat&) const = default;
};
constexpr std::uint32_t kPixelFormatAlphaPixels = 0x1;
constexpr std::uint32_t kPixelFormatPaletteIndexed8 = 0x20;
constexpr std::uint32_t kPixelFormatRgb = 0x40;

constexpr int TEXFMT_A8R8G8B8 = 1;
constexpr int TEXFMT_A4R4G4B4 = 2;
constexpr int TEXFMT_R5G6B5 = 4;
constexpr int TEXFMT_PALETTE8 = 8;

class D3DInterface : public Renderer3D, public PrimitiveSink {
public:
    using Device = Platform::Device3D;

    Platform::Window* hwnd = nullptr;
    DDInterface* display = nullptr;
    Platform::DrawSurface* renderSurface = nullptr;  // one counted reference
    Device* device = nullptr;
    Platform::Viewport3D viewport;
    bool sceneBegun = false;
    std::set<MemoryImage*> images;
    std::stack<Matrix3> transformStack;

    // The application's answers: whether its window is minimised (no scene begins then), and where the
    // last error is written ("Test3D\RuntimeError"). Both may stay empty.
    std::function<bool()> isMinimised;
    std::function<void(const std::string& name, const std::string& value)> writeRegistryString;

    // Process-wide, shared with the texture records.
    static std::string errorText;
    static int minTextureWidth;
    static int minTextureHeight;
    static int maxTextureWidth;
    static int maxTextureHeight;
    static int maxTextureAspect;
    static int textureFormats;
    static bool linearFilterSet;
    static bool renderTargetLost;

    D3DInterface();
    ~D3DInterface() override;
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    static void MakeTextureFormat(TexturePixelFormat* out, int code);
    static int GetTextureFormatCode(const TexturePixelFormat& format);
    // Takes the device's limits and formats into the process-wide values.
    static void TakeDeviceLimits(const Platform::DeviceCaps& caps);

    bool InitFromDisplay(DDInterface* display) override;
    void Cleanup() override;
    std::string ErrorText() const override { return errorText; }
    bool HasPendingError() const override { return !errorText.empty(); }
    bool BeginScene();
    void Flush() override;
    bool PresentToWindow(Platform::Window* window, bool waitForRefresh) override;
    void SetDrawMode(int drawMode);
    void SetTextureFilter(Device* device, bool linear);
    bool HasTransform() const override { return !transformStack.empty(); }

    // Images of the set whose pixels went to textures get them back from there (until the renderer goes).
    // InitFromDisplay connects the display's set.
    void ConnectImageSet(ImageSet& set);

    bool CreateImageTexture(MemoryImage* image);
    // Copies an image's pixels back from its textures into bits (width * height); false when there are
    // none or they are older than the image's pixels.
    bool RecoverBits(MemoryImage* image, std::uint32_t* bits);
    void RemoveImage(MemoryImage* image) override;
    static Platform::Texture3D* CreateTextureSurface(Device* device, int width, int height, int formatCode);
    // False for success; otherwise records "<what>: <result name>" as the pending error and returns true.
    bool CheckResult(std::int32_t hr, const char* what) override;

    void Blt(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode,
             bool linearFilter) override;
    void BltMirror(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                   bool linearFilter) override;
    void BltClipF(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                  int drawMode) override;
    void StretchBlt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color,
                    int drawMode, bool fastStretch, bool mirror) override;
    void BltRotated(Image* image, float x, float y, const Rect* clip, const Color& color, int drawMode, double angle,
                    float centerX, float centerY, const Rect& src) override;
    void BltTransformed(Image* image, const Rect* clip, const Color& color, int drawMode, const Rect& src,
                        const Matrix3& matrix, bool linearFilter, float x, float y, bool center) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    bool FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                  int ty) override;
    void DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                          Image* texture, float tx, float ty, bool linearFilter) override;

    // Draws pre-transformed vertices on the device (clipped polygons come through here).
    std::int32_t DrawPrimitive(int primitiveType, std::uint32_t vertexFormat, const TLVertex* vertices, int count,
                               std::uint32_t flags) override;

private:
    ImageSet* connectedSet = nullptr;
    bool InitDevice();
    void SetupViewport();
    bool BeginUntextured(int drawMode);
    void DrawUntextured(Platform::PrimitiveType type, TLVertex* vertices, int count, const char* what);
    TextureData* TexturedEntry(Image* image, int drawMode, bool linearFilter);
};

}  // namespace Vorn
