#pragma once

// The 3D device of the platform stand-in: a device that renders pre-transformed, lit vertices into a
// display surface made with DDSCAPS_3DDEVICE, with textures in four formats, the blend and filter
// states a 2D renderer needs, and read-back through the surface's own Lock. It runs on OpenGL through a
// hidden SDL window's context; the surface's memory and the GL picture are kept the same by the
// surface's render link (rendered pixels are read back before the memory is touched, and memory written
// by the CPU is uploaded before the next draw).
//
// Codes follow the stand-in's conventions: HRESULT results, filter/blend/address values numbered as the
// renderer numbers them. On the headless backend, or where no GL context can be had, Create fails with
// DDERR_UNSUPPORTED and Supported() says why.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/DirectDraw.h"

namespace Vorn::Platform {

// Result of a device without its GL context, and of a texture lock taken twice.
constexpr HRESULT D3DERR_DEVICELOST = MakeDDResult(2152);
constexpr HRESULT D3DERR_TEXTURE_LOCKED = MakeDDResult(2081);
constexpr HRESULT D3DERR_TEXTURE_NOT_LOCKED = MakeDDResult(2082);
constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = MakeDDResult(2095);

// A pre-transformed, lit vertex: screen position (pixel centres on whole numbers), depth and 1 / w
// (ignored), packed 0xAARRGGBB diffuse colour, specular (ignored) and texture coordinates.
struct DeviceVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    std::uint32_t color = 0;
    std::uint32_t specular = 0;
    float u = 0, v = 0;
};
constexpr std::uint32_t kFvfTLVertex = 0x1C4;

// Texture formats by the renderer's format codes.
enum class TexelFormat : int {
    A8R8G8B8 = 1,
    A4R4G4B4 = 2,
    R5G6B5 = 4,
    P8 = 8,
};
int BytesPerTexel(TexelFormat format);
// The surface pixel format of a texture format (P8: bitCount 8, no masks); the alpha mask separately.
PixelFormat PixelFormatOf(TexelFormat format);
std::uint32_t AlphaMaskOf(TexelFormat format);

enum class PrimitiveType : int {
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum class RenderState : int {
    ZEnable = 7,
    ZWriteEnable = 14,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    SpecularEnable = 29,
    Lighting = 137,
};

enum class StageState : int {
    ColorOp = 1,
    AlphaOp = 4,
    AddressU = 13,
    AddressV = 14,
    MagFilter = 16,
    MinFilter = 17,
    MipFilter = 18,
};

// Values of the states above.
constexpr std::uint32_t kBlendZero = 1;
constexpr std::uint32_t kBlendOne = 2;
constexpr std::uint32_t kBlendSrcAlpha = 5;
constexpr std::uint32_t kBlendInvSrcAlpha = 6;
constexpr std::uint32_t kCullNone = 1;
constexpr std::uint32_t kTextureOpSelectArg1 = 2;
constexpr std::uint32_t kTextureOpSelectArg2 = 3;
constexpr std::uint32_t kTextureOpModulate = 4;
constexpr std::uint32_t kAddressWrap = 1;
constexpr std::uint32_t kAddressClamp = 3;
constexpr std::uint32_t kFilterPoint = 1;   // min and mag filters
constexpr std::uint32_t kFilterLinear = 2;
constexpr std::uint32_t kMipNone = 1;
constexpr std::uint32_t kMipPoint = 2;

constexpr std::uint32_t kClearTarget = 1;
// Triangle texture capability: palettized textures may carry alpha in their palette.
constexpr std::uint32_t kTextureCapsAlphaPalette = 0x80;

struct DeviceCaps {
    std::uint32_t minTextureWidth = 0;
    std::uint32_t minTextureHeight = 0;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t maxTextureAspectRatio = 0;  // 0: no limit
    std::uint32_t textureCaps = 0;
};

struct Viewport3D {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

// Who the device runs on. The description is the GL vendor and renderer; the driver is the file of
// the GL driver library in use, and driverYear the year of its last write (0 when it cannot be read).
// The identifier is a digest of the description, the same on every run with the same card.
struct AdapterIdentifier {
    std::string driver;
    std::string description;
    int driverYear = 0;
    std::uint8_t identifier[16] = {};
};

// The machine's GL driver as AdapterIdentifier describes it (the GL vendor and renderer); empty where
// the window system offers no GL context. Learnt once, by the same probe the device uses.
std::string GlDriverDescription();

class Device3D;
class Texture3D;

// A 256-entry palette: each entry 0xAARRGGBB.
class Palette3D {
public:
    void AddRef() { ++mRefs; }
    void Release();
    HRESULT GetEntries(std::uint32_t* out256) const;
    HRESULT SetEntries(const std::uint32_t* entries256);

private:
    friend class Device3D;
    friend class Texture3D;
    Palette3D() = default;
    ~Palette3D() = default;
    int mRefs = 1;
    std::uint32_t mEntries[256] = {};
    unsigned mVersion = 0;
};

// A texture: memory the CPU locks and writes, uploaded to the GPU on the next draw that uses it after
// a writing lock. Textures belong to their device and must be released before it.
class Texture3D {
public:
    void AddRef() { ++mRefs; }
    void Release();
    // Describes the texels while locked (pitch in bytes); nested locks are refused.
    HRESULT Lock(SurfaceDesc* out, std::uint32_t flags);
    HRESULT Unlock();
    HRESULT SetPalette(Palette3D* palette);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    TexelFormat Format() const { return mFormat; }

private:
    friend class Device3D;
    Texture3D(Device3D* device, int width, int height, TexelFormat format);
    ~Texture3D();
    // The GL copy is renewed after a writing lock or a palette change.
    void UploadIfStale();
    // Sampling of the bound texture: filters and wrap modes as GL names, sent only when they change.
    void ApplySampling(int minFilter, int magFilter, int wrapS, int wrapT);
    void Orphan();

    Device3D* mDevice;
    int mRefs = 1;
    int mWidth;
    int mHeight;
    int mPitch;
    TexelFormat mFormat;
    std::uint8_t* mTexels;  // what Lock hands out; the GL texture is made from it
    bool mLocked = false;
    bool mLockWrites = false;
    bool mDirty = true;
    Palette3D* mPalette = nullptr;
    unsigned mUploadedPaletteVersion = ~0u;
    unsigned mName = 0;  // the GL texture
    int mMinFilter = 0;
    int mMagFilter = 0;
    int mWrapS = 0;
    int mWrapT = 0;
};

// Test seam: makes the device's next texture locks fail (count of failures, 0 = none), as a lost
// device would.
void FailNextTextureLocks(int count);

class Device3D {
public:
    // Whether a device can be made here; without one, why not.
    static bool Supported(std::string* reason);
    // A device rendering into `target`, which must have been made with DDSCAPS_3DDEVICE. The target's
    // memory is read back into whenever the CPU reaches for it.
    static HRESULT Create(DrawSurface* target, Device3D** out, std::string* reason);
    static HRESULT GetAdapterIdentifier(AdapterIdentifier* out);

    void AddRef() { ++mRefs; }
    void Release();

    HRESULT GetCaps(DeviceCaps* out) const;
    // Calls back with each texture format offered, until the callback returns false.
    HRESULT EnumTextureFormats(const std::function<bool(TexelFormat)>& each) const;
    HRESULT SetRenderTarget(DrawSurface* target);
    HRESULT SetViewport(const Viewport3D& viewport);
    HRESULT GetViewport(Viewport3D* out) const;
    // Clears the viewport to a 0xAARRGGBB colour (rectangles are not offered: null and 0 only).
    HRESULT Clear(std::uint32_t count, const RectL* rects, std::uint32_t flags, std::uint32_t color, float z,
                  std::uint32_t stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT SetRenderState(RenderState state, std::uint32_t value);
    HRESULT SetTextureStageState(int stage, StageState state, std::uint32_t value);
    HRESULT SetTexture(int stage, Texture3D* texture);
    HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const DeviceVertex* vertices, int count,
                          std::uint32_t flags);
    HRESULT CreateTexture(int width, int height, TexelFormat format, Texture3D** out);
    HRESULT CreatePalette(const std::uint32_t* entries256, Palette3D** out);
    // Waits for the drawing so far and copies the render target into its surface's memory.
    HRESULT ReadBack();
    // Shows the render target in the window straight from the GPU, fitted to the window's size keeping
    // its shape; the swap waits for the next refresh when asked to (a frame without tearing). Returns
    // DDERR_UNSUPPORTED when the window cannot take GL drawing (the caller then shows the surface's
    // memory, read back, the usual way).
    HRESULT PresentToWindow(Window* window, bool waitForRefresh);

    struct Impl;

private:
    friend class Texture3D;
    explicit Device3D(Impl* impl);
    ~Device3D();

    Impl* mImpl;
    int mRefs = 1;
};

}  // namespace Vorn::Platform
