#pragma once

// The 3D acceleration self test: before the display draws through the 3D device it identifies the
// graphics card, checks its video memory, renders a few textured quads with the blend modes the
// renderer needs on a small off-screen target, reads the pixels back and compares them with the
// expected colours. The outcome is two texts: a failure reason (3D is not supported) and a warning
// (3D works but is not recommended). The outcome is cached in the settings store, keyed by the test's
// version, the memory thresholds and the card's identifier.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DirectDraw.h"

namespace Vorn {

using Platform::HRESULT;

// ---- the 3D device as the self test drives it ----

struct AdapterIdentifier {
    std::array<std::uint8_t, 16> guid{};  // changes whenever the card or its driver does
    std::string driverName;                // the driver's library file (a full path, or a bare name)
    std::string description;               // what the card calls itself
};

enum class TestTextureFormat { A8R8G8B8, A4R4G4B4 };
enum class TestBlend { One, SrcAlpha, InvSrcAlpha };

// A pre-transformed, lit vertex of the test's quads.
struct TestVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    std::uint32_t diffuse = 0xFFFFFFFF;
    std::uint32_t specular = 0;
    float u = 0, v = 0;
};

// Pixels of a locked render target or texture.
struct LockedPixels {
    void* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    Platform::PixelFormat format;
};

// One device per run of the test. Every fallible call answers with a result code that the result-name
// table can name; Release lets go of everything the device made.
class SelfTestDevice {
public:
    virtual ~SelfTestDevice() = default;
    virtual HRESULT GetAdapterIdentifier(Vorn::AdapterIdentifier& out) = 0;
    virtual HRESULT GetAvailableVidMem(std::uint32_t& totalBytes) = 0;
    virtual HRESULT CreateRenderTarget(int width, int height) = 0;
    virtual HRESULT CreateDevice() = 0;
    virtual HRESULT EnumTextureFormats(std::vector<TestTextureFormat>& formats) = 0;
    // slot 0 or 1
    virtual HRESULT CreateTexture(int slot, int width, int height, TestTextureFormat format) = 0;
    virtual HRESULT LockTexture(int slot, LockedPixels& out) = 0;
    virtual HRESULT UnlockTexture(int slot) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(std::uint32_t argb) = 0;
    virtual HRESULT SetAlphaBlendEnable(bool enable) = 0;
    virtual HRESULT SetSrcBlend(TestBlend blend) = 0;
    virtual HRESULT SetDestBlend(TestBlend blend) = 0;
    virtual HRESULT SetCullNone() = 0;
    // Texture stage 0's alpha becomes texture alpha times vertex alpha.
    virtual HRESULT SetAlphaModulate() = 0;
    // slot -1: no texture
    virtual HRESULT SetTexture(int slot) = 0;
    virtual HRESULT DrawTriangleStrip(const TestVertex* vertices, int count) = 0;
    virtual HRESULT LockRenderTarget(LockedPixels& out) = 0;
    virtual HRESULT UnlockRenderTarget() = 0;
    virtual void Release() = 0;
};

// Makes the device of one test run; null (with a reason) where the machine has no 3D device.
using SelfTestDeviceFactory = std::function<std::unique_ptr<SelfTestDevice>(std::string& reason)>;

// The device the display's self test uses: the platform's 3D device where the program has one. Tests
// install their own; an empty factory restores the program's.
void SetSelfTestDeviceFactory(SelfTestDeviceFactory factory);
SelfTestDeviceFactory GetSelfTestDeviceFactory();

// ---- the read-back and the test pictures ----

class D3DTestImage {
public:
    virtual ~D3DTestImage();
    D3DTestImage() = default;
    D3DTestImage(const D3DTestImage&) = delete;
    D3DTestImage& operator=(const D3DTestImage&) = delete;

    void Create(int w, int h);
    void Free();
    void FillRect(int x, int y, int w, int h, std::uint32_t argb);
    // Even columns opaque black, odd columns opaque white.
    void FillStripes();
    // Draws the picture in 64 x 64 tiles through the texture slot at (x, y). Throws TestException.
    void Draw(SelfTestDevice& device, int textureSlot, int x, int y, std::uint32_t vertexColor) const;
    // Over the top-left w x h pixels: `count` = pixels whose squared RGB distance from `expected`
    // exceeds 768; true when all of them equal the first one.
    bool CountDifferent(std::uint32_t expected, int* count, int w, int h) const;
    // Over the top-left w x h pixels: pixels that are not black in even columns and white in odd ones.
    int CountStripeErrors(int w, int h, int x, int y) const;
    std::uint32_t At(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }

    static int HighestBit(std::uint32_t mask);

    std::vector<std::uint32_t> bits;  // ARGB, top row first
    int width = 0;
    int height = 0;
};

// Widen a locked 32- or 16-bit surface to ARGB with alpha 0xFF.
void ReadSurface32(const LockedPixels& surface, D3DTestImage& into);
void ReadSurface16(const LockedPixels& surface, D3DTestImage& into);

// Trimmed, non-empty entries of a card list (one per line; a line is cut to 4000 characters).
std::vector<std::string> ParseCardList(const std::string& text);
// True when an entry occurs anywhere in the description, letter case ignored.
bool CardListMatches(const std::vector<std::string>& entries, const std::string& description);

// ---- the test ----

// What the tester needs of its surroundings.
struct SelfTestHost {
    // The settings-store key of the cached result ("SOFTWARE\<registry key>\Test3D"); empty: no cache.
    std::string cacheKey;
    SelfTestDeviceFactory makeDevice;
    // Reads a card list ("vhwb.dat", "vhw.dat"); false when there is none.
    std::function<bool(const std::string& name, std::string& text)> readCardList;
    // Size and depth of the screen, for the video memory the screen itself takes.
    int screenWidth = 800;
    int screenHeight = 600;
    int screenBits = 32;
    // A demo being played back replaces the outcome with the recorded one; a demo being recorded keeps it.
    bool playingDemo = false;
    std::function<void(std::string&)> syncDemoString;
    std::function<void(bool&)> syncDemoBool;
};

enum class Verdict3D { NotSupported, Blocked, NotRecommended, Recommended };
const char* VerdictName(Verdict3D verdict);

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        const char* what() const noexcept override { return mMessage.c_str(); }

    private:
        std::string mMessage;
    };

    static constexpr std::uint32_t kCacheVersion = 2;

    explicit D3DTester(SelfTestHost host);
    virtual ~D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;

    void SetVidMemThresholds(int minMB, int recMB);
    void Run();

    bool IsSupported() const { return failureReason.empty(); }
    bool IsRecommended() const { return failureReason.empty() && warning.empty(); }
    Verdict3D Verdict() const;

    // Inner steps.
    bool Init();
    bool ReadCachedResult();
    void WriteResult();
    bool IsSupportedCard(const std::string& description);
    bool FindInCardList(const std::string& fileName, const std::string& description, bool& found);
    bool RunRenderTests();
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulatedBlend();
    bool TestClipping();
    void CopyPrimary();
    void ReleaseAll();
    bool Fail(const std::string& message);
    bool Warn(const std::string& message);
    static void ThrowOnError(HRESULT hr, const std::string& operation);

    std::unique_ptr<SelfTestDevice> device;
    std::array<std::uint8_t, 16> displayGUID{};
    std::string driverName;
    std::string displayDescription;
    D3DTestImage testImage;
    std::string failureReason;
    std::string warning;
    int minVidMemory = 0;
    int recVidMemory = 0;
    bool useRegistry = true;
    bool saveResults = false;
    bool freshResult = false;
    int driverYear = 0;
    bool use32BitTextures = true;

private:
    struct BlendCase;
    bool RunBlendTest(const BlendCase& test);
    void BeginTest(TestBlend src, TestBlend dest);
    void ReadDriverYear();

    SelfTestHost mHost;
};

}  // namespace Vorn
