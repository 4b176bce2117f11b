/*
 * Adapts the self test's device interface onto the platform's DirectDraw object and 3D device.
 * MakePlatformSelfTestDevice checks support and creates the DirectDraw object, which the device
 * then owns. Calls must run in order: CreateRenderTarget before CreateDevice, because the device
 * is created on mTarget, and CreateDevice before any texture, state or draw call that goes through
 * mDevice. Textures live in two caller-numbered slots, and both lock methods fill a LockedPixels
 * view from the locked surface's description. Release, which the destructor also runs, frees
 * textures, device, target and DirectDraw in that order and nulls each pointer, so a second call
 * does nothing.
 */
#include "engine/graphics/SelfTest3DDevice.h"

#include "platform/gl/Device3D.h"

namespace Vorn {

namespace {

using namespace Platform;

// Maps the test's blend choice onto the platform's blend constant.
std::uint32_t BlendCode(TestBlend blend)
{
    switch (blend) {
    case TestBlend::One:
        return kBlendOne;
    case TestBlend::SrcAlpha:
        return kBlendSrcAlpha;
    case TestBlend::InvSrcAlpha:
        return kBlendInvSrcAlpha;
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer,
    // which then blends as One.
    return kBlendOne;
}

// Copies the locked surface's pointer, pitch, size and pixel format into the test's view,
// converting the unsigned sizes to int.
void Describe(const SurfaceDesc& desc, LockedPixels& out)
{
    out.bits = desc.surface;
    out.pitch = desc.pitch;
    out.width = static_cast<int>(desc.width);
    out.height = static_cast<int>(desc.height);
    out.format = desc.pixelFormat;
}

class PlatformSelfTestDevice : public SelfTestDevice {
public:
    // The device takes over directDraw: Release calls its Release and clears the pointer.
    explicit PlatformSelfTestDevice(DirectDraw* directDraw) : mDirectDraw(directDraw) {}
    ~PlatformSelfTestDevice() override { Release(); }
    PlatformSelfTestDevice(const PlatformSelfTestDevice&) = delete;
    PlatformSelfTestDevice& operator=(const PlatformSelfTestDevice&) = delete;

    HRESULT GetAdapterIdentifier(Vorn::AdapterIdentifier& out) override
    {
        Platform::AdapterIdentifier adapter;
        const HRESULT hr = Device3D::GetAdapterIdentifier(&adapter);
        if (Failed(hr))
            return hr;
        // Copies every byte of the adapter identifier into out.guid, which must hold at least as
        // many elements.
        std::copy(std::begin(adapter.identifier), std::end(adapter.identifier), out.guid.begin());
        out.driverName = adapter.driver;
        out.description = adapter.description;
        return hr;
    }

    HRESULT GetAvailableVidMem(std::uint32_t& totalBytes) override
    {
        // Only the total is passed back; the free figure is filled in and then discarded.
        std::uint32_t free = 0;
        return mDirectDraw->GetAvailableVidMem(DDSCAPS_VIDEOMEMORY, &totalBytes, &free);
    }

    HRESULT CreateRenderTarget(int width, int height) override
    {
        SurfaceDesc desc;
        desc.size = kSurfaceDescSize;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = static_cast<std::uint32_t>(width);
        desc.height = static_cast<std::uint32_t>(height);
        desc.caps = DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN;
        // The new surface goes into mTarget, which CreateDevice renders into and LockRenderTarget
        // reads back.
        return mDirectDraw->CreateSurface(&desc, &mTarget);
    }

    HRESULT CreateDevice() override
    {
        // The device's failure text is dropped here; the caller sees only the HRESULT.
        std::string reason;
        return Device3D::Create(mTarget, &mDevice, &reason);
    }

    HRESULT EnumTextureFormats(std::vector<TestTextureFormat>& formats) override
    {
        // Cleared first, so calling this again does not duplicate entries.
        formats.clear();
        return mDevice->EnumTextureFormats([&formats](TexelFormat format) {
            // Only these two formats are recorded; every other format the device offers is
            // skipped, and the callback returns true for all of them.
            if (format == TexelFormat::A8R8G8B8)
                formats.push_back(TestTextureFormat::A8R8G8B8);
            else if (format == TexelFormat::A4R4G4B4)
                formats.push_back(TestTextureFormat::A4R4G4B4);
            return true;
        });
    }

    HRESULT CreateTexture(int slot, int width, int height, TestTextureFormat format) override
    {
        // Any format other than A8R8G8B8 is created as A4R4G4B4.
        const TexelFormat texels = format == TestTextureFormat::A8R8G8B8 ? TexelFormat::A8R8G8B8 : TexelFormat::A4R4G4B4;
        // slot indexes the two-entry mTextures array, so it must be 0 or 1.
        return mDevice->CreateTexture(width, height, texels, &mTextures[slot]);
    }

    HRESULT LockTexture(int slot, LockedPixels& out) override
    {
        SurfaceDesc desc;
        const HRESULT hr = mTextures[slot]->Lock(&desc, DDLOCK_WAIT | DDLOCK_WRITEONLY);
        if (Succeeded(hr))
            Describe(desc, out);
        return hr;
    }

    HRESULT UnlockTexture(int slot) override { return mTextures[slot]->Unlock(); }
    HRESULT BeginScene() override { return mDevice->BeginScene(); }
    HRESULT EndScene() override { return mDevice->EndScene(); }
    HRESULT Clear(std::uint32_t argb) override { return mDevice->Clear(0, nullptr, kClearTarget, argb, 1.0f, 0); }
    HRESULT SetAlphaBlendEnable(bool enable) override
    {
        return mDevice->SetRenderState(RenderState::AlphaBlendEnable, enable ? 1 : 0);
    }
    HRESULT SetSrcBlend(TestBlend blend) override { return mDevice->SetRenderState(RenderState::SrcBlend, BlendCode(blend)); }
    HRESULT SetDestBlend(TestBlend blend) override
    {
        return mDevice->SetRenderState(RenderState::DestBlend, BlendCode(blend));
    }
    HRESULT SetCullNone() override { return mDevice->SetRenderState(RenderState::CullMode, kCullNone); }
    HRESULT SetAlphaModulate() override
    {
        return mDevice->SetTextureStageState(0, StageState::AlphaOp, kTextureOpModulate);
    }
    // A negative slot unbinds stage 0; any other slot must be 0 or 1.
    HRESULT SetTexture(int slot) override { return mDevice->SetTexture(0, slot < 0 ? nullptr : mTextures[slot]); }

    HRESULT DrawTriangleStrip(const TestVertex* vertices, int count) override
    {
        // Copies each test vertex field by field into the device's pre-transformed vertex layout
        // before drawing count vertices as one strip.
        std::vector<DeviceVertex> strip(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const TestVertex& v = vertices[i];
            strip[static_cast<std::size_t>(i)] = DeviceVertex{v.x, v.y, v.z, v.rhw, v.diffuse, v.specular, v.u, v.v};
        }
        return mDevice->DrawPrimitive(PrimitiveType::TriangleStrip, kFvfTLVertex, strip.data(), count, 0);
    }

    HRESULT LockRenderTarget(LockedPixels& out) override
    {
        // The target's memory receives what the device drew when the surface is locked.
        SurfaceDesc desc;
        // A null rectangle locks the whole target, and DDLOCK_WAIT waits until the surface can be
        // locked.
        const HRESULT hr = mTarget->Lock(nullptr, &desc, DDLOCK_WAIT);
        if (Succeeded(hr))
            Describe(desc, out);
        return hr;
    }

    HRESULT UnlockRenderTarget() override { return mTarget->Unlock(nullptr); }

    // Textures and device go before the target, and the target before the DirectDraw object that
    // created it.
    void Release() override
    {
        for (Texture3D*& texture : mTextures) {
            if (texture != nullptr)
                texture->Release();
            texture = nullptr;
        }
        if (mDevice != nullptr)
            mDevice->Release();
        mDevice = nullptr;
        if (mTarget != nullptr)
            mTarget->Release();
        mTarget = nullptr;
        if (mDirectDraw != nullptr)
            mDirectDraw->Release();
        mDirectDraw = nullptr;
    }

private:
    DirectDraw* mDirectDraw;
    DrawSurface* mTarget = nullptr;
    Device3D* mDevice = nullptr;
    Texture3D* mTextures[2] = {nullptr, nullptr};
};

}  // namespace

// On failure returns null and leaves the reason in reason. Supported writes its own text, and a
// DirectDraw failure replaces it with a fixed message.
std::unique_ptr<SelfTestDevice> MakePlatformSelfTestDevice(std::string& reason)
{
    if (!Device3D::Supported(&reason))
        return nullptr;
    DirectDraw* directDraw = nullptr;
    if (const HRESULT hr = DirectDraw::Create(&directDraw); Failed(hr)) {
        reason = "No DirectDrawCreateEx";
        return nullptr;
    }
    return std::make_unique<PlatformSelfTestDevice>(directDraw);
}

}  // namespace Vorn
