/*
 * Drives the 3D device for the display. It takes the display's draw surface as render target,
 * creates the device on it, reads the device's texture limits and formats, and turns each image
 * drawing call into textured or untextured primitives. Every drawing entry goes through
 * BeginScene, which opens a scene once until Flush ends it and sets the blend, filter and address
 * state the draws assume. Textured draws give each MemoryImage a TextureData record held in its
 * d3dData and listed in the images set. The record builds and draws the textures, RecoverBits
 * reads pixels back from them for the image set, and RemoveImage or Cleanup frees them. Transforms
 * on transformStack reach textured draws through BltTransformed and untextured vertices through
 * DrawUntextured.
 */
#include "engine/graphics/D3DInterface.h"

#include <algorithm>
#include <cstddef>

#include "engine/graphics/DXResult.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TextureData.h"

namespace Vorn {

using namespace Platform;

// The engine's vertex is handed to the device as it stands.
static_assert(sizeof(TLVertex) == sizeof(DeviceVertex));
static_assert(offsetof(TLVertex, color) == offsetof(DeviceVertex, color));
static_assert(offsetof(TLVertex, u) == offsetof(DeviceVertex, u));
// Callers pass primitive types and the vertex format as plain ints, which are cast straight to the
// device's values, so the codes must be equal.
static_assert(PRIMITIVE_TRIANGLEFAN == static_cast<int>(PrimitiveType::TriangleFan));
static_assert(FVF_TLVERTEX == kFvfTLVertex);

// The limits are static and shared by every D3DInterface. The 64-pixel sizes and aspect 1 stand
// until TakeDeviceLimits reads a device.
std::string D3DInterface::errorText;
int D3DInterface::minTextureWidth = 64;
int D3DInterface::minTextureHeight = 64;
int D3DInterface::maxTextureWidth = 64;
int D3DInterface::maxTextureHeight = 64;
int D3DInterface::maxTextureAspect = 1;
// A bit set of the TEXFMT codes the device lists, filled by InitDevice.
int D3DInterface::textureFormats = 0;
// The filter last put on stage 0, so that SetTextureFilter can skip repeated calls. BeginScene and
// TakeDeviceLimits set it back to false, which is point filtering.
bool D3DInterface::linearFilterSet = false;
// Set when BeginScene cannot make the draw surface the render target, and cleared when it can.
bool D3DInterface::renderTargetLost = false;

namespace {

// The image's texture record, or null until CreateImageTexture has made one.
TextureData* RecordOf(MemoryImage* image) { return static_cast<TextureData*>(image->d3dData); }

// A vertex in screen coordinates (rhw 1) with one colour, for the untextured draws, which unbind
// the texture first.
TLVertex Plain(float x, float y, std::uint32_t color)
{
    TLVertex v;
    v.x = x;
    v.y = y;
    v.rhw = 1;
    v.color = color;
    return v;
}

}  // namespace

// Resets the shared limits, so a new interface starts from the 64-pixel defaults and not from the
// last device's values.
D3DInterface::D3DInterface()
{
    minTextureWidth = 64;
    minTextureHeight = 64;
    maxTextureWidth = 64;
    maxTextureHeight = 64;
    maxTextureAspect = 1;
}

// Clears the texture reader, whose lambda captures this, so the image set keeps no callback into a
// destroyed interface.
D3DInterface::~D3DInterface()
{
    Cleanup();
    if (connectedSet != nullptr)
        connectedSet->SetTextureReader(nullptr);
}

// The reader lets the image set take pixels back from the textures through RecoverBits.
void D3DInterface::ConnectImageSet(ImageSet& set)
{
    connectedSet = &set;
    set.SetTextureReader([this](MemoryImage* image, std::uint32_t* bits) { return RecoverBits(image, bits); });
}

// Fills the layout of one of the four TEXFMT codes: flags, bits per pixel, then the masks with
// alpha first (0xFF000000 for A8R8G8B8). An unknown code leaves the zeroed format.
void D3DInterface::MakeTextureFormat(TexturePixelFormat* out, int code)
{
    *out = TexturePixelFormat{};
    switch (code) {
    case TEXFMT_A8R8G8B8:
        *out = {kPixelFormatRgb | kPixelFormatAlphaPixels, 32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF};
        break;
    case TEXFMT_A4R4G4B4:
        *out = {kPixelFormatRgb | kPixelFormatAlphaPixels, 16, 0xF000, 0x0F00, 0x00F0, 0x000F};
        break;
    case TEXFMT_R5G6B5:
        *out = {kPixelFormatRgb, 16, 0, 0xF800, 0x07E0, 0x001F};
        break;
    case TEXFMT_PALETTE8:
        *out = {kPixelFormatRgb | kPixelFormatPaletteIndexed8, 8, 0, 0, 0, 0};
        break;
    default:
        break;
    }
}

// Works as the inverse of MakeTextureFormat by building each known layout and comparing it. It
// returns 0 for a layout none of them produces, such as a 5-5-5 surface.
int D3DInterface::GetTextureFormatCode(const TexturePixelFormat& format)
{
    for (const int code : {TEXFMT_A8R8G8B8, TEXFMT_A4R4G4B4, TEXFMT_R5G6B5, TEXFMT_PALETTE8}) {
        TexturePixelFormat known;
        MakeTextureFormat(&known, code);
        if (known == format)
            return code;
    }
    return 0;
}

// Maxima are first capped at 2^20 so that the int cast cannot overflow, then at 1024. A reported
// maximum width of 0 falls back to the 64 x 64 defaults, minima are raised to at least 1, and an
// aspect of 0 becomes 65536. Example: a device reporting 4096 x 2048 with aspect 0 ends at 1024 x
// 1024 with aspect 65536.
void D3DInterface::TakeDeviceLimits(const DeviceCaps& caps)
{
    minTextureWidth = static_cast<int>(caps.minTextureWidth);
    minTextureHeight = static_cast<int>(caps.minTextureHeight);
    maxTextureWidth = static_cast<int>(std::min<std::uint32_t>(caps.maxTextureWidth, 1 << 20));
    maxTextureHeight = static_cast<int>(std::min<std::uint32_t>(caps.maxTextureHeight, 1 << 20));
    maxTextureAspect = static_cast<int>(std::min<std::uint32_t>(caps.maxTextureAspectRatio, 1 << 20));
    linearFilterSet = false;
    if (maxTextureWidth == 0) {
        minTextureWidth = minTextureHeight = maxTextureWidth = maxTextureHeight = 64;
        maxTextureAspect = 1;
    }
    maxTextureWidth = std::min(maxTextureWidth, 1024);
    maxTextureHeight = std::min(maxTextureHeight, 1024);
    minTextureWidth = std::max(minTextureWidth, 1);
    minTextureHeight = std::max(minTextureHeight, 1);
    if (maxTextureAspect == 0)
        maxTextureAspect = 65536;
}

// Returns true on failure, so callers write "if (CheckResult(...)) return". The failure text stays
// in errorText and, when a writer is installed, is also written under Test3D\RuntimeError.
bool D3DInterface::CheckResult(std::int32_t hr, const char* what)
{
    if (Succeeded(hr))
        return false;
    errorText = std::string(what) + ": " + GetDirectXErrorString(hr);
    if (writeRegistryString)
        writeRegistryString("Test3D\\RuntimeError", errorText);
    return true;
}

// A display without a DirectDraw object fails with no error text, while a missing draw surface
// records one. The AddRef on the surface is balanced by the Release in Cleanup.
bool D3DInterface::InitFromDisplay(DDInterface* owner)
{
    errorText.clear();
    display = owner;
    if (display == nullptr || display->directDraw == nullptr)
        return false;
    hwnd = display->hwnd;
    if (display->drawSurface == nullptr) {
        CheckResult(DDERR_INVALIDOBJECT, "Query DrawSurface");
        return false;
    }
    renderSurface = display->drawSurface;
    renderSurface->AddRef();
    if (display->imageSet != nullptr)
        ConnectImageSet(*display->imageSet);
    return InitDevice();
}

// Creates the device on the draw surface, takes its limits, collects the texture formats it lists,
// then sets the viewport and clears the target to opaque black. If device creation reports a
// reason, it is appended to errorText.
bool D3DInterface::InitDevice()
{
    std::string reason;
    if (CheckResult(Device3D::Create(renderSurface, &device, &reason), "CreateDevice IID_IDirect3DHALDevice")) {
        if (!reason.empty())
            errorText += " (" + reason + ")";
        return false;
    }
    DeviceCaps caps;
    if (CheckResult(device->GetCaps(&caps), ""))
        return false;
    TakeDeviceLimits(caps);
    textureFormats = 0;
    // The callback ORs each listed format into the bit set and returns true to go on to the next
    // one.
    device->EnumTextureFormats([](TexelFormat format) {
        textureFormats |= static_cast<int>(format);
        return true;
    });
    // Palettized textures are dropped unless the device supports alpha in palettes.
    if ((caps.textureCaps & kTextureCapsAlphaPalette) == 0)
        textureFormats &= ~TEXFMT_PALETTE8;
    SetupViewport();
    device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
    return true;
}

void D3DInterface::SetupViewport()
{
    // The draw surface is the size of the window's client area it is shown in.
    viewport = Viewport3D{0, 0, static_cast<std::uint32_t>(renderSurface->Width()),
                          static_cast<std::uint32_t>(renderSurface->Height()), 0.0f, 1.0f};
    device->SetViewport(viewport);
}

// Returns at once when a scene is already open, so every draw can call it. It fails without a
// device, while the window is minimised, or when the render target cannot be set, which flags
// renderTargetLost. The states it sets are what the draws assume: source-alpha blending, point
// filtering without mipmaps, modulated alpha, clamped addressing, and no lighting, dither,
// specular, depth or culling.
bool D3DInterface::BeginScene()
{
    if (device == nullptr || (isMinimised && isMinimised()))
        return false;
    if (sceneBegun)
        return true;
    if (Failed(device->SetRenderTarget(renderSurface))) {
        renderTargetLost = true;
        return false;
    }
    renderTargetLost = false;
    device->BeginScene();
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetTextureStageState(0, StageState::MinFilter, kFilterPoint);
    device->SetTextureStageState(0, StageState::MagFilter, kFilterPoint);
    device->SetTextureStageState(0, StageState::MipFilter, kMipNone);
    device->SetTextureStageState(0, StageState::AlphaOp, kTextureOpModulate);
    device->SetTextureStageState(0, StageState::AddressU, kAddressClamp);
    device->SetTextureStageState(0, StageState::AddressV, kAddressClamp);
    device->SetRenderState(RenderState::DitherEnable, 0);
    device->SetRenderState(RenderState::SpecularEnable, 0);
    device->SetRenderState(RenderState::ZWriteEnable, 0);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::CullMode, kCullNone);
    sceneBegun = true;
    // Matches the point filters set above, so that the next SetTextureFilter call compares against
    // the device's real state.
    linearFilterSet = false;
    return true;
}

// Ends the open scene so that the next draw opens a new one, and clears errorText.
void D3DInterface::Flush()
{
    if (!sceneBegun)
        return;
    device->EndScene();
    sceneBegun = false;
    errorText.clear();
}

bool D3DInterface::PresentToWindow(Platform::Window* window, bool waitForRefresh)
{
    return device != nullptr && Platform::Succeeded(device->PresentToWindow(window, waitForRefresh));
}

// Normal mode blends source times alpha with destination times (1 - alpha). Any other mode adds
// source times alpha to the destination.
void D3DInterface::SetDrawMode(int drawMode)
{
    device->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, drawMode == DRAWMODE_NORMAL ? kBlendInvSrcAlpha : kBlendOne);
}

// The three state calls are skipped when the wanted filter already matches linearFilterSet, which
// all interfaces share.
void D3DInterface::SetTextureFilter(Device* target, bool linear)
{
    if (linear == linearFilterSet)
        return;
    const char* what = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    const std::uint32_t value = linear ? 2 : 1;
    CheckResult(target->SetTextureStageState(0, StageState::MinFilter, value), what);
    CheckResult(target->SetTextureStageState(0, StageState::MagFilter, value), what);
    CheckResult(target->SetTextureStageState(0, StageState::MipFilter, value), what);
    linearFilterSet = linear;
}

// Unbinds stage 0 before creating the texture. It returns null without a device, or when the
// unbind or the creation fails.
Texture3D* D3DInterface::CreateTextureSurface(Device* target, int width, int height, int formatCode)
{
    if (target == nullptr || Failed(target->SetTexture(0, nullptr)))
        return nullptr;
    Texture3D* texture = nullptr;
    if (Failed(target->CreateTexture(width, height, static_cast<TexelFormat>(formatCode), &texture)))
        return nullptr;
    return texture;
}

// Makes the record on first use and lists the image under the display's lock, then lets
// CheckTextures build or refresh the textures. It returns true when the record ends with a texture
// format.
bool D3DInterface::CreateImageTexture(MemoryImage* image)
{
    if (image == nullptr || device == nullptr)
        return false;
    TextureData* record = RecordOf(image);
    const bool created = record == nullptr;
    if (created) {
        record = new TextureData;
        image->d3dData = record;
        ScopedCriticalSection lock(display->critSect);
        images.insert(image);
    }
    // Only on the first pass are the image's own bits purged, and only after CheckTextures has
    // filled the textures from them.
    const bool purge = created && image->purgeBits;
    record->CheckTextures(image, device, *this);
    if (purge)
        image->PurgeBits();
    return record->formatCode != 0;
}

// Rebuilds the image's 32-bit pixels into bits, one row width apart, from its texture tiles. It
// fails when there is no record or no format, or when the image's bits changed after the textures
// were made. Edge tiles are cut to the image: for a 100-wide image with 64-wide tiles, the second
// column copies 36 pixels per row.
bool D3DInterface::RecoverBits(MemoryImage* image, std::uint32_t* bits)
{
    TextureData* record = image != nullptr ? RecordOf(image) : nullptr;
    if (record == nullptr || record->formatCode == 0 || record->bitsChangedCount != image->bitsChangedCount)
        return false;
    // Filled only when the texture has a palette; otherwise it stays all zeros.
    std::uint32_t palette[256] = {};
    if (record->palette != nullptr)
        record->palette->GetEntries(palette);
    for (int row = 0; row < record->rows; ++row) {
        for (int column = 0; column < record->columns; ++column) {
            const TexturePiece& piece = record->pieces[static_cast<std::size_t>(row * record->columns + column)];
            SurfaceDesc locked;
            if (CheckResult(piece.surface->Lock(&locked, DDLOCK_WAIT | DDLOCK_READONLY), "Lock Texture"))
                return false;
            const int x = column * record->tileWidth;
            const int y = row * record->tileHeight;
            const int w = std::min(piece.width, image->width - x);
            const int h = std::min(piece.height, image->height - y);
            CopyTexturePieceBack(locked, bits, image->width, x, y, w, h, record->formatCode, palette);
            CheckResult(piece.surface->Unlock(), "Texture Unlock");
        }
    }
    return true;
}

// Frees the record and drops the image from the images set. The display's lock is taken only when
// there is a display.
void D3DInterface::RemoveImage(MemoryImage* image)
{
    TextureData* record = image != nullptr ? RecordOf(image) : nullptr;
    if (record == nullptr)
        return;
    delete record;
    image->d3dData = nullptr;
    if (display != nullptr) {
        ScopedCriticalSection lock(display->critSect);
        images.erase(image);
    } else {
        images.erase(image);
    }
}

// Ends any open scene, returns each listed image to plain memory, and then releases the device and
// the surface reference taken in InitFromDisplay.
void D3DInterface::Cleanup()
{
    if (device != nullptr)
        Flush();
    for (MemoryImage* image : images) {
        // An image that gave its pixels up to its textures takes them back before the textures go, or a
        // switch to the software display would leave it blank.
        if (image->colorIndices == nullptr)
            image->GetBits();
        delete RecordOf(image);
        image->d3dData = nullptr;
    }
    images.clear();
    if (device != nullptr)
        device->Release();
    device = nullptr;
    if (renderSurface != nullptr)
        renderSurface->Release();
    renderSurface = nullptr;
}

// Reports device lost when there is no device. The vertices are handed over as the device's
// layout, which the static_asserts above make identical.
std::int32_t D3DInterface::DrawPrimitive(int primitiveType, std::uint32_t vertexFormat, const TLVertex* vertices,
                                         int count, std::uint32_t flags)
{
    if (device == nullptr)
        return D3DERR_DEVICELOST;
    return device->DrawPrimitive(static_cast<PrimitiveType>(primitiveType), vertexFormat,
                                 reinterpret_cast<const DeviceVertex*>(vertices), count, flags);
}

// ---- textured entries ----------------------------------------------------------------------------------

TextureData* D3DInterface::TexturedEntry(Image* image, int drawMode, bool linearFilter)
{
    // This is the shared start of every textured draw: open the scene, make sure the image has
    // textures, then set blending and filtering. Null means nothing is drawn, which is also the
    // case for an image that is not a MemoryImage.
    if (!BeginScene())
        return nullptr;
    auto* memoryImage = dynamic_cast<MemoryImage*>(image);
    if (memoryImage == nullptr || !CreateImageTexture(memoryImage))
        return nullptr;
    SetDrawMode(drawMode);
    SetTextureFilter(device, linearFilter);
    return RecordOf(memoryImage);
}

void D3DInterface::Blt(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                       bool linearFilter)
{
    // With a transform in place, the draw goes through the matrix path with no clip and always
    // with linear filtering.
    if (!transformStack.empty()) {
        BltClipF(image, x, y, src, Rect(), color, drawMode);
        return;
    }
    if (TextureData* record = TexturedEntry(image, drawMode, linearFilter))
        record->Blt(device, *this, x, y, src, color);
}

// Flips within the source width: x becomes width - x, and then the result is moved to (x, y).
// Example: with width 32, source column 0 lands at x + 32 and column 32 at x.
void D3DInterface::BltMirror(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                             bool linearFilter)
{
    Matrix3 matrix;
    matrix.Translate(-static_cast<float>(src.width), 0);
    matrix.Scale(-1, 1);
    matrix.Translate(x, y);
    BltTransformed(image, nullptr, color, drawMode, src, matrix, linearFilter, 0, 0, false);
}

// A clip with no positive width and height means no clip. Filtering is always linear here.
void D3DInterface::BltClipF(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                            int drawMode)
{
    Matrix3 matrix;
    matrix.Translate(x, y);
    const bool clipped = clip.width > 0 && clip.height > 0;
    BltTransformed(image, clipped ? &clip : nullptr, color, drawMode, src, matrix, true, 0, 0, false);
}

// The scale is dest over src, so 32 source pixels drawn to 64 gives 2. A zero source size returns
// before the division. fastStretch chooses point filtering, and mirror flips within the source
// width before scaling.
void D3DInterface::StretchBlt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color,
                              int drawMode, bool fastStretch, bool mirror)
{
    if (src.width == 0 || src.height == 0)
        return;
    const float sx = static_cast<float>(dest.width) / static_cast<float>(src.width);
    const float sy = static_cast<float>(dest.height) / static_cast<float>(src.height);
    Matrix3 matrix;
    if (mirror) {
        matrix.Translate(-static_cast<float>(src.width), 0);
        matrix.Scale(-sx, sy);
    } else {
        matrix.Scale(sx, sy);
    }
    matrix.Translate(static_cast<float>(dest.x), static_cast<float>(dest.y));
    BltTransformed(image, clip, color, drawMode, src, matrix, !fastStretch, 0, 0, false);
}

// Rotates about (centerX, centerY) in the image, then moves it so that this point lands at (x +
// centerX, y + centerY).
void D3DInterface::BltRotated(Image* image, float x, float y, const Rect* clip, const Color& color, int drawMode,
                              double angle, float centerX, float centerY, const Rect& src)
{
    Matrix3 matrix;
    matrix.Translate(-centerX, -centerY);
    matrix.Rotate(static_cast<float>(angle));
    matrix.Translate(centerX + x, centerY + y);
    BltTransformed(image, clip, color, drawMode, src, matrix, true, 0, 0, false);
}

void D3DInterface::BltTransformed(Image* image, const Rect* clip, const Color& color, int drawMode, const Rect& src,
                                  const Matrix3& matrix, bool linearFilter, float x, float y, bool center)
{
    // Any transform on the stack forces linear filtering and is multiplied with the draw's own
    // matrix.
    const bool transformed = !transformStack.empty();
    TextureData* record = TexturedEntry(image, drawMode, linearFilter || transformed);
    if (record == nullptr)
        return;
    const Matrix3 full = transformed ? transformStack.top().Multiply(matrix) : matrix;
    record->BltTransformed(device, *this, full, src, color, clip, x, y, center);
}

void D3DInterface::DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                                    Image* texture, float tx, float ty, bool linearFilter)
{
    if (TextureData* record = TexturedEntry(texture, drawMode, linearFilter))
        record->BltTriangles(device, *this, triangles, count, PackedColor(color), tx, ty);
}

// ---- untextured entries --------------------------------------------------------------------------------

bool D3DInterface::BeginUntextured(int drawMode)
{
    // Unbinds the texture so that primitives take only their vertex colour. It returns false when
    // the scene cannot open or the unbind fails.
    if (!BeginScene())
        return false;
    SetDrawMode(drawMode);
    return !CheckResult(device->SetTexture(0, nullptr), "SetTexture NULL");
}

void D3DInterface::DrawUntextured(PrimitiveType type, TLVertex* vertices, int count, const char* what)
{
    // Untextured draws have no matrix path, so the top transform is applied to the vertices in
    // place.
    if (!transformStack.empty()) {
        const Matrix3& top = transformStack.top();
        for (int i = 0; i < count; ++i) {
            const Vector2 p = top.TransformPoint(Vector2{vertices[i].x, vertices[i].y});
            vertices[i].x = p.x;
            vertices[i].y = p.y;
        }
    }
    CheckResult(DrawPrimitive(static_cast<int>(type), FVF_TLVERTEX, vertices, count, 0), what);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!BeginUntextured(drawMode))
        return;
    const std::uint32_t c = PackedColor(color);
    const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    const auto fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
    // The third vertex covers the last pixel, which a line strip leaves out.
    TLVertex strip[3] = {Plain(fx1, fy1, c), Plain(fx2, fy2, c), Plain(fx2 + 0.5f, fy2 + 0.5f, c)};
    DrawUntextured(PrimitiveType::LineStrip, strip, 3, "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    // The strip order, top-left, bottom-left, top-right, bottom-right, forms the two triangles of
    // the rect. Example: a rect at (10, 20) with size 5 x 3 spans x 9.5 to 14.5 and y 19.5 to
    // 22.5.
    if (!BeginUntextured(drawMode))
        return;
    const std::uint32_t c = PackedColor(color);
    const float left = static_cast<float>(rect.x) - 0.5f;
    const float top = static_cast<float>(rect.y) - 0.5f;
    const auto w = static_cast<float>(rect.width);
    const auto h = static_cast<float>(rect.height);
    TLVertex strip[4] = {Plain(left, top, c), Plain(left, top + h, c), Plain(left + w, top, c),
                         Plain(left + w, top + h, c)};
    DrawUntextured(PrimitiveType::TriangleStrip, strip, 4, "DrawPrimitive (Rect)");
}

bool D3DInterface::FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                            int ty)
{
    // Fewer than three points return false. Each point is offset by (tx, ty). With a clip, the
    // polygon goes to DrawClippedPolygon; without one, it is drawn as a single fan from its first
    // point.
    if (count < 3)
        return false;
    if (!BeginUntextured(drawMode))
        return false;
    const std::uint32_t c = PackedColor(color);
    VertexList polygon;
    polygon.Reserve(count);
    for (int i = 0; i < count; ++i)
        polygon.Add(Plain(static_cast<float>(tx + points[i].x), static_cast<float>(ty + points[i].y), c));
    if (clip != nullptr) {
        DrawClippedPolygon(*this, *clip, polygon);
        return true;
    }
    // A copy is made, because DrawUntextured may transform the vertices in place.
    std::vector<TLVertex> fan(polygon.Data(), polygon.Data() + polygon.Count());
    DrawUntextured(PrimitiveType::TriangleFan, fan.data(), count, "DrawPrimitive (FillPoly)");
    return true;
}

}  // namespace Vorn
