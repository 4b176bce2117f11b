#pragma once

#include <mutex>

namespace Vorn {

// A re-entrant lock owned by an object: the owning thread may enter it again while holding it.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mMutex.lock(); }
    bool TryEnter() { return mMutex.try_lock(); }
    void Leave() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a critical section for the lifetime of the guard.
class ScopedCriticalSection {
public:
    explicit ScopedCriticalSection(CriticalSection& section) : mSection(section) { mSection.Enter(); }
    ~ScopedCriticalSection() { mSection.Leave(); }
    ScopedCriticalSection(const ScopedCriticalSection&) = delete;
    ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
    CriticalSection& mSection;
};

} // namespace Vorn
