#pragma once

// The display as the application object's display seam: what the main loop calls to start the screen,
// present frames and move the software cursor. Header-only, so that only the application links it.

#include <memory>
#include <string>

#include "engine/app/AppSeams.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"

namespace Vorn {

class DDDisplaySeam : public DisplaySeam {
public:
    // The host is filled by the application (sizes, settings, callbacks) before Init. The images of the
    // display join the given image set (null: the process's).
    explicit DDDisplaySeam(ImageSet* images = nullptr, Renderer3D* renderer = nullptr)
        : mDisplay(std::make_unique<DDInterface>(&mHost, images, renderer))
    {
    }

    DisplayHost& Host() { return mHost; }
    DDInterface& Display() { return *mDisplay; }
    DDImage* ScreenImage() const { return mDisplay->GetScreenImage(); }

    int Init(Platform::Window* window, bool windowed) override
    {
        mHost.width = mWidth;
        mHost.height = mHeight;
        mWindow = window;
        return mDisplay->Init(window, windowed);
    }
    bool Present(const Rect* clip) override { return mDisplay->Redraw(clip); }
    int RefreshRate() override { return mDisplay->refreshRate; }
    int MillisecondsPerRefresh() override { return mDisplay->millisPerRefresh; }
    int Width() const override { return mDisplay->initialized ? mDisplay->width : mWidth; }
    int Height() const override { return mDisplay->initialized ? mDisplay->height : mHeight; }
    bool Is3D() const override { return mDisplay->is3D; }
    void SetCursorPos(int x, int y) override { mDisplay->SetCursorPos(x, y); }
    void GetCursorPos(int& x, int& y) const override
    {
        x = mDisplay->cursorX;
        y = mDisplay->cursorY;
    }
    std::string ResultToString(int result) const override { return DDInterface::ResultToString(result); }
    std::string ErrorText() const override { return mDisplay->errorText; }

private:
    DisplayHost mHost;
    std::unique_ptr<DDInterface> mDisplay;
};

}  // namespace Vorn
