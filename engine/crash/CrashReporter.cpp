#include "engine/crash/CrashReporter.h"
#include "engine/crash/SymbolFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include "engine/app/VornAppBase.h"
#include "engine/net/HTTPTransfer.h"
#include "engine/util/Common.h"
#include "platform/CrashWindow.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace Vorn {

namespace {

constexpr size_t kModuleNameSize = 2048;
constexpr size_t kSymbolNameSize = 1024;
constexpr int kMaxFrames = 64;
constexpr size_t kTitleSize = 64;
constexpr const char* kCrashFileName = "crash.txt";
// A report that cannot take "crash.txt" gets a name of its own beside it, made afresh: one that is
// taken, by an earlier crash of a process that had the same number or by anything else, is passed
// over for the next.
constexpr int kOwnNameTries = 100;
constexpr const char* kBoundary = "---------------------------7d3e1f30eec";

// The signal handler works in storage made before the crash: no allocation is needed to build and
// write the report.
struct CrashStorage {
    CrashText report;
    MapsTable maps;
    char title[kTitleSize] = {};
    char moduleName[kModuleNameSize] = {};
    char reportName[64] = {};
    char folderPath[PATH_MAX] = {};
};
CrashStorage gStorage;

// The alternate signal stack; big enough for the crash window's drawing, which runs on it.
constexpr size_t kAltStackBytes = 1024 * 1024;
alignas(16) char gAltStack[kAltStackBytes];

std::mutex gSettingsLock;
std::string gReportServerHost;
std::string gLastTitle;
std::string gAttachment;
bool gAttachDemo = false;

std::atomic<long> gReportingThread{0};

// The user's text is cut here, as the details window's box holds no more.
constexpr size_t kMaxUserText = 8191;

HTTPTransfer& UploadTransfer()
{
    static HTTPTransfer transfer;
    return transfer;
}

unsigned CurrentThreadNumber() { return static_cast<unsigned>(::syscall(SYS_gettid)); }

unsigned long long Wide(uintptr_t value) { return static_cast<unsigned long long>(value); }

// ---- stack ----

// The frame of the fault in a back trace taken inside the handler; -1 when none matches.
int FaultFrameIndex(void* const* frames, int count, uintptr_t address)
{
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uintptr_t>(frames[i]) == address)
            return i;
    return -1;
}

void AppendFrameLine(CrashText& out, const MapsTable& maps, uintptr_t pc)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(pc), &info) != 0 && info.dli_sname && info.dli_saddr) {
        int status = -1;
        char* const demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        const char* const name = status == 0 && demangled ? demangled : info.dli_sname;
        out.AppendFormat("%016llX %s+0x%llX\r\n", Wide(pc), name,
                         Wide(pc - reinterpret_cast<uintptr_t>(info.dli_saddr)));
        std::free(demangled);
        return;
    }
    char module[kModuleNameSize];
    int section = 0;
    uintptr_t offset = 0;
    GetLogicalAddress(maps, pc, module, sizeof module, &section, &offset);
    // Local functions are known only to the module file's own symbol table.
    char symbol[kSymbolNameSize];
    uintptr_t displacement = 0;
    if (module[0] != '\0' && FindFunctionInModuleFile(module, offset, symbol, sizeof symbol, &displacement)) {
        int status = -1;
        char* const demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
        out.AppendFormat("%016llX %s+0x%llX\r\n", Wide(pc), status == 0 && demangled ? demangled : symbol,
                         Wide(displacement));
        std::free(demangled);
        return;
    }
    out.AppendFormat("%016llX %04X:%08llX %s\r\n", Wide(pc), static_cast<unsigned>(section), Wide(offset),
                     FileNamePart(module));
}

// The words that follow a return address on the stack: where a caller's stacked arguments and its
// own locals lie. Read only inside one writable mapping, so a damaged stack cannot fault the report.
void AppendParams(CrashText& out, const uintptr_t* words)
{
    out.AppendFormat("Params: %016llX %016llX %016llX %016llX\r\n", Wide(words[0]), Wide(words[1]), Wide(words[2]),
                     Wide(words[3]));
}

// Stack memory is read as it is, poisoned guard zones between locals included, so the address
// checks of the test build stay out of these readers.
#define VORN_RAW_STACK_READ __attribute__((no_sanitize("address"), noinline))

VORN_RAW_STACK_READ bool ReadStackWords(const MapsTable& maps, uintptr_t address, uintptr_t* words)
{
    if (address % sizeof(uintptr_t) != 0 || !maps.Writable(address, 4 * sizeof(uintptr_t)))
        return false;
    const auto* stack = reinterpret_cast<const volatile uintptr_t*>(address);
    for (int i = 0; i < 4; ++i)
        words[i] = stack[i];
    return true;
}

// Finds a frame's return address on the faulting thread's stack, searching upwards from `cursor`
// inside the stack's mapping only; 0 when it is not there (a frame of the signal handler's own stack,
// or a stack too damaged to hold it).
VORN_RAW_STACK_READ uintptr_t FindOnStack(const MapsTable& maps, uintptr_t cursor, uintptr_t value)
{
    if (cursor == 0)
        return 0;
    cursor &= ~static_cast<uintptr_t>(sizeof(uintptr_t) - 1);
    const MapsEntry* entry = maps.Find(cursor);
    if (entry == nullptr) {
        // A stack that overflowed leaves its pointer just below the mapping it grew out of.
        constexpr uintptr_t kGuardReach = 64 * 1024;
        for (size_t i = 0; i < maps.Count() && entry == nullptr; ++i)
            if (maps.Entry(i).start > cursor && maps.Entry(i).start - cursor <= kGuardReach)
                entry = &maps.Entry(i);
        if (entry == nullptr)
            return 0;
        cursor = entry->start;
    }
    if (!entry->writable)
        return 0;
    // A frame lies within this reach of the one below it; a search never walks a whole large stack.
    constexpr uintptr_t kFrameReach = 1024 * 1024;
    const uintptr_t end = entry->end - cursor > kFrameReach ? cursor + kFrameReach : entry->end;
    for (uintptr_t at = cursor; at + sizeof(uintptr_t) <= end; at += sizeof(uintptr_t))
        if (*reinterpret_cast<const volatile uintptr_t*>(at) == value)
            return at;
    return 0;
}

// The first frame's parameters are still in the argument registers.
void AppendRegisterParams(CrashText& out, const void* machineContext);
uintptr_t StackPointer(const void* machineContext);

bool AppendBacktrace(CrashText& out, const MapsTable& maps, uintptr_t address, const void* machineContext)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= 0)
        return false;
    // The fault's frame leads; when it is not among the trace's frames, the whole trace follows it.
    const int faultFrame = FaultFrameIndex(frames, count, address);
    const int first = faultFrame < 0 ? 0 : faultFrame + 1;
    AppendFrameLine(out, maps, address);
    if (machineContext)
        AppendRegisterParams(out, machineContext);
    out.Append("\r\n");
    uintptr_t cursor = StackPointer(machineContext);
    for (int i = first; i < count; ++i) {
        const uintptr_t pc = reinterpret_cast<uintptr_t>(frames[i]);
        AppendFrameLine(out, maps, pc);
        const uintptr_t slot = FindOnStack(maps, cursor, pc);
        uintptr_t words[4];
        if (slot != 0 && ReadStackWords(maps, slot + sizeof(uintptr_t), words)) {
            AppendParams(out, words);
            cursor = slot + sizeof(uintptr_t);
        }
        out.Append("\r\n");
    }
    return true;
}

#if defined(__x86_64__)

const greg_t* Registers(const void* machineContext)
{
    return static_cast<const ucontext_t*>(machineContext)->uc_mcontext.gregs;
}

// Follows the saved frame pointers while each frame lies above the previous one in writable memory.
void AppendFramePointerWalk(CrashText& out, const MapsTable& maps, const void* machineContext)
{
    const greg_t* const regs = Registers(machineContext);
    uintptr_t pc = static_cast<uintptr_t>(regs[REG_RIP]);
    uintptr_t frame = static_cast<uintptr_t>(regs[REG_RBP]);
    for (int depth = 0; depth < kMaxFrames; ++depth) {
        char module[260];
        int section = 0;
        uintptr_t offset = 0;
        GetLogicalAddress(maps, pc, module, sizeof module, &section, &offset);
        out.AppendFormat("%016llX  %016llX  %04X:%08llX %s\r\n", Wide(pc), Wide(frame), static_cast<unsigned>(section),
                         Wide(offset), FileNamePart(module));
        uintptr_t words[4];
        if (depth == 0)
            AppendRegisterParams(out, machineContext);
        else if (ReadStackWords(maps, frame + 2 * sizeof(uintptr_t), words))
            AppendParams(out, words);
        out.Append("\r\n");
        if (frame % sizeof(uintptr_t) != 0 || !maps.Writable(frame, 2 * sizeof(uintptr_t)))
            break;
        const uintptr_t previous = frame;
        pc = reinterpret_cast<const uintptr_t*>(frame)[1];
        frame = reinterpret_cast<const uintptr_t*>(frame)[0];
        if (frame <= previous)
            break;
    }
}

void AppendRegisters(CrashText& out, const void* machineContext)
{
    const greg_t* const r = Registers(machineContext);
    auto v = [r](int index) { return static_cast<unsigned long long>(r[index]); };
    out.AppendFormat("RAX:%016llX RBX:%016llX RCX:%016llX\r\n", v(REG_RAX), v(REG_RBX), v(REG_RCX));
    out.AppendFormat("RDX:%016llX RSI:%016llX RDI:%016llX\r\n", v(REG_RDX), v(REG_RSI), v(REG_RDI));
    out.AppendFormat("R8:%016llX R9:%016llX R10:%016llX R11:%016llX\r\n", v(REG_R8), v(REG_R9), v(REG_R10),
                     v(REG_R11));
    out.AppendFormat("R12:%016llX R13:%016llX R14:%016llX R15:%016llX\r\n", v(REG_R12), v(REG_R13), v(REG_R14),
                     v(REG_R15));
    out.AppendFormat("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", v(REG_RIP), v(REG_RSP), v(REG_RBP));
    // The kernel keeps the code, GS and FS selectors, in that order from the low bits, in one word.
    const unsigned long long selectors = v(REG_CSGSFS);
    out.AppendFormat("CS:%04X FS:%04X GS:%04X\r\n", static_cast<unsigned>(selectors & 0xFFFF),
                     static_cast<unsigned>((selectors >> 32) & 0xFFFF), static_cast<unsigned>((selectors >> 16) & 0xFFFF));
    out.AppendFormat("Flags:%08X\r\n", static_cast<unsigned>(v(REG_EFL)));
}

uintptr_t StackPointer(const void* machineContext)
{
    return machineContext ? static_cast<uintptr_t>(Registers(machineContext)[REG_RSP]) : 0;
}

// The first four integer arguments of the System V calling convention.
void AppendRegisterParams(CrashText& out, const void* machineContext)
{
    const greg_t* const r = Registers(machineContext);
    const uintptr_t words[4] = {static_cast<uintptr_t>(r[REG_RDI]), static_cast<uintptr_t>(r[REG_RSI]),
                                static_cast<uintptr_t>(r[REG_RDX]), static_cast<uintptr_t>(r[REG_RCX])};
    AppendParams(out, words);
}

#else

void AppendFramePointerWalk(CrashText&, const MapsTable&, const void*) {}
void AppendRegisters(CrashText& out, const void*) { out.Append("Registers: not available\r\n"); }
uintptr_t StackPointer(const void*) { return 0; }
void AppendRegisterParams(CrashText&, const void*) {}

#endif

void AppendSystemInfo(CrashText& out, bool appExists)
{
    struct utsname names {};
    if (uname(&names) == 0)
        out.AppendFormat("System Ver: %s %s %s %s\r\n", names.sysname, names.release, names.version, names.machine);
    if (appExists)
        out.AppendFormat("Media Ver: %s\r\n", Platform::MultimediaLibraryVersion().c_str());
}

// ---- file ----

// The report's "\r\n" line ends become the system's own line feeds in the file.
bool WriteReportLines(int fd, const char* text, size_t length)
{
    size_t begin = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') {
            if (!Platform::WriteAllBytes(fd, text + begin, i - begin))
                return false;
            begin = i + 1;
        }
    }
    return Platform::WriteAllBytes(fd, text + begin, length - begin) && Platform::WriteAllBytes(fd, "\n", 1);
}

// Writes the whole report to a file of that name in the folder, made as the flags say; a file that
// could not be written whole is removed again.
bool WriteReportFile(int folder, const char* name, int flags, const CrashText& report)
{
    const int fd = Platform::OpenRegularFileForWriting(folder, name, O_WRONLY | O_CREAT | flags, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteReportLines(fd, report.Text(), report.Length()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return true;
    ::unlinkat(folder, name, 0);
    // Not a name that was taken: another name would fare no better.
    errno = EIO;
    return false;
}

// Writes the whole report to a new file "<stem><suffix>" in the folder, or "<stem>-2<suffix>" and on
// where a name is taken by anything at all (never followed, never written into); the name used goes
// to `name`, which is left empty when none could be written.
bool WriteReportUnderNewName(int folder, const char* stem, const char* suffix, const CrashText& report, char* name,
                             size_t nameSize)
{
    for (int attempt = 1; attempt <= kOwnNameTries; ++attempt) {
        if (attempt == 1)
            std::snprintf(name, nameSize, "%s%s", stem, suffix);
        else
            std::snprintf(name, nameSize, "%s-%d%s", stem, attempt, suffix);
        if (WriteReportFile(folder, name, O_EXCL | O_NOFOLLOW, report))
            return true;
        if (errno != EEXIST)
            break;
    }
    name[0] = '\0';
    return false;
}

// The report is not in "crash.txt": the terminal says where it is instead, with the folder's path as
// the system has it for the open folder (the file's name alone when that cannot be read).
void TellReportWrittenElsewhere(int folder, const char* name)
{
    using Platform::LineBreaks;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    char* const path = gStorage.folderPath;
    const ssize_t length = ::readlink(link, path, sizeof gStorage.folderPath);
    Platform::WriteTerminalText(STDERR_FILENO, "The crash report could not be written to \"", LineBreaks::Kept);
    Platform::WriteTerminalText(STDERR_FILENO, kCrashFileName, LineBreaks::Escaped);
    Platform::WriteTerminalText(STDERR_FILENO, "\"; it is in \"", LineBreaks::Kept);
    // The folder's path comes from the environment and may hold any byte.
    if (length > 0 && static_cast<size_t>(length) < sizeof gStorage.folderPath && path[0] == '/') {
        const std::string_view folderPath(path, static_cast<size_t>(length));
        Platform::WriteTerminalText(STDERR_FILENO, folderPath, LineBreaks::Escaped);
        if (folderPath.back() != '/')
            Platform::WriteTerminalText(STDERR_FILENO, "/", LineBreaks::Kept);
    }
    Platform::WriteTerminalText(STDERR_FILENO, name, LineBreaks::Escaped);
    Platform::WriteTerminalText(STDERR_FILENO, "\"\n", LineBreaks::Kept);
}

void TellReportWrittenNowhere()
{
    Platform::WriteTerminalText(STDERR_FILENO, "The crash report could not be written to any file\n",
                                Platform::LineBreaks::Kept);
}

void EndWithSignal(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Still blocked while the handler runs: it arrives, with its default effect, when the handler
    // returns (a fault that returns re-faults the same way).
    raise(signal);
}

void AppendPart(std::string& body, const std::string& name, const std::string& value)
{
    body += "--";
    body += kBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n";
    body += "\r\n";
    body += value;
    body += "\r\n";
}

} // namespace

// ---- installation ----

CrashReporter::CrashReporter()
{
    // The first back trace loads the unwinder; done here, the handler's own trace allocates nothing.
    void* warmUp[2];
    backtrace(warmUp, 2);

    bool anyInstalled = false;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current {};
        if (sigaction(kSignals[i], nullptr, &current) != 0)
            continue;
        const bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
        if (!isDefault)
            continue;
        struct sigaction ours {};
        ours.sa_sigaction = &CrashReporter::SignalHandler;
        ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&ours.sa_mask);
        mInstalled[i] = sigaction(kSignals[i], &ours, &mPrevious[i]) == 0;
        anyInstalled = anyInstalled || mInstalled[i];
    }
    if (anyInstalled) {
        stack_t stack{};
        stack.ss_sp = gAltStack;
        stack.ss_size = kAltStackBytes;
        mStackInstalled = sigaltstack(&stack, &mPreviousStack) == 0;
    }
}

CrashReporter::~CrashReporter()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (mInstalled[i])
            sigaction(kSignals[i], &mPrevious[i], nullptr);
    if (mStackInstalled)
        sigaltstack(&mPreviousStack, nullptr);
}

bool CrashReporter::Handles(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
           current.sa_sigaction == &CrashReporter::SignalHandler;
}

void CrashReporter::SignalHandler(int signal, siginfo_t* info, void* machineContext)
{
    const long self = static_cast<long>(CurrentThreadNumber());
    long expected = 0;
    if (!gReportingThread.compare_exchange_strong(expected, self)) {
        // A crash while reporting ends the process plainly; a second thread crashing meanwhile
        // waits for the first one's report to end the process.
        if (expected == self) {
            EndWithSignal(signal);
            return;
        }
        for (;;)
            pause();
    }
    CrashContext context;
    context.signal = signal;
    context.signalCode = info ? info->si_code : 0;
    context.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    context.threadId = static_cast<unsigned>(self);
    // The program names each thread it starts; the main thread carries the program's name.
    if (::prctl(PR_GET_NAME, context.threadName, 0, 0, 0) != 0)
        context.threadName[0] = '\0';
    context.threadName[sizeof context.threadName - 1] = '\0';
    context.machineContext = machineContext;
#if defined(__x86_64__)
    context.address = machineContext ? static_cast<uintptr_t>(Registers(machineContext)[REG_RIP]) : 0;
#endif
    // Only a fault reports the memory it touched; a signal sent by a process carries no address.
    const bool fault = context.signalCode > 0;
    context.code = ExceptionCodeForSignal(signal, context.signalCode, fault ? context.faultAddress : 0,
                                          StackPointer(machineContext));
    GenerateReport(context);
    EndWithSignal(signal);
}

// ---- the report ----

void CrashReporter::BuildReport(const CrashContext& context, const MapsTable& maps, CrashText& report, char* title,
                                size_t titleSize)
{
    report.Clear();
    const char* const name = ExceptionName(context.code);
    if (name)
        report.AppendFormat("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name, context.code,
                            Wide(context.address), context.threadId);
    else
        report.AppendFormat("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", context.code,
                            Wide(context.address), context.threadId);

    char* const module = gStorage.moduleName;
    int section = 0;
    uintptr_t offset = 0;
    GetLogicalAddress(maps, context.address, module, kModuleNameSize, &section, &offset);
    report.Append("Module: ");
    report.Append(FileNamePart(module));
    report.Append("\r\n");
    report.AppendFormat("Logical Address: %04X:%08llX\r\n", static_cast<unsigned>(section), Wide(offset));
    if (context.threadName[0] != '\0')
        report.AppendFormat("Thread Name: %.15s\r\n", context.threadName);
    report.Append("\r\n");
    std::snprintf(title, titleSize, "Exception at %04X:%08llX", static_cast<unsigned>(section), Wide(offset));

    if (!AppendBacktrace(report, maps, context.address, context.machineContext) && context.machineContext)
        AppendFramePointerWalk(report, maps, context.machineContext);
    report.Append("\r\n");

    if (context.machineContext) {
        AppendRegisters(report, context.machineContext);
        report.Append("\r\n");
    }
    AppendSystemInfo(report, gVornApp != nullptr);
}

void CrashReporter::GenerateReport(const CrashContext& context)
{
    VornAppBase* const app = gVornApp;
    if (app)
        app->PrepareForCrash();

    CrashText& report = gStorage.report;
    gStorage.maps.ReadFile("/proc/self/maps");
    BuildReport(context, gStorage.maps, report, gStorage.title, kTitleSize);
    if (app) {
        const std::string header = app->GetCrashReportHeader();
        if (!header.empty()) {
            report.Append("\r\n");
            report.Append(header.data(), header.size());
        }
    }
    // The file first: it is the part that must survive whatever the rest runs into. Where there is
    // no folder to write to, the report still reaches the window and the terminal. One that did not
    // reach "crash.txt" is never lost without a word: the terminal says where it went, or that it
    // went nowhere.
    const int folder = OpenWriteFolder();
    char* const name = gStorage.reportName;
    const bool written = folder >= 0 && WriteCrashFile(folder, report, name, sizeof gStorage.reportName);
    if (written && std::strcmp(name, kCrashFileName) != 0)
        TellReportWrittenElsewhere(folder, name);
    if (folder >= 0)
        ::close(folder);
    if (!written)
        TellReportWrittenNowhere();
    const std::string text(report.Text(), report.Length());
    if (app)
        app->CopyToClipboard(text);

    std::string attachment;
    bool attachDemo = false;
    if (app) {
        if (app->recordingDemo) {
            app->Demo()->SaveDemoAfterCrash();
            attachment = app->demoFileName;
            attachDemo = true;
        }
        app->recordingDemo = false;
        app->playingDemo = false;
    }
    {
        const std::lock_guard<std::mutex> lock(gSettingsLock);
        gLastTitle = gStorage.title;
        gAttachment = attachment;
        gAttachDemo = attachDemo;
    }

    Platform::CrashWindowContent content;
    content.caption = L"Fatal Error!";
    content.message = L"An unexpected error has occured!";
    content.report = text;
    content.offerSend = UploadOffered();
    content.sendEnabled = app != nullptr;
    if (Platform::ShowCrashWindow(content) == Platform::CrashWindowResult::SendRequested)
        SendReport(text);
}

void CrashReporter::SendReport(const std::string& report)
{
    VornAppBase* const app = gVornApp;
    CrashUpload upload;
    if (!Platform::ShowCrashDetailsWindow(
            L"Please help out by providing as much information as you can about this crash.", app != nullptr,
            kMaxUserText, upload.userText))
        return;
    upload.host = ReportServerHost();
    if (app) {
        upload.product = app->mProductName;
        upload.version = app->productVersion;
    }
    upload.title = LastTitle();
    upload.report = report;
    upload.attachDemo = AttachDemo();
    if (upload.attachDemo) {
        std::vector<unsigned char> bytes;
        // A missing file sends an empty part.
        if (Platform::ReadWholeFile(AttachmentFileName(), bytes))
            upload.demoBytes.assign(bytes.begin(), bytes.end());
    }
    StartUpload(upload);
    Platform::CrashProgressHooks hooks;
    hooks.poll = [] { return PollUpload(); };
    hooks.abort = [] { AbortUpload(); };
    hooks.retry = [&upload] { StartUpload(upload); };
    Platform::RunCrashProgressWindow(hooks);
}

void CrashReporter::StartUpload(const CrashUpload& upload)
{
    CrashUpload cut = upload;
    if (cut.userText.size() > kMaxUserText)
        cut.userText.resize(kMaxUserText);
    UploadTransfer().SendRequest(cut.host, BuildReportRequest(cut));
}

Platform::CrashUploadPoll CrashReporter::PollUpload()
{
    HTTPTransfer& transfer = UploadTransfer();
    const int result = transfer.GetResultCode();
    if (result == HTTPResult::InProgress || result == HTTPResult::Idle)
        return Platform::CrashUploadPoll::Running;
    if (result == HTTPResult::Done || result == HTTPResult::Aborted)
        return Platform::CrashUploadPoll::Finished;
    transfer.Reset();
    return Platform::CrashUploadPoll::Failed;
}

void CrashReporter::AbortUpload() { UploadTransfer().Abort(); }

bool CrashReporter::WriteCrashFile(int folder, const CrashText& report, char* name, size_t nameSize)
{
    // Made, written and renamed in place through the folder's descriptor: whatever takes the folder's
    // path meanwhile gets nothing. Only ever a regular file is written: a FIFO in the way would hold
    // the crashed program for good.
    const int pid = static_cast<int>(::getpid());
    // The temporary is always made afresh and never through a link: whatever already has its name (a
    // link planted there, what a crash of an earlier process of the same number left) is passed over
    // for the next name, and nothing of it is written into or removed.
    char stem[64];
    char temporary[80];
    std::snprintf(stem, sizeof stem, "%s.%d", kCrashFileName, pid);
    if (WriteReportUnderNewName(folder, stem, ".tmp", report, temporary, sizeof temporary)) {
        if (::renameat(folder, temporary, folder, kCrashFileName) == 0) {
            std::snprintf(name, nameSize, "%s", kCrashFileName);
            return true;
        }
        ::unlinkat(folder, temporary, 0);
    }
    // Something that is not a file holds "crash.txt" (a folder, say) or its temporary name, or the
    // temporary could not be written: the report gets a name of its own, never one that is there
    // already, so that nothing in the way, nor an earlier report, is ever written over.
    std::snprintf(stem, sizeof stem, "crash-%d", pid);
    return WriteReportUnderNewName(folder, stem, ".txt", report, name, nameSize);
}

// ---- upload ----

void CrashReporter::SetReportServerHost(const std::string& host)
{
    const std::lock_guard<std::mutex> lock(gSettingsLock);
    gReportServerHost = host;
}

std::string CrashReporter::ReportServerHost()
{
    const std::lock_guard<std::mutex> lock(gSettingsLock);
    return gReportServerHost;
}

bool CrashReporter::UploadOffered() { return !ReportServerHost().empty(); }

std::string CrashReporter::BuildReportRequest(const CrashUpload& upload)
{
    std::string body;
    for (const auto& [name, value] : upload.extraFields)
        AppendPart(body, name, value);
    AppendPart(body, "prod", upload.product);
    AppendPart(body, "version", upload.version);
    AppendPart(body, "usertext", upload.userText);
    AppendPart(body, "errortitle", upload.title);
    AppendPart(body, "errortext", upload.report);
    if (upload.attachDemo) {
        body += "--";
        body += kBoundary;
        body += "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tarvin.dmo\"\r\n";
        body += "Content-Type: application/octet-stream\r\n";
        body += "\r\n";
        body.append(reinterpret_cast<const char*>(upload.demoBytes.data()), upload.demoBytes.size());
        body += "\r\n";
    }
    body += "--";
    body += kBoundary;
    body += "--\r\n";

    std::string request = "POST /plovex_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=";
    request += kBoundary;
    request += "\r\nUser-Agent: Mozilla/4.0 (compatible; tarvin)\r\n";
    request += "Host: " + upload.host + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n";
    request += "\r\n";
    return request + body;
}

std::string CrashReporter::LastTitle()
{
    const std::lock_guard<std::mutex> lock(gSettingsLock);
    return gLastTitle;
}

std::string CrashReporter::AttachmentFileName()
{
    const std::lock_guard<std::mutex> lock(gSettingsLock);
    return gAttachment;
}

bool CrashReporter::AttachDemo()
{
    const std::lock_guard<std::mutex> lock(gSettingsLock);
    return gAttachDemo;
}

} // namespace Vorn

#if defined(__SANITIZE_ADDRESS__)
#define VORN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_LEAK_CHECKED 1
#endif
#endif
#if defined(VORN_LEAK_CHECKED)
#include "LeakSuppressions.h"

// The leak checker of the sanitizer build asks the program for its suppressions; this object is in
// every program that links the engine. Weak, so that a test program may name its own.
extern "C" __attribute__((weak, visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return kLeakSuppressions;
}
#endif

// The reporter is one object made with the program's globals. A program that links the engine asks
// for this symbol (see engine/crash/CMakeLists.txt), which brings the object in with it.
extern "C" {
Vorn::CrashReporter vorn_crash_reporter;
}
