// The 3D self test on a device in memory: what each render fault makes of the verdict, the card
// lists, and the cached result in the settings store.

#include <gtest/gtest.h>

#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "SoftTestDevice.h"
#include "app/AppTestSupport.h"
#include "engine/graphics/DXResult.h"
#include "engine/graphics/SelfTest3D.h"
#include "platform/Settings.h"

namespace Vorn {
namespace {

using Testing::SoftDeviceFaults;
using Testing::SoftDeviceLog;
using Testing::SoftTestDevice;

// Settings key under which the tester caches its result; tests erase its Version value to force a
// fresh run.
constexpr const char* kCacheKey = "SOFTWARE\\Vorn Test\\SelfTest\\Test3D";

AdapterIdentifier Adapter(const std::string& description, std::uint8_t id = 1)
{
    AdapterIdentifier adapter;
    // Every byte of the GUID is the id, so adapters with the same description but a different id
    // count as different cards.
    adapter.guid.fill(id);
    adapter.description = description;
    return adapter;
}

class SelfTest : public Testing::AppFixture {
protected:
    D3DTester& MakeTester(const AdapterIdentifier& adapter, const SoftDeviceFaults& faults = {})
    {
        SelfTestHost host;
        host.cacheKey = kCacheKey;
        // The adapter and faults are copied into the lambda, while log is reached through this, so
        // every device any tester makes records into the fixture's one log.
        host.makeDevice = [this, adapter, faults](std::string&) {
            return std::make_unique<SoftTestDevice>(adapter, faults, &log);
        };
        host.readCardList = [this](const std::string& name, std::string& text) {
            const auto found = cardLists.find(name);
            if (found == cardLists.end())
                return false;
            text = found->second;
            return true;
        };
        // Replacing the tester destroys the one before it, so a reference returned by an earlier
        // MakeTester or RunTester must not be used after the next call.
        tester = std::make_unique<D3DTester>(std::move(host));
        tester->SetVidMemThresholds(6, 14);
        return *tester;
    }

    D3DTester& RunTester(const AdapterIdentifier& adapter, const SoftDeviceFaults& faults = {})
    {
        D3DTester& t = MakeTester(adapter, faults);
        t.Run();
        return t;
    }

    std::string StoredText(const char* name)
    {
        std::uint32_t type = 0;
        std::vector<std::uint8_t> bytes;
        if (!Platform::ReadSetting(kCacheKey, name, type, bytes))
            return "<missing>";
        // The stored value is cut at its first zero byte; a value missing from the settings store
        // reads as "<missing>", which no real text matches.
        return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
    }

    std::map<std::string, std::string> cardLists{{"vhw.dat", "Test Card\n"}};
    SoftDeviceLog log;
    std::unique_ptr<D3DTester> tester;
};

TEST_F(SelfTest, RenderFaultsDecideTheVerdict)
{
    struct Case {
        const char* name;
        SoftDeviceFaults faults;
        std::string failure;
        std::string warning;
    };
    // Both failing-step cases expect their step name followed by the text for DDERR_GENERIC.
    const std::string refused = GetDirectXErrorString(Platform::DDERR_GENERIC);
    SoftDeviceFaults noBlending, noVertexAlpha, saturatedAdd, shifted, threeBadPixels, slightlyOff, failedClear,
        onlyFourBits, noFormats, noDevice;
    noBlending.noBlending = true;
    noVertexAlpha.noVertexAlpha = true;
    saturatedAdd.saturateAdd = true;
    shifted.clipShift = 1;
    // (20, 20, 0) is a squared distance of 800: counted; (16, 16, 16) is 768: not counted but not uniform.
    threeBadPixels.offPixels = 3;
    threeBadPixels.off = 0x141400;
    slightlyOff.offPixels = 1;
    slightlyOff.off = 0x0F1010;  // the device's own result is 0x80007F
    failedClear.failStep = "Clear";
    onlyFourBits.formats = {TestTextureFormat::A4R4G4B4};
    noFormats.formats = {};
    noDevice.failStep = "CreateDevice";
    const Case cases[] = {
        {"a faithful device", {}, "", ""},
        {"no blending", noBlending, "Alpha blend Not Supported", ""},
        {"vertex alpha ignored", noVertexAlpha, "AlphaModulated blend not supported.", ""},
        {"additive saturates", saturatedAdd, "Additive blend not supported.", ""},
        {"quads one pixel off", shifted, "", "Clip problem detected."},
        {"three pixels off by 800", threeBadPixels, "Alpha blend Not Supported", ""},
        // Every blend test sees the odd pixel; each warning replaces the one before.
        {"one pixel off by 768", slightlyOff, "", "AlphaModulated blend test not uniform."},
        {"clear fails", failedClear, "DXError - Clear: " + refused, ""},
        {"device refused", noDevice, "DXError - CreateDevice: " + refused, ""},
        {"16-bit textures only", onlyFourBits, "", "A8R8G8B8 texture format not supported."},
        {"no texture format", noFormats, "A4R4G4B4 and A8R8G8B8 texture formats not supported.",
         "A8R8G8B8 texture format not supported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Erasing Version makes the cache look incomplete, so each case renders afresh instead of
        // taking the previous case's result.
        Platform::EraseSetting(kCacheKey, "Version");
        const D3DTester& t = RunTester(Adapter("Test Card"), c.faults);
        EXPECT_EQ(t.failureReason, c.failure);
        EXPECT_EQ(t.warning, c.warning);
        EXPECT_TRUE(t.freshResult);
    }
}

TEST_F(SelfTest, MissingDeviceIsNotSupportedWithItsReason)
{
    SelfTestHost host;
    host.makeDevice = [](std::string& reason) -> std::unique_ptr<SelfTestDevice> {
        reason = "no 3D on this backend";
        return nullptr;
    };
    D3DTester t(std::move(host));
    t.Run();
    EXPECT_EQ(t.failureReason, "no 3D on this backend");
    EXPECT_EQ(t.Verdict(), Verdict3D::NotSupported);
    EXPECT_STREQ(VerdictName(t.Verdict()), "not supported");
}

TEST_F(SelfTest, VideoMemoryBelowTheThresholds)
{
    SoftDeviceFaults tiny, small, unknown;
    // 800 x 600 x 4 bytes of screen (1.83 MB) count on top of what the card reports.
    tiny.vidMemBytes = (5u << 20) - 800 * 600 * 4 + (1u << 20) - 1;
    small.vidMemBytes = 12u << 20;
    unknown.vidMemFails = true;
    EXPECT_EQ(RunTester(Adapter("Test Card"), tiny).failureReason, "Not enough video memory.");
    // A card with too little memory fails before any render target is made.
    EXPECT_EQ(log.renderTargets, 0);
    Platform::EraseSetting(kCacheKey, "Version");
    const D3DTester& low = RunTester(Adapter("Test Card"), small);
    EXPECT_EQ(low.failureReason, "");
    EXPECT_EQ(low.warning, "Low video memory.");
    EXPECT_EQ(low.Verdict(), Verdict3D::NotRecommended);
    Platform::EraseSetting(kCacheKey, "Version");
    // When the video memory cannot be read, the memory check does not block the card.
    EXPECT_EQ(RunTester(Adapter("Test Card"), unknown).Verdict(), Verdict3D::Recommended);
}

TEST(CardList, LinesAreTrimmedBoundedAndMatchedAnywhereIgnoringCase)
{
    // The line is 4008 characters: 3990 x's, 10 spaces and a name; the cut keeps the x's and the
    // spaces, and trimming removes the spaces.
    const std::string overlong = std::string(3990, 'x') + std::string(10, ' ') + "llvmpipe";
    const std::vector<std::string> entries =
        ParseCardList("  llvmpipe  \r\n\n\t\r\nSoftPipe\n" + overlong + "\n   \nzink");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "llvmpipe");
    EXPECT_EQ(entries[1], "softpipe");
    // Cut at 4000 characters, then trimmed: the name past the cut is not part of the entry.
    EXPECT_EQ(entries[2], std::string(3990, 'x'));
    EXPECT_EQ(entries[3], "zink");

    struct Case {
        const char* description;
        bool matches;
    };
    // A match is a case-insensitive substring anywhere in the description, and an empty
    // description matches nothing.
    const Case cases[] = {
        {"Mesa/X.org llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE", true},
        {"softpipe", true},
        {"Mesa Intel(R) UHD Graphics 620", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardListMatches(entries, c.description), c.matches) << c.description;
    EXPECT_TRUE(ParseCardList(" \n\t\n").empty());
}

TEST_F(SelfTest, CardListsAndDriverAgeDecideWhetherTheCardIsSupported)
{
    // The fake driver file lives under the fixture's root; only its modification time matters,
    // because it supplies driverYear.
    const std::filesystem::path oldDriver = mRoot / "old_driver.so";
    std::ofstream(oldDriver) << "driver";
    std::tm written{};
    written.tm_year = 2001 - 1900;
    // tm_mon counts from zero, and timegm reads the fields as UTC, so the year comes out the same
    // in any local time zone.
    written.tm_mon = 5;
    written.tm_mday = 1;
    const utimbuf times{timegm(&written), timegm(&written)};
    ASSERT_EQ(utime(oldDriver.c_str(), &times), 0);

    struct Case {
        const char* name;
        std::map<std::string, std::string> lists;
        const char* description;
        bool supported;
    };
    // A blocked-list entry wins over the allowed list; an allowed list that lacks the card rejects
    // it; with no lists, the card's maker name decides.
    const Case cases[] = {
        {"blocked with spaces around", {{"vhwb.dat", "  llvmpipe \n"}}, "Mesa llvmpipe (LLVM 15)", false},
        {"blocked beats allowed", {{"vhwb.dat", "llvmpipe"}, {"vhw.dat", "LLVMpipe"}}, "llvmpipe", false},
        {"allowed list names it", {{"vhw.dat", "\nLLVMPIPE\n"}}, "Mesa llvmpipe", true},
        {"allowed list lacks it", {{"vhw.dat", "radeon"}}, "Mesa llvmpipe", false},
        {"no lists, radeon in capitals", {}, "AMD RADEON 9000", true},
        {"no lists, ati with its space", {}, "ATI Rage", true},
        {"no lists, unknown maker", {}, "Generic Card", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cardLists = c.lists;
        AdapterIdentifier adapter = Adapter(c.description);
        adapter.driverName = oldDriver.string();
        Platform::EraseSetting(kCacheKey, "Version");
        const D3DTester& t = RunTester(adapter);
        EXPECT_EQ(t.driverYear, 2001);
        EXPECT_EQ(t.failureReason, "");
        // An unsupported card works but is not recommended: it only gets the warning.
        EXPECT_EQ(t.warning, c.supported ? "" : std::string("Unsupported video card: ") + c.description);
        // A blocked card has no failureReason; only the warning and the verdict show that it is
        // not recommended.
        EXPECT_EQ(t.Verdict(), c.supported ? Verdict3D::Recommended : Verdict3D::Blocked);
    }
}

TEST_F(SelfTest, CachedPassIsReusedWithoutRendering)
{
    SoftDeviceFaults shifted;
    shifted.clipShift = 1;
    RunTester(Adapter("Test Card"), shifted);
    // The first run caches its warning in the settings store under "Warning".
    ASSERT_EQ(StoredText("Warning"), "Clip problem detected.");
    const int targetsBefore = log.renderTargets;

    // A faithful device now: the cached warning still stands, as nothing was rendered.
    const D3DTester& cached = RunTester(Adapter("Test Card"));
    EXPECT_EQ(log.renderTargets, targetsBefore);
    EXPECT_FALSE(cached.freshResult);
    EXPECT_EQ(cached.warning, "Clip problem detected.");
    EXPECT_EQ(StoredText("Warning"), "Clip problem detected.");
    EXPECT_EQ(StoredText("FailureReason"), "");
}

TEST_F(SelfTest, CacheIsRefreshedWhenTheCardOrTheThresholdsChange)
{
    SoftDeviceFaults shifted;
    shifted.clipShift = 1;
    RunTester(Adapter("Test Card", 1), shifted);

    // A different GUID invalidates the cache, so the faithful device is tested and its GUID is
    // stored in place of the old one.
    const D3DTester& newCard = RunTester(Adapter("Test Card", 2));
    EXPECT_TRUE(newCard.freshResult);
    EXPECT_EQ(newCard.warning, "");
    std::uint32_t type = 0;
    std::vector<std::uint8_t> guid;
    ASSERT_TRUE(Platform::ReadSetting(kCacheKey, "DisplayGUID", type, guid));
    EXPECT_EQ(guid, std::vector<std::uint8_t>(16, 2));

    D3DTester& otherThresholds = MakeTester(Adapter("Test Card", 2), shifted);
    // Changing a threshold also invalidates the cache, even though the card is the same.
    otherThresholds.SetVidMemThresholds(6, 15);
    otherThresholds.Run();
    EXPECT_TRUE(otherThresholds.freshResult);
    EXPECT_EQ(otherThresholds.warning, "Clip problem detected.");
}

TEST_F(SelfTest, CachedFailureIsTestedAgain)
{
    SoftDeviceFaults noBlending;
    noBlending.noBlending = true;
    RunTester(Adapter("Test Card"), noBlending);
    ASSERT_EQ(StoredText("FailureReason"), "Alpha blend Not Supported");
    const int targetsBefore = log.renderTargets;

    const D3DTester& again = RunTester(Adapter("Test Card"));
    // A cached failure is not reused: rendering happens again, yet freshResult stays false and the
    // stored failure is cleared.
    EXPECT_GT(log.renderTargets, targetsBefore);
    EXPECT_FALSE(again.freshResult);
    EXPECT_EQ(again.failureReason, "");
    EXPECT_EQ(StoredText("FailureReason"), "");
}

TEST_F(SelfTest, IncompleteCacheIsNotTrusted)
{
    RunTester(Adapter("Test Card"));
    // A write cut off before the version came back.
    Platform::EraseSetting(kCacheKey, "Version");
    const int targetsBefore = log.renderTargets;
    EXPECT_TRUE(RunTester(Adapter("Test Card")).freshResult);
    EXPECT_GT(log.renderTargets, targetsBefore);
}

TEST_F(SelfTest, PlayedDemoTakesTheRecordedOutcome)
{
    SelfTestHost host;
    host.playingDemo = true;
    host.makeDevice = [this](std::string&) {
        return std::make_unique<SoftTestDevice>(Adapter("Test Card"), SoftDeviceFaults{}, &log);
    };
    std::vector<std::string> recordedTexts{"recorded failure", "recorded warning"};
    // Each call hands out and removes the front text, so the first recorded string is read back as
    // the failure and the second as the warning.
    host.syncDemoString = [&recordedTexts](std::string& text) {
        text = recordedTexts.front();
        recordedTexts.erase(recordedTexts.begin());
    };
    host.syncDemoBool = [](bool& flag) { flag = true; };
    D3DTester t(std::move(host));
    t.Run();
    // In demo playback no device is made; the outcome comes entirely from the recorded values.
    EXPECT_EQ(log.devicesMade, 0);
    EXPECT_EQ(t.failureReason, "recorded failure");
    EXPECT_EQ(t.warning, "recorded warning");
    EXPECT_TRUE(t.freshResult);
}

}  // namespace
}  // namespace Vorn
