#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Vorn::Platform {

// Milliseconds since an arbitrary start, 32 bits, wrapping like the system tick counters:
// compare ticks only through unsigned differences.
uint32_t GetTicks();
void SleepMs(uint32_t milliseconds);

// A source of time that can replace the real clock, so that tests can drive timing exactly.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// Time stands still until the test moves it. Sleeping on the thread that made the clock moves it
// by the time slept; other threads (cursor, loading) really sleep, so that they cannot push the
// time the main loop sees.
class FakeClock : public ClockSource {
public:
    explicit FakeClock(uint32_t start = 1000);
    uint32_t Now() override;
    void Sleep(uint32_t milliseconds) override;
    void Advance(uint32_t milliseconds);
    void Set(uint32_t now);
    uint32_t TotalSlept() const;

private:
    std::atomic<uint32_t> mNow;
    std::atomic<uint32_t> mSlept{0};
    std::thread::id mOwner;
};

// Installs a clock for the whole process; null returns to the real one. The caller keeps it alive.
void SetClockSource(ClockSource* source);

} // namespace Vorn::Platform
