/*
 * Debug keys and on-screen overlays for a running application. HandleDebugKey sends function keys
 * to a profiler toggle, a frame-rate toggle, a 3D switch or video-statistics box, and a screenshot
 * or full image dump. The dump and the statistics both measure every image of the image set, under
 * the set's lock, through MeasureImages. UpdateOverlays redraws the small overlay images (frame
 * rate or mouse position, plus demo time while a demo plays), and DrawOverlays copies them onto
 * the screen image. Drawing and screenshots go through the DDInterface behind the application's
 * display, and those tools do nothing when there is none.
 */
#include "engine/debug/DebugTools.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/app/DisplayCapabilities.h"
#include "engine/app/VornAppBase.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/FramePresentSeam.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/SysFont.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/widgets/WidgetManagerRoot.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/audio/SystemSound.h"

namespace Vorn {

namespace {

// Function keys are taken as consecutive codes after F1, so F1 + 1 is F2.
constexpr int kKeyF2 = Platform::Key::F1 + 1;
constexpr int kKeyF3 = Platform::Key::F1 + 2;
constexpr int kKeyF8 = Platform::Key::F1 + 7;
constexpr int kKeyF10 = Platform::Key::F1 + 9;
constexpr int kKeyF11 = Platform::Key::F1 + 10;

constexpr int kOverlayWidth = 50;
constexpr int kThumbnailSize = 64;

std::string Separated(int value)
{
    return ToNarrow(CommaSeparate(value));
}

// A table cell with a caption and an amount, or an empty cell when there is no amount.
std::string AmountCell(const char* caption, int amount)
{
    // A zero amount gives an empty cell, so a form the image does not hold leaves its column
    // blank.
    return amount != 0 ? std::string("<TD>") + caption + "<BR>" + Separated(amount) + "</TD>" : "<TD>&nbsp;</TD>";
}

std::string FlagCell(const char* name, bool on)
{
    return std::string("<TD>") + (on ? name : "&nbsp;") + "</TD>";
}

// An unknown format gives an empty name.
const char* TextureFormatName(int format)
{
    switch (format) {
    case kTextureA8R8G8B8:
        return "A8R8G8B8";
    case kTextureA4R4G4B4:
        return "A4R4G4B4";
    case kTextureR5G6B5:
        return "R5G6B5";
    case kTexturePalette8:
        return "Palette8";
    default:
        return "";
    }
}

// The report's title: the local date and time as the C runtime writes it (ending in a line break).
std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // asctime_r writes at least 26 bytes; 64 leaves room.
    char text[64] = {};
    asctime_r(&local, text);
    return text;
}

std::string ImageRow(const ImageMemory& m, int index)
{
    const MemoryImage* image = m.image;
    std::string row = "<TR>\n";
    const auto cell = [&row](const std::string& text) { row += text + "\n"; };
    // Links and thumbnails use the same four-digit index that DumpImages gives the picture files.
    // For example, index 7 links img0007.png and shows thumb0007.jpg.
    cell(StrFormat("<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=%d HEIGHT=%d></A></TD>", index, index,
                   kThumbnailSize, kThumbnailSize));
    cell("<TD ALIGN=RIGHT>" +
         StrFormat("%d x %d<BR>%s bytes", image->width, image->height, Separated(m.Total()).c_str()) + "</TD>");
    cell(AmountCell("mBits", m.bits));
    cell(AmountCell("Palletized", m.palettized));
    cell(AmountCell("DDSurface", m.surface));
    cell(m.hasTexture ? std::string("<TD>Texture<BR>") + TextureFormatName(m.textureFormat) + "<BR>" +
                            Separated(m.texture) + "</TD>"
                      : "<TD>&nbsp;</TD>");
    cell(FlagCell("Volatile", image->isVolatile));
    cell(FlagCell("Forced", image->forcedMode));
    cell(FlagCell("HasAlpha", image->hasAlpha));
    cell(FlagCell("HasTrans", image->hasTrans));
    cell(AmountCell("NativeAlpha", m.nativeAlpha));
    cell(AmountCell("RLAlpha", m.rlAlpha));
    cell(AmountCell("RLAdditive", m.rlAdditive));
    cell("<TD>" + (image->filePath.empty() ? std::string("&nbsp;") : image->filePath) + "</TD>");
    row += "</TR>\n";
    return row;
}

std::string TotalsRow(const std::vector<ImageMemory>& measured)
{
    ImageMemory sum;
    int total = 0;
    for (const ImageMemory& m : measured) {
        total += m.Total();
        sum.bits += m.bits;
        sum.palettized += m.palettized;
        sum.surface += m.surface;
        sum.texture += m.texture;
        sum.nativeAlpha += m.nativeAlpha;
        sum.rlAlpha += m.rlAlpha;
        sum.rlAdditive += m.rlAdditive;
    }
    std::string text = "<TD>Totals</TD>\n";
    // The totals line up with ImageRow's columns. The label sits under the thumbnail and the grand
    // total under the size cell. Then come bits, palettized, surface and texture, four blanks
    // under the flags, the three alpha amounts, and a blank under the path.
    for (const int value : {total, sum.bits, sum.palettized, sum.surface, sum.texture})
        text += "<TD>" + Separated(value) + "</TD>\n";
    for (int i = 0; i < 4; ++i)
        text += "<TD>&nbsp;</TD>\n";
    for (const int value : {sum.nativeAlpha, sum.rlAlpha, sum.rlAdditive})
        text += "<TD>" + Separated(value) + "</TD>\n";
    text += "<TD>&nbsp;</TD>\n";
    return text;
}

// The image's 32-bit pixels through a copy, so that the image itself keeps the forms it has.
std::vector<uint32_t> CopiedPixels(MemoryImage* image)
{
    const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    MemoryImage copy(*image);
    if (const uint32_t* bits = copy.GetBits())
        return std::vector<uint32_t>(bits, bits + count);
    // Only a display surface holds the pixels: the drawn copy reads them from there.
    std::unique_ptr<MemoryImage> drawn(GetImageSet().CopyImage(image));
    if (const uint32_t* bits = drawn ? drawn->GetBits() : nullptr)
        return std::vector<uint32_t>(bits, bits + count);
    // A zero-filled buffer of the full size still lets both the picture and the thumbnail be
    // written.
    return std::vector<uint32_t>(count, 0);
}

bool WritePicture(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height, bool jpeg)
{
    // The path was made from the write folder a while ago: the folder is asked again.
    if (!MayWriteFile(path))
        return false;
    ImageLib::Image picture;
    picture.width = width;
    picture.height = height;
    picture.bits = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), picture.bits);
    // The flag picks the format: JPEG for thumbnails, PNG otherwise.
    return jpeg ? ImageLib::WriteJPEGImage(path, &picture) : ImageLib::WritePNGImage(path, &picture);
}

// Creates the folder, trying again after a pause while creation succeeds: a tree just deleted may
// still be going away, and the folder must stand when the files are written.
void CreateFreshFolder(const std::string& folder)
{
    std::error_code error;
    while (std::filesystem::create_directory(Platform::NativePath(folder), error))
        Platform::SleepMs(100);
}

// The renderer's record of an image's textures, which d3dData holds whenever it is set.
bool ReadTextureData(MemoryImage* image, TextureMemory& out)
{
    const auto* textures = static_cast<const TextureData*>(image->d3dData);
    out.format = textures->formatCode;
    out.bytes = textures->memoryBytes;
    return true;
}

}  // namespace

// The texture query starts as ReadTextureData, which MeasureImages calls only for images whose
// d3dData is set.
DebugTools::DebugTools(VornAppBase& app) : mApp(app), mTextureQuery(ReadTextureData) {}

DebugTools::~DebugTools()
{
    // The application lets its tools go before its sound: the click of the debug keys goes with them.
    Platform::StopSystemSounds();
}

DDInterface* DebugTools::Display() const
{
    // Only a display that is a DDDisplaySeam has a DDInterface; any other display gives null.
    auto* seam = dynamic_cast<DDDisplaySeam*>(mApp.Display());
    return seam != nullptr ? &seam->Display() : nullptr;
}

bool DebugTools::ShiftHeld() const
{
    return mApp.WidgetRoot() != nullptr && mApp.WidgetRoot()->IsKeyDown(Platform::Key::Shift);
}

bool DebugTools::HandleDebugKey(int virtualKey)
{
    // F8, F10 and F11 return true; F2, F3 and every other key return false. F10 does nothing else.
    switch (virtualKey) {
    case kKeyF2:
        ToggleProfiler();
        return false;
    case kKeyF3:
        ToggleFrameRate();
        return false;
    case kKeyF8:
        if (ShiftHeld())
            Switch3D();
        else
            ShowVideoStats();
        return true;
    case kKeyF10:
        return true;
    case kKeyF11:
        if (ShiftHeld())
            DumpImages();
        else
            TakeScreenshot();
        return true;
    default:
        return false;
    }
}

void DebugTools::ToggleProfiler()
{
    // Stopping shows the report in a modal box. Timing is reset after the box closes, and before a
    // new run starts.
    if (IsProfiling()) {
        StopProfiling();
        mApp.MsgBoxA(GetProfileReport(), "Perf Results", 0);
        mApp.ResetTiming(false);
    } else {
        mApp.ResetTiming(false);
        StartProfiling();
    }
}

void DebugTools::ToggleFrameRate()
{
    if (ShiftHeld()) {
        mApp.showFps = true;
        // Shift cycles fpsDisplayMode between 0 (frame rate) and 1 (mouse position, as
        // UpdateOverlays reads it) and forces the overlay on. Plain F3 toggles the overlay.
        mApp.fpsDisplayMode = (mApp.fpsDisplayMode + 1) % 2;
    } else {
        mApp.showFps = !mApp.showFps;
    }
    // Every widget is marked dirty so the screen is redrawn with or without the overlay.
    if (mApp.WidgetRoot() != nullptr)
        mApp.WidgetRoot()->MarkAllDirty();
    if (mApp.showFps)
        ResetFrameRate();
}

void DebugTools::Switch3D()
{
    // Asks for the opposite of the current acceleration and then reads it again, so the box
    // reports the mode the switch actually reached.
    const bool want3D = !GetDisplayCapabilities(&mApp).accelerated;
    mApp.SwitchScreenMode(mApp.mWindowed, want3D, true);
    const bool now3D = GetDisplayCapabilities(&mApp).accelerated;
    mApp.MsgBoxA(StrFormat("3D-Mode: %s", now3D ? "ON" : "OFF"), "Mode Switch", 0);
}

std::string DebugTools::ScreenshotFolder()
{
    const std::optional<std::string> folder = GetWriteFolder();
    // An empty result means there is no write folder, and TakeScreenshot then does nothing.
    return folder ? *folder + "_screenshots/" : std::string();
}

int DebugTools::NextScreenshotNumber(const std::string& folder)
{
    int highest = 0;
    for (const std::string& name : Platform::ListFiles(folder + "*.png")) {
        int number = 0;
        int consumed = 0;
        // %n counts the characters matched through ".png", so only names exactly of the form
        // imageN.png count. For example, image3.png, image12.png and image12_old.png give 13, and
        // an empty folder gives 1.
        if (std::sscanf(name.c_str(), "image%d.png%n", &number, &consumed) == 1 &&
            static_cast<size_t>(consumed) == name.size())
            highest = std::max(highest, number);
    }
    return highest + 1;
}

void DebugTools::TakeScreenshot()
{
    DDInterface* display = Display();
    if (display == nullptr || display->drawSurface == nullptr)
        return;
    const std::string folder = ScreenshotFolder();
    if (folder.empty())
        return;
    MakeDirectories(folder);
    const int number = NextScreenshotNumber(folder);

    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    {
        // The surface is borrowed for the read and stays the display's.
        DDImage screen(display);
        screen.SetSurface(display->drawSurface);
        width = screen.width;
        height = screen.height;
        // Pixels are copied inside the block, so the DDImage is gone before the file is written. A
        // surface without readable bits leaves the vector empty, and no file is made.
        if (const uint32_t* bits = screen.GetBits())
            pixels.assign(bits, bits + static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    if (pixels.empty())
        return;
    // The screen has no alpha: the picture is opaque.
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    WritePicture(folder + StrFormat("image%d.png", number), pixels, width, height, false);
    mApp.ResetTiming(false);
}

std::vector<ImageMemory> DebugTools::MeasureImages()
{
    std::vector<ImageMemory> measured;
    for (MemoryImage* image : GetImageSet().GetImages()) {
        const int pixels = image->width * image->height;
        ImageMemory m;
        m.image = image;
        // Byte estimates for an image of P pixels: 4 per pixel for bits and for a surface, P +
        // 1024 for palettized data, and P for each run-length alpha. For example, a 100×50 image
        // with bits and a surface counts 20000 + 20000.
        m.bits = image->mBits != nullptr ? pixels * 4 : 0;
        const auto* surfaceImage = dynamic_cast<const DDImage*>(image);
        m.surface = surfaceImage != nullptr && surfaceImage->surface != nullptr ? pixels * 4 : 0;
        m.palettized = image->colorIndices != nullptr ? pixels + 1024 : 0;
        if (image->nativeAlphaData != nullptr)
            m.nativeAlpha = image->colorIndices != nullptr ? 1024 : pixels * 4;
        m.rlAlpha = image->rlAlphaData != nullptr ? pixels : 0;
        m.rlAdditive = image->rlAdditiveData != nullptr ? pixels : 0;
        TextureMemory texture;
        if (mTextureQuery && image->d3dData != nullptr && mTextureQuery(image, texture)) {
            m.hasTexture = true;
            m.texture = texture.bytes;
            m.textureFormat = texture.format;
        }
        measured.push_back(m);
    }
    // Largest total comes first; the stable sort keeps the image set's order among equal totals.
    std::stable_sort(measured.begin(), measured.end(),
                     [](const ImageMemory& a, const ImageMemory& b) { return a.Total() > b.Total(); });
    return measured;
}

std::vector<uint32_t> DebugTools::Thumbnail(const uint32_t* bits, int width, int height)
{
    std::vector<uint32_t> thumb(static_cast<size_t>(kThumbnailSize) * kThumbnailSize, 0);
    if (bits == nullptr || width <= 0 || height <= 0)
        return thumb;
    for (int y = 0; y < kThumbnailSize; ++y) {
        // Each thumbnail cell takes the nearest source pixel at its centre. For a 640-wide source,
        // column 0 takes int(640 × 0.5) / 64 = 5 and column 63 takes int(640 × 63.5) / 64 = 635.
        // Sources smaller than 64 repeat pixels.
        const int row = static_cast<int>(height * (y + 0.5)) / kThumbnailSize;
        for (int x = 0; x < kThumbnailSize; ++x) {
            const int column = static_cast<int>(width * (x + 0.5)) / kThumbnailSize;
            thumb[static_cast<size_t>(y) * kThumbnailSize + x] =
                bits[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
        }
    }
    return thumb;
}

void DebugTools::DumpImages()
{
    const std::optional<std::string> writeFolder = GetWriteFolder();
    if (!writeFolder)
        return;
    const std::string base = *writeFolder + "_dump";
    // The old dump is deleted whole, so files from an earlier dump with more images do not linger
    // among the new ones.
    DeleteTree(base);
    CreateFreshFolder(base);
    const std::string folder = base + "/";

    // No image may go while the report still points at it.
    ScopedCriticalSection hold(GetImageSet().GetLock());
    const std::vector<ImageMemory> measured = MeasureImages();
    int total = 0;
    for (const ImageMemory& m : measured)
        total += m.Total();

    std::string report = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + LocalTimeText() +
                         "</B></FONT><BR>\n";
    report += "Total Image Allocation: " + Separated(total) + " bytes<BR>";
    report += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    for (size_t i = 0; i < measured.size(); ++i) {
        const int index = static_cast<int>(i);
        MemoryImage* image = measured[i].image;
        report += ImageRow(measured[i], index);
        const std::vector<uint32_t> pixels = CopiedPixels(image);
        WritePicture(folder + StrFormat("img%04d.png", index), pixels, image->width, image->height, false);
        WritePicture(folder + StrFormat("thumb%04d.jpg", index), Thumbnail(pixels.data(), image->width, image->height),
                     kThumbnailSize, kThumbnailSize, true);
    }
    report += TotalsRow(measured);
    report += "</TABLE></CENTER></BODY></HTML>\n";
    // A report that cannot be written is lost; the pictures above stand all the same.
    const std::string reportFile = Platform::NativePath(folder + "imagelist.html");
    if (MayWriteFile(reportFile))
        Platform::WriteFileAtomic(reportFile, report.data(), report.size());
}

void DebugTools::ShowVideoStats()
{
    uint32_t videoTotal = 0;
    uint32_t videoFree = 0;
    DDInterface* display = Display();
    // A nonzero result from GetAvailableVidMem zeroes both figures, so the box shows 0/0 KB
    // instead of partial values.
    if (display != nullptr && display->directDraw != nullptr &&
        display->directDraw->GetAvailableVidMem(Platform::DDSCAPS_VIDEOMEMORY, &videoTotal, &videoFree) != 0) {
        videoTotal = videoFree = 0;
    }

    const int formats[] = {kTextureA8R8G8B8, kTextureA4R4G4B4, kTextureR5G6B5, kTexturePalette8};
    int formatCount[4] = {};
    int formatBytes[4] = {};
    int textureTotal = 0;
    std::vector<ImageMemory> measured;
    {
        ScopedCriticalSection hold(GetImageSet().GetLock());
        measured = MeasureImages();
    }
    for (const ImageMemory& m : measured) {
        if (!m.hasTexture)
            continue;
        textureTotal += m.texture;
        // A texture whose format is outside the four listed adds to the total but to no format
        // line.
        for (int f = 0; f < 4; ++f) {
            if (m.textureFormat == formats[f]) {
                ++formatCount[f];
                formatBytes[f] += m.texture;
            }
        }
    }

    const DisplayCapabilities capabilities = GetDisplayCapabilities(&mApp);
    const char* support = capabilities.recommended ? "Recommended"
                          : capabilities.supported ? "Supported"
                                                   : "Unsupported";
    const int sounds = mApp.mSoundManager != nullptr ? mApp.mSoundManager->CountLoadedSounds() : 0;
    std::string text = StrFormat("3D-Mode is %s (3D is %s on this system)\r\n\r\n",
                                 capabilities.accelerated ? "On" : "Off", support);
    text += StrFormat("Num Images: %d\r\n", static_cast<int>(measured.size()));
    text += StrFormat("Num Sounds: %d\r\n", sounds);
    // Used memory is total minus free, in KB. For example, 268435456 bytes total with 67108864
    // free shows 196,608/262,144.
    text += StrFormat("Video Memory: %s/%s KB\r\n", Separated(static_cast<int>((videoTotal - videoFree) / 1024)).c_str(),
                      Separated(static_cast<int>(videoTotal / 1024)).c_str());
    text += StrFormat("Texture Memory: %s KB\r\n", Separated(textureTotal / 1024).c_str());
    for (int f = 0; f < 4; ++f) {
        text += StrFormat("%s: %d - %s KB\r\n", TextureFormatName(formats[f]), formatCount[f],
                          Separated(formatBytes[f] / 1024).c_str());
    }
    mApp.MsgBoxA(text, "Video Stats", 0);
}

DDImage* DebugTools::MakeOverlayImage(std::unique_ptr<SysFont>& font, std::unique_ptr<DDImage>& image)
{
    // The image is made once and then reused. Later calls return it without looking at the display
    // again, and the font is created alongside it.
    if (image)
        return image.get();
    DDInterface* display = Display();
    if (display == nullptr)
        return nullptr;
    font = std::make_unique<SysFont>("Tahoma", 8);
    image = std::make_unique<DDImage>(display);
    // The image is 50 pixels wide and four pixels taller than the font's height.
    image->Create(kOverlayWidth, font->Height() + 4);
    image->SetImageMode(false, false);
    image->SetVolatile(true);
    image->purgeBits = true;
    return image.get();
}

void DebugTools::WriteOverlayText(DDImage* image, SysFont* font, const std::string& text)
{
    // The image is cleared to black, then the white text is drawn at x 2 with its baseline at the
    // font's ascent.
    Graphics g(image);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, image->width, image->height);
    g.SetFont(font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(ToWide(text), 2, font->Ascent());
    // The renderer refreshes its copy of the image when the change count moves; the drawing itself
    // already went wherever the image keeps its pixels.
    ++image->bitsChangedCount;
}

void DebugTools::ResetFrameRate()
{
    mFrameTimer.Start();
    mFrameCount = 0;
    // The flag makes the next UpdateFrameRateOverlay draw "FPS: 0" at once instead of waiting a
    // second.
    mFrameRateResetDue = true;
}

void DebugTools::UpdateFrameRateOverlay()
{
    DDImage* image = MakeOverlayImage(mFpsFont, mFpsImage);
    if (image == nullptr)
        return;
    ++mFrameCount;
    const double elapsed = mFrameTimer.GetDuration();
    // Between readings only the frame count grows; a reading is taken once at least 1000 ms have
    // passed.
    if (elapsed < 1000.0 && !mFrameRateResetDue)
        return;
    // The rate is rounded frames per second. For example, 58 frames in 1012 ms give 58 × 1000 /
    // 1012 + 0.5 = 57.8, shown as 57.
    const int fps = mFrameRateResetDue ? 0 : static_cast<int>(mFrameCount * 1000 / elapsed + 0.5);
    mFrameRateResetDue = false;
    mFrameTimer.Start();
    mFrameCount = 0;
    WriteOverlayText(image, mFpsFont.get(), StrFormat("FPS: %d", fps));
}

void DebugTools::UpdateMousePositionOverlay()
{
    // The mouse position shares the frame-rate image and font, and is redrawn on every call.
    DDImage* image = MakeOverlayImage(mFpsFont, mFpsImage);
    const WidgetManager* const widgets = ManagerBehind(mApp.WidgetRoot());
    if (image == nullptr || widgets == nullptr)
        return;
    WriteOverlayText(image, mFpsFont.get(), StrFormat("%d,%d", widgets->lastMouseX, widgets->lastMouseY));
}

void DebugTools::UpdateDemoTimeOverlay()
{
    const uint32_t now = Platform::GetTicks();
    const double interval = mApp.demoSpeed > 0.0 ? 1000.0 / mApp.demoSpeed : 1000.0;
    // The demo clock is redrawn at most once per interval, 1000 ms divided by demoSpeed (500 ms at
    // speed 2). It is always drawn when its image does not exist yet, and the unsigned tick
    // difference holds across a wrap.
    if (mDemoTimeImage && now - mLastDemoTimeTick < interval)
        return;
    DDImage* image = MakeOverlayImage(mDemoTimeFont, mDemoTimeImage);
    if (image == nullptr)
        return;
    mLastDemoTimeTick = now;
    // Remaining demo time, for example: demoLength 9000, mUpdateCount 3000 and mFrameTime 10 give
    // (9000 − 3000) × 10 / 1000 = 60 seconds, shown as 00:01:00.
    const int seconds = (mApp.demoLength - mApp.mUpdateCount) * mApp.mFrameTime / 1000;
    WriteOverlayText(image, mDemoTimeFont.get(),
                     StrFormat("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60));
}

void DebugTools::UpdateOverlays()
{
    // Mode 0 shows the frame rate; any other mode shows the mouse position.
    if (mApp.fpsDisplayMode == 0)
        UpdateFrameRateOverlay();
    else
        UpdateMousePositionOverlay();
    if (mApp.playingDemo)
        UpdateDemoTimeOverlay();
}

void DebugTools::DrawOverlays()
{
    DDInterface* display = Display();
    DDImage* screen = display != nullptr ? display->GetScreenImage() : nullptr;
    // Nothing is drawn, not even the demo clock, until UpdateOverlays has created the frame-rate
    // image.
    if (screen == nullptr || !mFpsImage)
        return;
    Graphics g(screen);
    // The frame rate sits 10 pixels in from the bottom-right corner. The demo clock sits above it
    // with a 5-pixel gap.
    const int fpsX = screen->width - mFpsImage->width - 10;
    const int fpsY = screen->height - mFpsImage->height - 10;
    g.DrawImage(mFpsImage.get(), fpsX, fpsY);
    if (mApp.playingDemo && mDemoTimeImage) {
        g.DrawImage(mDemoTimeImage.get(), screen->width - mDemoTimeImage->width - 10,
                    screen->height - mFpsImage->height - mDemoTimeImage->height - 15);
    }
}

DebugTools* InstallDebugTools(VornAppBase& app)
{
    // The application takes ownership of the tools; the returned pointer stays valid only while
    // the application holds them.
    auto tools = std::make_unique<DebugTools>(app);
    DebugTools* const installed = tools.get();
    app.SetDebugToolsSeam(std::move(tools));
    return installed;
}

}  // namespace Vorn
