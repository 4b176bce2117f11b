#include "engine/app/ScreenSaverWatch.h"

#include <algorithm>

#include "platform/ScreenSaver.h"

namespace Vorn {

namespace {

// The desktop's settings change rarely; they are read again after this long.
constexpr uint32_t kSettingsPeriodMs = 10000;

} // namespace

void ScreenSaverWatch::Check(uint32_t now, uint32_t& lastInputTick, const std::function<void()>& markAllDirty)
{
    if (!mSettingsRead || now - mLastSettingsRead > kSettingsPeriodMs) {
        mSettingsRead = true;
        mLastSettingsRead = now;
        const Platform::ScreenSaverSettings settings = Platform::ReadScreenSaverSettings();
        // Two seconds early, so that the game is quiet before the saver starts.
        mTimeoutMs = static_cast<uint32_t>(std::max(settings.timeoutSeconds - 2, 1)) * 1000u;
        mEnabled = settings.reported && settings.enabled;
        if (!mEnabled)
            mEngaged = false;
    }
    if (const std::optional<uint32_t> idle = Platform::DesktopIdleMilliseconds())
        lastInputTick = now - *idle;
    if (!mEnabled)
        return;
    const uint32_t idle = now - lastInputTick;
    if (mEngaged) {
        if (Platform::ScreenSaverRunning())
            return;
        if (idle < mTimeoutMs) {
            mEngaged = false;
            if (markAllDirty)
                markAllDirty();
        }
    } else if (idle > mTimeoutMs) {
        mEngaged = true;
    }
}

} // namespace Vorn
