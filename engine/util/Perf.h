#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/util/CriticalSection.h"

namespace Vorn {

// Measures intervals in milliseconds with the monotonic high-resolution clock.
class PerfTimer {
public:
    int64_t start = 0;
    double duration = 0;
    bool running = false;

    PerfTimer() = default;

    void Start();
    void Stop();
    // While running the duration so far; the timer keeps running.
    double GetDuration();
    void CalcDuration();
};

// Time-stamp ticks per second: measured over 10 ms, and cached by GetCPUSpeed.
int64_t EstimateCPUSpeed();
int64_t GetCPUSpeed();
int64_t ReadTimeStamp();

struct ProfileEvent {
    const char* name;
    int64_t stamp;
    bool isBegin;
};

struct ProfileSection {
    int64_t startStamp = 0;
    int64_t totalTicks = 0;
    double totalMs = 0;
    double longest = 0; // ticks until StopProfiling converts it to ms
    int depth = 0;
    int calls = 0;
};

// With `paused` true the profiler is reset but stays inactive.
void StartProfiling(bool paused = false);
bool IsProfiling();
void StopProfiling();
std::string GetProfileReport();
// Queues a begin or end mark for a section (while profiling); the name must outlive the profile.
void AddProfileEvent(const char* name, bool isBegin);
void FlushProfileEvents();
void ProcessProfileEvent(const ProfileEvent& event);

// Records live allocations and can report the ones never freed.
class MemoryTracker {
public:
    MemoryTracker();
    ~MemoryTracker();
    MemoryTracker(const MemoryTracker&) = delete;
    MemoryTracker& operator=(const MemoryTracker&) = delete;

    void Track(const void* address, int size, const char* file, int line);
    void Untrack(const void* address);
    void WriteLeakReport(const std::string& fileName = "mem_leaks.txt");

    bool reportAtExit = false;

private:
    struct Allocation {
        int size;
        std::string file;
        int line;
    };
    std::map<const void*, Allocation> mAllocations;
    CriticalSection mLock;
    bool mAlive = false;
};

MemoryTracker& GetMemoryTracker();

} // namespace Vorn
