// The application's choice between 2D and 3D: at start-up from the self test's verdict and the stored
// "Is3D" choice, at run time through SwitchScreenMode, and the fall-back to 2D wherever 3D does not
// start. On the headless backend (no 3D device) the application runs in 2D as it always did; under a
// private X server with Mesa the display goes 2D -> 3D -> 2D and every image stays drawable.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "SoftTestDevice.h"
#include "app/AppTestSupport.h"
#include "engine/app/DisplayWiring.h"
#include "engine/graphics/Graphics.h"
#include "gl3d/XvfbGl.h"
#include "platform/Dialogs.h"

namespace Vorn {
namespace {

using Testing::SoftDeviceFaults;
using Testing::SoftDeviceLog;
using Testing::SoftTestDevice;

// A renderer that starts wherever it is asked to: the display's 3D start-up then depends only on the
// application's choice.
class StartingRenderer : public Renderer3D {
public:
    bool InitFromDisplay(DDInterface*) override { return starts; }
    bool starts = true;
};

class SwitchApp : public VornAppBase {
public:
    explicit SwitchApp(std::unique_ptr<Renderer3D> renderer, bool automatic)
    {
        mWidth = 320;
        mHeight = 240;
        mRegistryKey = "Vorn Test\\Switch3D";
        m3DAutomatic = automatic;
        mSingleInstance = false;
        display = renderer ? InstallSoftwareDisplay(*this, std::move(renderer)) : InstallSoftwareDisplay(*this);
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    SoftwareDisplaySeam* display = nullptr;
};

constexpr const char* kRecommendedCard = "NVIDIA Test Card";
constexpr const char* kUnlistedCard = "Generic Card";  // no list, no driver age: only the warning

class StartUp3D : public Testing::AppFixture {
protected:
    void TearDown() override
    {
        SetSelfTestDeviceFactory(nullptr);
        AppFixture::TearDown();
    }

    void UseCard(const std::string& description)
    {
        SetSelfTestDeviceFactory([this, description](std::string&) {
            AdapterIdentifier adapter;
            adapter.guid.fill(7);
            adapter.description = description;
            return std::make_unique<SoftTestDevice>(adapter, SoftDeviceFaults{}, &log);
        });
    }

    std::unique_ptr<SwitchApp> Start(bool automatic)
    {
        auto app = std::make_unique<SwitchApp>(std::make_unique<StartingRenderer>(), automatic);
        app->ReadSettings();
        app->Init();
        return app;
    }

    SoftDeviceLog log;
};

TEST_F(StartUp3D, VerdictAndStoredChoiceDecideTheFirstMode)
{
    struct Case {
        const char* name;
        const char* card;
        bool automatic;
        int stored;       // -1: no "Is3D" value
        bool cachedFirst;  // the self test already ran on this card in an earlier run
        bool threeD;
        int storedAfter;
    };
    const Case cases[] = {
        {"automatic, recommended card", kRecommendedCard, true, -1, false, true, -1},
        {"automatic, card only warned about", kUnlistedCard, true, -1, false, false, -1},
        {"no automatic choice", kRecommendedCard, false, -1, false, false, -1},
        // A first run of the self test decides afresh: the stored choice goes.
        {"stored off beats a recommendation", kRecommendedCard, true, 0, false, false, -1},
        {"stored on, fresh warning: the test decides afresh", kUnlistedCard, true, 1, false, false, -1},
        {"stored on, known card: the choice stands", kUnlistedCard, true, 1, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::EraseSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D");
        Platform::EraseSetting("SOFTWARE\\Vorn Test\\Switch3D\\Test3D", "Version");
        UseCard(c.card);
        if (c.cachedFirst)
            Start(true).reset();
        if (c.stored >= 0)
            Platform::WriteSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", Platform::SettingType::Dword,
                                   std::string(c.stored ? "\1\0\0\0" : "\0\0\0\0", 4).data(), 4);
        auto app = Start(c.automatic);
        EXPECT_EQ(app->Is3DAccelerated(), c.threeD);
        EXPECT_TRUE(app->display->Display().initialized);
        bool stored = false;
        const bool hasStored = app->RegistryReadBoolean("Is3D", stored);
        EXPECT_EQ(hasStored ? int(stored) : -1, c.storedAfter);
    }
}

TEST_F(StartUp3D, SwitchingAtRunTimeKeepsTheScreenAndAsksAtExit)
{
    UseCard(kUnlistedCard);
    auto app = Start(true);
    ASSERT_FALSE(app->Is3DAccelerated());
    EXPECT_TRUE(app->Is3DSupported());
    EXPECT_FALSE(app->Is3DRecommended());

    app->SwitchScreenMode(true, true, false);
    EXPECT_TRUE(app->Is3DAccelerated());
    EXPECT_NE(app->display->ScreenImage(), nullptr);
    app->SwitchScreenMode(true, false, false);
    EXPECT_FALSE(app->Is3DAccelerated());
    EXPECT_NE(app->display->ScreenImage(), nullptr);

    // Switched on again and left on: the exit asks, and the No keeps nothing.
    app->SwitchScreenMode(true, true, false);
    Platform::Headless::TakeShownMessageBoxes();
    Platform::Headless::PushMessageBoxAnswer(Platform::MessageBoxAnswer::No);
    app.reset();
    const auto asked = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find(L"Hardware Acceleration was switched on during this session."), std::wstring::npos);
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Platform::ReadSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", type, bytes));
}

TEST_F(StartUp3D, ExitAsksOnlyAboutA3DModeNobodyChoseBefore)
{
    struct Case {
        const char* name;
        int storedBefore;  // -1: none
        int answer;
        bool asked;
        int storedAfter;
    };
    const Case cases[] = {
        {"no choice stored, Yes keeps 3D", -1, Platform::MessageBoxAnswer::Yes, true, 1},
        {"no choice stored, No stores nothing", -1, Platform::MessageBoxAnswer::No, true, -1},
        {"a stored choice is replaced silently", 0, Platform::MessageBoxAnswer::No, false, 1},
    };
    UseCard(kUnlistedCard);
    Start(true).reset();  // the card is known from here on: the stored choice is not erased
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::EraseSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D");
        if (c.storedBefore >= 0)
            Platform::WriteSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", Platform::SettingType::Dword,
                                   std::string("\0\0\0\0", 4).data(), 4);
        auto app = Start(true);
        app->SwitchScreenMode(true, true, false);
        ASSERT_TRUE(app->Is3DAccelerated());
        Platform::Headless::TakeShownMessageBoxes();
        Platform::Headless::PushMessageBoxAnswer(c.answer);
        app.reset();
        EXPECT_EQ(Platform::Headless::TakeShownMessageBoxes().size(), c.asked ? 1u : 0u);
        uint32_t type = 0;
        std::vector<uint8_t> bytes;
        const bool stored = Platform::ReadSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", type, bytes);
        EXPECT_EQ(stored ? int(bytes.at(0)) : -1, c.storedAfter);
    }
}

// A frame that could not begin on the render target leaves the renderer's flag set; the exit then asks
// whether to keep hardware acceleration, and No stores 2D for the next run.
TEST_F(StartUp3D, ExitAsksAboutARunWhoseFramesFailedToBegin)
{
    UseCard(kRecommendedCard);
    Start(true).reset();
    for (const int answer : {Platform::MessageBoxAnswer::Yes, Platform::MessageBoxAnswer::No}) {
        SCOPED_TRACE(answer == Platform::MessageBoxAnswer::Yes ? "Yes" : "No");
        Platform::WriteSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", Platform::SettingType::Dword,
                               std::string("\1\0\0\0", 4).data(), 4);
        auto app = Start(true);
        ASSERT_TRUE(app->Is3DAccelerated());
        D3DInterface::renderTargetLost = true;
        Platform::Headless::TakeShownMessageBoxes();
        Platform::Headless::PushMessageBoxAnswer(answer);
        app.reset();
        D3DInterface::renderTargetLost = false;
        const auto shown = Platform::Headless::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        uint32_t type = 0;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Platform::ReadSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", type, bytes));
        EXPECT_EQ(int(bytes.at(0)), answer == Platform::MessageBoxAnswer::No ? 0 : 1);
    }
}

TEST_F(StartUp3D, A3DDisplayThatDoesNotComeBackGivesWayTo2D)
{
    UseCard(kRecommendedCard);
    auto renderer = std::make_unique<StartingRenderer>();
    StartingRenderer* starting = renderer.get();
    auto app = std::make_unique<SwitchApp>(std::move(renderer), true);
    app->Init();
    ASSERT_TRUE(app->Is3DAccelerated());

    starting->starts = false;
    Platform::DisplayEnvironment::LoseAllSurfaces();
    app->PresentScreen(nullptr);
    EXPECT_FALSE(app->Is3DAccelerated());
    EXPECT_TRUE(app->display->Display().initialized);
    EXPECT_NE(app->display->ScreenImage(), nullptr);
}

TEST_F(StartUp3D, VideoOnlyDrawingSwitchesTheScreenImage)
{
    auto app = std::make_unique<SwitchApp>(std::make_unique<StartingRenderer>(), false);
    app->Init();
    app->SetVideoOnlyDraw(true);
    DDImage* screen = app->display->ScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(app->display->Display().videoOnlyDraw);
    EXPECT_TRUE(screen->videoOnly);
    app->SetVideoOnlyDraw(false);
    ASSERT_NE(app->display->ScreenImage(), nullptr);
    EXPECT_FALSE(app->display->ScreenImage()->videoOnly);
}

// The real renderer on the headless backend: there is no 3D device, so every way into 3D ends in 2D.
TEST_F(StartUp3D, HeadlessHasNo3DAndRunsIn2D)
{
    Platform::WriteSetting("SOFTWARE\\Vorn Test\\Switch3D", "Is3D", Platform::SettingType::Dword,
                           std::string("\1\0\0\0", 4).data(), 4);
    auto app = std::make_unique<SwitchApp>(nullptr, true);
    app->ReadSettings();
    app->Init();
    EXPECT_FALSE(app->Is3DAccelerated());
    EXPECT_FALSE(app->Is3DSupported());
    ASSERT_NE(app->display->Tester(), nullptr);
    EXPECT_STREQ(VerdictName(app->display->Tester()->Verdict()), "not supported");
    EXPECT_TRUE(app->display->Display().initialized);

    app->SwitchScreenMode(true, true, false);
    EXPECT_FALSE(app->Is3DAccelerated());
    EXPECT_TRUE(app->display->Display().initialized);
    EXPECT_NE(app->display->ScreenImage(), nullptr);
}

// ---- under Xvfb with Mesa ----

std::uint32_t ShownPixel(DDInterface& display, int x, int y)
{
    Platform::SurfaceDesc d;
    if (Platform::Failed(display.drawSurface->Lock(nullptr, &d, Platform::DDLOCK_WAIT | Platform::DDLOCK_READONLY)))
        return 0xDEAD;
    const bool wide = d.pixelFormat.bitCount == 32;
    const std::uint8_t* at = static_cast<std::uint8_t*>(d.surface) + y * d.pitch + (wide ? 4 : 2) * x;
    std::uint32_t v = 0;
    std::memcpy(&v, at, wide ? 4 : 2);
    display.drawSurface->Unlock(nullptr);
    return wide ? v & 0xFFFFFF : (v >> 11 & 0x1F) << 19 | (v >> 5 & 0x3F) << 10 | (v & 0x1F) << 3;
}

bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8)
            return false;
    }
    return true;
}

class Switch3DOnGl : public Testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        VORN_REQUIRE_GL();
        Platform::SelectBackend(Platform::BackendKind::Sdl);
    }
};

TEST_F(Switch3DOnGl, TwoDThreeDTwoDKeepsEveryImageDrawable)
{
    auto app = std::make_unique<SwitchApp>(nullptr, false);
    app->ReadSettings();
    app->Init();
    DDInterface& display = app->display->Display();
    ASSERT_TRUE(display.initialized);

    // Made before any switch: an opaque picture (red left, blue right) and a half-transparent green one.
    std::vector<std::uint32_t> twoColours(16 * 16), glass(16 * 16, 0x8000FF00);
    for (int i = 0; i < 16 * 16; ++i)
        twoColours[i] = (i % 16) < 8 ? 0xFFFF0000 : 0xFF0000FF;
    auto opaque = std::make_unique<DDImage>(&display);
    opaque->SetBits(twoColours.data(), 16, 16);
    auto translucent = std::make_unique<DDImage>(&display);
    translucent->SetBits(glass.data(), 16, 16);

    const auto drawAndCheck = [&](const char* mode) {
        SCOPED_TRACE(mode);
        {
            Graphics g(app->display->ScreenImage());
            g.SetColor(Color(0, 0, 0));
            g.FillRect(Rect(0, 0, 320, 240));
            g.DrawImage(opaque.get(), 10, 10);
            g.DrawImage(translucent.get(), 40, 10);
        }
        display.Redraw(nullptr);
        EXPECT_TRUE(Near(ShownPixel(display, 12, 12), 0xFF0000));
        EXPECT_TRUE(Near(ShownPixel(display, 22, 20), 0x0000FF));
        EXPECT_TRUE(Near(ShownPixel(display, 45, 15), 0x008000));
        EXPECT_TRUE(Near(ShownPixel(display, 100, 100), 0x000000));
    };

    drawAndCheck("2D");
    app->SwitchScreenMode(true, true, false);
    ASSERT_TRUE(app->Is3DAccelerated()) << display.errorText;
    drawAndCheck("3D");
    app->SwitchScreenMode(true, false, false);
    ASSERT_FALSE(app->Is3DAccelerated());
    drawAndCheck("2D again");

    // The pictures go before the display they were made on.
    opaque.reset();
    translucent.reset();
}

}  // namespace
}  // namespace Vorn
