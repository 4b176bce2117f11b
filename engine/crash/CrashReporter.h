#pragma once

// The crash reporter: when the process receives a fatal signal (a bad memory access, a bus error,
// an arithmetic fault, an illegal instruction or an abort), it writes a plain-text report of the
// exception, the faulting module and logical address, a stack walk, the registers, the system and
// the application's own header lines; stores it in "crash.txt" (where it cannot, under a name of its
// own beside it, and the terminal says which, or that it could be stored nowhere); closes a demo
// being recorded so that it can travel with the report; and shows the report in the crash window.
// The process then ends with the signal.

#include <csignal>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/crash/CrashText.h"
#include "platform/CrashWindow.h"

namespace Vorn {

// What the signal handler learnt of a crash.
struct CrashContext {
    int signal = 0;
    int signalCode = 0;
    uint32_t code = 0;
    uintptr_t address = 0;      // the faulting instruction
    uintptr_t faultAddress = 0; // the memory the instruction touched, where the signal tells it
    unsigned threadId = 0;
    char threadName[16] = {};             // the kernel's name of the faulting thread; empty when unknown
    const void* machineContext = nullptr; // the signal's ucontext_t, null when there is none
};

// What an upload of the report sends.
struct CrashUpload {
    std::string host;
    std::map<std::string, std::string> extraFields;
    std::string product;
    std::string version;
    std::string userText;
    std::string title;
    std::string report;
    bool attachDemo = false;
    std::vector<uint8_t> demoBytes;
};

class CrashReporter {
public:
    // The signals that count as crashes.
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

    // Takes every crash signal whose handling is still the default (the sanitizers of a test build
    // keep the ones they handle themselves) and gives this thread an alternate stack, so that a
    // stack overflow can still be reported.
    CrashReporter();
    // Puts the previous handling back.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    static bool Handles(int signal);

    // Builds the report, hands it on as the crash handling does and shows the crash window.
    static void GenerateReport(const CrashContext& context);
    // The report and its title, built from the context and the memory map.
    static void BuildReport(const CrashContext& context, const MapsTable& maps, CrashText& report,
                            char* title, size_t titleSize);
    // Writes the report to "crash.txt" in the open folder, replacing a previous one whole or not at
    // all. Where that cannot be (a folder takes the name, say), to a name of its own beside it that
    // was not there before: "crash-<process id>.txt", else "crash-<process id>-<n>.txt" from n = 2 on.
    // The name written goes to `name`; false when the report could be written nowhere in the folder.
    static bool WriteCrashFile(int folder, const CrashText& report, char* name, size_t nameSize);

    // The report server; empty (the default) means no upload is ever offered.
    static void SetReportServerHost(const std::string& host);
    static std::string ReportServerHost();
    static bool UploadOffered();
    // The multipart HTTP request that sends a report.
    static std::string BuildReportRequest(const CrashUpload& upload);

    // The upload of a report to the report server: started, then polled until it has finished (sent,
    // or aborted by the user) or failed (a failure resets the transfer for a retry).
    static void StartUpload(const CrashUpload& upload);
    static Platform::CrashUploadPoll PollUpload();
    static void AbortUpload();

    // Of the last crash handled: the title, the attachment and whether to attach it.
    static std::string LastTitle();
    static std::string AttachmentFileName();
    static bool AttachDemo();

private:
    static void SignalHandler(int signal, siginfo_t* info, void* machineContext);
    // Send Report: the details window, then the upload with its progress window.
    static void SendReport(const std::string& report);

    struct sigaction mPrevious[sizeof kSignals / sizeof kSignals[0]] = {};
    bool mInstalled[sizeof kSignals / sizeof kSignals[0]] = {};
    stack_t mPreviousStack = {};
    bool mStackInstalled = false;
};

} // namespace Vorn
