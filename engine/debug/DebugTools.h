#pragma once

// The developer tools of the debug keys: profiler toggle, frame-rate and mouse-position overlays, the
// video statistics box, the 2D/3D switch, screenshots into "_screenshots" and the image dump with its
// HTML report into "_dump", both in the folder the program writes its files to (GetWriteFolder).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/debug/DebugToolsSeam.h"
#include "engine/util/Perf.h"

namespace Vorn {

class DDImage;
class DDInterface;
class MemoryImage;
class SysFont;
class VornAppBase;

// Texture pixel formats as the image report and the statistics name them.
constexpr int kTextureA8R8G8B8 = 1;
constexpr int kTextureA4R4G4B4 = 2;
constexpr int kTextureR5G6B5 = 4;
constexpr int kTexturePalette8 = 8;

// What the 3D renderer keeps of an image as textures.
struct TextureMemory {
    int format = 0;
    int bytes = 0;
};
// True when the image has texture data. The default reads the 3D renderer's texture records.
using TextureQuery = std::function<bool(MemoryImage* image, TextureMemory& out)>;

// The memory one image takes in each of its forms, as the image report lists it.
struct ImageMemory {
    MemoryImage* image = nullptr;
    int bits = 0;
    int surface = 0;
    int palettized = 0;
    int nativeAlpha = 0;
    int rlAlpha = 0;
    int rlAdditive = 0;
    int texture = 0;
    int textureFormat = 0;
    bool hasTexture = false;

    int Total() const { return bits + surface + palettized + nativeAlpha + rlAlpha + rlAdditive + texture; }
};

class DebugTools : public DebugToolsSeam {
public:
    explicit DebugTools(VornAppBase& app);
    ~DebugTools() override;
    DebugTools(const DebugTools&) = delete;
    DebugTools& operator=(const DebugTools&) = delete;

    bool HandleDebugKey(int virtualKey) override;
    void TakeScreenshot() override;
    void DumpImages() override;
    void ShowVideoStats() override;
    void UpdateOverlays() override;
    void DrawOverlays() override;
    void ResetFrameRate() override;

    void SetTextureQuery(TextureQuery query) { mTextureQuery = std::move(query); }

    // Every image of the application's image set with its memory, largest total first (equal totals
    // keep the set's order).
    std::vector<ImageMemory> MeasureImages();
    // The screenshot folder, ending in '/'; empty where there is no folder to write to.
    static std::string ScreenshotFolder();
    // 1 + the highest N of the "image<N>.png" files in the folder, 1 when there is none.
    static int NextScreenshotNumber(const std::string& folder);
    // The 64 x 64 thumbnail of the report: nearest source pixels.
    static std::vector<uint32_t> Thumbnail(const uint32_t* bits, int width, int height);

    // The overlay images; null until first drawn.
    DDImage* FrameRateImage() const { return mFpsImage.get(); }
    DDImage* DemoTimeImage() const { return mDemoTimeImage.get(); }

private:
    DDInterface* Display() const;
    DDImage* MakeOverlayImage(std::unique_ptr<SysFont>& font, std::unique_ptr<DDImage>& image);
    void WriteOverlayText(DDImage* image, SysFont* font, const std::string& text);
    void UpdateFrameRateOverlay();
    void UpdateMousePositionOverlay();
    void UpdateDemoTimeOverlay();
    bool ShiftHeld() const;
    void ToggleProfiler();
    void ToggleFrameRate();
    void Switch3D();

    VornAppBase& mApp;
    TextureQuery mTextureQuery;
    std::unique_ptr<SysFont> mFpsFont;
    std::unique_ptr<SysFont> mDemoTimeFont;
    std::unique_ptr<DDImage> mFpsImage;
    std::unique_ptr<DDImage> mDemoTimeImage;
    PerfTimer mFrameTimer;
    int mFrameCount = 0;
    bool mFrameRateResetDue = false;
    uint32_t mLastDemoTimeTick = 0;
};

// Installs the debug tools on the application, whose display must be the software display (installed
// before). Returns them; the application owns them.
DebugTools* InstallDebugTools(VornAppBase& app);

}  // namespace Vorn
