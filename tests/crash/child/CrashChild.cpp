// A program that crashes on purpose, in the way its first argument names, so that the tests can
// read what the crash reporter left behind.
//   crash_child access | divide | abort | overflow | thread | thread-overflow
//   crash_child access-when <file>     (the access violation once <file> exists, so that the test
//                                       can ready what needs the child's process id first)
//   crash_child app-demo <demo file> <data folder>   (an application object recording a demo)
//   crash_child upload <host>          (with an application object and a report server)
//   crash_child before-init            (an application object that says something for the debug log
//                                       and crashes before it is started)
//   crash_child writers <program folder> [switch...]
//                                      (a started application that writes each of its own files -
//                                       screenshot, image dump, screen-saver log, debug log, the song
//                                       cache of <program folder>/theme.ogg - and crashes while
//                                       recording a demo)
//   crash_child writers-swapped <program folder> <other folder> [switch...]
//                                      (the same, with the folder for those files swapped for a link
//                                       to the other folder right after start-up)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/app/DemoRecorder.h"
#include "engine/app/ProgramWiring.h"
#include "engine/app/VornAppBase.h"
#include "engine/crash/CrashReporter.h"
#include "engine/sound/FModMusicInterface.h"
#include "engine/util/Common.h"
#include "platform/Threads.h"
#include "platform/audio/AudioMixer.h"

namespace Vorn::Testing {

// The sanitizers of the test build would stop these before the fault; the point is the fault itself.
#define REAL_FAULT __attribute__((noinline, no_sanitize("address", "undefined")))

REAL_FAULT void WriteThroughNull()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

REAL_FAULT int DivideByZero()
{
    volatile int zero = 0;
    volatile int dividend = 7;
    return dividend / zero;
}

__attribute__((noinline)) int RecurseForever(int depth)
{
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    if (depth < 0) // never: keeps the compiler from calling the recursion pointless
        return 0;
    return RecurseForever(depth + 1) + frame[0];
}

// The test is waiting on this child, with a deadline of its own; the wait here only keeps a child
// whose test is gone from staying for good.
int AccessViolationWhen(const char* file)
{
    for (int i = 0; i < 2000 && ::access(file, F_OK) != 0; ++i)
        ::usleep(10 * 1000);
    WriteThroughNull();
    return 0;
}

int CrashWithRecordingApp(const std::string& demoFile, const std::string& dataFolder)
{
    SetAppDataFolder(dataFolder);
    auto* app = new VornAppBase();
    app->mProductName = "CrashChild";
    app->productVersion = "9.8";
    app->SetDemoSeam(std::make_unique<DemoRecorder>(*app));
    app->recordingDemo = true;
    app->demoFileName = demoFile;
    app->mUpdateCount = 7;
    WriteThroughNull();
    delete app;
    return 0;
}

int CrashWithReportServer(const std::string& host)
{
    Vorn::CrashReporter::SetReportServerHost(host);
    auto* app = new VornAppBase();
    app->mProductName = "CrashChild";
    app->productVersion = "9.8";
    WriteThroughNull();
    delete app;
    return 0;
}

// What someone who may write into the folder holding the write folder could do: move it away and put
// a link to a folder of their own in its place.
void SwapWriteFolderFor(const std::string& other)
{
    const std::string folder = RemoveTrailingSlash(GetWriteFolder().value());
    if (::rename(folder.c_str(), (folder + ".moved").c_str()) != 0 || ::symlink(other.c_str(), folder.c_str()) != 0)
        std::abort();
}

int CrashBeforeInit()
{
    auto* app = new VornAppBase();
    app->mMakerName = "Maker";
    app->mProductName = "CrashChild";
    DebugOutput("a line before start-up\n");
    WriteThroughNull();
    delete app;
    return 0;
}

int WriteEverythingThenCrash(const std::string& programFolder, const char* swapFor, char** switches, int count)
{
    auto* app = new VornAppBase();
    app->mMakerName = "Maker";
    app->mProductName = "CrashChild";
    app->productVersion = "9.8";
    app->mWidth = 800;
    app->mHeight = 600;
    std::vector<const char*> args = {"crash_child", "-record"};
    args.insert(args.end(), switches, switches + count);
    app->SetCommandLineArgs(static_cast<int>(args.size()), args.data());
    InstallProgramSeams(*app);
    app->mProgramFolder = programFolder;
    app->Init();
    if (swapFor != nullptr)
        SwapWriteFolderFor(swapFor);
    app->GetDebugTools()->TakeScreenshot();
    app->GetDebugTools()->DumpImages();
    app->LogScreenError("a line of the screen saver's log");
    DebugOutput("a line of the debug log\n");
    {
        FModMusicInterface music(Platform::AudioMixer::CreateHeadless());
        if (!music.LoadSampleSong(1, programFolder + "/theme", false))
            std::abort();
    }
    WriteThroughNull();
    delete app;
    return 0;
}

} // namespace Vorn::Testing

int main(int argc, char** argv)
{
    using namespace Vorn::Testing;
    const std::string mode = argc > 1 ? argv[1] : "";
    // The plain crashes stand for a program that has chosen its working folder for its own files.
    if (mode != "app-demo" && mode != "before-init" && mode.rfind("writers", 0) != 0)
        Vorn::SetWriteFolder(std::string());
    if (mode == "access")
        WriteThroughNull();
    else if (mode == "access-when" && argc > 2)
        return AccessViolationWhen(argv[2]);
    else if (mode == "divide")
        return DivideByZero();
    else if (mode == "abort")
        std::abort();
    else if (mode == "overflow")
        return RecurseForever(0);
    else if (mode == "thread")
        std::thread(WriteThroughNull).join();
    else if (mode == "thread-overflow")
        Vorn::Platform::StartThread("deep-thread", [] { RecurseForever(0); }).join();
    else if (mode == "app-demo" && argc > 3)
        return CrashWithRecordingApp(argv[2], argv[3]);
    else if (mode == "before-init")
        return CrashBeforeInit();
    else if (mode == "upload" && argc > 2)
        return CrashWithReportServer(argv[2]);
    else if (mode == "writers" && argc > 2)
        return WriteEverythingThenCrash(argv[2], nullptr, argv + 3, argc - 3);
    else if (mode == "writers-swapped" && argc > 3)
        return WriteEverythingThenCrash(argv[2], argv[3], argv + 4, argc - 4);
    return 2;
}
