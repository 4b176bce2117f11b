/*
 * Checks how result codes are turned into text. GetDirectXErrorString chooses a name by facility
 * first, so the same low value gives different names for display and sound codes, and some shared
 * codes give one fixed name. Codes it has no name for come back as lowercase hex without leading
 * zeros. CheckResult must leave errorText alone on any success code and write "step: name" on
 * failure. ResultToString must name both ends of its range and give the unknown name outside it.
 */
#include <gtest/gtest.h>

#include "engine/graphics/DDInterface.h"
#include "engine/graphics/DXResult.h"

namespace Vorn {
namespace {

using namespace Platform;

TEST(ResultNames, FacilityAndSharedValuesPickTheRightName)
{
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0x887601C2u, "DDERR_SURFACELOST"},          // display code 450
        {0x88780096u, "DSERR_BUFFERLOST"},           // sound code 150 ...
        {0x88760096u, "DDERR_INVALIDRECT"},          // ... is not the display's 150
        {0x88760091u, "DDERR_INVALIDPIXELFORMAT"},
        {0x887602BBu, "DDERR_DEVICEDOESNTOWNSURFACE"},
        {0x887602BCu, "D3DERR_BADMAJORVERSION"},
        {0x88760835u, "D3DERR_INBEGINSTATEBLOCK"},
        {0x80004005u, "DSERR_GENERIC"},
        {0x80070057u, "DDERR_INVALIDPARAMS"},
        {0x80004001u, "DDERR_UNSUPPORTED"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80004002u, "DSERR_NOINTERFACE"},
        {0x80040110u, "DSERR_NOAGGREGATION"},
        {0x800401F0u, "DDERR_NOTINITIALIZED"},
        {0x80070005u, "80070005"},  // E_ACCESSDENIED has no name here
        {0x887601C3u, "887601c3"},
        {0x00000001u, "1"},
    };
    // The cast passes each code as the signed result the function takes; streaming the code in hex
    // shows which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(GetDirectXErrorString(static_cast<std::int32_t>(c.code)), c.name) << std::hex << c.code;
}

TEST(ResultNames, CheckResultRecordsFailuresOnly)
{
    DisplayHost host;
    DDInterface display(&host);
    display.errorText = "before";
    EXPECT_FALSE(display.CheckResult(DD_OK, "Step"));
    // S_FALSE is a success code with a nonzero value, so CheckResult must test for failure rather
    // than for zero.
    EXPECT_FALSE(display.CheckResult(S_FALSE, "Step"));
    EXPECT_EQ(display.errorText, "before");
    // The step text comes first, then a colon and the name from the same lookup tested above.
    EXPECT_TRUE(display.CheckResult(DDERR_INVALIDPIXELFORMAT, "CreateSurface Windowed Primary"));
    EXPECT_EQ(display.errorText, "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT");
}

TEST(ResultNames, InitResultNames)
{
    EXPECT_EQ(DDInterface::ResultToString(0), "RESULT_OK");
    EXPECT_EQ(DDInterface::ResultToString(6), "RESULT_INVALID_COLORDEPTH");
    // 6 is the last named value here, so both 7 and -1 fall through to the unknown name.
    EXPECT_EQ(DDInterface::ResultToString(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(-1), "RESULT_UNKNOWN");
}

}  // namespace
}  // namespace Vorn
