/*
 * Builds the pieces a crash report is assembled from: a fixed-capacity text buffer that cuts text
 * off at its capacity and flags the cut, the mapping from a signal and its code to an exception
 * code and its name, and a table of the process memory map. MapsTable::ReadFile clears the table,
 * splits the file into lines and passes each whole line to AddLine. AddLine parses the line with
 * ParseLine and copies its path into a pool shared by all entries. Find, Writable and
 * GetLogicalAddress then search the entries in file order, so the first mapping that contains an
 * address answers for it.
 */
#include "engine/crash/CrashText.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Files.h"

namespace Vorn {

// ---- text ----

void CrashText::Clear()
{
    mLength = 0;
    mText[0] = '\0';
    mTruncated = false;
}

void CrashText::Append(const char* text) { Append(text, std::strlen(text)); }

void CrashText::Append(const char* text, size_t length)
{
    // Room leaves out the terminator; when the buffer is full the terminator goes to
    // mText[kCapacity], so the buffer relies on holding kCapacity + 1 characters.
    const size_t room = kCapacity - mLength;
    if (length > room) {
        length = room;
        mTruncated = true;
    }
    std::memcpy(mText + mLength, text, length);
    mLength += length;
    mText[mLength] = '\0';
}

void CrashText::AppendFormat(const char* format, ...)
{
    const size_t room = kCapacity - mLength;
    va_list args;
    va_start(args, format);
    // Passing room + 1 leaves space for the terminator, and vsnprintf returns the length it
    // wanted. With room 3 and output "12345", it writes "123" and returns 5.
    const int wanted = std::vsnprintf(mText + mLength, room + 1, format, args);
    va_end(args);
    // On an encoding error the length stays as it was, and the terminator is rewritten over
    // whatever vsnprintf may have left.
    if (wanted < 0) {
        mText[mLength] = '\0';
        return;
    }
    if (static_cast<size_t>(wanted) > room) {
        // Cut output has filled the buffer up to its capacity, so the length jumps there rather
        // than growing by the length wanted.
        mLength = kCapacity;
        mTruncated = true;
    } else {
        mLength += static_cast<size_t>(wanted);
    }
}

// ---- exception names ----

namespace {

struct ExceptionNameEntry {
    uint32_t code;
    const char* name;
};

// The lookup is linear and the first entry with a matching code wins.
constexpr ExceptionNameEntry kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// What abort() raises on the system the report format comes from; it has no name in the table.
constexpr uint32_t kFatalAppExit = 0x40000015;
// A fault this close below (or at) the stack pointer ran into the stack's guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

// Turns each floating-point subcode into the code whose name in the table describes it. A
// subscript out of range counts as Array Bounds Exceeded, and an unknown subcode as Float Invalid
// Operation.
uint32_t CodeForFloatingPoint(int signalCode)
{
    switch (signalCode) {
    case FPE_INTDIV: return 0xC0000094;
    case FPE_INTOVF: return 0xC0000095;
    case FPE_FLTDIV: return 0xC000008E;
    case FPE_FLTOVF: return 0xC0000091;
    case FPE_FLTUND: return 0xC0000093;
    case FPE_FLTRES: return 0xC000008F;
    case FPE_FLTINV: return 0xC0000090;
    case FPE_FLTSUB: return 0xC000008C;
    default: return 0xC0000090;
    }
}

} // namespace

const char* ExceptionName(uint32_t code)
{
    for (const ExceptionNameEntry& entry : kExceptionNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

uint32_t ExceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer)
{
    switch (signal) {
    case SIGSEGV: {
        // A positive signal code means the kernel raised the fault. Example: with the stack
        // pointer at 0x70000000, a fault at 0x6FFFF000 is 4096 below it, within the 64 KiB reach,
        // and is reported as a Stack Overflow. A fault at 0x70000200 is more than 256 above it and
        // is reported as an Access Violation.
        const bool nearStack = signalCode > 0 && faultAddress <= stackPointer + 256 &&
                               faultAddress + kStackOverflowReach >= stackPointer;
        return nearStack ? 0xC00000FD : 0xC0000005;
    }
    case SIGBUS: return signalCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGFPE: return CodeForFloatingPoint(signalCode);
    case SIGILL: return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGINT: return 0xC000013A;
    // SIGABRT and every signal not listed above end up here.
    default: return kFatalAppExit;
    }
}

std::string GetFileNamePart(const std::string& path) { return FileNamePart(path.c_str()); }

// Returns a pointer into the same string, just after its last slash or backslash. "a/b\c.so" gives
// "c.so", a path without separators is returned whole, and one that ends in a separator gives an
// empty string.
const char* FileNamePart(const char* path)
{
    const char* part = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\')
            part = c + 1;
    return part;
}

// ---- memory map ----

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A run of hexadecimal digits starting at `pos`, ended by `stop`; false when it is empty, too long
// for an address or ended by anything else.
bool ReadHexField(const char* line, size_t length, size_t& pos, char stop, uintptr_t& value)
{
    value = 0;
    size_t digits = 0;
    while (pos < length && HexDigit(line[pos]) >= 0) {
        // More digits than an address holds (16 on a 64-bit build) would overflow, so the field is
        // rejected.
        if (++digits > sizeof(uintptr_t) * 2)
            return false;
        value = (value << 4) | static_cast<uintptr_t>(HexDigit(line[pos]));
        ++pos;
    }
    if (digits == 0 || pos >= length || line[pos] != stop)
        return false;
    ++pos;
    return true;
}

bool SkipField(const char* line, size_t length, size_t& pos)
{
    const size_t begin = pos;
    while (pos < length && line[pos] != ' ')
        ++pos;
    // A field needs at least one character and must be followed by a space.
    if (pos == begin || pos >= length)
        return false;
    ++pos;
    return true;
}

bool IsPermission(char c, char set) { return c == set || c == '-'; }

} // namespace

// Reads "start-end perms offset device inode path". For example, "400000-452000 r-xp 00000000
// 08:01 1234 /bin/x" gives writable false, executable true, offset 0 and the path "/bin/x".
bool MapsTable::ParseLine(const char* line, size_t length, MapsEntry& out, const char** pathStart,
                          size_t* pathLength)
{
    size_t pos = 0;
    MapsEntry entry;
    if (!ReadHexField(line, length, pos, '-', entry.start) || !ReadHexField(line, length, pos, ' ', entry.end))
        return false;
    // An empty or reversed range is rejected, and the check on pos makes sure the four permission
    // characters and their space are there to read.
    if (entry.end <= entry.start || pos + 5 > length)
        return false;
    const char* perms = line + pos;
    if (!IsPermission(perms[0], 'r') || !IsPermission(perms[1], 'w') || !IsPermission(perms[2], 'x') ||
        (perms[3] != 'p' && perms[3] != 's') || perms[4] != ' ')
        return false;
    entry.writable = perms[1] == 'w';
    entry.executable = perms[2] == 'x';
    pos += 5;
    if (!ReadHexField(line, length, pos, ' ', entry.fileOffset))
        return false;
    // Device and inode.
    if (!SkipField(line, length, pos))
        return false;
    // The inode digits are skipped without being read. Everything after the spaces that follow is
    // the path, which is empty for an anonymous mapping.
    while (pos < length && line[pos] >= '0' && line[pos] <= '9')
        ++pos;
    while (pos < length && line[pos] == ' ')
        ++pos;
    out = entry;
    *pathStart = line + pos;
    *pathLength = length - pos;
    return true;
}

void MapsTable::Clear()
{
    mCount = 0;
    mPoolUsed = 0;
}

void MapsTable::AddLine(const char* line, size_t length)
{
    if (mCount >= kMaxEntries)
        return;
    MapsEntry entry;
    const char* path = nullptr;
    size_t pathLength = 0;
    if (!ParseLine(line, length, entry, &path, &pathLength))
        return;
    // When the pool cannot hold the path and its terminator, the entry is still kept, with an
    // empty path.
    if (pathLength + 1 > kPoolBytes - mPoolUsed)
        pathLength = 0;
    char* stored = mPool + mPoolUsed;
    std::memcpy(stored, path, pathLength);
    stored[pathLength] = '\0';
    mPoolUsed += pathLength + 1;
    entry.path = stored;
    mEntries[mCount++] = entry;
}

bool MapsTable::ReadFile(const char* path)
{
    Clear();
    // Never waits: a crashed program held in open() would never end.
    const int fd = Platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return false;
    char chunk[4096];
    char line[kMaxLine];
    size_t lineLength = 0;
    bool overlong = false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read cut short by a signal is retried; end of file or any other error ends the loop.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (!overlong)
                    AddLine(line, lineLength);
                lineLength = 0;
                overlong = false;
            } else if (lineLength < sizeof line) {
                line[lineLength++] = c;
            } else {
                overlong = true;
            }
        }
    }
    // A last line without its line feed still counts when it is whole.
    if (lineLength > 0 && !overlong)
        AddLine(line, lineLength);
    ::close(fd);
    return true;
}

const MapsEntry* MapsTable::Find(uintptr_t address) const
{
    // Ranges are half-open, and when entries overlap the first one in file order wins.
    for (size_t i = 0; i < mCount; ++i)
        if (address >= mEntries[i].start && address < mEntries[i].end)
            return &mEntries[i];
    return nullptr;
}

bool MapsTable::Writable(uintptr_t address, size_t bytes) const
{
    for (size_t i = 0; i < mCount; ++i)
        if (address >= mEntries[i].start && address < mEntries[i].end)
            return mEntries[i].writable && bytes <= mEntries[i].end - address;
    return false;
}

// The section is the 1-based count of entries with the same path, up to and including the one hit.
// Example: if "/lib/a.so" has three entries and the address 0x2010 falls in the second, which
// starts at 0x2000 with file offset 0x1000, the result is section 2, offset 0x1010.
bool GetLogicalAddress(const MapsTable& maps, uintptr_t address, char* moduleName, size_t size, int* section,
                       uintptr_t* offset)
{
    *section = 0;
    *offset = 0;
    if (size > 0)
        moduleName[0] = '\0';
    const MapsEntry* const hit = maps.Find(address);
    // Anonymous mappings have no module to name, so they give no logical address.
    if (!hit || hit->path[0] == '\0')
        return false;
    int index = 0;
    for (size_t i = 0; i < maps.Count(); ++i) {
        const MapsEntry& entry = maps.Entry(i);
        if (std::strcmp(entry.path, hit->path) == 0)
            ++index;
        if (&entry == hit)
            break;
    }
    if (size > 0) {
        // strncpy does not terminate a path that fills the buffer, so the last byte is set by hand
        // and long paths are cut.
        std::strncpy(moduleName, hit->path, size - 1);
        moduleName[size - 1] = '\0';
    }
    *section = index;
    *offset = hit->fileOffset + (address - hit->start);
    return true;
}

} // namespace Vorn
