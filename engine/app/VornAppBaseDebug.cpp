// The application's side of the debug keys; the tools themselves are installed as a seam
// (engine/debug), since they need the display and its images.

#include "engine/app/VornAppBase.h"
#include "platform/audio/SystemSound.h"

namespace Vorn {

namespace {

constexpr const char* kDebugKeysSound = "c:\\windows\\media\\Windows XP Menu Command.wav";

}  // namespace

bool VornAppBase::FilterSysChar(int character)
{
    return character == 'r' || character == 'R' || character == '\r';
}

bool VornAppBase::HandleDebugKey(int virtualKey)
{
    return mDebugTools && mDebugTools->HandleDebugKey(virtualKey);
}

void VornAppBase::TakeScreenshot()
{
    if (mDebugTools)
        mDebugTools->TakeScreenshot();
}

void VornAppBase::DumpImages()
{
    if (mDebugTools)
        mDebugTools->DumpImages();
}

void VornAppBase::ShowVideoStats()
{
    if (mDebugTools)
        mDebugTools->ShowVideoStats();
}

void VornAppBase::ToggleDebugKeys()
{
    Platform::PlaySystemSoundAsync(kDebugKeysSound);
    debugKeysEnabled = !debugKeysEnabled;
}

void VornAppBase::SetDebugToolsSeam(std::unique_ptr<DebugToolsSeam> seam) { mDebugTools = std::move(seam); }

}  // namespace Vorn
