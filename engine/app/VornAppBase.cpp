#include "engine/app/VornAppBase.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/app/DisplayCapabilities.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceManagerAppHost.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/ShellVersion.h"
#include "platform/TerminalText.h"
#include "platform/Threads.h"

namespace Vorn {

VornAppBase* gVornApp = nullptr;
VornAppBase* gCrashReportApp = nullptr;

namespace {

// The display's result when the 3D renderer did not start.
constexpr int kDisplay3DFailed = 7;

// The two built-in cursors, drawn as text: '#' black, 'o' white, anything else transparent.
const char* const kHandCursorArt[] = {
    "", "", "",
    "          ###",
    "         #ooo#",
    "         #ooo#",
    "         #ooo#",
    "         #ooo#",
    "         #ooo####",
    "         #ooo#ooo###",
    "         #ooo#ooo#ooo##",
    "     ### #ooo#ooo#ooo#o#",
    "    #ooo##ooooooooooooo#",
    "    #oooo#ooooooooooooo#",
    "     #ooo#ooooooooooooo#",
    "      #oooooooooooooooo#",
    "      #oooooooooooooooo#",
    "       #ooooooooooooooo#",
    "       #oooooooooooooo#",
    "        #ooooooooooooo#",
    "        #oooooooooooo#",
    "         #ooooooooooo#",
    "         #ooooooooooo#",
    "         #############",
};

const char* const kGrabCursorArt[] = {
    "", "", "",
    "            ##  ##",
    "        ## #oo##oo#",
    "       #oo##oo##oo###",
    "       #oo##oo##oo#oo#",
    "       #oo##oo##oo#oo#",
    "       #oo##oo##oo#oo#",
    "       #oooooooooo#oo#",
    "  ##   #ooooooooooooo#",
    " #oo#  #ooooooooooooo#",
    " #ooo# #ooooooooooooo#",
    "  #ooo##ooooooooooooo#",
    "   #ooooooooooooooooo#",
    "    #oooooooooooooooo#",
    "     #ooooooooooooooo#",
    "      #oooooooooooooo#",
    "       #oooooooooooo#",
    "        #ooooooooooo#",
    "        #ooooooooooo#",
    "        #############",
};

template <size_t N>
Platform::CursorHandle MakeCursorFromArt(const char* const (&art)[N], int hotX, int hotY)
{
    uint8_t andPlane[Platform::kMonoCursorPlaneBytes];
    uint8_t xorPlane[Platform::kMonoCursorPlaneBytes] = {};
    for (int i = 0; i < Platform::kMonoCursorPlaneBytes; ++i)
        andPlane[i] = 0xFF;
    for (size_t row = 0; row < N; ++row) {
        const std::string line = art[row];
        for (size_t col = 0; col < line.size() && col < Platform::kMonoCursorSize; ++col) {
            if (line[col] != '#' && line[col] != 'o')
                continue;
            const size_t bit = row * Platform::kMonoCursorSize + col;
            const auto mask = static_cast<uint8_t>(0x80 >> (bit % 8));
            andPlane[bit / 8] = static_cast<uint8_t>(andPlane[bit / 8] & ~mask);
            if (line[col] == 'o')
                xorPlane[bit / 8] = static_cast<uint8_t>(xorPlane[bit / 8] | mask);
        }
    }
    return Platform::CreateMonochromeCursor(hotX, hotY, andPlane, xorPlane);
}

std::string FolderName(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe) {
        if (c == '/' || c == '\\')
            c = '_';
    }
    if (safe.empty() || safe == "." || safe == "..")
        safe = "_" + safe;
    return safe;
}

} // namespace

VornAppBase::VornAppBase()
{
    gVornApp = this;
    mProgramFolder = Platform::ProgramFolder();
    mLoadTick = Platform::GetTicks();
    mLastPresentTime = mLoadTick;
    mNextDrawTime = mLoadTick;
    SetString("DIALOG_BUTTON_OK", L"OK");
    SetString("DIALOG_BUTTON_CANCEL", L"CANCEL");
    SetString("UPDATE_CHECK_TITLE", L"Update Check");
    SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    SetString("UP_TO_DATE_TITLE", L"Up to Date");
    SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    SetString("NEW_VERSION_TITLE", L"New Version");
    SetString("NEW_VERSION_BODY",
              L"There is an update available for this product.  Would you like to visit the web site to download it?");
    mDisplay = std::make_unique<DisplaySeam>();
    mWidgetRoot = std::make_unique<WidgetRootSeam>();
    mDemo = std::make_unique<DemoSeam>();
    mDataFiles = std::make_unique<DataFilesSeam>();
    mAudio = std::make_unique<AudioSeam>();
    mImages = std::make_unique<ImageSetSeam>();
    mResourceHost = MakeAppResourceHost(this);
    mResourceManager = std::make_unique<ResourceManager>(mResourceHost.get());
    productVersion = GetProductVersion(Platform::Shell::OwnExecutablePath());
    gCrashReportApp = this;
}

VornAppBase::~VornAppBase()
{
    Platform::SetDisplayLostHandler(nullptr);
    Shutdown();
    // The cursor thread reads the display: it goes first (an ending after the display was lost may
    // have left it running).
    if (mCursorThread.joinable())
        mCursorThread.join();
    Ask3DQuestionsAtExit();
    DeleteAllDialogs();
    // Widgets killed during the last frame never reached another loop step.
    mLoopDepth = 0;
    DeleteDeferredWidgets();
    if (mInvisibleWindow) {
        mInvisibleWindow->SetUserData(nullptr);
        mInvisibleWindow.reset();
    }
    // The loading thread works on the resource manager, the images and the sound manager.
    WaitForLoadingThread();
    mWidgetRoot.reset();
    // Its image references go before the shared images, its sounds before the sound manager.
    mResourceManager.reset();
    mResourceHost.reset();
    // The overlay images live on the display.
    mDebugTools.reset();
    mImages.reset();
    mDisplay.reset();
    // Deleting the back-ends releases the shared mixer before the program shuts the backend's
    // audio down; the volume control must not keep pointing at them.
    mVolume.Attach(nullptr, nullptr);
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    if (mMainWindow) {
        ScopedCriticalSection lock(mWindowLock);
        mMainWindow->SetUserData(nullptr);
        mMainWindow.reset();
    }
    Platform::DestroyCursor(mHandCursor);
    Platform::DestroyCursor(mGrabCursor);
    mHandCursor = mGrabCursor = nullptr;
    gVornApp = nullptr;
    if (recordingDemo)
        mDemo->WriteDemoFile();
    mInstanceGuard.Release();
}

void VornAppBase::SetCommandLineArgs(int argc, const char* const* argv)
{
    mCommandLineArgs.assign(argv, argv + argc);
    mCommandLineArgsSet = true;
}

bool VornAppBase::IsAbsoluteDemoPath(const std::string& path) const
{
    return (path.size() >= 2 && path[1] == ':') || (path.size() >= 3 && path[2] == '\\') ||
           (!path.empty() && path[0] == '/');
}

namespace {
constexpr const char* kDisplayLostMessage = "The connection to the display was lost; the program ends.\n";
}  // namespace

void VornAppBase::Init()
{
    mPrimaryThreadId = Platform::CurrentThreadId();
    if (mShutDown)
        return;

    if (!Platform::InitBackend()) {
        const std::wstring caption = GetString("YOU_NEED_DIRECTX", L"Display not available");
        // The backend's reason can name a value from the environment, such as the display's name.
        const std::wstring text = GetString("APP_REQUIRES_DIRECTX", L"This program needs a graphical display to run: ") +
                                  StringToWString(Platform::TerminalText(Platform::LastBackendError()));
        // Where no box can be shown, the box itself writes the message to the terminal.
        Platform::ShowMessageBox(nullptr, text, caption, Platform::MessageBoxFlag::IconError);
        DoExit(kFatalExitCode);
    }

    BeforeReadSettings();
    ReadSettings();
    // Until the main loop starts (Start installs the full ending) a lost display can still leave the
    // settings saying that this run ended.
    Platform::SetDisplayLostHandler([this] {
        std::fputs(kDisplayLostMessage, stderr);
        WriteSettings();
    });

    // The saves are read from the data folder even where it cannot be written; the program's own
    // files go where they can be written, which the command line's demo names already need.
    const std::string dataFolder = MakeUserDataFolder(mMakerName, mProductName);
    SetAppDataFolder(dataFolder);
    WriteFolderChoice writeFolder = ChooseWriteFolder(mMakerName, mProductName, dataFolder, ChangeDirAsked());
    // The folder of -changedir takes the files only once the program is in it: until then the
    // working folder is the one it was started from.
    const bool enterFolderFirst = writeFolder.folder && writeFolder.folder->empty();
    SetWriteFolder(enterFolderFirst ? std::nullopt : writeFolder.folder);
    demoFileName = InWriteFolder(demoFileName);
    // Before anything can be written there.
    TellWhereFilesGo(writeFolder);

    if (!mCommandLineParsed)
        ParseCommandLine();
    if (mScreenSaver)
        mSingleInstance = false;

    bool changed = HandleChangeDir(mProgramFolder);
    int whyNot = 0;
    if (!changed) {
        changed = Platform::ChangeDirectory(mProgramFolder);
        whyNot = errno;
    }
    if (!changed && ChangeDirAsked()) {
        std::fprintf(stderr, "The folder \"%s\" of -changedir cannot be entered (%s)\n",
                     Platform::TerminalText(mProgramFolder).c_str(), std::strerror(whyNot));
        if (writeFolder.folder && writeFolder.folder->empty()) {
            // The working folder is not the one the user chose.
            writeFolder = ChooseWriteFolder(mMakerName, mProductName, dataFolder, false);
            SetWriteFolder(writeFolder.folder);
            demoFileName = InWriteFolder(demoFileName);
        }
        TellWhereFilesGo(writeFolder, true);
    } else if (enterFolderFirst) {
        SetWriteFolder(writeFolder.folder);
    }
    ResolveStartSwitches();

    MountDataPack();

    mNotifyMessage = Platform::RegisterMessage(mProductName + "Notify");
    const std::string instanceFolder = InstanceFolder();
    if (!instanceFolder.empty()) {
        const auto acquired = mInstanceGuard.Acquire(instanceFolder, mProductName + "Mutex");
        if (acquired == Platform::InstanceGuard::AcquireResult::HeldElsewhere)
            HandleAlreadyRunning();
        else if (acquired == Platform::InstanceGuard::AcquireResult::Acquired)
            mInstanceGuard.Listen(instanceFolder, mProductName + "Notify", mNotifyMessage);
        else if (mSingleInstance)
            std::fprintf(stderr, "The guard against a second copy is off: \"%s\" %s\n",
                         Platform::TerminalText(Platform::InstanceGuard::LockPath(instanceFolder, mProductName + "Mutex"))
                             .c_str(),
                         Platform::TerminalText(mInstanceGuard.FailureReason()).c_str());
    }

    mRandomSeed = Platform::GetTicks();
    SeedRandom(mRandomSeed);

    if (playingDemo) {
        std::string error;
        if (!mDemo->ReadDemoFile(error)) {
            playingDemo = false;
            PopupA(error);
            DoExit(kFatalExitCode);
        }
    }
    // The game's own rand() replacement draws from the same seed, so that played demos repeat it.
    CRandSeed(mRandomSeed);

    Platform::WindowDesc invisible;
    invisible.title = mWindowTitle;
    invisible.style = Platform::WindowStyle::Hidden;
    invisible.width = invisible.height = 0;
    mInvisibleWindow = Platform::CreateAppWindow(invisible);
    if (mInvisibleWindow) {
        mInvisibleWindow->SetProcedure(&VornAppBase::WindowProc);
        mInvisibleWindow->SetUserData(this);
    }

    CreateBuiltInCursors();
    BeforeWindowSetup();
    mWidgetRoot->SetScreenMapping(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));

    if (mWindowed && !mChangeDesktopMode) {
        const Platform::Rect32 work = Platform::DesktopWorkArea();
        if (mWidth >= work.width || mHeight >= work.height) {
            mWindowed = false;
            mWindowedRefused = true;
        }
    }

    MakeWindow();

    if (playingDemo)
        mDemo->ReadStartCommands();

    if (!mSoundManager)
        mSoundManager = mAudio->CreateSoundManager(mMainWindow.get(), mNoSound, mFModMusic).release();
    mVolume.Attach(mSoundManager, nullptr);
    SetSfxVolume(GetSfxVolume());
    mMusicInterface = CreateMusicInterface(mInvisibleWindow.get());
    mVolume.Attach(mSoundManager, mMusicInterface);
    SetMusicVolume(GetMusicVolume());

    if (mScreenSaver)
        SetCursor(CURSOR_NONE);

    InitHook();
    mInitialised = true;
}

void VornAppBase::CreateBuiltInCursors()
{
    if (!mHandCursor)
        mHandCursor = MakeCursorFromArt(kHandCursorArt, 11, 4);
    if (!mGrabCursor)
        mGrabCursor = MakeCursorFromArt(kGrabCursorArt, 15, 10);
}

void VornAppBase::DoExit(int code)
{
    std::fflush(nullptr);
    std::exit(code);
}

bool VornAppBase::LoadResourceManifest()
{
    if (mResourceManager->ReadManifest(kResourceManifestFile))
        return true;
    ShowResourceError(true);
    return false;
}

void VornAppBase::ShowResourceError(bool exit)
{
    // A pack that did not mount is the likely cause of any missing resource: it comes first.
    const std::string error = mResourceManager->ErrorText();
    PopupA(mDataPackProblem.empty() ? error : mDataPackProblem + "\n" + error);
    if (exit)
        DoExit(kFatalExitCode);
}

// Where the lock and the socket of the single-instance guard live: the settings folder; empty when
// there is no configuration home.
std::string VornAppBase::InstanceFolder() const
{
    const std::string home = Platform::ConfigHome();
    return home.empty() ? std::string()
                        : home + (mMakerName.empty() ? "" : FolderName(mMakerName) + "/") + FolderName(mProductName);
}

void VornAppBase::HandleAlreadyRunning()
{
    if (!mSingleInstance)
        return;
    const std::string instanceFolder = InstanceFolder();
    // Handing over to the running instance is a normal end.
    if (Platform::InstanceGuard::NotifyRunning(instanceFolder, mProductName + "Notify"))
        DoExit(0);
    // A copy that is stopped or hung would otherwise be waited on for good, and nothing would start.
    std::fprintf(stderr, "%s is already running but does not answer (the running copy holds \"%s\")\n",
                 Platform::TerminalText(mProductName).c_str(),
                 Platform::TerminalText(Platform::InstanceGuard::LockPath(instanceFolder, mProductName + "Mutex")).c_str());
    DoExit(kFatalExitCode);
}

bool VornAppBase::HandleChangeDir(const std::string&) { return false; }

std::string VornAppBase::InWriteFolder(const std::string& name) const
{
    const std::optional<std::string> folder = GetWriteFolder();
    return IsAbsoluteDemoPath(name) || !folder ? name : *folder + name;
}

// Read before the command line is parsed: where the data folder cannot take the program's files, a
// working folder the user chose does; the program's folder, the working folder otherwise, never does.
bool VornAppBase::ChangeDirAsked() const
{
    constexpr std::string_view kSwitch = "-changedir";
    for (size_t i = 1; i < mCommandLineArgs.size(); ++i) {
        const std::string& arg = mCommandLineArgs[i];
        if (arg.rfind(kSwitch, 0) == 0 && (arg.size() == kSwitch.size() || arg[kSwitch.size()] == '='))
            return true;
    }
    return mChangeDirGiven;
}

void VornAppBase::TellWhereFilesGo(const WriteFolderChoice& choice, bool evenToTheDataFolder)
{
    if (choice.problem.empty() && !evenToTheDataFolder)
        return;
    const std::string where = !choice.folder           ? "cannot be written"
                              : choice.folder->empty() ? "go to the folder given with -changedir"
                                                       : "go to \"" + Platform::TerminalText(*choice.folder) + "\"";
    const std::string files = choice.problem.empty() ? "Crash reports" : choice.problem + ": crash reports";
    std::fprintf(stderr, "%s, demos and screenshots %s\n", files.c_str(), where.c_str());
    std::fflush(stderr);
}

// Without the pack the data files are read from the folder; why it could not be mounted is kept
// for the resource errors that may follow.
void VornAppBase::MountDataPack()
{
    constexpr const char* kDataPack = "zg.pak";
    std::string problem;
    if (mDataFiles->Mount(kDataPack, problem) || problem.empty())
        return;
    std::error_code error;
    const std::filesystem::path where = std::filesystem::absolute(kDataPack, error);
    // The folder may be the one given with -changedir; the text can end up on the terminal.
    mDataPackProblem = "The data pack \"" + Platform::TerminalText(error ? std::string(kDataPack) : where.string()) +
                       "\" " + problem + ".";
}

// ---- window and display ----

void VornAppBase::StartMainWindowTimer()
{
    // Every path that makes the main window starts its timer, whatever the display does next.
    mMainWindow->SetTimer(100, static_cast<uint32_t>(mFrameTime > 0 ? mFrameTime : 10));
}

void VornAppBase::MakeWindow()
{
    ScopedCriticalSection lock(mWindowLock);
    const Platform::Window* oldWindow = mMainWindow.get();
    if (mMainWindow) {
        mMainWindow->SetUserData(nullptr);
        mMainWindow.reset();
    }
    Platform::WindowDesc desc;
    desc.title = mWindowTitle;
    desc.width = mWidth;
    desc.height = mHeight;
    desc.allowMaximise = mAllowMaximise;
    if (playingDemo || (mWindowed && !mChangeDesktopMode)) {
        const Platform::Rect32 work = Platform::DesktopWorkArea();
        desc.style = Platform::WindowStyle::Windowed;
        if (mPreferredX == -1) {
            desc.x = work.x + (work.width - mWidth) / 2;
            desc.y = work.y + static_cast<int>((work.height - mHeight) * 0.382);
        } else {
            int x = std::max(mPreferredX, work.x + 4);
            int y = std::max(mPreferredY, work.y + 4);
            if (x + mWidth >= work.x + work.width - 4)
                x = work.x + work.width - mWidth - 4;
            if (y + mHeight >= work.y + work.height - 4)
                y = work.y + work.height - mHeight - 4;
            desc.x = x;
            desc.y = y;
        }
        mWindowedWindow = true;
    } else {
        desc.style = Platform::WindowStyle::FullScreen;
        desc.x = desc.y = 0;
        mWindowedWindow = false;
    }
    mMainWindow = Platform::CreateAppWindow(desc);
    if (!mMainWindow) {
        PopupW(GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
               StringToWString(Platform::LastBackendError()));
        DoExit(kFatalExitCode);
    }
    mMainWindow->SetProcedure(&VornAppBase::WindowProc);
    mMainWindow->SetUserData(this);
    StartMainWindowTimer();
    // Input still waiting for the old window belongs to the new one.
    for (DeferredMessage& waiting : mDeferredMessages) {
        if (waiting.window == oldWindow)
            waiting.window = mMainWindow.get();
    }

    Read3DChoice();
    const int result = InitDisplay();
    if (result != 0 && FallBackFromRefusedMode(result))
        return;
    if (result == kDisplay3DFailed || (result != 0 && Is3DAccelerated())) {
        // 3D that does not start leaves the display in 2D.
        Set3DAccelerated(false, true);
        return;
    }
    if (result != 0) {
        PopupW(GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
               StringToWString(mDisplay->ResultToString(result) + " " + mDisplay->ErrorText()));
        DoExit(kFatalExitCode);
    }

    CheckActiveWindow();
    mWidgetRoot->MarkAllDirty();
}

// A window made anew is active only when the window system gives it the focus; the activation message
// that follows, if any, says the same. A played demo keeps the recorded state.
void VornAppBase::CheckActiveWindow()
{
    if (!playingDemo)
        mActive = mMainWindow->HasFocus();
    mMinimisedBySize = false;
    if (mMinimised) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mMinimised = false;
    }
    UpdateFocus();
}

// A 3D mode switched on during the run on a card the self test does not recommend is kept only when the
// user says so; a run whose 3D frames failed offers to switch 3D off.
void VornAppBase::Ask3DQuestionsAtExit()
{
    if (m3DControl == nullptr)
        return;
    // The settings are saved by now: a session that ends while a question waits (the user logging out)
    // ends the program at once, as if nobody had answered, instead of leaving it waiting.
    const Platform::TerminationEndsProcess terminationEnds(0);
    const std::wstring caption =
        StringToWString(mCaptionPrefix) + L" " + GetString("HARDWARE_ACCEL_CONFIRMATION", L"Hardware Acceleration Confirmation");
    const uint32_t flags = Platform::MessageBoxFlag::IconQuestion | Platform::MessageBoxFlag::YesNo;
    bool firstAsked = false;
    if (m3DChanged) {
        bool stored = false;
        if (!RegistryReadBoolean("Is3D", stored) && !Is3DRecommended()) {
            if (Is3DAccelerated()) {
                firstAsked = true;
                const bool keep =
                    Platform::ShowMessageBox(nullptr,
                                             GetString("HARDWARE_ACCEL_SWITCHED_ON",
                                                       L"Hardware Acceleration was switched on during this session.\r\n"
                                                       L"If this resulted in slower performance, it should be switched off.\r\n"
                                                       L"Would you like to keep Hardware Acceleration switched on?"),
                                             caption, flags) == Platform::MessageBoxAnswer::Yes;
                m3DControl->Set3D(keep);
                if (keep)
                    RegistryWriteBoolean("Is3D", true);
            }
        } else {
            RegistryWriteBoolean("Is3D", m3DControl->Is3D());
        }
    }
    if (!firstAsked && m3DControl->SceneFailed() && !mScreenSaver) {
        const int answer =
            Platform::ShowMessageBox(nullptr,
                                     GetString("HARDWARE_ACCEL_NOT_WORKING",
                                               L"Hardware Acceleration may not have been working correctly during this session.\r\n"
                                               L"If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
                                               L"Would you like to keep Hardware Acceleration switched on?"),
                                     caption, flags);
        if (answer == Platform::MessageBoxAnswer::No)
            RegistryWriteBoolean("Is3D", false);
    }
}

int VornAppBase::InitDisplay()
{
    BeforeDisplayInit();
    mDisplay->SetSize(mWidth, mHeight);
    // What a display shows the picture in unless its initialisation says otherwise (aspect
    // correction offsets and scales it).
    mPresentationRect = Rect((mWidth - mDisplay->Width()) / 2, (mHeight - mDisplay->Height()) / 2, mDisplay->Width(),
                             mDisplay->Height());
    const int result = mDisplay->Init(mMainWindow.get(), mWindowedWindow);
    mDemo->SyncScreenMode();
    refreshRate = mDisplay->RefreshRate();
    if (result != 0)
        return result;
    mWidgetRoot->SetScreenMapping(mPresentationRect, Rect(0, 0, mDisplay->Width(), mDisplay->Height()));
    AfterDisplayInit();
    return 0;
}

void VornAppBase::Read3DChoice()
{
    if (m3DChoiceRead || m3DControl == nullptr)
        return;
    m3DChoiceRead = true;
    bool stored = false;
    if (RegistryReadBoolean("Is3D", stored)) {
        // A stored choice stands; the self test still runs to tell whether 3D is supported.
        if (m3DAutomatic) {
            m3DAutomatic = false;
            m3DTestWanted = true;
        }
        if (stored)
            m3DTestWanted = true;
        m3DControl->Set3D(stored);
    }
    m3DControl->Set3DChoice(m3DAutomatic, m3DTestWanted);
}

void VornAppBase::Set3DAccelerated(bool is3D, bool reinit)
{
    if (m3DControl == nullptr || is3D == m3DControl->Is3D())
        return;
    m3DChanged = true;
    m3DControl->Set3D(is3D);
    if (!reinit || !mMainWindow)
        return;
    const int result = InitDisplay();
    if (is3D && result != 0) {
        Set3DAccelerated(false, true);
        return;
    }
    if (result != 0) {
        PopupW(GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
               StringToWString(mDisplay->ResultToString(result) + " " + mDisplay->ErrorText()));
        DoExit(kFatalExitCode);
    }
    // The display's initialisation rebuilt the images for the new screen and gave the widgets its
    // screen image; everything is drawn afresh on it.
    mWidgetRoot->MarkAllDirty();
}

void VornAppBase::SetVideoOnlyDraw(bool videoOnly)
{
    if (videoOnly == mVideoOnlyDraw)
        return;
    mVideoOnlyDraw = videoOnly;
    if (m3DControl != nullptr)
        m3DControl->SetVideoOnlyDraw(videoOnly);
    mWidgetRoot->MarkAllDirty();
}

bool VornAppBase::Is3DAccelerated() const { return m3DControl != nullptr && mDisplay != nullptr && mDisplay->Is3D(); }

bool VornAppBase::Is3DSupported() const
{
    return m3DControl != nullptr && m3DControl->HasTestResult() && m3DControl->Is3DSupported();
}

bool VornAppBase::Is3DRecommended() const
{
    return m3DControl != nullptr && m3DControl->HasTestResult() && m3DControl->Is3DRecommended();
}

// A mode the display refused is tried the other way: a desktop depth that cannot be shown in a
// window goes full screen, a full screen that cannot be had goes to a window. True when the other
// mode was made (the window and display are new); false when neither is left.
bool VornAppBase::FallBackFromRefusedMode(int result)
{
    constexpr int kExclusiveModeRefused = 4;
    constexpr int kModeChangeRefused = 5;
    constexpr int kDepthRefusedInWindow = 6;
    if (result == kDepthRefusedInWindow && mWindowedWindow) {
        if (mFullScreenRefused) {
            PopupW(GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
            DoExit(kFatalExitCode);
        }
        mWindowedRefused = true;
        SetWindowed(false);
        return true;
    }
    if ((result == kExclusiveModeRefused || result == kModeChangeRefused) && !mWindowedWindow && !mWindowedRefused) {
        mFullScreenRefused = true;
        SetWindowed(true);
        return true;
    }
    return false;
}

void VornAppBase::SwitchScreenMode(bool windowed, bool is3D, bool force)
{
    if (mWindowedRefused)
        windowed = false;
    if (windowed == mWindowed && !force) {
        Set3DAccelerated(is3D, true);
        return;
    }
    Set3DAccelerated(is3D, false);
    mWindowed = windowed;
    MakeWindow();
    mMainWindow->Show();
    mMainWindow->BringToFront();
    if (mSoundManager)
        mSoundManager->AttachWindow(mMainWindow.get());
}

void VornAppBase::SetWindowed(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }

void VornAppBase::ReapplyScreenMode() { SwitchScreenMode(mWindowed, Is3DAccelerated(), true); }

void VornAppBase::PresentScreen(const Rect* clip)
{
    if (mDrawing || mShutDown)
        return;
    if (mDisplay->Present(clip)) {
        mDisplayLost = false;
        ++mPresentCount;
    } else {
        mDisplayLost = true;
    }
}

void VornAppBase::EnforceCursor()
{
    if (!mMainWindow)
        return;
    if (mCrashed || !mMouseInWindow) {
        Platform::SetCursor(Platform::LoadSystemCursor(Platform::SystemCursor::Arrow));
        if (mDisplay)
            mDisplay->SetCursorImage(nullptr);
        mSystemCursorShowing = true;
        return;
    }
    Image* const customImage =
        mCursorKind >= 0 && mCursorKind < NUM_CURSORS ? mCustomCursorImages[mCursorKind] : nullptr;
    if (mDisplay && customImage && (playingDemo || mCustomCursors || mCursorKind == CURSOR_CUSTOM)) {
        if (mDisplay->SetCursorImage(customImage))
            mForceRedraw = true;
        Platform::SetCursor(playingDemo ? PlaybackSystemCursor() : nullptr);
        mSystemCursorShowing = false;
        return;
    }
    Platform::CursorHandle cursor = mSystemCursorOverride;
    if (!cursor)
        cursor = CursorOfKind(mCursorKind);
    Platform::SetCursor(cursor);
    if (mDisplay)
        mDisplay->SetCursorImage(nullptr);
    mSystemCursorShowing = cursor != nullptr;
}

// Input is ignored while a demo plays: over the game the pointer says so.
Platform::CursorHandle VornAppBase::PlaybackSystemCursor() const
{
    int x = 0, y = 0;
    Platform::GetCursorPos(mMainWindow.get(), x, y);
    const bool inside = x >= 0 && y >= 0 && x < mWidth && y < mHeight;
    return Platform::LoadSystemCursor(inside ? Platform::SystemCursor::No : Platform::SystemCursor::Arrow);
}

Platform::CursorHandle VornAppBase::CursorOfKind(int kind) const
{
    switch (kind) {
    case CURSOR_HAND: return mHandCursor;
    case CURSOR_DRAGGING: return mGrabCursor;
    case 3: return Platform::LoadSystemCursor(Platform::SystemCursor::IBeam);
    case 4: return Platform::LoadSystemCursor(Platform::SystemCursor::No);
    case 5: return Platform::LoadSystemCursor(Platform::SystemCursor::SizeAll);
    case 6: return Platform::LoadSystemCursor(Platform::SystemCursor::SizeNESW);
    case 7: return Platform::LoadSystemCursor(Platform::SystemCursor::SizeNS);
    case 8: return Platform::LoadSystemCursor(Platform::SystemCursor::SizeNWSE);
    case 9: return Platform::LoadSystemCursor(Platform::SystemCursor::SizeWE);
    case 10: return Platform::LoadSystemCursor(Platform::SystemCursor::Wait);
    case CURSOR_NONE:
    case CURSOR_CUSTOM: return nullptr;
    default: return Platform::LoadSystemCursor(Platform::SystemCursor::Arrow);
    }
}

void VornAppBase::SetCursor(int kind)
{
    if (kind == mCursorKind)
        return;
    mCursorKind = kind;
    EnforceCursor();
}

void VornAppBase::EnableCustomCursors(bool enabled)
{
    mCustomCursors = enabled;
    EnforceCursor();
}

// ---- shutdown ----

void VornAppBase::Shutdown()
{
    const uint32_t primary = mPrimaryThreadId;
    if (primary != 0 && Platform::CurrentThreadId() != primary) {
        mShutdownRequested = true;
        return;
    }
    if (mShutDown)
        return;
    mLeaveLoops = true;
    mShutDown = true;
    OnShutdown();
    if (playingDemo)
        mVolume.RestoreSavedVolumes();
    while (mCursorThreadRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (mCursorThread.joinable())
        mCursorThread.join();
    if (mMusicInterface)
        mMusicInterface->StopAllSongs();
    if (mDisplay)
        mDisplay->RestoreDisplayMode();
    if (mMainWindow)
        mMainWindow->Hide();
    if (mSettingsRead)
        WriteSettings();
}

void VornAppBase::EndAfterDisplayLost()
{
    std::fputs(kDisplayLostMessage, stderr);
    if (!mShutDown) {
        mLeaveLoops = true;
        mShutDown = true;
        OnShutdown();
    }
    // The cursor thread ends at its next poll; it no longer asks the window system anything. The loss
    // comes out of a call to the window system, which may be made while this thread holds a lock the
    // cursor thread waits for (a present holds the display's): the thread is given a moment to end, not
    // waited for until it does, as the program ends right after this either way.
    const bool cursorThreadElsewhere = mCursorThread.joinable() && std::this_thread::get_id() != mCursorThread.get_id();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (cursorThreadElsewhere && mCursorThreadRunning && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (cursorThreadElsewhere && !mCursorThreadRunning)
        mCursorThread.join();
    if (playingDemo)
        mVolume.RestoreSavedVolumes();
    if (mSettingsRead)
        WriteSettings();
    if (recordingDemo)
        mDemo->WriteDemoFile();
}

// ---- sound and music volumes ----

void VornAppBase::PlaySample(int soundId) { mVolume.PlaySample(soundId); }

void VornAppBase::PlaySamplePanned(int soundId, int pan) { mVolume.PlaySamplePanned(soundId, pan); }

bool VornAppBase::IsMuted() { return mVolume.IsMuted(); }

void VornAppBase::Mute(bool automatic) { mVolume.Mute(automatic); }

void VornAppBase::Unmute(bool automatic) { mVolume.Unmute(automatic); }

void VornAppBase::SetMusicVolume(double volume) { mVolume.SetMusicVolume(volume); }

void VornAppBase::SetSfxVolume(double volume) { mVolume.SetSfxVolume(volume); }

double VornAppBase::GetMusicVolume() { return mVolume.GetMusicVolume(); }

double VornAppBase::GetSfxVolume() { return mVolume.GetSfxVolume(); }

double VornAppBase::GetMasterVolume() { return mVolume.GetMasterVolume(); }

void VornAppBase::SetMasterVolume(double volume) { mVolume.SetMasterVolume(volume); }

MusicInterface* VornAppBase::CreateMusicInterface(Platform::Window*)
{
    return mAudio->CreateMusicInterface(mInvisibleWindow.get(), mNoSound, mFModMusic).release();
}

void VornAppBase::ToggleSound() { mVolume.ToggleSound(); }

// ---- strings, clipboard, crash header ----

std::wstring VornAppBase::GetString(const std::string& id, const std::wstring& defaultText) const
{
    const auto found = mStringTable.find(id);
    return found == mStringTable.end() ? defaultText : found->second;
}

void VornAppBase::SetString(const std::string& id, const std::wstring& text) { mStringTable[id] = text; }

void VornAppBase::CopyToClipboard(const std::string& text)
{
    if (playingDemo)
        return;
    Platform::SetClipboardText(text);
}

std::string VornAppBase::GetClipboard()
{
    std::string text = playingDemo ? std::string() : Platform::GetClipboardText();
    mDemo->SyncDemoString(text);
    return text;
}

void VornAppBase::PrepareForCrash()
{
    SetMusicVolume(0.0);
    if (mMainWindow)
        mMainWindow->Hide();
    mCrashed = true;
    EnforceCursor();
}

std::string VornAppBase::GetCrashReportHeader()
{
    const unsigned seconds = (Platform::GetTicks() - mLoadTick) / 1000;
    return "Product: " + mProductName + "\r\n" + "Version: " + productVersion + "\r\n" + "Time Loaded: " +
           StrFormat("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>((seconds / 60) % 60),
                     static_cast<int>(seconds % 60)) +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " +
           StrFormat("%X", static_cast<unsigned>(mPrimaryThreadId)) + "\r\n";
}

// ---- seams ----

void VornAppBase::SetDisplaySeam(std::unique_ptr<DisplaySeam> seam)
{
    // The 3D side belongs to the display it came with.
    m3DControl = nullptr;
    mDisplay = std::move(seam);
}
void VornAppBase::SetWidgetRootSeam(std::unique_ptr<WidgetRootSeam> seam) { mWidgetRoot = std::move(seam); }
void VornAppBase::SetDemoSeam(std::unique_ptr<DemoSeam> seam) { mDemo = std::move(seam); }
void VornAppBase::SetDataFilesSeam(std::unique_ptr<DataFilesSeam> seam) { mDataFiles = std::move(seam); }
void VornAppBase::SetAudioSeam(std::unique_ptr<AudioSeam> seam) { mAudio = std::move(seam); }
void VornAppBase::SetImageSetSeam(std::unique_ptr<ImageSetSeam> seam) { mImages = std::move(seam); }

} // namespace Vorn
