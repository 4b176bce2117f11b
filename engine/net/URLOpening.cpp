// Web pages opened in the user's browser. The desktop does not say whether a browser came up, so
// the application watches its own activation: losing the foreground soon after an open counts as
// success, keeping it for twelve seconds as failure.

#include "engine/net/URLOpening.h"

#include "engine/app/VornAppBase.h"
#include "engine/util/Common.h"
#include "platform/Clock.h"
#include "platform/Shell.h"

namespace Vorn {

namespace {

// The timer must have run smoothly this long before a decision: a browser starting up can
// stall the program, and the stall says nothing about the outcome.
constexpr uint32_t kSmoothTimerMs = 5000;
constexpr uint32_t kSuccessAfterMs = 8000;
constexpr uint32_t kFailureAfterMs = 12000;

} // namespace

bool IsHandedOverURL(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string scheme = ToLower(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool VornAppBase::OpenURL(const std::string& url, bool shutdownAfter)
{
    if (urlOpenPending && url == urlPending)
        return true;
    urlShutdownAfterOpen = shutdownAfter;
    urlOpenPending = true;
    urlPending = url;
    urlOpenTime = Platform::GetTicks();
    bool started = false;
    if (IsHandedOverURL(url))
        started = Platform::Shell::OpenURL(url);
    else
        DebugOutput("Refused to open a URL that is no web page or mail address: " + url + "\n");
    if (!started) {
        URLOpenFailed(url);
        return false;
    }
    return true;
}

void VornAppBase::URLOpenFailed(const std::string&) { urlOpenPending = false; }

void VornAppBase::URLOpenSucceeded(const std::string&)
{
    urlOpenPending = false;
    if (urlShutdownAfterOpen)
        Shutdown();
}

void VornAppBase::CheckURLOpenAfterActivation()
{
    if (urlOpenPending && !mActive)
        URLOpenSucceeded(urlPending);
}

void VornAppBase::CheckURLOpenOnTimer(uint32_t now)
{
    if (!urlOpenPending || now - timerResumeTick <= kSmoothTimerMs)
        return;
    const uint32_t sinceOpen = now - urlOpenTime;
    if (sinceOpen > kSuccessAfterMs && !mActive)
        URLOpenSucceeded(urlPending);
    else if (sinceOpen > kFailureAfterMs && mActive)
        URLOpenFailed(urlPending);
}

} // namespace Vorn
