/*
 * Decides whether the 3D device can be used for drawing and caches that decision in the settings
 * store. D3DTester::Run calls Init, which reads the card's identity and video memory and checks it
 * against card lists, then either takes a cached success or builds a 100 x 100 render target and
 * two 64 x 64 textures. RunRenderTests then draws textured quads through D3DTestImage with each
 * blend mode, reads the target back into testImage and compares pixels with expected colours. Each
 * step reports through Fail, which sets failureReason, or Warn, which sets warning, and device
 * calls throw TestException on a failed result code.
 */
#include "engine/graphics/SelfTest3D.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "engine/graphics/DXResult.h"
#include "engine/graphics/SelfTest3DDevice.h"
#include "engine/util/Common.h"
#include "platform/Settings.h"

namespace Vorn {

namespace {

constexpr int kTextureSize = 64;
constexpr int kTargetSize = 100;
constexpr std::size_t kCardListLineMax = 4000;
constexpr std::size_t kCachedTextMax = 4096;
// Squared RGB distance a pixel may be off by and still count as the expected colour.
constexpr int kColorTolerance = 768;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Takes a copy and lowers it byte by byte; the unsigned char cast keeps bytes above 127 from
// reaching tolerance as negative values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only the haystack is lowered, so callers must pass a needle that is already lower case.
bool Contains(const std::string& haystack, const char* needle)
{
    return Lower(haystack).find(needle) != std::string::npos;
}

// Alpha is ignored, so expected colours may be given as bare RGB such as 0x7F007F.
int ColorDistance(std::uint32_t a, std::uint32_t b)
{
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    const int dr = channel(a, 16) - channel(b, 16);
    const int dg = channel(a, 8) - channel(b, 8);
    const int db = channel(a, 0) - channel(b, 0);
    return dr * dr + dg * dg + db * db;
}

// Keeps the top four bits of each channel: 0x80FF0000 becomes 0x8F00 (alpha 8, red F, green 0,
// blue 0).
std::uint32_t To4444(std::uint32_t p)
{
    return ((p >> 16) & 0xF000) | ((p >> 12) & 0xF00) | ((p >> 8) & 0xF0) | ((p >> 4) & 0xF);
}

// Moves the masked channel so that the mask's highest bit lands on bit `top`.
std::uint32_t WidenChannel(std::uint32_t pixel, std::uint32_t mask, int top)
{
    // With a 565 green mask 0x07E0 the highest bit is 10, so top 15 gives a left shift of 5; a
    // 0xF800 red mask shifts by 8 to reach bit 23.
    const int shift = top - D3DTestImage::HighestBit(mask);
    const std::uint32_t bits = pixel & mask;
    return shift >= 0 ? bits << shift : bits >> -shift;
}

// The caller's & masks drop bits that land outside the 8-bit slot, and the low bits of narrow
// channels stay zero; alpha is always forced to 0xFF.
std::uint32_t WidenPixel(std::uint32_t pixel, const Platform::PixelFormat& f)
{
    return 0xFF000000 | (WidenChannel(pixel, f.redMask, 23) & 0xFF0000) | (WidenChannel(pixel, f.greenMask, 15) & 0xFF00) |
           (WidenChannel(pixel, f.blueMask, 7) & 0xFF);
}

template <class Pixel>
void ReadSurface(const LockedPixels& surface, D3DTestImage& into)
{
    // Copies only the area both images share, so a target larger than the read-back image is cut
    // rather than overrunning bits.
    const int w = std::min(surface.width, into.width);
    const int h = std::min(surface.height, into.height);
    const auto* row = static_cast<const std::uint8_t*>(surface.bits);
    // Rows advance by pitch in bytes, which may exceed width times pixel size.
    for (int y = 0; y < h; ++y, row += surface.pitch) {
        const auto* pixels = reinterpret_cast<const Pixel*>(row);
        for (int x = 0; x < w; ++x)
            into.bits[static_cast<std::size_t>(y) * into.width + x] = WidenPixel(pixels[x], surface.format);
    }
}

// ---- the settings store's form of the cache ----

bool ReadDword(const std::string& key, const char* name, std::uint32_t& value)
{
    // Values are stored little-endian and must be exactly four bytes; any other size or type
    // counts as absent.
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    if (!Platform::ReadSetting(key, name, type, bytes) || type != Platform::SettingType::Dword || bytes.size() != 4)
        return false;
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

bool ReadText(const std::string& key, const char* name, std::string& value)
{
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    // Text longer than 4096 bytes counts as absent, as does a value of the wrong type.
    if (!Platform::ReadSetting(key, name, type, bytes) || type != Platform::SettingType::String ||
        bytes.size() > kCachedTextMax)
        return false;
    // Stored with its terminating zero; the text ends at the first zero.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    value.assign(bytes.begin(), end);
    return true;
}

bool WriteDword(const std::string& key, const char* name, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return Platform::WriteSetting(key, name, Platform::SettingType::Dword, bytes, sizeof bytes);
}

bool WriteText(const std::string& key, const char* name, const std::string& value)
{
    // size() + 1 writes the terminating zero too, matching what ReadText strips.
    return Platform::WriteSetting(key, name, Platform::SettingType::String, value.c_str(), value.size() + 1);
}

// A function-local static, so the factory exists on first use whatever order globals are built in.
SelfTestDeviceFactory& InstalledFactory()
{
    static SelfTestDeviceFactory factory;
    return factory;
}

}  // namespace

void SetSelfTestDeviceFactory(SelfTestDeviceFactory factory) { InstalledFactory() = std::move(factory); }

SelfTestDeviceFactory GetSelfTestDeviceFactory()
{
    // An empty installed factory falls back to the platform's device maker.
    return InstalledFactory() ? InstalledFactory() : SelfTestDeviceFactory(&MakePlatformSelfTestDevice);
}

// ---- card lists ----

std::vector<std::string> ParseCardList(const std::string& text)
{
    // Splits on '\n'; empty text yields no entries, and blank lines are dropped after trimming.
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Whatever a line holds past the limit is not part of its entry.
        const std::size_t length = std::min(end - start, kCardListLineMax);
        std::string entry = Trim(text.substr(start, length));
        if (!entry.empty())
            entries.push_back(Lower(std::move(entry)));
        // After the last line end equals the size, so start passes it and the loop stops.
        start = end + 1;
    }
    return entries;
}

// Substring match: an entry "rage" matches the description "ATI Rage 128".
bool CardListMatches(const std::vector<std::string>& entries, const std::string& description)
{
    const std::string card = Lower(description);
    return std::any_of(entries.begin(), entries.end(),
                       [&card](const std::string& entry) { return card.find(Lower(entry)) != std::string::npos; });
}

// ---- the test picture ----

D3DTestImage::~D3DTestImage() = default;

void D3DTestImage::Create(int w, int h)
{
    // Any earlier picture is dropped first; a zero or negative size leaves an empty 0 x 0 image.
    Free();
    if (w <= 0 || h <= 0)
        return;
    width = w;
    height = h;
    bits.assign(static_cast<std::size_t>(w) * h, 0);
}

void D3DTestImage::Free()
{
    bits.clear();
    bits.shrink_to_fit();
    width = height = 0;
}

// Clips the rectangle to the image; a rectangle wholly outside or with negative size fills nothing
// because the count is held at zero.
void D3DTestImage::FillRect(int x, int y, int w, int h, std::uint32_t argb)
{
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + w, width);
    const int bottom = std::min(y + h, height);
    for (int row = top; row < bottom; ++row)
        std::fill_n(bits.begin() + static_cast<std::ptrdiff_t>(row) * width + left, std::max(right - left, 0), argb);
}

void D3DTestImage::FillStripes()
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[static_cast<std::size_t>(y) * width + x] = (x % 2 == 0) ? kBlack : kWhite;
}

void D3DTestImage::Draw(SelfTestDevice& device, int textureSlot, int x, int y, std::uint32_t vertexColor) const
{
    // A 100-pixel width draws as tiles at 0 (64 wide) and 64 (36 wide).
    for (int tileY = 0; tileY < height; tileY += kTextureSize) {
        for (int tileX = 0; tileX < width; tileX += kTextureSize) {
            const int w = std::min(kTextureSize, width - tileX);
            const int h = std::min(kTextureSize, height - tileY);
            LockedPixels texture;
            D3DTester::ThrowOnError(device.LockTexture(textureSlot, texture), "Lock Texture");
            auto* rows = static_cast<std::uint8_t*>(texture.bits);
            // A partial tile clears the whole texture first, so the unused texels are transparent
            // black rather than the previous tile's pixels.
            if (w < kTextureSize || h < kTextureSize)
                std::memset(rows, 0, static_cast<std::size_t>(texture.pitch) * texture.height);
            // Any format other than 32-bit is written as 16-bit 4444, matching the two formats
            // Init accepts.
            const bool wide = texture.format.bitCount == 32;
            for (int row = 0; row < h; ++row) {
                const std::uint32_t* source = &bits[static_cast<std::size_t>(tileY + row) * width + tileX];
                std::uint8_t* target = rows + static_cast<std::size_t>(row) * texture.pitch;
                for (int column = 0; column < w; ++column) {
                    if (wide)
                        reinterpret_cast<std::uint32_t*>(target)[column] = source[column];
                    else
                        reinterpret_cast<std::uint16_t*>(target)[column] = static_cast<std::uint16_t>(To4444(source[column]));
                }
            }
            D3DTester::ThrowOnError(device.UnlockTexture(textureSlot), "Texture Unlock");

            D3DTester::ThrowOnError(device.SetTexture(textureSlot), "SetTexture theTexture");
            // The half-pixel shift lines texel centres up with pixel centres, so each texel lands
            // on one pixel without filtering across neighbours.
            const float left = static_cast<float>(x + tileX) - 0.5f;
            const float top = static_cast<float>(y + tileY) - 0.5f;
            // Texture coordinates cover only the filled part: a 36-wide tile uses u up to 36 / 64
            // = 0.5625.
            const float u = static_cast<float>(w) / kTextureSize;
            const float v = static_cast<float>(h) / kTextureSize;
            // Strip order is top-left, bottom-left, top-right, bottom-right, giving two triangles
            // that cover the quad.
            const TestVertex quad[4] = {
                {left, top, 0, 1, vertexColor, 0, 0, 0},
                {left, top + h, 0, 1, vertexColor, 0, 0, v},
                {left + w, top, 0, 1, vertexColor, 0, u, 0},
                {left + w, top + h, 0, 1, vertexColor, 0, u, v},
            };
            D3DTester::ThrowOnError(device.DrawTriangleStrip(quad, 4), "DrawPrimitive");
            // The texture is unbound after each tile so the next LockTexture does not touch a
            // bound texture.
            D3DTester::ThrowOnError(device.SetTexture(-1), "SetTexture NULL");
        }
    }
}

bool D3DTestImage::CountDifferent(std::uint32_t expected, int* count, int w, int h) const
{
    *count = 0;
    bool uniform = true;
    // Uniformity is judged against pixel (0, 0) with alpha masked off; an empty image counts
    // nothing and reports uniform.
    const std::uint32_t first = bits.empty() ? 0 : bits[0] & 0xFFFFFF;
    // The area is clamped to the image, so a larger w or h reads no pixel outside bits.
    for (int y = 0; y < std::min(h, height); ++y) {
        for (int x = 0; x < std::min(w, width); ++x) {
            const std::uint32_t pixel = At(x, y);
            if (ColorDistance(pixel, expected) > kColorTolerance)
                ++*count;
            if ((pixel & 0xFFFFFF) != first)
                uniform = false;
        }
    }
    return uniform;
}

int D3DTestImage::CountStripeErrors(int w, int h, int x, int y) const
{
    int errors = 0;
    // Stripe parity follows the column relative to x, and the area is clamped to what remains of
    // the image past (x, y).
    for (int row = 0; row < std::min(h, height - y); ++row) {
        for (int column = 0; column < std::min(w, width - x); ++column) {
            const std::uint32_t expected = (column % 2 == 0) ? kBlack : kWhite;
            if (ColorDistance(At(x + column, y + row), expected) > kColorTolerance)
                ++errors;
        }
    }
    return errors;
}

int D3DTestImage::HighestBit(std::uint32_t mask)
{
    // Bit 0 is never tested: a mask of 0 or 1 both give 0.
    for (int bit = 31; bit >= 1; --bit)
        if ((mask >> bit) & 1)
            return bit;
    return 0;
}

void ReadSurface32(const LockedPixels& surface, D3DTestImage& into) { ReadSurface<std::uint32_t>(surface, into); }
void ReadSurface16(const LockedPixels& surface, D3DTestImage& into) { ReadSurface<std::uint16_t>(surface, into); }

// ---- the tester ----

const char* VerdictName(Verdict3D verdict)
{
    switch (verdict) {
    case Verdict3D::NotSupported:
        return "not supported";
    case Verdict3D::Blocked:
        return "blocked";
    case Verdict3D::NotRecommended:
        return "not recommended";
    case Verdict3D::Recommended:
        // Recommended reads "supported" while NotRecommended reads "not recommended"; Blocked has
        // its own text.
        return "supported";
    }
    return "not supported";
}

// A non-empty cache key turns on the settings-store cache.
D3DTester::D3DTester(SelfTestHost host) : useRegistry(!host.cacheKey.empty()), mHost(std::move(host)) {}

D3DTester::~D3DTester() { ReleaseAll(); }

void D3DTester::SetVidMemThresholds(int minMB, int recMB)
{
    minVidMemory = minMB;
    recVidMemory = recMB;
}

Verdict3D D3DTester::Verdict() const
{
    // The checks run in order: any failure wins, then a warning starting with the exact prefix
    // Init writes for unlisted cards marks the card blocked.
    if (!failureReason.empty())
        return Verdict3D::NotSupported;
    if (warning.rfind("Unsupported video card: ", 0) == 0)
        return Verdict3D::Blocked;
    return warning.empty() ? Verdict3D::Recommended : Verdict3D::NotRecommended;
}

void D3DTester::Run()
{
    // A played demo takes the recorded outcome; the machine is not asked.
    if (!mHost.playingDemo) {
        // Stays false unless Init gets past the cache check, which sets it; Init failing earlier
        // or taking a cached success leaves it false.
        saveResults = false;
        if (Init()) {
            RunRenderTests();
        } else if (useRegistry && !saveResults) {
            std::string stored;
            freshResult = !ReadText(mHost.cacheKey, "FailureReason", stored);
            saveResults = true;
        }
        if (saveResults)
            WriteResult();
        ReleaseAll();
    }
    // The callbacks take references, so a played demo can replace the failure, warning and fresh
    // flag with recorded values and a recorded one can store them.
    if (mHost.syncDemoString) {
        mHost.syncDemoString(failureReason);
        mHost.syncDemoString(warning);
    }
    if (mHost.syncDemoBool)
        mHost.syncDemoBool(freshResult);
}

bool D3DTester::Init()
{
    // Any device from an earlier run is released first, and driverYear is reset so an unreadable
    // driver file leaves it at 0.
    ReleaseAll();
    driverYear = 0;
    try {
        std::string reason;
        device = mHost.makeDevice ? mHost.makeDevice(reason) : nullptr;
        // A factory that returns null without a reason still yields a failure text.
        if (device == nullptr)
            return Fail(reason.empty() ? "No 3D device" : reason);

        Vorn::AdapterIdentifier adapter;
        ThrowOnError(device->GetAdapterIdentifier(adapter), "GetDeviceIdentifier");
        displayGUID = adapter.guid;
        driverName = adapter.driverName;
        displayDescription = adapter.description;

        std::uint32_t totalVidMem = 0;
        if (const HRESULT hr = device->GetAvailableVidMem(totalVidMem); Platform::Failed(hr)) {
            Warn("GetAvailableVidMem failed: " + GetDirectXErrorString(hr));
        } else {
            // The screen's own surface counts towards the card's memory.
            const std::uint64_t screenBytes =
                static_cast<std::uint64_t>(mHost.screenBits / 8) * mHost.screenWidth * mHost.screenHeight;
            // Example: an 800 x 600 screen at 32 bits is 1,920,000 bytes; with 30 MiB reported the
            // sum shifts down to 31 MB.
            const std::uint64_t megabytes = (screenBytes + totalVidMem) >> 20;
            // Negative thresholds are treated as zero, so they never fail or warn.
            if (megabytes < static_cast<std::uint64_t>(std::max(minVidMemory, 0)))
                return Fail("Not enough video memory.");
            if (megabytes < static_cast<std::uint64_t>(std::max(recVidMemory, 0)))
                Warn("Low video memory.");
        }
        // A card short of the recommended memory stays not recommended when the test goes on; one
        // whose driver cannot tell its memory (common) is judged by the renders alone.
        const std::string memoryWarning = warning == "Low video memory." ? warning : std::string();

        if (useRegistry) {
            // A cached success skips every render test and Init returns false; a cached failure or
            // any mismatch falls through and the card is tested again.
            if (ReadCachedResult())
                return false;
            saveResults = true;
        }
        // Texts loaded from the cache are discarded before retesting, and only the low-memory
        // warning survives from the steps above.
        failureReason.clear();
        warning = memoryWarning;

        ReadDriverYear();
        // Warn keeps only its last message, so a later warning replaces this one and Verdict then
        // no longer reports Blocked.
        if (!IsSupportedCard(displayDescription))
            Warn("Unsupported video card: " + displayDescription);

        ThrowOnError(device->CreateRenderTarget(kTargetSize, kTargetSize), "CreateSurface (Primary)");
        testImage.Create(kTargetSize, kTargetSize);
        ThrowOnError(device->CreateDevice(), "CreateDevice");

        std::vector<TestTextureFormat> formats;
        ThrowOnError(device->EnumTextureFormats(formats), "EnumTextureFormats");
        const auto has = [&formats](TestTextureFormat f) {
            return std::find(formats.begin(), formats.end(), f) != formats.end();
        };
        // 32-bit textures are preferred; the 4444 fallback passes with a warning, and having
        // neither ends the test.
        if (has(TestTextureFormat::A8R8G8B8)) {
            use32BitTextures = true;
        } else {
            Warn("A8R8G8B8 texture format not supported.");
            if (!has(TestTextureFormat::A4R4G4B4))
                return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
            use32BitTextures = false;
        }
        const TestTextureFormat format = use32BitTextures ? TestTextureFormat::A8R8G8B8 : TestTextureFormat::A4R4G4B4;
        ThrowOnError(device->CreateTexture(0, kTextureSize, kTextureSize, format), "CreateSurface (TextureSurface1)");
        ThrowOnError(device->CreateTexture(1, kTextureSize, kTextureSize, format), "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& e) {
        return Fail(e.what());
    }
}

void D3DTester::ReadDriverYear()
{
    std::vector<std::string> candidates;
    // A name with a path separator is used as it is; a bare name is tried in each library folder
    // in turn.
    if (driverName.find('/') != std::string::npos || driverName.find('\\') != std::string::npos) {
        candidates.push_back(driverName);
    } else if (!driverName.empty()) {
        // A bare library name lives in one of the system's library folders.
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu/", "/usr/lib64/", "/usr/lib/", "/lib/"})
            candidates.push_back(folder + driverName);
    }
    // The first path that exists decides, and its modification time in UTC gives the year; if none
    // exists driverYear stays 0.
    for (const std::string& path : candidates) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            continue;
        std::tm written{};
        const std::time_t when = info.st_mtime;
        if (gmtime_r(&when, &written) != nullptr)
            driverYear = written.tm_year + 1900;
        return;
    }
}

bool D3DTester::ReadCachedResult()
{
    // Stays true on every early return, so only a complete matching cache makes the result not
    // fresh.
    freshResult = true;
    if (mHost.cacheKey.empty())
        return false;
    const std::string& key = mHost.cacheKey;
    std::uint32_t version = 0, minMB = 0, recMB = 0;
    // Each stored value must be present and equal to the current one; a changed threshold, version
    // or card identifier invalidates the cache.
    if (!ReadDword(key, "Version", version) || version != kCacheVersion)
        return false;
    if (!ReadDword(key, "MinVidMemory", minMB) || minMB != static_cast<std::uint32_t>(minVidMemory))
        return false;
    if (!ReadDword(key, "RecVidMemory", recMB) || recMB != static_cast<std::uint32_t>(recVidMemory))
        return false;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> guid;
    if (!Platform::ReadSetting(key, "DisplayGUID", type, guid) || type != Platform::SettingType::Binary ||
        guid.size() != displayGUID.size() || !std::equal(guid.begin(), guid.end(), displayGUID.begin()))
        return false;
    std::string cachedFailure, cachedWarning;
    if (!ReadText(key, "FailureReason", cachedFailure) || !ReadText(key, "Warning", cachedWarning))
        return false;
    failureReason = cachedFailure;
    warning = cachedWarning;
    freshResult = false;
    // Returns true only for a cached success; a cached failure is loaded into the texts but
    // reported as false so Init retests.
    return failureReason.empty();
}

void D3DTester::WriteResult()
{
    if (mHost.cacheKey.empty())
        return;
    const std::string& key = mHost.cacheKey;
    // Each write replaces the settings file whole; the version goes first and comes back last, so that a
    // run cut off half-way leaves a result that never reads as complete.
    Platform::EraseSetting(key, "Version");
    WriteDword(key, "MinVidMemory", static_cast<std::uint32_t>(minVidMemory));
    WriteDword(key, "RecVidMemory", static_cast<std::uint32_t>(recVidMemory));
    // The card identifier is stored as raw bytes, which ReadCachedResult compares byte by byte.
    Platform::WriteSetting(key, "DisplayGUID", Platform::SettingType::Binary, displayGUID.data(), displayGUID.size());
    WriteText(key, "FailureReason", failureReason);
    WriteText(key, "Warning", warning);
    WriteDword(key, "Version", kCacheVersion);
}

bool D3DTester::FindInCardList(const std::string& fileName, const std::string& description, bool& found)
{
    std::string text;
    // No reader, or a list that cannot be read, reports false so the caller moves on to its next
    // rule.
    if (!mHost.readCardList || !mHost.readCardList(fileName, text))
        return false;
    found = CardListMatches(ParseCardList(text), description);
    return true;
}

bool D3DTester::IsSupportedCard(const std::string& description)
{
    bool found = false;
    // A match in vhwb.dat blocks the card whatever the other list says.
    if (FindInCardList("vhwb.dat", description, found) && found)
        return false;
    // When vhw.dat can be read it alone decides, even if the card is absent from it.
    if (FindInCardList("vhw.dat", description, found))
        return found;
    // Without lists, a driver file dated 2002 or later or a known vendor name passes; the trailing
    // space in "ati " keeps words such as "integration" from matching.
    return driverYear >= 2002 || Contains(description, "nvidia") || Contains(description, "radeon") ||
           Contains(description, "ati ");
}

// One blend test: two full-texture colours drawn in turn with their vertex colours, the RGB
// expected where they overlap, and the texts used when pixels differ or vary.
struct D3DTester::BlendCase {
    TestBlend src;
    TestBlend dest;
    bool modulateAlpha;
    std::uint32_t first;
    std::uint32_t firstVertex;
    std::uint32_t second;
    std::uint32_t secondVertex;
    std::uint32_t expected;
    const char* failure;
    const char* notUniform;
};

void D3DTester::BeginTest(TestBlend src, TestBlend dest)
{
    const auto blendName = [](TestBlend b) {
        switch (b) {
        case TestBlend::One:
            return std::string("D3DBLEND_ONE");
        case TestBlend::SrcAlpha:
            return std::string("D3DBLEND_SRCALPHA");
        case TestBlend::InvSrcAlpha:
            return std::string("D3DBLEND_INVSRCALPHA");
        }
        return std::string();
    };
    // Each test starts a scene on a target cleared to opaque black, so the first quad blends onto
    // black.
    ThrowOnError(device->BeginScene(), "");
    ThrowOnError(device->Clear(kBlack), "Clear");
    ThrowOnError(device->SetAlphaBlendEnable(true), "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    ThrowOnError(device->SetSrcBlend(src), "D3DRENDERSTATE_SRCBLEND, " + blendName(src));
    ThrowOnError(device->SetDestBlend(dest), "D3DRENDERSTATE_DESTBLEND, " + blendName(dest));
    ThrowOnError(device->SetCullNone(), "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

bool D3DTester::RunBlendTest(const BlendCase& test)
{
    try {
        BeginTest(test.src, test.dest);
        // Only the modulated case sets this stage state, and nothing here resets it for the tests
        // that follow.
        if (test.modulateAlpha)
            ThrowOnError(device->SetAlphaModulate(), "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
        D3DTestImage picture;
        picture.Create(kTextureSize, kTextureSize);
        picture.FillRect(0, 0, kTextureSize, kTextureSize, test.first);
        picture.Draw(*device, 0, 0, 0, test.firstVertex);
        picture.FillRect(0, 0, kTextureSize, kTextureSize, test.second);
        picture.Draw(*device, 1, 0, 0, test.secondVertex);
        // EndScene is also called on the error path, so a thrown step never leaves the scene open.
        device->EndScene();
        CopyPrimary();
    } catch (const TestException& e) {
        device->EndScene();
        return Fail(e.what());
    }
    int errors = 0;
    // Only the top-left 10 x 10 pixels are judged; any pixel out of tolerance fails, while an
    // in-tolerance spread only warns.
    const bool uniform = testImage.CountDifferent(test.expected, &errors, 10, 10);
    if (errors > 0)
        return Fail(test.failure);
    if (!uniform)
        return Warn(test.notUniform);
    return true;
}

bool D3DTester::TestAlphaBlend()
{
    // Opaque blue, then red at alpha 0x80 blended by source alpha, leaves red near 0x80 and blue
    // near 0x7F; the tolerance absorbs the rounding.
    return RunBlendTest({TestBlend::SrcAlpha, TestBlend::InvSrcAlpha, false, 0xFF0000FF, kWhite, 0x80FF0000, kWhite,
                         0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform."});
}

bool D3DTester::TestAdditiveBlend()
{
    // With both factors One, 0x40 plus 0x40 gives 0x80 in each channel.
    return RunBlendTest({TestBlend::One, TestBlend::One, false, 0xFF404040, kWhite, 0xFF404040, kWhite, 0x808080,
                         "Additive blend not supported.", "Additive blend test not uniform."});
}

bool D3DTester::TestAlphaAddBlend()
{
    // The second texture's 0x80 channels scaled by its alpha 0x80 add about 0x40 to the first
    // quad's 0x40, giving about 0x80.
    return RunBlendTest({TestBlend::SrcAlpha, TestBlend::One, false, 0xFF404040, kWhite, 0x80808080, kWhite, 0x808080,
                         "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform."});
}

bool D3DTester::TestAlphaModulatedBlend()
{
    // The texture is opaque red but the vertex alpha is 0x80, so the result matches the alpha
    // blend only when texture alpha is multiplied by vertex alpha.
    return RunBlendTest({TestBlend::SrcAlpha, TestBlend::InvSrcAlpha, true, 0xFF0000FF, kWhite, 0xFFFF0000, 0x80FFFFFF,
                         0x7F007F, "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform."});
}

bool D3DTester::TestClipping()
{
    try {
        BeginTest(TestBlend::SrcAlpha, TestBlend::InvSrcAlpha);
        D3DTestImage stripes;
        stripes.Create(kTextureSize, kTextureSize);
        stripes.FillStripes();
        // Drawn two pixels up and left, so target column 0 shows texture column 2 and the
        // even-black parity is kept; the 64-pixel tile then covers 62 target pixels, which is what
        // is checked.
        stripes.Draw(*device, 0, -2, -2, kWhite);
        device->EndScene();
        CopyPrimary();
    } catch (const TestException& e) {
        device->EndScene();
        return Fail(e.what());
    }
    // Clipping errors only warn; the test itself never fails on its pixels.
    if (testImage.CountStripeErrors(62, 62, 0, 0) > 0)
        Warn("Clip problem detected.");
    return true;
}

bool D3DTester::RunRenderTests()
{
    // Stops at the first test that fails, so failureReason names the first failing mode; warnings
    // do not stop the chain.
    return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulatedBlend() &&
           TestClipping();
}

void D3DTester::CopyPrimary()
{
    LockedPixels target;
    ThrowOnError(device->LockRenderTarget(target), "CopyPrimary Lock");
    // The target is unlocked on every path, including the two that throw.
    switch (target.format.bitCount) {
    case 32:
        ReadSurface32(target, testImage);
        break;
    case 16:
        ReadSurface16(target, testImage);
        break;
    case 24:
        device->UnlockRenderTarget();
        throw TestException("Can't test 24-bit mode.");
    default:
        device->UnlockRenderTarget();
        throw TestException("Invalid Color Depth");
    }
    device->UnlockRenderTarget();
}

void D3DTester::ReleaseAll()
{
    if (device != nullptr) {
        // Release frees what the device made before the owning pointer is dropped.
        device->Release();
        device.reset();
    }
}

// Returns false so callers can end with return Fail(...).
bool D3DTester::Fail(const std::string& message)
{
    failureReason = message;
    return false;
}

// Returns true so a warning lets the calling test count as passed.
bool D3DTester::Warn(const std::string& message)
{
    warning = message;
    return true;
}

void D3DTester::ThrowOnError(HRESULT hr, const std::string& operation)
{
    // The message joins the operation text with the named result code, for example "DXError -
    // Clear: ..." in failureReason.
    if (Platform::Failed(hr))
        throw TestException("DXError - " + operation + ": " + GetDirectXErrorString(hr));
}

}  // namespace Vorn
