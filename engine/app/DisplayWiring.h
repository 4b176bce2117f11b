#pragma once

// The software display as the application's screen: the display seam, the image set its images join,
// and the widget manager's screen image, wired together.
//
// Header-only like the other wiring headers, so that the application module itself never depends on the
// display: only the program (and the tests) that install it do.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/DisplayCapabilities.h"
#include "engine/app/VornAppBase.h"
#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/FramePresentSeam.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/SelfTest3D.h"
#include "engine/raster/SwRaster.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManagerRoot.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace Vorn {

// The application's image set, published as the process's set from Publish until it is destroyed.
// Held by the display seam and by the image-set seam alike: the application drops its image-set seam
// before its display, and the display's own images still leave the set when the display goes.
class AppImageSet {
public:
    AppImageSet() = default;
    AppImageSet(const AppImageSet&) = delete;
    AppImageSet& operator=(const AppImageSet&) = delete;
    ~AppImageSet()
    {
        set.DeleteAllSharedImages();
        if (&GetImageSet() == &set)
            SetImageSet(nullptr);
    }

    void Publish() { SetImageSet(&set); }

    ImageSet set;
};

// The image-set seam of the software display: the shared images are cleaned after each update and all
// deleted when the application lets go of the seam, which it does before it deletes the display.
class DisplayImageSetSeam : public ImageSetSeam {
public:
    explicit DisplayImageSetSeam(std::shared_ptr<AppImageSet> images) : mImages(std::move(images)) {}
    ~DisplayImageSetSeam() override { mImages->set.DeleteAllSharedImages(); }
    void CleanSharedImages() override { mImages->set.CleanSharedImages(); }

private:
    std::shared_ptr<AppImageSet> mImages;
};

namespace DisplayWiringDetail {

// Holds the image set ahead of the display seam, so that the set is there when the display is made and
// is still there while the display's destructor deletes its images.
struct ImageSetHolder {
    explicit ImageSetHolder(std::shared_ptr<AppImageSet> images) : heldImages(std::move(images)) {}
    ~ImageSetHolder()
    {
        // The display is gone by now: nothing may reach it through the set any more.
        ImageSet& set = heldImages->set;
        set.SetImageMaker(nullptr);
        set.SetDisplayDataRemover(nullptr);
        set.SetIs3DAccelerated(false);
        set.SetLock(nullptr);
    }
    std::shared_ptr<AppImageSet> heldImages;
};

// Holds the 3D renderer ahead of the display, which keeps a pointer to it until it is gone.
struct RendererHolder {
    explicit RendererHolder(std::unique_ptr<Renderer3D> r) : heldRenderer(std::move(r)) {}
    std::unique_ptr<Renderer3D> heldRenderer;
};

inline bool LockDisplayScreen(Image* screen)
{
    auto* image = dynamic_cast<DDImage*>(screen);
    return image != nullptr && image->LockSurface();
}

inline void UnlockDisplayScreen(Image* screen)
{
    if (auto* image = dynamic_cast<DDImage*>(screen))
        image->UnlockSurface();
}

}  // namespace DisplayWiringDetail

// The display seam of the application: the application's settings reach the display host before every
// initialisation and presentation, the image set follows each initialisation, the widget manager draws
// into the screen image of the current initialisation, and a lost display is initialised again.
//
// With a 3D renderer the same display draws through it while its 3D flag is on: the 3D self test runs at
// the first initialisation that wants it and decides the flag as the application's choice allows.
class SoftwareDisplaySeam : private DisplayWiringDetail::ImageSetHolder,
                            private DisplayWiringDetail::RendererHolder,
                            public DDDisplaySeam,
                            public Display3DControl {
public:
    SoftwareDisplaySeam(VornAppBase& app, std::shared_ptr<AppImageSet> images,
                        std::unique_ptr<Renderer3D> renderer = nullptr)
        : ImageSetHolder(std::move(images)),
          RendererHolder(std::move(renderer)),
          DDDisplaySeam(&heldImages->set, heldRenderer.get()),
          mApp(app)
    {
        DisplayHost& host = Host();
        host.setVSyncUnusable = [this] { mApp.mVSyncUnusable = true; };
        host.setPresentRect = [this](const Rect& r) { mApp.mPresentationRect = r; };
        // The display asks for the self test as it initialises; a first run decides afresh, so the
        // stored choice goes.
        host.run3DTest = [this] { return Run3DTest() && mTester->freshResult; };
        host.on3DTestFirstRun = [this] { mApp.RegistryEraseValue(L"Is3D"); };
        // Windows show frames through the graphics card only where it draws them: a GL driver that draws on
        // the processor, as the 3D self test's blocked list names them, costs more than the window's own
        // pixels.
        Platform::DisplayEnvironment::SetSoftwareDriverTest([owner = &mApp](const std::string& description) {
            std::string text;
            return ReadCardList(owner, "vhwb.dat", text) && CardListMatches(ParseCardList(text), description);
        });
    }

    ~SoftwareDisplaySeam() override
    {
        Platform::DisplayEnvironment::SetSoftwareDriverTest(nullptr);
        // The screen image goes with the display; a widget manager that outlives it must not keep it.
        if (WidgetManager* widgets = Widgets(); widgets != nullptr && widgets->screenImage == ScreenImage())
            widgets->screenImage = nullptr;
    }

    ImageSet& Images() { return heldImages->set; }
    // The self test of this display; null until it ran.
    const D3DTester* Tester() const { return mTester.get(); }

    int Init(Platform::Window* window, bool windowed) override
    {
        CopyAppSettings();
        // Images drop what they built for the old screen format before the display changes.
        Images().DeleteExtraImageBuffers();
        const int result = DDDisplaySeam::Init(window, windowed);
        Images().SetIs3DAccelerated(Display().is3D);
        if (result == RESULT_OK)
            Images().ReInitImages();
        // After a failure there is no screen image: the old one went with the old surfaces.
        if (WidgetManager* widgets = Widgets())
            widgets->screenImage = ScreenImage();
        return result;
    }

    // A failed present means the display was lost (another program took the screen); it is brought back
    // by initialising it again, and the frame after that shows.
    bool Present(const Rect* clip) override
    {
        CopyAppSettings();
        if (DDDisplaySeam::Present(clip)) {
            mLastRestoreAttempt = 0;
            return true;
        }
        RestoreLostDisplay();
        return false;
    }

    // Gives the desktop its own mode back when the display runs full screen (the application's
    // shutdown, before its window is hidden).
    bool SetCursorImage(Image* image) override { return Display().SetCursorImage(image); }

    void RestoreDisplayMode() override
    {
        DDInterface& display = Display();
        ScopedCriticalSection lock(display.critSect);
        if (!mApp.mWindowedWindow && display.directDraw != nullptr)
            display.directDraw->RestoreDisplayMode();
    }

    // ---- the 3D side ----
    bool Is3D() const override { return DDDisplaySeam::Is3D(); }
    void Set3D(bool is3D) override { Display().is3D = is3D; }
    void Set3DChoice(bool automatic, bool wanted) override
    {
        Host().want3DByChoice = automatic;
        Host().want3DTest = wanted;
    }
    bool HasTestResult() const override { return mTester != nullptr; }
    bool Is3DSupported() const override { return mTester != nullptr && mTester->IsSupported(); }
    bool Is3DRecommended() const override { return mTester != nullptr && mTester->IsRecommended(); }
    // The renderer's flag: set when a frame could not begin on the render target, cleared by the next
    // frame that begins.
    bool SceneFailed() const override { return D3DInterface::renderTargetLost; }
    void SetVideoOnlyDraw(bool videoOnly) override
    {
        Display().SetVideoOnlyDraw(videoOnly);
        if (WidgetManager* widgets = Widgets())
            widgets->screenImage = ScreenImage();
    }

private:
    // The card lists ship with the data set: the pack file first, then the program's folder.
    static bool ReadCardList(VornAppBase* app, const std::string& name, std::string& text)
    {
        std::vector<uint8_t> bytes;
        if (app->DataFiles() == nullptr || !app->DataFiles()->ReadWholeFile(name, bytes))
            return false;
        text.assign(bytes.begin(), bytes.end());
        return true;
    }

    // Runs the self test once, when the application wants it, and lets its outcome decide the 3D flag:
    // on when the application leaves the choice to the test and the test recommends 3D; off when 3D
    // failed, or on a fresh result that does not recommend it. True when it ran now.
    bool Run3DTest()
    {
        const DisplayHost& host = Host();
        if (mTester != nullptr || !(host.want3DTest || host.want3DByChoice))
            return false;
        mTester = std::make_unique<D3DTester>(MakeSelfTestHost());
        mTester->SetVidMemThresholds(mApp.m3DMinMemory, mApp.m3DRecMemory);
        mTester->Run();
        DDInterface& display = Display();
        if (host.want3DByChoice && mTester->IsRecommended())
            display.is3D = true;
        if (!mTester->IsSupported())
            display.is3D = false;
        if (mTester->freshResult && !mTester->IsRecommended())
            display.is3D = false;
        return true;
    }

    SelfTestHost MakeSelfTestHost() const
    {
        SelfTestHost test;
        if (!mApp.mRegistryKey.empty())
            test.cacheKey = "SOFTWARE\\" + RemoveTrailingSlash(mApp.mRegistryKey) + "\\Test3D";
        test.makeDevice = GetSelfTestDeviceFactory();
        VornAppBase* const app = &mApp;
        test.readCardList = [app](const std::string& name, std::string& text) { return ReadCardList(app, name, text); };
        const Platform::Rect32 desktop = Platform::DesktopSize();
        test.screenWidth = desktop.width;
        test.screenHeight = desktop.height;
        test.screenBits = Platform::DisplayEnvironment::DesktopBits();
        test.playingDemo = mApp.playingDemo;
        test.syncDemoString = [app](std::string& text) { app->Demo()->SyncDemoString(text); };
        test.syncDemoBool = [app](bool& flag) { app->Demo()->SyncDemoBool(flag); };
        return test;
    }

    // Tried at every present while the application is active, at most once a second while it is inactive
    // and windowed, and never while it is minimised.
    void RestoreLostDisplay()
    {
        Platform::Window* const window = mWindow;
        if (window == nullptr)
            return;
        const uint32_t now = Platform::GetTicks();
        const bool windowed = mApp.mWindowedWindow;
        const bool due = mApp.mActive || (windowed && now - mLastRestoreAttempt > 1000);
        if (!due || mApp.mMinimised || window->IsMinimised())
            return;
        mLastRestoreAttempt = now;
        if (WidgetManager* widgets = Widgets())
            widgets->screenImage = nullptr;
        if (windowed && !WindowFitsDesktop()) {
            if (mApp.mFullScreenRefused) {
                mApp.PopupW(mApp.GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
                mApp.Shutdown();
            } else {
                mApp.mWindowedRefused = true;
                mApp.SetWindowed(false);
            }
            return;
        }
        const int result = Init(window, windowed);
        if (result == RESULT_3D_FAIL) {
            // 3D that does not come back gives way to the software display.
            mApp.Set3DAccelerated(false, true);
            return;
        }
        if (result == RESULT_INVALID_COLORDEPTH && windowed) {
            // The desktop's depth cannot be shown in a window; full screen can, once the user is back.
            if (mApp.mActive) {
                mApp.mWindowedRefused = true;
                mApp.SetWindowed(false);
            }
            return;
        }
        if (result == RESULT_OK && mApp.WidgetRoot() != nullptr)
            mApp.WidgetRoot()->MarkAllDirty();
        // Any other failure is tried again at a later present.
    }

    bool WindowFitsDesktop() const
    {
        const Platform::Rect32 work = Platform::DesktopWorkArea();
        return mApp.mWidth < work.width && mApp.mHeight < work.height;
    }

    WidgetManager* Widgets() const
    {
        return ManagerBehind(mApp.WidgetRoot());
    }

    // The settings the display reads; a system dialog and the vsync setting change while the game runs.
    void CopyAppSettings()
    {
        DisplayHost& host = Host();
        host.fullscreenBits = mApp.mFullscreenBits;
        host.aspectCorrectFullscreen = mApp.mAspectCorrection;
        host.windowedAspectCorrection = mApp.mWindowedAspectCorrection;
        host.windowedAspect = mApp.mWindowedAspect;
        host.stretchToAspect = mApp.mStretchToAspect;
        host.waitForVSync = mApp.mWaitForVSync;
        host.softVSyncWhenWindowed = mApp.mSoftVSyncWhenWindowed;
        host.systemDialogShowing = mApp.mSystemDialogShowing;
    }

    VornAppBase& mApp;
    uint32_t mLastRestoreAttempt = 0;
    std::unique_ptr<D3DTester> mTester;
};

// The 3D renderer of the application's display: it skips frames while the window is minimised and
// keeps its last error in the application's settings.
inline std::unique_ptr<Renderer3D> MakeDisplayRenderer(VornAppBase& app)
{
    auto renderer = std::make_unique<D3DInterface>();
    renderer->isMinimised = [&app] { return app.mMinimised; };
    renderer->writeRegistryString = [&app](const std::string& name, const std::string& value) {
        app.RegistryWriteString(name, value);
    };
    return renderer;
}

// Makes the software display the application's screen: its own image set (published as the process's
// set) whose lock is the display's, whose new images are display images and whose 3D flag follows the
// display; the software rasterizer's table; and the widget manager's screen lock for each draw pass.
// Call it before Init; it replaces the display and image-set seams. Returns the installed seam, which
// the application owns.
// With a renderer, the display can also draw through it and hands the application its 3D side; a null
// renderer keeps the display in 2D.
inline SoftwareDisplaySeam* InstallSoftwareDisplay(VornAppBase& app, std::unique_ptr<Renderer3D> renderer)
{
    static std::once_flag rasterTable;
    std::call_once(rasterTable, SwRasterInitTable);

    auto images = std::make_shared<AppImageSet>();
    // Replacing the image-set seam may unpublish the old set, so the new one is published after it.
    app.SetImageSetSeam(std::make_unique<DisplayImageSetSeam>(images));
    images->Publish();

    const bool can3D = renderer != nullptr;
    auto seam = std::make_unique<SoftwareDisplaySeam>(app, images, std::move(renderer));
    DDInterface* const display = &seam->Display();
    ImageSet& set = images->set;
    set.SetLock(&display->critSect);
    set.SetImageMaker([display]() -> MemoryImage* { return new DDImage(display); });
    set.SetDisplayDataRemover([display](MemoryImage* image) { display->Remove3DData(image); });
    set.SetIs3DAccelerated(display->is3D);

    WidgetAppServices services = GetWidgetAppServices();
    services.lockScreenImage = &DisplayWiringDetail::LockDisplayScreen;
    services.unlockScreenImage = &DisplayWiringDetail::UnlockDisplayScreen;
    SetWidgetAppServices(services);

    SoftwareDisplaySeam* const installed = seam.get();
    app.SetDisplaySeam(std::move(seam));
    if (can3D)
        app.Set3DControl(installed);
    return installed;
}

inline SoftwareDisplaySeam* InstallSoftwareDisplay(VornAppBase& app)
{
    return InstallSoftwareDisplay(app, MakeDisplayRenderer(app));
}

}  // namespace Vorn
