/*
 * Routes every tick and sleep request through an installed ClockSource when one is set, and
 * otherwise through the monotonic system clock. The source sits in an atomic pointer, so any
 * thread may install or remove it while others read it. FakeClock keeps its time in atomics and
 * moves it only for sleeps on the thread that constructed it.
 */
#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace Vorn::Platform {

namespace {

std::atomic<ClockSource*> gClockSource{nullptr};

uint32_t RealTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds are cut to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void RealSleep(uint32_t milliseconds)
{
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept remainder back into wait, so a sleep cut short by a signal
    // resumes for only the time still left.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

} // namespace

uint32_t GetTicks()
{
    ClockSource* source = gClockSource.load();
    return source ? source->Now() : RealTicks();
}

void SleepMs(uint32_t milliseconds)
{
    if (ClockSource* source = gClockSource.load())
        source->Sleep(milliseconds);
    else
        RealSleep(milliseconds);
}

void SetClockSource(ClockSource* source) { gClockSource.store(source); }

FakeClock::FakeClock(uint32_t start) : mNow(start), mOwner(std::this_thread::get_id()) {}

uint32_t FakeClock::Now() { return mNow; }

void FakeClock::Sleep(uint32_t milliseconds)
{
    if (std::this_thread::get_id() != mOwner) {
        RealSleep(milliseconds);
        return;
    }
    // Both counters wrap at 2^32 like the real ticks.
    mNow += milliseconds;
    mSlept += milliseconds;
}

void FakeClock::Advance(uint32_t milliseconds) { mNow += milliseconds; }
void FakeClock::Set(uint32_t now) { mNow = now; }
uint32_t FakeClock::TotalSlept() const { return mSlept; }

} // namespace Vorn::Platform
