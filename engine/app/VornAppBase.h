#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/AppSeams.h"
#include "engine/app/Listeners.h"
#include "engine/app/ScreenSaverWatch.h"
#include "engine/debug/DebugToolsSeam.h"
#include "engine/sound/VolumeControl.h"
#include "engine/util/CriticalSection.h"
#include "engine/util/Rect.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace Vorn {

class Image;

class Buffer;
class Display3DControl;
class Widget;
class Dialog;
class ResourceHost;
class ResourceManager;
struct WriteFolderChoice;

// A window message kept for the main loop.
struct DeferredMessage {
    Platform::Window* window = nullptr;
    uint32_t message = 0;
    Platform::WParam wParam = 0;
    Platform::LParam lParam = 0;
};

// Cursor kinds.
constexpr int CURSOR_POINTER = 0;
constexpr int CURSOR_HAND = 1;
constexpr int CURSOR_DRAGGING = 2;
constexpr int CURSOR_NONE = 11;
constexpr int CURSOR_CUSTOM = 12;
constexpr int NUM_CURSORS = 13;

// Exit code of the fatal paths.
constexpr int kFatalExitCode = 1;

class VornAppBase : public ButtonListener, public DialogListener {
public:
    VornAppBase();
    ~VornAppBase() override;
    VornAppBase(const VornAppBase&) = delete;
    VornAppBase& operator=(const VornAppBase&) = delete;

    // ---- main loop and timing ----
    virtual bool Process(bool allowSleep);
    virtual void UpdateFrame();
    virtual bool TryUpdateFrame();
    virtual void UpdateFrameFraction(float step);
    virtual void MakeWindow();
    virtual void EnforceCursor();
    virtual void OnLoadingCompleted() {}
    // The window argument is not used: the music library always plays on the invisible window.
    virtual MusicInterface* CreateMusicInterface(Platform::Window* window);
    virtual void InitHook() {}
    virtual void OnShutdown() {}
    virtual void OnMainLoopEnded() {}
    virtual void LoadingThreadProc() {}
    virtual void WriteSettings();
    virtual void ReadSettings();
    virtual void BeforeWindowSetup() {}
    virtual int MsgBoxW(const std::wstring& text, const std::wstring& caption, uint32_t flags);
    virtual int MsgBoxA(const std::string& text, const std::string& caption, uint32_t flags);
    virtual void PopupW(const std::wstring& text);
    virtual void PopupA(const std::string& text);
    virtual void LogScreenError(const std::string& text);
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual void DeferDeleteWidget(Widget* widget);
    virtual void PrepareForCrash();
    virtual std::string GetCrashReportHeader();
    virtual void Shutdown();
    // The window system is gone: ends the way a closed window does as far as it still can (the
    // game's shutdown, settings), without touching the window system; the caller ends the process.
    void EndAfterDisplayLost();
    bool FallBackFromRefusedMode(int result);
    virtual void ParseCommandLine();
    virtual void ParseCommandLineString(const std::string& text);
    virtual void HandleCommandLineParam(const std::string& name, const std::string& value);
    virtual void HandleNotifyMessage(Platform::WParam wParam, Platform::LParam lParam);
    virtual void HandleAlreadyRunning();
    std::string InstanceFolder() const;
    virtual void Start();
    virtual void Init();
    virtual void BeforeDisplayInit() {}
    virtual void AfterDisplayInit() {}
    virtual bool HandleChangeDir(const std::string& path);
    virtual void PlaySample(int soundId);
    virtual void PlaySamplePanned(int soundId, int pan);
    virtual bool IsMuted();
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual double GetMasterVolume();
    // Also becomes the sound-effect volume.
    virtual void SetMasterVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual double GetLoadingProgress();
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    // Initialises the display for the current window; 0 or the display's result code.
    int InitDisplay();
    // Switches 3D drawing on or off; with reinit the display starts again at once (falling back to
    // 2D when 3D does not start).
    void Set3DAccelerated(bool is3D, bool reinit);
    bool Is3DAccelerated() const;
    // The display's 3D self test ran and named no failure (and, for recommended, no warning either).
    bool Is3DSupported() const;
    bool Is3DRecommended() const;
    // Frames drawn straight into video memory, or not.
    void SetVideoOnlyDraw(bool videoOnly);
    // The display's 3D side; null (the default) keeps the application in 2D.
    void Set3DControl(Display3DControl* control) { m3DControl = control; }
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // True for 'r', 'R' and carriage return, so that Alt+R and Alt+Enter make no beep.
    virtual bool FilterSysChar(int character);
    // Runs a debug tool; true when the key is used up.
    virtual bool HandleDebugKey(int virtualKey);
    virtual bool HandleHotKey(int, bool, bool) { return false; }
    virtual void TakeScreenshot();
    virtual void DumpImages();
    virtual void ShowVideoStats();
    // Ctrl+Alt+D: a click, and the debug keys switch on or off.
    void ToggleDebugKeys();
    virtual void OnCloseRequest() {}
    virtual bool Redraw();
    // Whether this frame is drawn at all (see mDrawOneFrameIn).
    bool DrawThisFrame();
    // The screen-saver watch, run by Redraw at most once a second.
    void WatchScreenSaver(uint32_t now);
    virtual void PresentScreen(const Rect* clip);
    virtual void BeforeReadSettings() {}
    virtual void MainLoop();
    virtual bool UpdateAppStep(bool* updated);
    virtual bool UpdateApp();
    virtual bool AllowWindowRestore();

    // ---- dialogs, by id ----
    virtual Dialog* NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode);
    virtual Dialog* DoDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(Dialog* dialog);
    virtual void AddDialogWithId(int id, Dialog* dialog);
    virtual void KillDialogPtr(Dialog* dialog);
    virtual bool KillDialog(int id);
    virtual bool KillDialogEx(int id, bool removeWidget, bool deleteWidget);
    virtual int GetDialogCount();
    virtual void OnModalDialogOpened() {}
    virtual void OnModalDialogClosed() {}
    // Yes/OK (1000) reaches the button listener as 2000 + dialog id, No/Cancel (1001) as 3000 + dialog id.
    void OnDialogButtonPress(int dialogId, int buttonId) override;
    void OnDialogButtonClick(int dialogId, int buttonId) override;

    bool IsScreenSaver() const { return mScreenSaver; }
    // Ends the process with the code. Every fatal path ends here.
    [[noreturn]] void DoExit(int code);

    void ResetTiming(bool suppressCatchUp);
    void AddElapsedTime();
    void DeleteDeferredWidgets();

    // ---- window procedure and deferred messages ----
    static Platform::MsgResult WindowProc(Platform::Window* window, uint32_t message, Platform::WParam wParam,
                                          Platform::LParam lParam);
    bool ProcessDeferredMessages(bool onlyOne);
    void UpdateFocus();
    void ClearKeysDown();
    bool ScreenSaverWindowProc(Platform::Window* window, uint32_t message, Platform::WParam wParam,
                               Platform::LParam lParam, Platform::MsgResult* result);
    const std::deque<DeferredMessage>& DeferredMessages() const { return mDeferredMessages; }

    // ---- settings and files ----
    bool RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t count);
    bool RegistryWriteString(const std::string& name, const std::string& value);
    bool RegistryWriteInteger(const std::string& name, int value);
    bool RegistryWriteBoolean(const std::string& name, bool value);
    bool RegistryRead(const std::string& name, uint32_t* type, void* data, uint32_t* count);
    bool RegistryReadString(const std::string& name, std::string& value);
    bool RegistryReadInteger(const std::string& name, int& value);
    bool RegistryReadBoolean(const std::string& name, bool& value);
    void RegistryEraseValue(const std::wstring& name);
    bool WriteBytesToFile(const std::string& path, const void* data, size_t count);
    bool WriteBufferToFile(const std::string& path, const Buffer& buffer);
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer, bool noDemoSync = false);
    bool FileExists(const std::string& path);

    // ---- threads ----
    void StartLoadingThread();
    void WaitForLoadingThread();
    void StartCursorThread();
    void CursorThreadProc();

    // ---- strings, cursors, clipboard ----
    std::wstring GetString(const std::string& id, const std::wstring& defaultText) const;
    void SetString(const std::string& id, const std::wstring& text);
    void SetCursor(int kind);
    void EnableCustomCursors(bool enabled);
    void CopyToClipboard(const std::string& text);
    std::string GetClipboard();
    void ToggleSound();

    // ---- URL opening and product version ----
    // Hands a web page or mail address to the desktop; false when it was refused.
    bool OpenURL(const std::string& url, bool shutdownAfter = false);
    virtual void URLOpenFailed(const std::string& url);
    // With a shutdown asked for by the open, the program shuts down.
    virtual void URLOpenSucceeded(const std::string& url);
    // The product version stamped into the executable, or empty.
    static std::string GetProductVersion(const std::string& exePath);
    // Outcome of a pending open: after an activation change, and on every timer message.
    void CheckURLOpenAfterActivation();
    void CheckURLOpenOnTimer(uint32_t now);

    // ---- seams ----
    void SetDisplaySeam(std::unique_ptr<DisplaySeam> seam);
    void SetWidgetRootSeam(std::unique_ptr<WidgetRootSeam> seam);
    void SetDemoSeam(std::unique_ptr<DemoSeam> seam);
    void SetDataFilesSeam(std::unique_ptr<DataFilesSeam> seam);
    void SetAudioSeam(std::unique_ptr<AudioSeam> seam);
    void SetImageSetSeam(std::unique_ptr<ImageSetSeam> seam);
    void SetDebugToolsSeam(std::unique_ptr<DebugToolsSeam> seam);
    DebugToolsSeam* GetDebugTools() const { return mDebugTools.get(); }
    DisplaySeam* Display() const { return mDisplay.get(); }
    WidgetRootSeam* WidgetRoot() const { return mWidgetRoot.get(); }
    DemoSeam* Demo() const { return mDemo.get(); }
    DataFilesSeam* DataFiles() const { return mDataFiles.get(); }

    // Command-line arguments as the program received them (the first is the program).
    void SetCommandLineArgs(int argc, const char* const* argv);

    // ---- resources ----
    // Reads the game's resource manifest into the resource manager; when that fails, the error is
    // shown and the program ends.
    bool LoadResourceManifest();
    // Shows the resource manager's error text; with exit set, the program then ends.
    void ShowResourceError(bool exit);
    ResourceManager* GetResourceManager() const { return mResourceManager.get(); }

    // ---- data ----
    uint32_t mRandomSeed = 0;
    std::string mCaptionPrefix;
    std::string mMakerName;
    std::string mProductName = "Product";
    std::wstring mWindowTitle = L"VornApp";
    std::string mRegistryKey;
    std::string mProgramFolder;
    // "-changedir" was given: the working folder is the user's choice.
    bool mChangeDirGiven = false;
    int mCatchUpSuppression = 0;
    int mPreferredX = -1;
    int mPreferredY = -1;
    int mWidth = 640;
    int mHeight = 480;
    int mFullscreenBits = 32;
    bool mAspectCorrection = false;
    bool mNoSound = false;
    bool mFModMusic = false;
    bool mCommandLineParsed = false;
    bool mAllowHighCharacters = true;
    bool mSingleInstance = true;
    uint32_t mNotifyMessage = 0;
    std::atomic<uint32_t> mPrimaryThreadId{0};
    bool mCrashed = false;
    std::atomic<bool> mShutDown{false};
    bool mLeaveLoops = false;
    bool mWindowed = true;
    bool mWindowedWindow = true;
    bool mChangeDesktopMode = false;
    bool mWindowedRefused = false;
    bool mFullScreenRefused = false;
    // The 3D mode was switched during this run (the exit asks whether to keep it).
    bool m3DChanged = false;
    // The self test may switch 3D on when it recommends it and no choice is stored (the game sets it).
    bool m3DAutomatic = false;
    // The self test runs although the choice is stored.
    bool m3DTestWanted = false;
    // Video memory, in megabytes, the self test asks for at least and recommends.
    int m3DMinMemory = 6;
    int m3DRecMemory = 14;
    bool mVideoOnlyDraw = false;
    bool mInitialised = false;
    uint32_t mLoadTick = 0;
    std::unique_ptr<Platform::Window> mMainWindow;
    std::unique_ptr<Platform::Window> mInvisibleWindow;
    bool mScreenSaver = false;
    bool mAllowMonitorPowerDown = true;
    bool mSystemDialogShowing = false;
    std::string productVersion;
    int mCursorKind = CURSOR_POINTER;
    Platform::CursorHandle mSystemCursorOverride = nullptr;
    // The software cursor image of each cursor kind (not owned); null where the kind has none.
    Image* mCustomCursorImages[NUM_CURSORS] = {};
    bool urlOpenPending = false;
    bool urlShutdownAfterOpen = false;
    std::string urlPending;
    uint32_t urlOpenTime = 0;
    uint32_t lastTimerTick = 0;
    uint32_t timerResumeTick = 0;
    // The music and sound-effect volumes, the mute counts and the volumes put aside by ToggleSound.
    VolumeControl mVolume;
    bool demoMutedForSpeed = false;
    bool mMuteOnLostFocus = true;
    bool mSettingsRead = false;
    int mUpdatesWithoutDraw = 0;
    // Headless test and benchmark runs only: the loop draws one frame in this many, none at 0. A window
    // draws every frame it is due (1). Game logic must not wait for a drawn frame while FramesSkipped().
    int mDrawOneFrameIn = 1;
    long long mFramesPassed = 0;
    bool FramesSkipped() const { return mDrawOneFrameIn != 1; }
    int mFrameTime = 10;
    bool mDrawing = false;
    bool mLastRedrawSkipped = false;
    bool mUpdatedSinceDraw = true;
    double mUpdateAccumulator = 0.0;
    double mTimeAccumulator = 0.0;
    uint32_t mLastTimingSample = 0;
    uint32_t mLastInputTick = 0;
    ScreenSaverWatch mScreenSaverWatch;
    uint32_t mLastScreenSaverCheck = 0;
    bool mDesktopSaverAllowed = false;  // as last told to the desktop
    int mSleepCount = 0;
    std::atomic<int> mDrawCount{0};
    int mUpdateCount = 0;
    int mUpdateState = 0;
    int mLoopDepth = 0;
    double demoSpeed = 1.0;
    bool demoPaused = false;
    int demoJumpTarget = 0;
    bool demoFastForward = false;
    bool demoSingleStep = false;
    std::atomic<uint32_t> mLastPresentTime{0};
    uint32_t mNextDrawTime = 0;
    int mStepMode = 0;
    SoundManager* mSoundManager = nullptr;      // owned
    MusicInterface* mMusicInterface = nullptr;  // owned
    // Declared before the manager, which reports through it until it is gone.
    std::unique_ptr<ResourceHost> mResourceHost;
    std::unique_ptr<ResourceManager> mResourceManager;
    Platform::CursorHandle CursorOfKind(int kind) const;
    Platform::CursorHandle PlaybackSystemCursor() const;
    Platform::CursorHandle mHandCursor = nullptr;
    Platform::CursorHandle mGrabCursor = nullptr;
    std::list<std::pair<int, Widget*>> mDeferredDeletions;
    bool mMouseInWindow = false;
    bool mMainLoopRunning = false;
    bool mActive = true;
    bool mMinimised = false;
    bool mMinimisedBySize = false;
    bool mWindowDisabled = false;
    bool mHasFocus = false;
    int mDrawTimeTotal = 0;
    int mPresentCount = 0;
    int mChangedUpdates = 0;
    int mLastPresentDuration = 0;
    bool mStartLoadingAutomatically = true;
    std::atomic<bool> mLoadingStarted{false};
    std::atomic<bool> mLoadingFinished{false};
    std::atomic<bool> mLoadingCompleted{false};
    std::atomic<bool> mYieldToLoading{false};
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    bool mSystemCursorShowing = true;
    bool mCustomCursors = false;
    bool mForceRedraw = false;
    bool mLastRunEndedCleanly = true;
    std::atomic<int> mLoadingTotal{0};
    std::atomic<int> mLoadingDone{0};
    bool recordingDemo = false;
    std::atomic<bool> playingDemo{false};
    bool demoCloseRequested = false;
    std::string demoFileStem = "vornapp";
    std::string demoFileName = "vornapp.dmo";
    bool IsAbsoluteDemoPath(const std::string& path) const;
    // A relative demo file name placed in the write folder; unchanged where there is none.
    std::string InWriteFolder(const std::string& name) const;
    int demoLength = 0;
    std::atomic<int> demoMouseX{0};
    std::atomic<int> demoMouseY{0};
    int demoLastCommandUpdate = 0;
    bool demoLoadingCompleted = false;
    bool debugKeysEnabled = false;
    // The frame-rate overlay is drawn; mode 1 shows the mouse position instead.
    bool showFps = false;
    int fpsDisplayMode = 0;
    bool mAllowMaximise = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    int refreshRate = 100;
    bool mSmoothUpdates = false;
    bool mVSyncUnusable = false;
    int mVSyncMisses = 0;
    uint32_t mVSyncCheckTime = 0;
    int mUpdatesSinceVSyncCheck = 0;
    bool mWaitForVSync = false;
    bool mSoftVSyncWhenWindowed = true;
    Rect mPresentationRect;
    // The window's own aspect correction: the window is widened (or narrowed) to this ratio around
    // the game's picture, which is stretched to it when stretch to aspect is on. Nothing in the
    // game switches it on.
    bool mWindowedAspectCorrection = false;
    Ratio mWindowedAspect{4, 3};
    bool mStretchToAspect = false;
    std::map<std::string, std::wstring> mStringTable;
    std::map<int, Dialog*> dialogMap;  // owned
    std::list<Dialog*> dialogList;     // the same dialogs in the order they were added

protected:
    // Wait hooks of the loop, so that a run can be driven without real time passing.
    void SleepFor(uint32_t milliseconds);

private:
    // Takes every dialog still shown off the screen and deletes it, in id order.
    void DeleteAllDialogs();
    void CreateBuiltInCursors();
    void StartMainWindowTimer();
    // The stored 3D choice, read once before the first display initialisation.
    void Read3DChoice();
    void CheckActiveWindow();
    void Ask3DQuestionsAtExit();
    void HandleDeferredMessage(const DeferredMessage& message);
    void HandleDeferredMouse(const DeferredMessage& message);
    void HandlePlaybackKey(wchar_t character);
    bool QueueMessage(Platform::Window* window, uint32_t message, Platform::WParam wParam, Platform::LParam lParam);
    std::string RegistryPathFor(const std::string& name, std::string& valueName) const;
    void RunFullSpeedDemo();
    void PayCatchUp(float updateStep, double frameLength, bool vsyncLocked);
    void CheckVSync(uint32_t now);
    void WriteRunStatistics(uint32_t startTime);
    bool ChangeDirAsked() const;
    // Says on the terminal where the program's own files go when that is not the data folder, or
    // always with `evenToTheDataFolder`.
    static void TellWhereFilesGo(const WriteFolderChoice& choice, bool evenToTheDataFolder = false);
    void MountDataPack();
    // The switch's popup and the program's end, for a switch that is not known or a value it cannot take.
    [[noreturn]] void RefuseCommandLineParam(const std::string& item, const std::string& why);
    // What the switches asked that needs the folder the program writes in: the numbered demo's
    // name, then the crash of -crash. Init runs it once that folder is settled; switches handled
    // later act at once.
    void ResolveStartSwitches();

    // Why the data pack could not be mounted, naming it; empty when it was (or none was tried).
    std::string mDataPackProblem;

    // A numbered demo asked by -recnum (count: how many to keep) or -playnum (count: how many places
    // before the newest), and -crash: resolved by ResolveStartSwitches.
    enum class NumberedDemo { None, Record, Play };
    struct NumberedDemoAsked {
        NumberedDemo kind = NumberedDemo::None;
        int count = 0;
    };
    NumberedDemoAsked mNumberedDemo;
    bool mCrashAsked = false;
    bool mStartSwitchesResolved = false;

    std::deque<DeferredMessage> mDeferredMessages;
    std::unique_ptr<DisplaySeam> mDisplay;
    std::unique_ptr<WidgetRootSeam> mWidgetRoot;
    std::unique_ptr<DemoSeam> mDemo;
    std::unique_ptr<DataFilesSeam> mDataFiles;
    std::unique_ptr<AudioSeam> mAudio;
    std::unique_ptr<ImageSetSeam> mImages;
    std::unique_ptr<DebugToolsSeam> mDebugTools;
    Platform::InstanceGuard mInstanceGuard;
    Display3DControl* m3DControl = nullptr;
    bool m3DChoiceRead = false;
    std::thread mLoadingThread;
    std::thread mCursorThread;
    // Held while the main window is made or destroyed and while the cursor thread reads it.
    CriticalSection mWindowLock;
    std::vector<std::string> mCommandLineArgs;
    bool mCommandLineArgsSet = false;
    bool mDisplayLost = false;
    // Losing the focus muted automatically; regaining it undoes that mute.
    bool mFocusLossMuted = false;
    uint32_t mLastRestoreAttempt = 0;
    uint32_t mFullSpeedRedrawTick = 0;
    bool mFullSpeedTickSet = false;
    uint32_t mLastMonitorPowerTick = 0;
    // Screen-saver mode's input filter.
    bool mSaverCreateSeen = false;
    bool mSaverClosing = false;
    int mSaverMouseX = -1;
    int mSaverMouseY = -1;
    int mSaverMoves = 0;
    // The first error-log line of a run replaces the previous run's file.
    bool mScreenErrorLogged = false;
};

// The one application object; set by its constructor and cleared by its destructor.
extern VornAppBase* gVornApp;
// The same object for the crash reporter; set at the end of the constructor and never cleared.
extern VornAppBase* gCrashReportApp;

} // namespace Vorn
