#pragma once

// The pieces of a crash report that must work inside a signal handler: a text buffer of fixed
// size written with bounded formatting, the exception names, and a reader of the process's
// memory map that never allocates and never reads past its own buffers.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vorn {

// Text of fixed capacity. Appends that do not fit are cut at the capacity (the text stays
// terminated); nothing is ever allocated.
class CrashText {
public:
    static constexpr size_t kCapacity = 64 * 1024;

    void Clear();
    void Append(const char* text);
    void Append(const char* text, size_t length);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* Text() const { return mText; }
    size_t Length() const { return mLength; }
    bool Truncated() const { return mTruncated; }

private:
    char mText[kCapacity + 1] = {};
    size_t mLength = 0;
    bool mTruncated = false;
};

// Exception codes: the names of the crash report's table; null for a code not in it.
const char* ExceptionName(uint32_t code);

// The exception code that stands for a signal (with its si_code). The fault address and the stack
// pointer tell a stack overflow from another access violation.
uint32_t ExceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer);

// The part of a path after its last '\\' or '/'; the whole path when there is none.
std::string GetFileNamePart(const std::string& path);
const char* FileNamePart(const char* path);

// One line of the process's memory map.
struct MapsEntry {
    uintptr_t start = 0;
    uintptr_t end = 0;    // outside
    uintptr_t fileOffset = 0;
    bool writable = false;
    bool executable = false;
    const char* path = nullptr; // empty for anonymous memory; points into the table's own pool
};

// The memory map, read whole into storage of fixed size. Lines that do not parse, lines longer
// than a line buffer and lines beyond the table's capacity are left out.
class MapsTable {
public:
    static constexpr size_t kMaxEntries = 4096;
    static constexpr size_t kPoolBytes = 256 * 1024;
    static constexpr size_t kMaxLine = 1024;

    // Reads the map file (normally "/proc/self/maps"); false when it cannot be opened.
    bool ReadFile(const char* path);
    // Parses one line without its line feed; false for anything but a well-formed map line.
    static bool ParseLine(const char* line, size_t length, MapsEntry& out, const char** pathStart,
                          size_t* pathLength);

    size_t Count() const { return mCount; }
    const MapsEntry& Entry(size_t index) const { return mEntries[index]; }
    // The entry holding the address; null when none does.
    const MapsEntry* Find(uintptr_t address) const;
    bool Writable(uintptr_t address, size_t bytes) const;

    void Clear();
    void AddLine(const char* line, size_t length);

private:
    MapsEntry mEntries[kMaxEntries];
    size_t mCount = 0;
    char mPool[kPoolBytes] = {};
    size_t mPoolUsed = 0;
};

// Where an address lies: the module file holding it, the module's mapping (counted from 1, in
// address order) and the address's offset in the module file. False, with section and offset 0
// and an empty name, for an address outside every module.
bool GetLogicalAddress(const MapsTable& maps, uintptr_t address, char* moduleName, size_t size, int* section,
                       uintptr_t* offset);

} // namespace Vorn
