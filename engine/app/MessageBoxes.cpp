#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "engine/app/VornAppBase.h"
#include "engine/util/Common.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"
#include "platform/Window.h"

namespace Vorn {

namespace {

constexpr char kScreenErrorLog[] = "ScrError.txt";

std::string TimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

void VornAppBase::LogScreenError(const std::string& text)
{
    // A screen saver has nobody to answer a box, so its errors go to a log that each run starts afresh.
    // Opened through the folder's descriptor, so that the folder checked is the one written to; only a
    // regular file is written, never waited on, and a link put in the log's place is not followed.
    const int folder = OpenWriteFolder();
    if (folder < 0)
        return;
    const int flags = (mScreenErrorLogged ? O_RDWR | O_CREAT | O_APPEND : O_WRONLY | O_CREAT | O_TRUNC) | O_NOFOLLOW;
    const int fd = Platform::OpenRegularFileForWriting(folder, kScreenErrorLog, flags, 0666);
    ::close(folder);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, mScreenErrorLogged ? "a+" : "w");
    if (file == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    mScreenErrorLogged = true;
    std::fprintf(file, "%s %s %u\n", text.c_str(), TimeOfDay().c_str(), static_cast<unsigned>(Platform::GetTicks()));
    std::fclose(file);
}

void VornAppBase::BeginPopup()
{
    // A full-screen display would hide the box; while it shows, the window passes messages straight on and
    // the display does not flip.
    if (!mWindowedWindow && Display() != nullptr)
        mSystemDialogShowing = true;
}

void VornAppBase::EndPopup()
{
    if (!mWindowedWindow)
        mSystemDialogShowing = false;
    // The time in the box is no lag, keys held when it took the focus are forgotten, and a drag it
    // interrupted ends.
    ResetTiming(false);
    ClearKeysDown();
    if (WidgetRoot()->DownButtons() != 0) {
        WidgetRoot()->ReleaseMouseCapture();
        Platform::ReleaseCapture();
    }
}

namespace {

// The headless backend shows no boxes; a fatal text must still reach whoever ran the program.
void TellFatalTextWhereNoBoxShows(const std::string& text)
{
    if (Platform::ActiveBackend() != Platform::BackendKind::Headless)
        return;
    std::fprintf(stderr, "%s\n", Platform::TerminalText(text, Platform::LineBreaks::Kept).c_str());
    std::fflush(stderr);
}

}  // namespace

int VornAppBase::MsgBoxW(const std::wstring& text, const std::wstring& caption, uint32_t flags)
{
    if (mScreenSaver) {
        LogScreenError(WStringToString(text));
        return Platform::MessageBoxAnswer::Ok;
    }
    // A session that ends while the box waits (the user logging out) closes it, and the program then
    // ends as any ending does, instead of hanging until somebody answers.
    const Platform::TerminationClosesBox terminationCloses;
    BeginPopup();
    const int answer = Platform::ShowMessageBox(mMainWindow.get(), text, caption, flags);
    EndPopup();
    return answer;
}

int VornAppBase::MsgBoxA(const std::string& text, const std::string& caption, uint32_t flags)
{
    if (mScreenSaver) {
        LogScreenError(text);
        return Platform::MessageBoxAnswer::Ok;
    }
    const Platform::TerminationClosesBox terminationCloses;
    BeginPopup();
    const int answer =
        Platform::ShowMessageBox(mMainWindow.get(), StringToWString(text), StringToWString(caption), flags);
    EndPopup();
    return answer;
}

void VornAppBase::PopupW(const std::wstring& text)
{
    if (mScreenSaver) {
        LogScreenError(WStringToString(text));
        return;
    }
    TellFatalTextWhereNoBoxShows(WStringToString(text));
    const Platform::TerminationEndsProcess terminationEnds(kFatalExitCode);
    BeginPopup();
    if (!mShutDown)
        Platform::ShowMessageBox(mMainWindow.get(), text, GetString("FATAL_ERROR", L"FATAL ERROR"),
                                 Platform::MessageBoxFlag::IconError);
    EndPopup();
}

void VornAppBase::PopupA(const std::string& text)
{
    if (mScreenSaver) {
        LogScreenError(text);
        return;
    }
    TellFatalTextWhereNoBoxShows(text);
    const Platform::TerminationEndsProcess terminationEnds(kFatalExitCode);
    BeginPopup();
    if (!mShutDown)
        Platform::ShowMessageBox(mMainWindow.get(), StringToWString(text),
                                 StringToWString(WStringToString(GetString("FATAL_ERROR", L"FATAL ERROR"))),
                                 Platform::MessageBoxFlag::IconError);
    EndPopup();
}

}  // namespace Vorn
