// The 3D device on GL under a private Xvfb: texture formats in and out, draws read back through the
// render target's own lock, failed texture locks, and the headless backend's refusal.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/DDInterface.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"
#include "platform/gl/Device3D.h"
#include "XvfbGl.h"

namespace Vorn {
namespace {

using namespace Platform;

// A system-memory 3D target of the given size at 32 bits, with its device.
class DeviceFixture : public ::testing::Test {
protected:
    // Each test gets a fresh 8 x 8 target that is both an offscreen plain surface and a 3D device
    // target, with a device bound to it. The display environment is reset before DirectDraw is
    // created, so state left by an earlier test does not carry over.
    void SetUp() override
    {
        VORN_REQUIRE_GL();
        DisplayEnvironment::Reset();
        ASSERT_EQ(DirectDraw::Create(&directDraw), DD_OK);
        SurfaceDesc desc;
        desc.size = kSurfaceDescSize;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = 8;
        desc.height = 8;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        ASSERT_EQ(directDraw->CreateSurface(&desc, &target), DD_OK);
        std::string reason;
        // On failure Create fills `reason`, which is printed with the failed assertion.
        ASSERT_EQ(Device3D::Create(target, &device, &reason), DD_OK) << reason;
        GlTest::KeepGlDriversLoaded();
    }

    void TearDown() override
    {
        // Clears any pending forced lock failures, so a test that armed them and stopped early
        // cannot make the next test's locks fail.
        FailNextTextureLocks(0);
        // Releases run in the reverse order of creation: device, then target, then DirectDraw.
        // Each is checked for null because a failed SetUp assertion can leave later members unset.
        if (device != nullptr)
            device->Release();
        if (target != nullptr)
            target->Release();
        if (directDraw != nullptr)
            directDraw->Release();
    }

    // The target's pixel as 0xRRGGBB.
    std::uint32_t Pixel(int x, int y)
    {
        SurfaceDesc d;
        // Every read locks the whole target read-only, so the pixel comes through the target's own
        // lock after any pending draws. On a little-endian machine the four bytes B, G, R, A load
        // as 0xAARRGGBB.
        EXPECT_EQ(target->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<std::uint8_t*>(d.surface) + y * d.pitch + 4 * x, 4);
        target->Unlock(nullptr);
        // The alpha byte is dropped, so expectations compare colour only.
        return value & 0xFFFFFF;
    }

    // A quad over pixels [x, x + w) x [y, y + h) with texture coordinates 0..1.
    void DrawQuad(float x, float y, float w, float h, std::uint32_t color)
    {
        // Edges are moved back half a pixel so the quad's edges fall between pixel centres and it
        // covers exactly w x h pixels. For example, DrawQuad(2, 2, 2, 2) fills pixels 2 and 3 on
        // each axis.
        const float l = x - 0.5f, t = y - 0.5f;
        DeviceVertex v[4];
        v[0] = {l, t, 0, 1, color, 0, 0, 0};
        v[1] = {l, t + h, 0, 1, color, 0, 0, 1};
        v[2] = {l + w, t, 0, 1, color, 0, 1, 0};
        v[3] = {l + w, t + h, 0, 1, color, 0, 1, 1};
        // The strip order (top-left, bottom-left, top-right, bottom-right) gives two triangles
        // that share the diagonal.
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, kFvfTLVertex, v, 4, 0), DD_OK);
    }

    DirectDraw* directDraw = nullptr;
    DrawSurface* target = nullptr;
    Device3D* device = nullptr;
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Only the three low bytes are compared, one channel at a time, so alpha never affects the
    // result.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

TEST_F(DeviceFixture, TextureFormatsKeepTheirTexelsAndDrawTheirColours)
{
    struct Case {
        TexelFormat format;
        std::uint32_t texel;  // as stored: 32, 16 or 8 bits
        std::uint32_t shown;  // 0xRRGGBB on the target, drawn opaque with blending off
    };
    // The 16-bit rows widen each field to 8 bits by repeating its top bits. In R5G6B5, green 0x20
    // of 6 bits becomes 0x80 | 0x02 = 0x82, and the full 5-bit fields become 0xFF.
    const Case cases[] = {
        {TexelFormat::A8R8G8B8, 0xFF123456u, 0x123456},
        {TexelFormat::A4R4G4B4, 0xF4C8u, 0x44CC88},  // each field widened to 8 bits, 4 -> 0x44
        {TexelFormat::R5G6B5, 0xF800u | (0x20u << 5) | 0x1Fu, 0xFF82FF},
        {TexelFormat::P8, 7, 0x00FF40},  // palette entry 7
    };
    // Only entry 7 is set. Its alpha is 0xFF, so the paletted texel draws opaque.
    std::uint32_t palette[256] = {};
    palette[7] = 0xFF00FF40u;
    Palette3D* pal = nullptr;
    ASSERT_EQ(device->CreatePalette(palette, &pal), DD_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        Texture3D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(2, 2, c.format, &texture), DD_OK);
        if (c.format == TexelFormat::P8) {
            ASSERT_EQ(texture->SetPalette(pal), DD_OK);
        }
        SurfaceDesc d;
        ASSERT_EQ(texture->Lock(&d, DDLOCK_WAIT | DDLOCK_WRITEONLY), DD_OK);
        // The memcpy below copies the low `bytes` bytes of `texel`. On a little-endian host these
        // are the bytes of the stored value.
        const int bytes = BytesPerTexel(c.format);
        EXPECT_EQ(d.pixelFormat, PixelFormatOf(c.format));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                std::memcpy(static_cast<std::uint8_t*>(d.surface) + y * d.pitch + x * bytes, &c.texel,
                            static_cast<std::size_t>(bytes));
        ASSERT_EQ(texture->Unlock(), DD_OK);

        ASSERT_EQ(texture->Lock(&d, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
        std::uint32_t back = 0;
        // Reads the texel at (1, 1): one pitch down and one texel across. This checks that writing
        // and reading back keep the stored bits unchanged.
        std::memcpy(&back, static_cast<std::uint8_t*>(d.surface) + d.pitch + bytes, static_cast<std::size_t>(bytes));
        EXPECT_EQ(back, c.texel);
        ASSERT_EQ(texture->Unlock(), DD_OK);

        device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        device->SetTexture(0, texture);
        // The target is cleared to black before each format, so any pixel the quad misses reads 0.
        ASSERT_EQ(device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1, 0), DD_OK);
        DrawQuad(2, 2, 2, 2, 0xFFFFFFFFu);
        // A tolerance of 1 allows for rounding when the texel is widened to 8 bits per channel.
        EXPECT_TRUE(Near(Pixel(3, 3), c.shown, 1)) << std::hex << Pixel(3, 3);
        EXPECT_EQ(Pixel(1, 1), 0u);
        device->SetTexture(0, nullptr);
        texture->Release();
    }
    pal->Release();
}

TEST_F(DeviceFixture, BlendPairsModulationAndCpuWritesMeetOnTheTarget)
{
    Texture3D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, TexelFormat::A8R8G8B8, &texture), DD_OK);
    SurfaceDesc d;
    ASSERT_EQ(texture->Lock(&d, DDLOCK_WAIT), DD_OK);
    *static_cast<std::uint32_t*>(d.surface) = 0x80FF0000u;  // half-transparent red
    texture->Unlock();

    // The CPU paints the target blue; the device blends on top of what the CPU wrote.
    SurfaceDesc t;
    ASSERT_EQ(target->Lock(nullptr, &t, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            std::memcpy(static_cast<std::uint8_t*>(t.surface) + y * t.pitch + 4 * x, "\xFF\x00\x00\xFF", 4);
    target->Unlock(nullptr);

    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetTexture(0, texture);
    // Modulate multiplies vertex alpha by texture alpha. This is why the third quad blends at
    // about 0.25.
    device->SetTextureStageState(0, StageState::AlphaOp, kTextureOpModulate);
    device->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    DrawQuad(0, 0, 2, 2, 0xFFFFFFFFu);
    // With the destination factor One, the target's blue is kept in full and red is added:
    // 0x8000FF.
    device->SetRenderState(RenderState::DestBlend, kBlendOne);
    DrawQuad(2, 0, 2, 2, 0xFFFFFFFFu);
    device->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    DrawQuad(4, 0, 2, 2, 0x80FFFFFFu);  // vertex alpha halves the texture's
    device->SetTexture(0, nullptr);
    DrawQuad(6, 0, 2, 2, 0xFF00FF00u);  // untextured: the vertex colour alone

    // Worked values. Quad one gives 0xFF * 0.502 = 0x80 red and 0xFF * 0.498 = 0x7F blue. Quad
    // three gives alpha 0.502 * 0.502 of about 0.25, so red 0x40 and blue 0xBF.
    EXPECT_TRUE(Near(Pixel(1, 1), 0x80007F, 1)) << std::hex << Pixel(1, 1);
    EXPECT_TRUE(Near(Pixel(3, 1), 0x8000FF, 1)) << std::hex << Pixel(3, 1);
    EXPECT_TRUE(Near(Pixel(5, 1), 0x4000BF, 1)) << std::hex << Pixel(5, 1);
    EXPECT_EQ(Pixel(7, 1), 0x00FF00u);
    // The quads cover only rows 0 and 1, so row 5 still shows the blue the CPU wrote.
    EXPECT_EQ(Pixel(7, 5), 0x0000FFu);
    texture->Release();
}

TEST_F(DeviceFixture, FilteringClampingAndViewportClipping)
{
    Texture3D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, TexelFormat::A8R8G8B8, &texture), DD_OK);
    SurfaceDesc d;
    ASSERT_EQ(texture->Lock(&d, DDLOCK_WAIT), DD_OK);
    static_cast<std::uint32_t*>(d.surface)[0] = 0xFF000000u;
    static_cast<std::uint32_t*>(d.surface)[1] = 0xFFFFFFFFu;
    texture->Unlock();
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetTexture(0, texture);
    // Clamping keeps linear filtering at the edges from blending in texels from the opposite side.
    device->SetTextureStageState(0, StageState::AddressU, kAddressClamp);
    device->SetTextureStageState(0, StageState::AddressV, kAddressClamp);

    // Four pixels across two texels: point sampling gives two hard halves, linear a ramp between them
    // whose ends stay at the texels' own values because the edges clamp.
    device->SetTextureStageState(0, StageState::MinFilter, kFilterPoint);
    device->SetTextureStageState(0, StageState::MagFilter, kFilterPoint);
    DrawQuad(0, 0, 4, 1, 0xFFFFFFFFu);
    device->SetTextureStageState(0, StageState::MinFilter, kFilterLinear);
    device->SetTextureStageState(0, StageState::MagFilter, kFilterLinear);
    DrawQuad(0, 1, 4, 1, 0xFFFFFFFFu);
    // Across four pixels, u at the pixel centres is 0.125, 0.375, 0.625 and 0.875. Point sampling
    // maps these to texels 0, 0, 1, 1.
    EXPECT_EQ(Pixel(1, 0), 0u);
    EXPECT_EQ(Pixel(2, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(0, 1), 0u);
    // Texel centres lie at u 0.25 and 0.75. At u 0.375 the blend is a quarter of the way to white,
    // about 0x3F; at 0.625 it is three quarters, 0xBF. The two outer pixels clamp to the texels'
    // own values.
    EXPECT_TRUE(Near(Pixel(1, 1), 0x3F3F3F, 1)) << std::hex << Pixel(1, 1);
    EXPECT_TRUE(Near(Pixel(2, 1), 0xBFBFBF, 1)) << std::hex << Pixel(2, 1);
    EXPECT_EQ(Pixel(3, 1), 0xFFFFFFu);

    // Drawing outside the viewport leaves the pixels alone; Clear keeps to the viewport as well.
    device->SetTexture(0, nullptr);
    // The viewport covers pixels 4 to 7 on both axes, its lower corner of the 8 x 8 target.
    ASSERT_EQ(device->SetViewport(Viewport3D{4, 4, 4, 4, 0, 1}), DD_OK);
    ASSERT_EQ(device->Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1, 0), DD_OK);
    DrawQuad(2, 2, 4, 4, 0xFFFF0000u);
    // (3, 3) lies inside the red quad but outside the viewport, and nothing has drawn there, so it
    // stays 0.
    EXPECT_EQ(Pixel(3, 3), 0u);
    // The red quad spans 2 to 5 and is clipped to 4 and 5. (7, 7) lies outside the quad but inside
    // the viewport, so it shows the blue clear.
    EXPECT_EQ(Pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(Pixel(7, 7), 0x0000FFu);
    // A viewport reaching past the 8 x 8 target is refused.
    EXPECT_NE(device->SetViewport(Viewport3D{4, 4, 8, 8, 0, 1}), DD_OK);
    texture->Release();
}

TEST_F(DeviceFixture, LinesFansListsAndRefusedPrimitives)
{
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    const std::uint32_t white = 0xFFFFFFFFu;
    // A horizontal line with the covering third vertex reaches its last pixel.
    const DeviceVertex line[3] = {{1, 1, 0, 1, white, 0, 0, 0}, {5, 1, 0, 1, white, 0, 0, 0}, {5.5f, 1.5f, 0, 1, white, 0, 0, 0}};
    // The first segment alone would stop short of its end pixel (5, 1). The second, short segment
    // covers that pixel, so pixels 1 to 5 are lit and 0 and 6 are not.
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::LineStrip, kFvfTLVertex, line, 3, 0), DD_OK);
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(Pixel(x, 1), 0xFFFFFFu) << x;
    EXPECT_EQ(Pixel(0, 1), 0u);
    EXPECT_EQ(Pixel(6, 1), 0u);

    const std::uint32_t red = 0xFFFF0000u;
    const DeviceVertex list[3] = {
        {-0.5f, 2.5f, 0, 1, red, 0, 0, 0}, {3.5f, 2.5f, 0, 1, red, 0, 0, 0}, {-0.5f, 6.5f, 0, 1, red, 0, 0, 0}};
    // The right triangle's edges lie on half-pixel lines. (0, 3) lies inside it, while (3, 6) lies
    // past the hypotenuse: offsets 3.5 + 3.5 exceed its legs of 4.
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, kFvfTLVertex, list, 3, 0), DD_OK);
    EXPECT_EQ(Pixel(0, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(3, 6), 0u);
    const DeviceVertex fan[4] = {{4.5f, 4.5f, 0, 1, red, 0, 0, 0}, {7.5f, 4.5f, 0, 1, red, 0, 0, 0},
                                 {7.5f, 7.5f, 0, 1, red, 0, 0, 0}, {4.5f, 7.5f, 0, 1, red, 0, 0, 0}};
    // The fan's square, from 4.5 to 7.5, covers pixels 5 to 7 on each axis, including the target's
    // last pixel.
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, kFvfTLVertex, fan, 4, 0), DD_OK);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(7, 7), 0xFF0000u);

    // An unsupported primitive type and an unsupported vertex format return different errors.
    EXPECT_EQ(device->DrawPrimitive(static_cast<PrimitiveType>(1), kFvfTLVertex, fan, 4, 0), D3DERR_INVALIDPRIMITIVETYPE);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 0x142, fan, 4, 0), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceFixture, FailedTextureLockLeavesNoLockAndNoPointer)
{
    Texture3D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, TexelFormat::A8R8G8B8, &texture), DD_OK);
    // Only the next one lock is made to fail. The second Lock below must succeed.
    FailNextTextureLocks(1);
    SurfaceDesc d;
    // A non-null marker in `surface` shows whether the failed lock wrote a pointer.
    d.surface = reinterpret_cast<void*>(0x1);
    EXPECT_TRUE(Failed(texture->Lock(&d, DDLOCK_WAIT)));
    EXPECT_EQ(d.surface, reinterpret_cast<void*>(0x1)) << "a failed lock hands out nothing";
    EXPECT_EQ(texture->Unlock(), D3DERR_TEXTURE_NOT_LOCKED);
    ASSERT_EQ(texture->Lock(&d, DDLOCK_WAIT), DD_OK);
    EXPECT_NE(d.surface, nullptr);
    // Locking an already locked texture is refused. The texture stays locked until the Unlock that
    // follows.
    EXPECT_EQ(texture->Lock(&d, DDLOCK_WAIT), D3DERR_TEXTURE_LOCKED);
    EXPECT_EQ(texture->Unlock(), DD_OK);
    texture->Release();
}

TEST_F(DeviceFixture, TextureReleasedOnAnotherThreadLeavesTheDeviceDrawing)
{
    // The loading thread deletes images, and with them their textures; the context stays with the
    // device's thread.
    Texture3D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, TexelFormat::A8R8G8B8, &texture), DD_OK);
    device->SetTexture(0, texture);
    // The variable starts out pointing at itself, a non-null marker. If the thread never stored a
    // value, the check below would fail.
    void* contextOnThatThread = &contextOnThatThread;
    std::thread([texture, &contextOnThatThread] {
        texture->Release();
        // After the release, the releasing thread must have no current GL context. A non-null
        // value would mean the device's context had moved there.
        contextOnThatThread = SDL_GL_GetCurrentContext();
    }).join();
    EXPECT_EQ(contextOnThatThread, nullptr) << "the context was taken to the releasing thread";
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    DrawQuad(0, 0, 2, 2, 0xFF00FF00u);  // untextured now: the released texture is no longer set
    EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
}

TEST_F(DeviceFixture, CapabilitiesFormatsAndAdapter)
{
    DeviceCaps caps;
    ASSERT_EQ(device->GetCaps(&caps), DD_OK);
    EXPECT_GE(caps.maxTextureWidth, 1024u);
    EXPECT_GE(caps.minTextureWidth, 1u);
    EXPECT_NE(caps.textureCaps & kTextureCapsAlphaPalette, 0u);
    int offered = 0;
    // Each format's enum value is ORed in, so the check expects formats with the values 1, 2, 4
    // and 8 to be offered.
    device->EnumTextureFormats([&](TexelFormat f) {
        offered |= static_cast<int>(f);
        return true;
    });
    EXPECT_EQ(offered, 1 | 2 | 4 | 8);
    int calls = 0;
    // The callback returns true on its first call and false on its second, so exactly two calls
    // show that false ends the enumeration.
    device->EnumTextureFormats([&](TexelFormat) { return ++calls < 2; });
    EXPECT_EQ(calls, 2) << "the callback stops the enumeration";

    AdapterIdentifier first, second;
    ASSERT_EQ(Device3D::GetAdapterIdentifier(&first), DD_OK);
    ASSERT_EQ(Device3D::GetAdapterIdentifier(&second), DD_OK);
    EXPECT_FALSE(first.description.empty());
    // Under Xvfb the GL renderer is expected to be Mesa's llvmpipe software rasterizer.
    EXPECT_NE(first.description.find("llvmpipe"), std::string::npos) << first.description;
    EXPECT_FALSE(first.driver.empty());
    EXPECT_GE(first.driverYear, 2000);
    // The 16-byte identifier must be the same on repeated queries.
    EXPECT_EQ(std::memcmp(first.identifier, second.identifier, 16), 0);
}

TEST(Device3DHeadless, HeadlessBackendHasNoDeviceAndSaysWhy)
{
    // The active backend is saved so it can be restored at the end. Later tests then run on the
    // backend they expect.
    const BackendKind before = ActiveBackend();
    SelectBackend(BackendKind::Headless);
    std::string reason;
    EXPECT_FALSE(Device3D::Supported(&reason));
    EXPECT_NE(reason.find("headless"), std::string::npos) << reason;
    DirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDraw::Create(&dd), DD_OK);
    SurfaceDesc desc;
    desc.size = kSurfaceDescSize;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = desc.height = 4;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    DrawSurface* surface = nullptr;
    // Surfaces can still be created on the headless backend; only the 3D device is refused.
    ASSERT_EQ(dd->CreateSurface(&desc, &surface), DD_OK);
    Device3D* device = nullptr;
    reason.clear();
    EXPECT_EQ(Device3D::Create(surface, &device, &reason), DDERR_UNSUPPORTED);
    // A refused Create leaves the output pointer null and gives a reason.
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(reason.empty());
    surface->Release();
    dd->Release();

    // The display started in 3D on the headless backend says so in its error.
    {
        Platform::WindowDesc windowDesc;
        windowDesc.width = 64;
        windowDesc.height = 48;
        const std::unique_ptr<Platform::Window> window = Platform::CreateAppWindow(windowDesc);
        DisplayHost host;
        host.width = 64;
        host.height = 48;
        D3DInterface renderer;
        DDInterface display(&host, nullptr, &renderer);
        display.is3D = true;
        EXPECT_EQ(display.Init(window.get(), true), RESULT_3D_FAIL);
        // rfind starting at position 0 succeeds only when the error text begins with the prefix.
        EXPECT_EQ(display.errorText.rfind("3D init error: CreateDevice IID_IDirect3DHALDevice: ", 0), 0u)
            << display.errorText;
        EXPECT_NE(display.errorText.find("headless"), std::string::npos) << display.errorText;
    }
    SelectBackend(before);
}

}  // namespace
}  // namespace Vorn
