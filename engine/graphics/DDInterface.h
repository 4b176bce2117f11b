#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/NativeDisplay.h"
#include "engine/graphics/TriVertex.h"
#include "engine/util/Matrix.h"
#include "engine/util/CriticalSection.h"
#include "engine/util/Rect.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"

namespace Vorn {

class DDImage;
class DDInterface;
class Image;
class ImageSet;
class MemoryImage;

// What the display reads of the application and tells it. The application fills it before Init and
// keeps it alive as long as the display.
struct DisplayHost {
    int width = 800;                      // the draw buffer the game draws
    int height = 600;
    int fullscreenBits = 32;              // the "FullscreenBits" setting
    bool windowedAspectCorrection = false;
    Ratio windowedAspect{4, 3};
    bool stretchToAspect = false;
    bool aspectCorrectFullscreen = false;  // the "AspectCorrectA" setting
    bool waitForVSync = false;             // the "WaitForVSync" setting
    bool softVSyncWhenWindowed = true;
    bool systemDialogShowing = false;
    bool pageFlippingAllowed = true;
    bool want3DTest = false;
    bool want3DByChoice = false;
    std::function<void()> setVSyncUnusable;
    // Runs the application's 3D self test when it is wanted and has not run yet; true when it ran now
    // and came to a fresh result (then on3DTestFirstRun follows). Null: no self test.
    std::function<bool()> run3DTest;
    std::function<void()> on3DTestFirstRun;
    std::function<void(const Rect&)> setPresentRect;
    // Draws the cursor image on a cursor area or the screen; null uses a plain drawing context.
    std::function<void(Image* target, Image* image, int x, int y)> drawImage;
};

// The 3D renderer as the display and its images reach it. The default answers "no 3D" (Init with is3D
// set fails with code 7) and draws nothing; D3DInterface draws through the 3D device.
class Renderer3D {
public:
    virtual ~Renderer3D() = default;
    virtual bool InitFromDisplay(DDInterface*) { return false; }
    virtual void Cleanup() {}
    virtual std::string ErrorText() const { return "no 3D renderer"; }
    virtual bool HasPendingError() const { return false; }
    virtual void Flush() {}
    // Shows the finished frame in the window straight from the renderer, waiting for the refresh when
    // asked; false: it cannot, and the frame goes the software way (read back into the draw surface and
    // presented from there).
    virtual bool PresentToWindow(Platform::Window*, bool /*waitForRefresh*/) { return false; }
    virtual bool HasTransform() const { return false; }
    virtual void RemoveImage(MemoryImage*) {}
    virtual void FillRect(const Rect&, const Color&, int) {}
    virtual void DrawLine(double, double, double, double, const Color&, int) {}
    virtual void Blt(Image*, float, float, const Rect&, const Color&, int, bool) {}
    virtual void BltClipF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
    virtual void BltMirror(Image*, float, float, const Rect&, const Color&, int, bool) {}
    virtual void StretchBlt(Image*, const Rect&, const Rect&, const Rect*, const Color&, int, bool, bool) {}
    virtual void BltRotated(Image*, float, float, const Rect*, const Color&, int, double, float, float, const Rect&) {}
    virtual void BltTransformed(Image*, const Rect*, const Color&, int, const Rect&, const Matrix3&, bool, float,
                                float, bool)
    {
    }
    virtual void DrawTrianglesTex(const TriVertex (*)[3], int, const Color&, int, Image*, float, float, bool) {}
    virtual bool FillPoly(const Point*, int, const Rect*, const Color&, int, int, int) { return false; }
};

// Result codes of Init.
constexpr int RESULT_OK = 0;
constexpr int RESULT_FAIL = 1;
constexpr int RESULT_DD_CREATE_FAIL = 2;
constexpr int RESULT_SURFACE_FAIL = 3;
constexpr int RESULT_EXCLUSIVE_FAIL = 4;
constexpr int RESULT_DISPCHANGE_FAIL = 5;
constexpr int RESULT_INVALID_COLORDEPTH = 6;
constexpr int RESULT_3D_FAIL = 7;

// True when the two ratios differ, compared by cross multiplication with truncating division.
bool AspectDiffers(const Ratio& a, const Ratio& b);

// The screen: the display objects, the surfaces a frame is drawn on and shown from, the screen's pixel
// format and the software cursor.
class DDInterface : public NativeDisplay {
public:
    using Surface = Platform::DrawSurface;

    DisplayHost* host;
    ImageSet* imageSet;
    Renderer3D* d3d;
    bool is3D = false;
    CriticalSection critSect;
    bool redrawing = false;
    Platform::DirectDraw* directDraw = nullptr;
    Surface* primarySurface = nullptr;
    Surface* secondarySurface = nullptr;
    Surface* drawSurface = nullptr;
    int width = 0;
    int height = 0;
    Ratio aspect;
    int desktopWidth = 0;
    int desktopHeight = 0;
    Ratio desktopAspect;
    bool aspectCorrected = false;
    int displayWidth = 0;
    int displayHeight = 0;
    Ratio displayAspect;
    Rect presentRect;
    int fullscreenBits = 32;
    int refreshRate = 60;
    int millisPerRefresh = 1000 / 60;
    int vsyncFailures = 0;
    std::vector<int> redSaturation;
    std::vector<int> greenSaturation;
    std::vector<int> blueSaturation;
    int redLookup[256] = {};
    int greenLookup[256] = {};
    int blueLookup[256] = {};
    bool initialized = false;
    Platform::Window* hwnd = nullptr;
    bool windowed = true;
    DDImage* screenImage = nullptr;
    std::set<DDImage*> ddImages;
    bool videoOnlyDraw = false;
    int initCount = 0;
    int cursorAreaWidth = 64;
    int cursorAreaHeight = 64;
    int cursorX = 0;
    int cursorY = 0;
    int cursorDrawnX = 0;
    int cursorDrawnY = 0;
    Image* cursorImage = nullptr;
    bool cursorShown = false;
    // The primary surface shows the draw surface's pixels as they were at the last present, nothing else
    // (no cursor, no other mode's frame): the next present may then copy only what changed since.
    bool primaryInSync = false;
    Platform::RectL lastPresentSrc{};
    // The software cursor's picture at the last present (null: none).
    Image* presentedCursorImage = nullptr;
    Surface* oldCursorArea = nullptr;
    Surface* newCursorArea = nullptr;
    DDImage* oldCursorAreaImage = nullptr;
    DDImage* newCursorAreaImage = nullptr;
    std::string errorText;

    static bool screenIsRGB;

    // The images join the given image set (null: the process's). The renderer is not owned; null means
    // no 3D.
    DDInterface(DisplayHost* host, ImageSet* images = nullptr, Renderer3D* renderer = nullptr);
    ~DDInterface() override;
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // The display the default DDImage constructor joins: the most recently constructed live one.
    static DDInterface* Current();

    int Init(Platform::Window* window, bool windowed);
    void Cleanup();
    void SetVideoOnlyDraw(bool videoOnly);
    DDImage* GetScreenImage() const { return screenImage; }
    Platform::HRESULT CreateSurface(Platform::SurfaceDesc* desc, Surface** out);
    void ClearSurface(Surface* surface);
    bool Run3DTest(Platform::Window* window);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void Remove3DData(MemoryImage* image);
    static std::string ResultToString(int code);
    // True when hr is a failure; errorText then becomes "<what>: <name of hr>".
    bool CheckResult(Platform::HRESULT hr, const char* what);

    // Presentation and the software cursor. A rectangle says that only the pixels in it changed since the
    // last present (an empty one: none did); null, or a frame that cannot be presented in part, presents
    // everything.
    bool Redraw(const Rect* rect);
    void DrawCursor(Surface* surface, bool screenCoords);
    void RestoreCursorArea(Surface* surface, bool screenCoords);
    void MoveCursor(Surface* surface, bool screenCoords, int x, int y);
    bool SetCursorImage(Image* image);
    void SetCursorPos(int x, int y);

private:
    int InitWindowed();
    int InitFullScreen();
    int CreateDrawSurfaceAndClipper(const char* mode);
    int MakeCursorAreas();
    void MeasurePixelFormat();
    void MeasureRefreshRate();
    void PresentTearFree(const Platform::RectL& dest, const Platform::RectL& src, const Platform::BltFx& fx);
    Platform::HRESULT PresentParts(const Platform::RectL& dest, const Platform::RectL& src,
                                   const Platform::RectL& cursorWas, const Platform::BltFx& fx);
    Platform::RectL CursorClip(int cx, int cy, const Rect& bounds, bool screenCoords, Platform::RectL* area) const;
    void DrawCursorImage(DDImage* target, int x, int y);
    Rect ClientOrigin() const;
};

}  // namespace Vorn
