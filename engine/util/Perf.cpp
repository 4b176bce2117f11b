/*
 * Provides a millisecond interval timer on the steady clock, a tick-based section profiler and an
 * allocation tracker for leak reports. The profiler is one function-local Profiler. StartProfiling
 * resets it, AddProfileEvent queues stamped begin and end marks, and FlushProfileEvents replays
 * them through ProcessProfileEvent into per-name sections. StopProfiling then converts tick totals
 * to milliseconds with GetCPUSpeed, and GetProfileReport formats the result. MemoryTracker keeps
 * address-to-allocation records under its lock and writes the survivors out as unfreed leaks,
 * optionally from its destructor.
 */
#include "engine/util/Perf.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <strings.h>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "engine/util/Common.h"
#include "platform/Files.h"

namespace Vorn {

namespace {

constexpr int64_t COUNTER_FREQUENCY = 1000000000; // the counter below counts nanoseconds

int64_t ReadPerformanceCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Section keys are pointers, but they are compared by their text ignoring case, so two different
// pointers spelling "Draw" and "draw" share one section.
struct NameLessNoCase {
    bool operator()(const char* a, const char* b) const { return strcasecmp(a, b) < 0; }
};

struct Profiler {
    bool active = false;
    int64_t startStamp = 0;
    // Ticks spent inside FlushProfileEvents; StopProfiling subtracts them from the total span.
    int64_t overhead = 0;
    double totalMs = 0;
    std::vector<ProfileEvent> pending;
    std::map<const char*, ProfileSection, NameLessNoCase> sections;
};

Profiler& TheProfiler() {
    static Profiler profiler;
    return profiler;
}

int64_t gCPUSpeed = 0;

} // namespace

void PerfTimer::Start() {
    running = true;
    start = ReadPerformanceCounter();
}

void PerfTimer::Stop() {
    if (running) {
        CalcDuration();
        running = false;
    }
}

double PerfTimer::GetDuration() {
    if (running) {
        CalcDuration();
    }
    return duration;
}

void PerfTimer::CalcDuration() {
    // Scaling by 1000 before dividing by the nanosecond frequency yields milliseconds, e.g.
    // 2,500,000 ns gives 2,500,000,000 / 1,000,000,000 = 2.5 ms.
    const int64_t elapsedTimesThousand = (ReadPerformanceCounter() - start) * 1000;
    duration = static_cast<double>(elapsedTimesThousand) / static_cast<double>(COUNTER_FREQUENCY);
}

int64_t ReadTimeStamp() {
#if defined(__x86_64__) || defined(__i386__)
    // The processor's time-stamp counter on x86, the nanosecond counter elsewhere, so GetCPUSpeed
    // is in the ticks of whichever source is used.
    return static_cast<int64_t>(__rdtsc());
#else
    return ReadPerformanceCounter();
#endif
}

int64_t EstimateCPUSpeed() {
    // Raising the thread's priority for the measurement needs privileges here, so it runs as is.
    const int64_t target = ReadPerformanceCounter() + COUNTER_FREQUENCY / 100;
    const int64_t before = ReadTimeStamp();
    // Busy-waits 10 ms (COUNTER_FREQUENCY / 100 = 10,000,000 ns); ticks counted over that span
    // times 100 give ticks per second, e.g. 30,000,000 ticks become 3,000,000,000.
    while (ReadPerformanceCounter() < target) {
    }
    const int64_t after = ReadTimeStamp();
    return (after - before) * 100;
}

int64_t GetCPUSpeed() {
    if (gCPUSpeed <= 0) {
        const int64_t measured = EstimateCPUSpeed();
        // A non-positive measurement is stored as 1, so StopProfiling never divides by zero and
        // the value is cached after the first call.
        gCPUSpeed = measured > 0 ? measured : 1;
    }
    return gCPUSpeed;
}

void StartProfiling(bool paused) {
    Profiler& profiler = TheProfiler();
    profiler.sections.clear();
    profiler.pending.clear();
    profiler.overhead = 0;
    profiler.active = !paused;
    // Stamped after the reset, so clearing the old data is not counted in the total.
    profiler.startStamp = ReadTimeStamp();
}

bool IsProfiling() {
    return TheProfiler().active;
}

void AddProfileEvent(const char* name, bool isBegin) {
    Profiler& profiler = TheProfiler();
    if (profiler.active) {
        // Only the stamp is taken here; matching marks into sections waits until the next flush.
        profiler.pending.push_back(ProfileEvent{name, ReadTimeStamp(), isBegin});
    }
}

void FlushProfileEvents() {
    Profiler& profiler = TheProfiler();
    // The replay's own cost goes into overhead so it is not charged to the profiled span.
    const int64_t began = ReadTimeStamp();
    for (const ProfileEvent& event : profiler.pending) {
        ProcessProfileEvent(event);
    }
    profiler.pending.clear();
    profiler.overhead += ReadTimeStamp() - began;
}

void ProcessProfileEvent(const ProfileEvent& event) {
    auto& sections = TheProfiler().sections;
    if (event.isBegin) {
        // operator[] creates a section on its first begin mark; nested begins of the same name
        // only add calls and depth, keeping the outermost start stamp.
        ProfileSection& section = sections[event.name];
        ++section.calls;
        if (++section.depth == 1) {
            section.startStamp = event.stamp;
        }
        return;
    }
    const auto found = sections.find(event.name);
    // An end mark whose name never began is ignored.
    if (found == sections.end()) {
        return;
    }
    ProfileSection& section = found->second;
    if (--section.depth > 0) {
        return;
    }
    // Only the outermost pair of nested marks is timed.
    const int64_t interval = event.stamp - section.startStamp;
    section.totalTicks += interval;
    // Still in ticks here; StopProfiling converts it together with the totals.
    if (static_cast<double>(interval) > section.longest) {
        section.longest = static_cast<double>(interval);
    }
}

void StopProfiling() {
    Profiler& profiler = TheProfiler();
    const int64_t now = ReadTimeStamp();
    FlushProfileEvents();
    profiler.active = false;
    const double speed = static_cast<double>(GetCPUSpeed());
    // Elapsed ticks minus flush overhead, converted to ms, e.g. 6,000,000 ticks at 3,000,000,000
    // per second give 2 ms.
    profiler.totalMs = static_cast<double>(now - profiler.startStamp - profiler.overhead) * 1000.0 / speed;
    for (auto& [name, section] : profiler.sections) {
        section.totalMs = static_cast<double>(section.totalTicks) * 1000.0 / speed;
        section.longest = section.longest * 1000.0 / speed;
    }
}

std::string GetProfileReport() {
    const Profiler& profiler = TheProfiler();
    std::string report = StrFormat("Total Time: %.2f\n", profiler.totalMs);
    for (const auto& [name, section] : profiler.sections) {
        // "%%" prints a literal percent sign ahead of the section's share of the total time.
        report += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name, section.calls,
                            section.totalMs / profiler.totalMs * 100.0, section.totalMs,
                            section.totalMs / section.calls, section.longest);
    }
    return report;
}

MemoryTracker::MemoryTracker() : mAlive(true) {}

// The report is written before mAlive is cleared, because WriteLeakReport returns early once it is
// false; afterwards Track records nothing.
MemoryTracker::~MemoryTracker() {
    if (reportAtExit) {
        WriteLeakReport();
    }
    ScopedCriticalSection hold(mLock);
    mAlive = false;
    mAllocations.clear();
}

void MemoryTracker::Track(const void* address, int size, const char* file, int line) {
    ScopedCriticalSection hold(mLock);
    if (mAlive) {
        // A repeated address overwrites its earlier record; a null file name is stored as an empty
        // string.
        mAllocations[address] = Allocation{size, file != nullptr ? file : "", line};
    }
}

void MemoryTracker::Untrack(const void* address) {
    ScopedCriticalSection hold(mLock);
    mAllocations.erase(address);
}

void MemoryTracker::WriteLeakReport(const std::string& fileName) {
    ScopedCriticalSection hold(mLock);
    if (!mAlive) {
        return;
    }
    FILE* file = Platform::OpenRegularFileStream(fileName, "w");
    if (file == nullptr) {
        return;
    }
    // Each line goes both to the report file and to debug output.
    const auto emit = [file](const std::string& line) {
        std::fputs(line.c_str(), file);
        DebugOutput(line);
    };

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    // The layout of asctime, which ends in its own line feed.
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &local);
    DebugOutput("\n");
    emit(StrFormat("Memory Leak Report for %s\n", stamp));

    int total = 0;
    for (const auto& [address, allocation] : mAllocations) {
        emit(StrFormat("%s(%d) : Leak %d byte%s\n", allocation.file.c_str(), allocation.line, allocation.size,
                       allocation.size >= 2 ? "s" : ""));
        total += allocation.size;
    }
    emit(std::string(59, '-') + "\n");
    // KB is integer division, e.g. 3000 bytes print as 2KB.
    emit(StrFormat("Total Unfreed: %d bytes (%dKB)\n\n", total, total / 1024));
    std::fclose(file);
}

MemoryTracker& GetMemoryTracker() {
    // Built on first use and destroyed at program exit, which is when reportAtExit takes effect.
    static MemoryTracker tracker;
    return tracker;
}

} // namespace Vorn
