/*
 * Stands in for the 3D hardware in memory: a 32-bit render target, two texture slots, and a
 * renderer that draws each four-vertex strip as an axis-aligned textured quad blended onto the
 * target. Creating each device and each render target, and every draw, bumps a counter in a log
 * the caller owns. The faults are fixed at construction and can fail one named call, drop blending
 * or vertex alpha, saturate additive sums, shift off-target quads, or offset the first read-back
 * pixels. A render target must be made before Clear, draws or LockRenderTarget, and a texture must
 * be created and bound with SetTexture before a draw.
 */
#pragma once

// A 3D device in plain memory for the self test's own tests: it blends the test's quads the way the
// 3D hardware does, and can be told to get one thing wrong.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/SelfTest3D.h"

namespace Vorn::Testing {

struct SoftDeviceFaults {
    bool noBlending = false;          // draws replace what is there
    bool noVertexAlpha = false;       // the texture's alpha is never modulated
    bool saturateAdd = false;         // additive sums come out at full white
    int clipShift = 0;                // quads that start off the target land this many pixels to the right
    int offPixels = 0;                // the first pixels of the read-back are off by `off`
    std::uint32_t off = 0;            // per-channel amounts (0x00RRGGBB) added to the off pixels
    // The list EnumTextureFormats hands back unchanged.
    std::vector<TestTextureFormat> formats{TestTextureFormat::A8R8G8B8, TestTextureFormat::A4R4G4B4};
    // Matched against the step name each call passes to Result; a draw fails under
    // "DrawPrimitive", not under its own method name.
    std::string failStep;             // the call that answers with an error ("Clear", "CreateDevice", ...)
    // Reported by GetAvailableVidMem even when vidMemFails makes that call fail.
    std::uint32_t vidMemBytes = 64u << 20;
    bool vidMemFails = false;
};

// Counters kept outside the device, so a test can still read them after the device is gone.
struct SoftDeviceLog {
    int devicesMade = 0;
    int renderTargets = 0;
    int draws = 0;
};

class SoftTestDevice : public SelfTestDevice {
public:
    SoftTestDevice(AdapterIdentifier adapter, SoftDeviceFaults faults, SoftDeviceLog* log)
        : mAdapter(std::move(adapter)), mFaults(std::move(faults)), mLog(log)
    {
        // The log is dereferenced unchecked, so it must not be null.
        ++mLog->devicesMade;
    }

    HRESULT GetAdapterIdentifier(AdapterIdentifier& out) override
    {
        out = mAdapter;
        return Result("GetAdapterIdentifier");
    }
    HRESULT GetAvailableVidMem(std::uint32_t& total) override
    {
        total = mFaults.vidMemBytes;
        // Only vidMemFails decides this result; failStep has no effect here.
        return mFaults.vidMemFails ? Platform::DDERR_UNSUPPORTED : Platform::DD_OK;
    }
    HRESULT CreateRenderTarget(int width, int height) override
    {
        ++mLog->renderTargets;
        mWidth = width;
        mHeight = height;
        // The product is taken in size_t, and the new target starts as all-zero pixels.
        mTarget.assign(static_cast<std::size_t>(width) * height, 0);
        return Result("CreateRenderTarget");
    }
    HRESULT CreateDevice() override { return Result("CreateDevice"); }
    HRESULT EnumTextureFormats(std::vector<TestTextureFormat>& formats) override
    {
        formats = mFaults.formats;
        return Result("EnumTextureFormats");
    }
    HRESULT CreateTexture(int slot, int width, int height, TestTextureFormat format) override
    {
        // The slot indexes a two-element array, so it must be 0 or 1.
        Texture& t = mTextures[slot];
        t.width = width;
        t.height = height;
        // Any format but A8R8G8B8 is stored in 16 bits and read back by Texel as A4R4G4B4.
        t.wide = format == TestTextureFormat::A8R8G8B8;
        t.pixels.assign(static_cast<std::size_t>(width) * height * (t.wide ? 4 : 2), 0);
        return Result("CreateTexture");
    }
    HRESULT LockTexture(int slot, LockedPixels& out) override
    {
        Texture& t = mTextures[slot];
        out.bits = t.pixels.data();
        out.width = t.width;
        out.height = t.height;
        // Rows are packed with no padding, which Texel's y * width + x indexing relies on.
        out.pitch = t.width * (t.wide ? 4 : 2);
        out.format.bitCount = t.wide ? 32 : 16;
        return Result("LockTexture");
    }
    HRESULT UnlockTexture(int) override { return Platform::DD_OK; }
    HRESULT BeginScene() override { return Result("BeginScene"); }
    HRESULT EndScene() override { return Platform::DD_OK; }
    HRESULT Clear(std::uint32_t argb) override
    {
        std::fill(mTarget.begin(), mTarget.end(), argb);
        return Result("Clear");
    }
    HRESULT SetAlphaBlendEnable(bool) override { return Platform::DD_OK; }
    HRESULT SetSrcBlend(TestBlend blend) override
    {
        mSrc = blend;
        return Platform::DD_OK;
    }
    HRESULT SetDestBlend(TestBlend blend) override
    {
        mDest = blend;
        return Platform::DD_OK;
    }
    HRESULT SetCullNone() override { return Platform::DD_OK; }
    HRESULT SetAlphaModulate() override
    {
        mModulate = true;
        return Platform::DD_OK;
    }
    HRESULT SetTexture(int slot) override
    {
        mBound = slot;
        return Platform::DD_OK;
    }
    HRESULT DrawTriangleStrip(const TestVertex* v, int count) override
    {
        ++mLog->draws;
        // mBound stays -1 until SetTexture is called, so drawing before any texture is bound is
        // rejected.
        if (count != 4 || mBound < 0)
            return Platform::DDERR_INVALIDPARAMS;
        // The test's quads are axis-aligned with texel centres on pixel centres.
        int left = static_cast<int>(std::floor(v[0].x + 0.5f));
        if (left < 0)
            left += mFaults.clipShift;
        const int top = static_cast<int>(std::floor(v[0].y + 0.5f));
        // v[3] is taken as the corner opposite v[0]; a span of 15.6 gives 16 pixels.
        const int w = static_cast<int>(v[3].x - v[0].x + 0.5f);
        const int h = static_cast<int>(v[3].y - v[0].y + 0.5f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int px = left + x, py = top + y;
                // Clipped pixels are skipped but x and y still count, so the texture stays aligned
                // with the quad's unclipped position.
                if (px < 0 || py < 0 || px >= mWidth || py >= mHeight)
                    continue;
                std::uint32_t& dest = mTarget[static_cast<std::size_t>(py) * mWidth + px];
                // One texel per pixel at the same offset inside the quad, with v[0]'s diffuse
                // colour used for the whole quad.
                dest = Blend(Texel(mTextures[mBound], x, y), v[0].diffuse, dest);
            }
        }
        return Result("DrawPrimitive");
    }
    HRESULT LockRenderTarget(LockedPixels& out) override
    {
        // Read back from a copy, so the off pixels never reach mTarget and later draws blend over
        // the true values.
        mReadBack = mTarget;
        for (int i = 0; i < mFaults.offPixels && i < static_cast<int>(mReadBack.size()); ++i)
            mReadBack[i] += mFaults.off;
        // Points into mReadBack, so the bytes change at the next LockRenderTarget.
        out.bits = mReadBack.data();
        out.width = mWidth;
        out.height = mHeight;
        out.pitch = mWidth * 4;
        out.format = Platform::PixelFormatX888();
        return Result("LockRenderTarget");
    }
    HRESULT UnlockRenderTarget() override { return Platform::DD_OK; }
    void Release() override {}

private:
    struct Texture {
        int width = 0, height = 0;
        bool wide = true;
        std::vector<std::uint8_t> pixels;
    };

    HRESULT Result(const std::string& step) const
    {
        return step == mFaults.failStep ? Platform::DDERR_GENERIC : Platform::DD_OK;
    }

    static std::uint32_t Texel(const Texture& t, int x, int y)
    {
        if (t.wide)
            return reinterpret_cast<const std::uint32_t*>(t.pixels.data())[y * t.width + x];
        const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(t.pixels.data())[y * t.width + x];
        // Multiplying by 17 spreads 0..15 over 0..255: 0xF gives 255 and 0x8 gives 136.
        const auto widen = [](std::uint32_t nibble) { return nibble * 17; };
        return widen((p >> 12) & 0xF) << 24 | widen((p >> 8) & 0xF) << 16 | widen((p >> 4) & 0xF) << 8 |
               widen(p & 0xF);
    }

    std::uint32_t Blend(std::uint32_t texel, std::uint32_t vertex, std::uint32_t dest) const
    {
        const auto ch = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
        int alpha = ch(texel, 24);
        if (mModulate && !mFaults.noVertexAlpha)
            alpha = alpha * ch(vertex, 24) / 255;
        if (mFaults.noBlending)
            return texel | 0xFF000000;
        const auto factor = [alpha](TestBlend b) {
            // Any blend that is neither One nor SrcAlpha counts as inverse source alpha.
            return b == TestBlend::One ? 255 : b == TestBlend::SrcAlpha ? alpha : 255 - alpha;
        };
        std::uint32_t out = 0xFF000000;
        for (int shift : {16, 8, 0}) {
            const int source = ch(texel, shift) * ch(vertex, shift) / 255;
            // Source 200 at SrcAlpha with alpha 128 over destination 100 at inverse alpha 127
            // gives (25600 + 12700) / 255 = 150.
            int value = (source * factor(mSrc) + ch(dest, shift) * factor(mDest)) / 255;
            if (mFaults.saturateAdd && mSrc == TestBlend::One && mDest == TestBlend::One)
                value = 255;
            // One + One sums can pass 255; 200 over 100 gives 300, clamped to 255.
            out |= static_cast<std::uint32_t>(std::min(value, 255)) << shift;
        }
        return out;
    }

    AdapterIdentifier mAdapter;
    SoftDeviceFaults mFaults;
    SoftDeviceLog* mLog;
    int mWidth = 0, mHeight = 0;
    std::vector<std::uint32_t> mTarget;
    std::vector<std::uint32_t> mReadBack;
    Texture mTextures[2];
    TestBlend mSrc = TestBlend::One;
    TestBlend mDest = TestBlend::One;
    bool mModulate = false;
    // -1 means no texture is bound.
    int mBound = -1;
};

}  // namespace Vorn::Testing
