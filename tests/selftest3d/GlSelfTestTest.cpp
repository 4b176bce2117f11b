// The 3D self test on the platform's 3D device, under a private X server with Mesa: the five renders
// pass there, the shipped card list blocks Mesa's software rasterizer, and a list that allows it lets
// the test recommend 3D. Skipped, with the reason, where Xvfb or GL is missing.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/graphics/SelfTest3D.h"
#include "engine/graphics/SelfTest3DDevice.h"
#include "gl3d/XvfbGl.h"
#include "tools/generator/CardLists.h"

namespace Vorn {
namespace {

std::unique_ptr<D3DTester> RunOnGl(std::map<std::string, std::string> cardLists)
{
    SelfTestHost host;
    host.makeDevice = &MakePlatformSelfTestDevice;
    host.readCardList = [lists = std::move(cardLists)](const std::string& name, std::string& text) {
        const auto found = lists.find(name);
        if (found == lists.end())
            return false;
        text = found->second;
        return true;
    };
    auto tester = std::make_unique<D3DTester>(std::move(host));
    tester->SetVidMemThresholds(6, 14);
    tester->Run();
    return tester;
}

class GlSelfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VORN_REQUIRE_GL();
        std::string reason;
        ASSERT_TRUE(Platform::Device3D::Supported(&reason)) << reason;
        Platform::AdapterIdentifier adapter;
        ASSERT_FALSE(Platform::Failed(Platform::Device3D::GetAdapterIdentifier(&adapter)));
        description = adapter.description;
    }

    std::string description;
};

TEST_F(GlSelfTest, RendersPassAndAListThatAllowsTheCardRecommendsIt)
{
    // This test's own list names whatever card runs it.
    const auto tester = RunOnGl({{"vhw.dat", description + "\n"}});
    EXPECT_EQ(tester->failureReason, "");
    EXPECT_EQ(tester->warning, "");
    EXPECT_STREQ(VerdictName(tester->Verdict()), "supported");
}

TEST_F(GlSelfTest, ShippedListBlocksTheSoftwareRasterizer)
{
    if (description.find("llvmpipe") == std::string::npos && description.find("softpipe") == std::string::npos)
        GTEST_SKIP() << "the GL driver here is not a software rasterizer: " << description;
    const auto tester = RunOnGl({{"vhwb.dat", Gen::BlockedCardList()}, {"vhw.dat", Gen::AllowedCardList()}});
    // The card works; the list keeps the game from choosing it.
    EXPECT_EQ(tester->failureReason, "");
    EXPECT_EQ(tester->warning, "Unsupported video card: " + description);
    EXPECT_STREQ(VerdictName(tester->Verdict()), "blocked");
    EXPECT_FALSE(tester->IsRecommended());
}

}  // namespace
}  // namespace Vorn
