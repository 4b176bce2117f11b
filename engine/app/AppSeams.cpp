/*
 * Default bodies for the display, demo, data-file and audio seams. The display keeps its size and
 * cursor in plain fields and shows an all-black frame through the window it was given. Demo
 * playback always reports an error, data files go straight to the platform file calls, and audio
 * makes no sound manager and a music interface of the base type.
 */
#include "engine/app/AppSeams.h"

#include "platform/Backend.h"
#include "platform/Files.h"

namespace Vorn {

// The windowed flag is ignored and the result is always 0, the success code.
int DisplaySeam::Init(Platform::Window* window, bool)
{
    mWindow = window;
    return 0;
}

void DisplaySeam::SetSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
}

bool DisplaySeam::Present(const Rect*)
{
    // With no window there is nothing to lose, so the frame counts as shown.
    if (!mWindow)
        return true;
    // Nothing draws yet: every frame is cleared to black.
    mBlackFrame.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0);
    // One uint32_t per pixel gives a pitch of width * 4 bytes; at 640x480 that is 307200 zero
    // pixels and a pitch of 2560.
    const Platform::FrameView frame{mBlackFrame.data(), mWidth, mHeight, mWidth * 4};
    return mWindow->Present(frame);
}

int DisplaySeam::RefreshRate()
{
    // The headless backend gets a fixed 100 Hz; a desktop rate of 0 or less falls back to 60.
    if (Platform::ActiveBackend() == Platform::BackendKind::Headless)
        return 100;
    const int rate = Platform::DesktopRefreshRate();
    return rate > 0 ? rate : 60;
}

int DisplaySeam::MillisecondsPerRefresh()
{
    const int rate = RefreshRate();
    // Integer division: 60 Hz gives 16 ms. The 10 ms fallback covers overrides that return 0 or
    // less.
    return rate > 0 ? 1000 / rate : 10;
}

void DisplaySeam::SetCursorPos(int x, int y)
{
    mCursorX = x;
    mCursorY = y;
}

void DisplaySeam::GetCursorPos(int& x, int& y) const
{
    x = mCursorX;
    y = mCursorY;
}

std::string DisplaySeam::ResultToString(int result) const
{
    static const char* const names[] = {"RESULT_OK", "RESULT_FAIL", "RESULT_DD_CREATE_FAIL", "RESULT_SURFACE_FAIL",
                                        "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL", "RESULT_INVALID_COLORDEPTH"};
    // Codes run from 0 upward in this table's order; negatives and codes past the end give
    // RESULT_UNKNOWN.
    if (result >= 0 && result < static_cast<int>(sizeof(names) / sizeof(names[0])))
        return names[result];
    return "RESULT_UNKNOWN";
}

bool DemoSeam::ReadDemoFile(std::string& error)
{
    error = "Demo playback is not available in this build.";
    return false;
}

bool DataFilesSeam::ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    return Platform::ReadWholeFile(path, out);
}

bool DataFilesSeam::Exists(const std::string& path) { return Platform::FileExists(path); }

// Null means there is no sound manager.
std::unique_ptr<SoundManager> AudioSeam::CreateSoundManager(Platform::Window*, bool, bool) { return nullptr; }

std::unique_ptr<MusicInterface> AudioSeam::CreateMusicInterface(Platform::Window*, bool, bool)
{
    return std::make_unique<MusicInterface>();
}

} // namespace Vorn
