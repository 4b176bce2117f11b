#pragma once

// The developer tools behind the debug keys, as the application object reaches them: the keys
// themselves, the screenshot, the image report, the video statistics and the overlays of the frame.
// The tools need the display and its images, which the application module does not link, so the
// program installs them (InstallDebugTools, DebugTools.h); this default does nothing.

namespace Vorn {

class DebugToolsSeam {
public:
    virtual ~DebugToolsSeam() = default;
    // True when the key is used up.
    virtual bool HandleDebugKey(int) { return false; }
    virtual void TakeScreenshot() {}
    virtual void DumpImages() {}
    virtual void ShowVideoStats() {}
    // Brings the overlay images up to date; called before the frame is drawn while they are shown.
    virtual void UpdateOverlays() {}
    // Puts the overlay images on the finished frame, just before it is presented.
    virtual void DrawOverlays() {}
    // The frame-rate measurement starts afresh at its next update.
    virtual void ResetFrameRate() {}
};

}  // namespace Vorn
