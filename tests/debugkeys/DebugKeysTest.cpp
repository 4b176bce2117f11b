/*
 * Drives a DebugApp, the game's screen and debug-tool wiring on the headless backend, only through
 * its window procedure, with a full-screen PictureWidget in focus that records every key the debug
 * tools let through to the game. Each test starts with a fresh app whose message boxes from Init
 * are already taken, so a test counts only the boxes its own keys show. Results are read back from
 * the presented frame copy, the message boxes the headless backend kept, the files written under
 * the app data folder, and the tools' own measurements. TearDown removes the widget before the app
 * goes away, then resets the widget services and the display environment for the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/app/DisplayWiring.h"
#include "engine/debug/DebugTools.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/TextureData.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/display/DirectDraw.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;
namespace Key = Platform::Key;

// Function keys are offsets from F1, which needs consecutive codes: F2 is F1 + 1, F11 is F1 + 10.
constexpr int kF2 = Key::F1 + 1;
constexpr int kF3 = Key::F1 + 2;
constexpr int kF8 = Key::F1 + 7;
constexpr int kF10 = Key::F1 + 9;
constexpr int kF11 = Key::F1 + 10;

// The game's wiring of the screen and the debug tools, on the headless backend.
class DebugApp : public VornAppBase {
public:
    // The 800 x 600 size matches PictureWidget's fixed rectangle and the overlay positions the
    // tests work out from 800 and 600.
    DebugApp()
    {
        mWidth = 800;
        mHeight = 600;
        widgets = InstallWidgetManager(this);
        display = InstallSoftwareDisplay(*this);
        tools = InstallDebugTools(*this);
    }
    // Accepts any directory change without doing anything.
    bool HandleChangeDir(const std::string&) override { return true; }

    // Handles returned by the installers, for the tests to reach the tools and display directly;
    // the tests never delete them.
    WidgetManager* widgets = nullptr;
    SoftwareDisplaySeam* display = nullptr;
    DebugTools* tools = nullptr;
};

// A full-screen widget that paints a fixed picture and records the keys that reach it.
class PictureWidget : public Widget {
public:
    PictureWidget()
    {
        width = 800;
        height = 600;
    }
    // Dark background, a red and a green block that must differ in the screenshot, and a
    // near-white block in the bottom right corner, where the frame-rate overlay is drawn, so a
    // black overlay pixel there cannot be mistaken for the background.
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(20, 40, 60));
        g->FillRect(0, 0, 800, 600);
        g->SetColor(Color(255, 0, 0));
        g->FillRect(100, 100, 200, 150);
        g->SetColor(Color(0, 255, 0));
        g->FillRect(500, 300, 100, 100);
        g->SetColor(Color(250, 250, 250));
        g->FillRect(700, 520, 100, 80);
    }
    // Keys arrive here only when the debug tools pass them on, in order, so tests compare whole
    // sequences.
    void KeyDown(int key) override { keys.push_back(key); }

    std::vector<int> keys;
};

class DebugKeysTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The display environment is reset before the app is built so it starts from no state left
        // by an earlier test.
        Platform::DisplayEnvironment::Reset();
        app = std::make_unique<DebugApp>();
        app->Init();
        app->widgets->AddWidget(&picture);
        app->widgets->SetFocus(&picture);
        // Marked dirty so the first forced redraw paints the picture.
        picture.MarkDirty();
        // The boxes shown during Init are taken and dropped, so later counts start at zero.
        Platform::Headless::TakeShownMessageBoxes();
    }

    void TearDown() override
    {
        // The picture is a member declared after app and so destroyed before it; removing it first
        // keeps the widget manager from holding a pointer to a destroyed widget.
        app->widgets->RemoveWidget(&picture);
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        Platform::DisplayEnvironment::Reset();
        AppFixture::TearDown();
    }

    // Calls the window procedure directly with the key as WParam and no LParam, then runs the
    // deferred messages so the key's effects are visible as soon as Send returns.
    void Send(uint32_t message, int key)
    {
        VornAppBase::WindowProc(app->mMainWindow.get(), message, static_cast<Platform::WParam>(key), 0);
        app->ProcessDeferredMessages(false);
    }
    void Press(int key) { Send(Platform::Msg::KeyDown, key); }
    void Release(int key) { Send(Platform::Msg::KeyUp, key); }
    // The modifier is held while the key goes down and released after; the key itself is never
    // released.
    void PressWith(int modifier, int key)
    {
        Press(modifier);
        Press(key);
        Release(modifier);
    }

    // Ctrl+Alt+D: Alt is Key::Menu and, while it is held, Alt and D come as system key messages,
    // as a window gets them. The recorded keys are cleared so later checks see only keys sent
    // after the switch.
    void SwitchDebugKeysOn()
    {
        Press(Key::Control);
        Send(Platform::Msg::SysKeyDown, Key::Menu);
        Send(Platform::Msg::SysKeyDown, 'D');
        Send(Platform::Msg::SysKeyUp, Key::Menu);
        Release(Key::Control);
        ASSERT_TRUE(app->debugKeysEnabled);
        picture.keys.clear();
    }

    // Draws and presents one frame.
    void ShowFrame()
    {
        // Advancing the clock and forcing a redraw make Redraw present a frame even when nothing
        // changed.
        clock.Advance(50);
        app->mForceRedraw = true;
        ASSERT_TRUE(app->Redraw());
    }

    Platform::Headless::FrameCopy Frame() const { return Platform::Headless::LastFrame(app->mMainWindow.get()); }

    static uint32_t Pixel(const Platform::Headless::FrameCopy& frame, int x, int y)
    {
        // Row-major index y * width + x; the top byte is masked off so comparisons ignore alpha.
        return frame.pixels[static_cast<size_t>(y) * frame.width + x] & 0xFFFFFF;
    }

    std::string DataFolder() const { return GetAppDataFolder(); }

    // A missing file reads as an empty string, which the callers check for.
    static std::string ReadText(const fs::path& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<DebugApp> app;
    PictureWidget picture;
};

// The screenshot key writes the frame on the screen as the next numbered picture of the screenshot
// folder; names that do not follow the numbering are ignored.
TEST_F(DebugKeysTest, ScreenshotKeyWritesTheScreenAsTheNextNumberedPicture)
{
    SwitchDebugKeysOn();
    ShowFrame();
    const fs::path folder = fs::path(DataFolder()) / "_screenshots";
    // Of these names only image1.png and image7.png follow the numbering; image12x.png, shot30.png
    // and image40.jpg do not count, so the next picture is image8.png, one past the highest valid
    // number.
    fs::create_directories(folder);
    for (const char* name : {"image1.png", "image7.png", "image12x.png", "shot30.png", "image40.jpg"})
        std::ofstream(folder / name) << "x";

    Press(kF11);
    ASSERT_TRUE(fs::exists(folder / "image8.png"));
    EXPECT_TRUE(picture.keys.empty()) << "F11 is used up by the debug tools";

    std::unique_ptr<ImageLib::Image> shot(ImageLib::GetPNGImage((folder / "image8.png").string()));
    ASSERT_NE(shot, nullptr);
    const Platform::Headless::FrameCopy frame = Frame();
    ASSERT_EQ(shot->width, frame.width);
    ASSERT_EQ(shot->height, frame.height);
    int differing = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t read = shot->bits[static_cast<size_t>(y) * shot->width + x];
            // The PNG pixels carry an opaque alpha byte, while Pixel masks alpha off the frame, so
            // the alpha is added back before comparing.
            if (read != (0xFF000000u | Pixel(frame, x, y)))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // The red and green blocks must differ, so the check cannot pass on a uniform frame.
    EXPECT_NE(Pixel(frame, 150, 150), Pixel(frame, 550, 350));

    // The new picture counts too: the next one is image9.png.
    Press(kF11);
    EXPECT_TRUE(fs::exists(folder / "image9.png"));
}

// What each debug key does while the debug keys are on, and which keys still reach the game.
TEST_F(DebugKeysTest, EachDebugKeyRunsItsToolAndOnlyTheProfilerAndOverlayKeysPassOn)
{
    // Off: the keys go to the game and nothing runs.
    Press(kF11);
    // With the debug keys off both keys reach the game, no overlay is switched on and no
    // screenshot folder is made.
    Press(kF3);
    EXPECT_EQ(picture.keys, (std::vector<int>{kF11, kF3}));
    EXPECT_FALSE(app->showFps);
    EXPECT_FALSE(fs::exists(fs::path(DataFolder()) / "_screenshots"));

    SwitchDebugKeysOn();
    // F10 and F8 are used up by the debug tools; only 'A' reaches the game.
    Press(kF10);
    Press(kF8);
    Press('A');
    EXPECT_EQ(picture.keys, (std::vector<int>{'A'}));
    // Only the F8 statistics box is shown; F10 shows no box.
    std::vector<Platform::Headless::ShownMessageBox> boxes = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Video Stats");
    const std::wstring& stats = boxes[0].text;
    // rfind at position 0 is a starts-with test: the headless backend has no 3D, so the report
    // opens with that line.
    EXPECT_EQ(stats.rfind(L"3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n", 0), 0u) << ToNarrow(stats);
    // The image count must match the image set as it stands, whatever images are loaded.
    EXPECT_NE(stats.find(WStrFormat(L"Num Images: %d\r\n", static_cast<int>(GetImageSet().GetImageCount()))),
              std::wstring::npos);
    // No sounds or textures exist in this app, so every count and size is zero.
    for (const wchar_t* line : {L"Num Sounds: 0\r\n", L"Texture Memory: 0 KB\r\n", L"A8R8G8B8: 0 - 0 KB\r\n",
                                L"A4R4G4B4: 0 - 0 KB\r\n", L"R5G6B5: 0 - 0 KB\r\n", L"Palette8: 0 - 0 KB\r\n"})
        EXPECT_NE(stats.find(line), std::wstring::npos) << ToNarrow(line);

    picture.keys.clear();
    // F2 reaches the game both times, and the pair of presses yields a single Perf Results box.
    Press(kF2);
    Press(kF2);
    EXPECT_EQ(picture.keys, (std::vector<int>{kF2, kF2}));
    boxes = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Perf Results");

    // Ctrl+Alt+D again switches them off.
    Press(Key::Control);
    // The same Ctrl+Alt+D sequence toggles the debug keys back off.
    Send(Platform::Msg::SysKeyDown, Key::Menu);
    Send(Platform::Msg::SysKeyDown, 'D');
    Send(Platform::Msg::SysKeyUp, Key::Menu);
    Release(Key::Control);
    EXPECT_FALSE(app->debugKeysEnabled);

    // Alt+R and Alt+Enter make no beep; other system characters pass.
    for (const int character : {'r', 'R', '\r'})
        EXPECT_TRUE(app->FilterSysChar(character)) << character;
    for (const int character : {'x', 'D', ' '})
        EXPECT_FALSE(app->FilterSysChar(character)) << character;
}

// F3 switches the frame-rate overlay on and off; Shift+F3 shows the mouse position instead. The overlay
// sits in the bottom right corner of the presented frame, black with white text.
TEST_F(DebugKeysTest, OverlayKeySwitchesTheOverlayOnTheFrame)
{
    SwitchDebugKeysOn();
    ShowFrame();
    // (745, 585) lies in the near-white block, under where the overlay will be, so the background
    // there is not black.
    const uint32_t background = Pixel(Frame(), 745, 585);
    ASSERT_NE(background, 0u);

    Press(kF3);
    EXPECT_TRUE(app->showFps);
    EXPECT_EQ(picture.keys, (std::vector<int>{kF3})) << "F3 also reaches the game";
    ShowFrame();
    DDImage* overlay = app->tools->FrameRateImage();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->width, 50);
    // The 50-pixel-wide overlay sits 10 pixels in from the right and bottom edges: left is 800 -
    // 50 - 10 = 740 and top is 590 minus its height.
    const int left = 800 - 50 - 10;
    const int top = 600 - overlay->height - 10;
    Platform::Headless::FrameCopy frame = Frame();
    EXPECT_EQ(Pixel(frame, left, top), 0u);
    EXPECT_EQ(Pixel(frame, left + 49, top + overlay->height - 1), 0u);
    // The pixel just left of the overlay matches the one beyond it, so the overlay does not reach
    // past its left edge.
    EXPECT_EQ(Pixel(frame, left - 1, top), Pixel(frame, left - 2, top));
    int lit = 0;
    for (int y = top; y < top + overlay->height; ++y)
        for (int x = left; x < left + 50; ++x)
            lit += Pixel(frame, x, y) != 0 ? 1 : 0;
    EXPECT_GT(lit, 0) << "the overlay shows text";

    // Shift+F3 keeps the overlay on and moves it to mode 1, the mouse position, still drawn in the
    // same place.
    PressWith(Key::Shift, kF3);
    EXPECT_TRUE(app->showFps);
    EXPECT_EQ(app->fpsDisplayMode, 1);
    ShowFrame();
    EXPECT_EQ(Pixel(Frame(), left, top), 0u);

    // During demo playback the remaining time shows above it.
    app->playingDemo = true;
    // The demo end lies 372500 updates after the current one, which gives the remaining-time image
    // something to show.
    app->demoLength = app->mUpdateCount + 100 * 3725;
    ShowFrame();
    DDImage* demoTime = app->tools->DemoTimeImage();
    ASSERT_NE(demoTime, nullptr);
    // The demo-time image sits above the overlay with 5 more pixels between them: 600 - overlay
    // height - demo height - 15.
    const int demoTop = 600 - overlay->height - demoTime->height - 15;
    EXPECT_EQ(Pixel(Frame(), 800 - demoTime->width - 10, demoTop), 0u);
    app->playingDemo = false;

    // A second Shift+F3 returns to mode 0, and F3 then switches the overlay off.
    PressWith(Key::Shift, kF3);
    EXPECT_EQ(app->fpsDisplayMode, 0);
    Press(kF3);
    EXPECT_FALSE(app->showFps);
    ShowFrame();
    frame = Frame();
    // With the overlay off both corners show the background again.
    EXPECT_EQ(Pixel(frame, left, top), background);
    EXPECT_EQ(Pixel(frame, left + 49, top + overlay->height - 1), background);
}

// Shift+F11 writes every image of the image set with a thumbnail and an HTML report that lists them,
// largest first.
TEST_F(DebugKeysTest, ImageDumpListsEveryLoadedImage)
{
    MemoryImage wide;
    // Each of the 4096 pixels gets a distinct value from its index, so the written PNG can be
    // compared pixel for pixel.
    std::vector<uint32_t> widePixels(128 * 32);
    for (size_t i = 0; i < widePixels.size(); ++i)
        widePixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    wide.SetBits(widePixels.data(), 128, 32);
    // The file path is what the report lists for this image.
    wide.filePath = "images/wide";
    MemoryImage small;
    const std::vector<uint32_t> smallPixels(6 * 5, 0xFF112233);
    small.SetBits(smallPixels.data(), 6, 5);
    MemoryImage largest;
    const std::vector<uint32_t> largestPixels(300 * 200, 0x80FF0000);
    largest.SetBits(largestPixels.data(), 300, 200);

    SwitchDebugKeysOn();
    // Measured before the dump, so the report's rows and order can be checked against the
    // measurement.
    const std::vector<ImageMemory> measured = app->tools->MeasureImages();
    PressWith(Key::Shift, kF11);
    const fs::path folder = fs::path(DataFolder()) / "_dump";
    const std::string report = ReadText(folder / "imagelist.html");
    ASSERT_FALSE(report.empty());

    EXPECT_EQ(report.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    EXPECT_NE(report.find("</TABLE></CENTER></BODY></HTML>\n"), std::string::npos);
    size_t rows = 0;
    // One row per <TR>; each search restarts one past the last match.
    for (size_t at = report.find("<TR>"); at != std::string::npos; at = report.find("<TR>", at + 1))
        ++rows;
    EXPECT_EQ(rows, measured.size());
    for (size_t i = 1; i < measured.size(); ++i)
        EXPECT_GE(measured[i - 1].Total(), measured[i].Total());

    for (size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fs::exists(folder / StrFormat("img%04d.png", static_cast<int>(i))));
        EXPECT_TRUE(fs::exists(folder / StrFormat("thumb%04d.jpg", static_cast<int>(i))));
        const MemoryImage* image = measured[i].image;
        EXPECT_NE(report.find(StrFormat("%d x %d<BR>", image->width, image->height)), std::string::npos);
    }
    EXPECT_NE(report.find("<TD>images/wide</TD>"), std::string::npos);
    // 128 x 32 pixels at 4 bytes each is 16,384 bytes of bits, printed with a thousands separator.
    EXPECT_NE(report.find("<TD>mBits<BR>16,384</TD>"), std::string::npos);

    // The largest image is img0000.png, written in full.
    std::unique_ptr<ImageLib::Image> first(ImageLib::GetPNGImage((folder / "img0000.png").string()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, measured[0].image->width);
    EXPECT_EQ(first->height, measured[0].image->height);
    const auto wideAt = std::find_if(measured.begin(), measured.end(),
                                     [&wide](const ImageMemory& m) { return m.image == &wide; });
    ASSERT_NE(wideAt, measured.end());
    std::unique_ptr<ImageLib::Image> wideCopy(ImageLib::GetPNGImage(
        (folder / StrFormat("img%04d.png", static_cast<int>(wideAt - measured.begin()))).string()));
    ASSERT_NE(wideCopy, nullptr);
    // The PNG keeps every pixel of the wide image exactly, alpha included.
    EXPECT_TRUE(std::equal(widePixels.begin(), widePixels.end(), wideCopy->bits));

    // Running it again starts the folder afresh.
    std::ofstream(folder / "stale.txt") << "x";
    app->DumpImages();
    EXPECT_FALSE(fs::exists(folder / "stale.txt"));
    EXPECT_TRUE(fs::exists(folder / "imagelist.html"));
}

// An image that keeps only its display surface counts that surface and no bits; images of equal totals
// keep the image set's order, after the larger ones.
TEST_F(DebugKeysTest, ImageMemoryCountsEachFormAndOrdersByTotal)
{
    // Asking for a display surface and then purging the bits leaves the image with only its
    // surface, 40 x 10 pixels at 4 bytes.
    DDImage onSurface(&app->display->Display());
    const std::vector<uint32_t> opaque(40 * 10, 0xFF336699);
    onSurface.SetBits(opaque.data(), 40, 10);
    onSurface.wantDDSurface = true;
    onSurface.PurgeBits();
    ASSERT_EQ(onSurface.mBits, nullptr);
    ASSERT_NE(onSurface.surface, nullptr);

    MemoryImage twinA;
    MemoryImage twinB;
    const std::vector<uint32_t> pixels(20 * 20, 0xFF000000);
    // 20 x 20 and 10 x 40 both hold 400 pixels, so the twins measure equal totals.
    twinA.SetBits(pixels.data(), 20, 20);
    twinB.SetBits(pixels.data(), 10, 40);
    MemoryImage palettized;
    // Two colours let Palletize succeed.
    std::vector<uint32_t> twoColours(16 * 16, 0xFF0000FF);
    twoColours[0] = 0xFFFF0000;
    palettized.SetBits(twoColours.data(), 16, 16);
    ASSERT_TRUE(palettized.Palletize());

    const std::vector<ImageMemory> measured = app->tools->MeasureImages();
    const auto find = [&measured](const MemoryImage* image) {
        return std::find_if(measured.begin(), measured.end(), [image](const ImageMemory& m) { return m.image == image; });
    };
    const auto surfaceOnly = find(&onSurface);
    ASSERT_NE(surfaceOnly, measured.end());
    EXPECT_EQ(surfaceOnly->bits, 0);
    EXPECT_EQ(surfaceOnly->surface, 40 * 10 * 4);

    const auto a = find(&twinA);
    const auto b = find(&twinB);
    ASSERT_NE(a, measured.end());
    ASSERT_NE(b, measured.end());
    EXPECT_EQ(a->Total(), b->Total());
    const std::vector<MemoryImage*> setOrder = GetImageSet().GetImages();
    const bool aFirstInSet = std::find(setOrder.begin(), setOrder.end(), &twinA) <
                             std::find(setOrder.begin(), setOrder.end(), &twinB);
    // Comparing the iterators compares positions in measured, so equal totals must keep the order
    // the image set lists them in.
    EXPECT_EQ(a < b, aFirstInSet);

    const auto p = find(&palettized);
    ASSERT_NE(p, measured.end());
    // One byte per pixel, 16 x 16 = 256, plus a 1024-byte palette.
    EXPECT_EQ(p->palettized, 16 * 16 + 1024);
    // A native alpha copy need not exist; when it does, it counts 1024 bytes.
    if (p->nativeAlpha != 0) {
        EXPECT_EQ(p->nativeAlpha, 1024);
    }

    for (size_t i = 1; i < measured.size(); ++i)
        EXPECT_GE(measured[i - 1].Total(), measured[i].Total());
}

// Texture memory comes from the renderer's records: the statistics count it per format and the report
// names the format.
TEST_F(DebugKeysTest, TextureMemoryIsCountedPerFormat)
{
    MemoryImage textured;
    const std::vector<uint32_t> pixels(32 * 32, 0xFF808080);
    textured.SetBits(pixels.data(), 32, 32);
    TextureData record;
    // The renderer's record alone decides the counted format and size: A4R4G4B4 at 3 * 1024 bytes.
    record.formatCode = kTextureA4R4G4B4;
    record.memoryBytes = 3 * 1024;
    textured.d3dData = &record;

    SwitchDebugKeysOn();
    Press(kF8);
    std::vector<Platform::Headless::ShownMessageBox> boxes = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // 3072 bytes show as 3 KB in the total and as one texture of 3 KB under A4R4G4B4; every other
    // format stays empty.
    for (const wchar_t* line : {L"Texture Memory: 3 KB\r\n", L"A8R8G8B8: 0 - 0 KB\r\n", L"A4R4G4B4: 1 - 3 KB\r\n",
                                L"R5G6B5: 0 - 0 KB\r\n", L"Palette8: 0 - 0 KB\r\n"})
        EXPECT_NE(boxes[0].text.find(line), std::wstring::npos) << ToNarrow(line);

    app->DumpImages();
    const std::string report = ReadText(fs::path(DataFolder()) / "_dump" / "imagelist.html");
    // The report gives the same record as bytes: 3,072.
    EXPECT_NE(report.find("<TD>Texture<BR>A4R4G4B4<BR>3,072</TD>"), std::string::npos);
    // The record, declared after the image, is destroyed first, so the image stops pointing at it
    // here.
    textured.d3dData = nullptr;
}

// The thumbnail samples the middle of each 1/64 of the picture: a 128 x 32 picture gives columns 1, 3,
// 5 ... 127, each source row used twice.
TEST(DebugThumbnail, SamplesTheMiddleOfEachCell)
{
    std::vector<uint32_t> pixels(128 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            pixels[static_cast<size_t>(y) * 128 + x] = static_cast<uint32_t>(y << 8 | x);
    const std::vector<uint32_t> thumb = DebugTools::Thumbnail(pixels.data(), 128, 32);
    ASSERT_EQ(thumb.size(), 64u * 64u);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Thumbnail column x samples source column 2x + 1 (x = 0 gives 1, x = 63 gives 127);
            // thumbnail rows 2y and 2y + 1 both sample source row y.
            const uint32_t expected = static_cast<uint32_t>((y / 2) << 8 | (2 * x + 1));
            ASSERT_EQ(thumb[static_cast<size_t>(y) * 64 + x], expected) << x << "," << y;
        }
    }
}

// A session that ends while the statistics box waits (the user logging out) closes the box and ends
// the program as any ending does, also when the window library holds the signal, whose handler only
// queues a quit event that nobody reads while a box waits.
TEST_F(DebugKeysTest, TerminationWhileTheStatisticsBoxIsUpEndsTheProgram)
{
    // The threadsafe style runs the death test in a fresh run of the test binary rather than a
    // fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Static so the capture-less lambda used as the signal handler can reach it.
    static volatile std::sig_atomic_t quitQueued = 0;
    // The child's exit code tells the outcomes apart: 5 when no box was shown, 0 when the app shut
    // down, 6 when only a quit was queued, 7 when neither; only 0 passes.
    EXPECT_EXIT(
        {
            struct sigaction action{};
            action.sa_handler = [](int) { quitQueued = 1; };
            sigemptyset(&action.sa_mask);
            sigaction(SIGTERM, &action, nullptr);
            SwitchDebugKeysOn();
            Platform::Headless::PushMessageBoxAnswer(Platform::Headless::kTerminatedWhileShown);
            Press(kF8);
            const bool boxShown = Platform::Headless::TakeShownMessageBoxes().size() == 1;
            Platform::Message message;
            while (Platform::PeekMessage(message))
                Platform::DispatchMessage(message);
            std::exit(!boxShown ? 5 : app->mShutDown ? 0 : quitQueued ? 6 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Vorn::Testing
