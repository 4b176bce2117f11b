/*
 * Serves data files from mounted pack archives or from the real file system, behind one set of
 * calls shaped like C stdio. MountArchiveChecked maps a pack into memory, ReadDirectory parses its
 * descrambled directory, and each entry is filed in mEntries under its upper-cased name. OpenFile
 * looks up a normalised key for read modes and otherwise opens a real file through
 * ResolveDataPath, which matches path components without regard to case. The free Pak* functions
 * route through the interface published in a shared atomic slot, which the first PakInterface
 * constructed claims, or go straight to stdio when the slot is empty. A find lists matching pack
 * entries first, then real files.
 */
#include "engine/resources/PakFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace Vorn {

namespace {

// Only ASCII letters change; every other byte, including those of multi-byte characters, passes
// through unchanged.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Lengths are compared first so the loop can index both strings with the same index.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    }
    return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Only these three modes, in any letter case, may be served from a pack; any other mode always
// opens a real file.
bool IsReadMode(const std::string& mode) {
    return EqualsIgnoringCase(mode, "r") || EqualsIgnoringCase(mode, "rb") || EqualsIgnoringCase(mode, "rt");
}

bool PathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `component` without regard to case, or empty.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& component) {
    // An empty folder means the current working directory.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string found;
    // readdir gives entries in file-system order, so when two names differ only in case, the one
    // returned first wins.
    while (const dirent* item = ::readdir(dir)) {
        if (EqualsIgnoringCase(item->d_name, component)) {
            found = item->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// No separator is doubled when folder already ends with '/', so JoinPath("/", "data") gives
// "/data".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Windows-style wildcard match without regard to case: '*' any run, '?' one character.
bool WildcardMatch(const char* pattern, const char* text) {
    // starPattern and starText remember the last '*' for backtracking. On a mismatch the star
    // takes one more character of text. Example: "a*c" against "abxc" matches 'a', records the
    // star, fails 'c' against 'b' and then 'x', and finally matches 'c'.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern == '?' || (*pattern && AsciiUpper(*pattern) == AsciiUpper(*text))) {
            ++pattern;
            ++text;
        } else if (starPattern) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the text.
    while (*pattern == '*')
        ++pattern;
    // "*.*" matches every name, with a dot or without.
    return *pattern == 0 || std::strcmp(pattern, ".*") == 0;
}

// Counts 100-nanosecond ticks since 1601 in 64 bits and splits them into low and high halves.
// Example: tv_sec 0 and tv_nsec 0 give 116444736000000000 ticks.
PakFileTime ToFileTime(const struct timespec& time) {
    constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ull;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ull +
                                static_cast<std::uint64_t>(time.tv_nsec) / 100u;
    return {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

// Reads the descrambled archive header and directory straight from the mapping and refuses
// anything that would reach outside it.
class ScrambledCursor {
public:
    ScrambledCursor(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    // Every byte read through the cursor is descrambled with kPakScrambleKey. A read past the end
    // returns false and leaves the position unchanged.
    bool ReadByte(std::uint8_t& value) {
        if (mPosition >= mSize)
            return false;
        value = mData[mPosition++] ^ kPakScrambleKey;
        return true;
    }

    // Little-endian: the first byte read is the least significant. On failure, value holds only
    // the bytes read so far.
    bool ReadU32(std::uint32_t& value) {
        value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint8_t byte = 0;
            if (!ReadByte(byte))
                return false;
            value |= static_cast<std::uint32_t>(byte) << shift;
        }
        return true;
    }

    bool ReadText(std::size_t length, std::string& text) {
        // A subtraction, so a large length cannot overflow mPosition + length. mPosition never
        // exceeds mSize, so the subtraction cannot wrap.
        if (mSize - mPosition < length)
            return false;
        text.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(mData[mPosition + i] ^ kPakScrambleKey);
        mPosition += length;
        return true;
    }

    std::size_t Position() const { return mPosition; }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition = 0;
};

struct DirectoryRecord {
    std::string name;
    std::uint32_t length = 0;
    PakFileTime fileTime;
};

// Parses the directory; false for a damaged archive (bad header, no record, truncated record,
// or an entry whose bytes lie beyond the end of the file).
bool ReadDirectory(const PakArchive& archive, std::vector<PakEntry>& entries) {
    // The header is a magic word and a version word. Records follow until a flag byte has
    // kPakEndOfDirectory set or no flag byte is left.
    ScrambledCursor cursor(archive.view, archive.size);
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (!cursor.ReadU32(magic) || magic != kPakMagic || !cursor.ReadU32(version) || version != kPakVersion)
        return false;

    std::vector<DirectoryRecord> records;
    std::uint8_t flags = 0;
    // Each record is a flag byte, a one-byte name length (so at most 255 characters), the name,
    // the data length, and the low and high halves of the file time.
    while (cursor.ReadByte(flags) && (flags & kPakEndOfDirectory) == 0) {
        DirectoryRecord record;
        std::uint8_t nameLength = 0;
        if (!cursor.ReadByte(nameLength) || !cursor.ReadText(nameLength, record.name) ||
            !cursor.ReadU32(record.length) || !cursor.ReadU32(record.fileTime.low) ||
            !cursor.ReadU32(record.fileTime.high))
            return false;
        records.push_back(std::move(record));
    }
    // A pack without a single entry holds nothing to read, and the data set's pack always has
    // entries: a directory that ends before its first record is what is left of a pack cut
    // after its header.
    if (records.empty())
        return false;

    // File data follows the directory in record order with no gaps, so each start is the sum of
    // the lengths before it. Example: a directory ending at 40 with lengths 10 and 5 gives starts
    // 40 and 50.
    const std::uint64_t dataStart = cursor.Position();
    std::uint64_t offset = 0;
    for (DirectoryRecord& record : records) {
        const std::uint64_t start = dataStart + offset;
        // The sum is taken in 64 bits, so a huge length cannot wrap past this check. Mounted
        // archives are at most INT_MAX bytes, so start and length fit the int fields once it
        // passes.
        if (start + record.length > archive.size)
            return false;
        PakEntry entry;
        entry.name = std::move(record.name);
        entry.fileTime = record.fileTime;
        entry.start = static_cast<int>(start);
        entry.length = static_cast<int>(record.length);
        entries.push_back(std::move(entry));
        offset += record.length;
    }
    return true;
}

// A function-local static, so the slot is initialised before any static initialiser, such as the
// process interface's, uses it.
std::atomic<PakInterfaceBase*>& SharedInterfaceSlot() {
    static std::atomic<PakInterfaceBase*> slot{nullptr};
    return slot;
}

// Handles a partly built archive: a null view or a negative descriptor is skipped.
void UnmapArchive(const PakArchive& archive) {
    if (archive.view)
        ::munmap(const_cast<std::uint8_t*>(archive.view), archive.size);
    if (archive.fileDescriptor >= 0)
        ::close(archive.fileDescriptor);
}

}  // namespace

// Backslashes become '/'. An empty path, or one that exists as given, returns at once without
// scanning folders.
std::string ResolveDataPath(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || PathExists(path))
        return path;

    // A leading '/' keeps the result absolute. Empty components from doubled or trailing slashes
    // are skipped.
    std::string resolved = path.front() == '/' ? "/" : "";
    std::size_t begin = 0;
    // `<=` lets the last component, which has no slash after it, be handled. Example: "a/b" yields
    // "a" with begin 2, then "b" with begin 4, which ends the loop.
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty())
            continue;
        std::string candidate = JoinPath(resolved, component);
        // A case-insensitive search runs only for a component missing as written. If nothing
        // matches, the written name is kept, so later components still build a path and the final
        // open fails normally.
        if (component != "." && component != ".." && !PathExists(candidate)) {
            const std::string match = FindEntryIgnoringCase(resolved, component);
            if (!match.empty())
                candidate = JoinPath(resolved, match);
        }
        resolved = candidate;
    }
    return resolved;
}

// The state of one find handle: the normalised pattern and the last pack key returned, so
// iteration can resume after it. Once pack matches run out, it also holds the sorted real matches
// and the index of the next one.
struct PakFindData {
    std::string pattern;  // normalised
    std::string lastKey;
    bool hasLastKey = false;
    bool listingRealFiles = false;
    std::vector<PakFindInfo> realMatches;
    std::size_t nextRealMatch = 0;
};

namespace {

// The real-file side of a find: every file or folder matching the pattern, sorted by name.
std::vector<PakFindInfo> ListRealFiles(const std::string& normalizedPattern) {
    // The pattern arrives from NormalizePath upper-cased, with '\\' separators. The folder is
    // resolved without regard to case and WildcardMatch ignores case, so real names still match.
    std::string pattern = normalizedPattern;
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string leafPattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const std::string realFolder = folder.empty() ? "" : ResolveDataPath(folder);

    std::vector<PakFindInfo> matches;
    DIR* dir = ::opendir(realFolder.empty() ? "." : realFolder.c_str());
    if (!dir)
        return matches;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == ".." || !WildcardMatch(leafPattern.c_str(), name.c_str()))
            continue;
        struct stat status;
        if (::stat(JoinPath(realFolder, name).c_str(), &status) != 0)
            continue;
        PakFindInfo info;
        // Only the directory attribute is ever set; other real files report 0.
        info.attributes = S_ISDIR(status.st_mode) ? kPakAttributeDirectory : 0;
        info.creationTime = ToFileTime(status.st_ctim);
        info.lastAccessTime = ToFileTime(status.st_atim);
        info.lastWriteTime = ToFileTime(status.st_mtim);
        const auto size = static_cast<std::uint64_t>(status.st_size);
        info.fileSizeHigh = static_cast<std::uint32_t>(size >> 32);
        info.fileSizeLow = static_cast<std::uint32_t>(size);
        info.fileName = name;
        matches.push_back(std::move(info));
    }
    ::closedir(dir);
    // Sorted, so the listing order does not depend on readdir's order.
    std::sort(matches.begin(), matches.end(),
              [](const PakFindInfo& a, const PakFindInfo& b) { return a.fileName < b.fileName; });
    return matches;
}

// Returns false once every match is returned, and keeps returning false on later calls.
bool NextRealMatch(PakFindData* find, PakFindInfo* info) {
    if (find->nextRealMatch >= find->realMatches.size())
        return false;
    *info = find->realMatches[find->nextRealMatch++];
    return true;
}

// Switches the handle to real files for good; later ContinueFind calls go straight to
// NextRealMatch.
bool StartRealListing(PakFindData* find, PakFindInfo* info) {
    find->listingRealFiles = true;
    find->realMatches = ListRealFiles(find->pattern);
    find->nextRealMatch = 0;
    return NextRealMatch(find, info);
}

}  // namespace

// The ASCII-only upper-casing that mEntries keys use.
std::string ToUpperCopy(const std::string& text) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    return upper;
}

std::FILE* OpenDataFile(const std::string& name, const char* mode) {
    return Platform::OpenRegularFileStream(ResolveDataPath(name), mode);
}

// The base class mounts nothing and reports failure.
bool PakInterfaceBase::Mount(const std::string&, const std::string&) {
    return false;
}

// The base class returns the buffer unchanged without reading anything.
wchar_t* PakInterfaceBase::GetWideLine(wchar_t* buffer, int, PakFile*) {
    return buffer;
}

// Publishes this instance only if the slot is empty; an instance created later leaves the first
// one published.
PakInterface::PakInterface() {
    PakInterfaceBase* expected = nullptr;
    SharedInterfaceSlot().compare_exchange_strong(expected, this);
}

// Clears the slot only if it still holds this instance, so an interface set meanwhile stays
// published. It then unmaps every archive, after which PakFile objects that point at its entries
// must not be used.
PakInterface::~PakInterface() {
    PakInterfaceBase* self = this;
    SharedInterfaceSlot().compare_exchange_strong(self, nullptr);
    for (const auto& archive : mArchives)
        UnmapArchive(*archive);
}

// Gives the phrase that describes a mount result in a message; Mounted gives an empty string.
const char* PakMountProblem(PakMountResult result) {
    switch (result) {
    case PakMountResult::Mounted: return "";
    case PakMountResult::Missing: return Platform::ReadFailureText(Platform::FileOpenFailure::Missing);
    case PakMountResult::Unreadable: return Platform::ReadFailureText(Platform::FileOpenFailure::Other);
    case PakMountResult::Damaged: return "is damaged";
    case PakMountResult::NotAFile: return Platform::ReadFailureText(Platform::FileOpenFailure::NotRegular);
    }
    return "";
}

bool PakInterface::MountArchive(const std::string& fileName) {
    return MountArchiveChecked(fileName) == PakMountResult::Mounted;
}

PakMountResult PakInterface::MountArchiveChecked(const std::string& fileName) {
    Platform::FileOpenFailure failure = Platform::FileOpenFailure::None;
    struct stat status;
    // Each open failure returns its own result before mapping, and only FileOpenFailure::None goes
    // on to use fd.
    const int fd = Platform::OpenRegularFileForReading(ResolveDataPath(fileName).c_str(), &failure, &status);
    switch (failure) {
    case Platform::FileOpenFailure::None: break;
    case Platform::FileOpenFailure::Missing: return PakMountResult::Missing;
    case Platform::FileOpenFailure::Other: return PakMountResult::Unreadable;
    case Platform::FileOpenFailure::NotRegular: return PakMountResult::NotAFile;
    }
    // Entry offsets are ints, so an archive must stay below 2 GiB; an empty file holds no archive.
    if (status.st_size <= 0 || status.st_size > INT_MAX) {
        ::close(fd);
        return PakMountResult::Damaged;
    }
    // Until the directory parses, the archive is owned only by this unique_ptr. An early return
    // frees the struct, and the failure paths release the descriptor and the mapping themselves.
    auto archive = std::make_unique<PakArchive>();
    archive->fileDescriptor = fd;
    archive->size = static_cast<std::size_t>(status.st_size);
    // A read-only private mapping. Pack reads take their bytes from view until the interface is
    // destroyed.
    void* view = ::mmap(nullptr, archive->size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return PakMountResult::Unreadable;
    }
    archive->view = static_cast<const std::uint8_t*>(view);

    std::vector<PakEntry> entries;
    if (!ReadDirectory(*archive, entries)) {
        UnmapArchive(*archive);
        return PakMountResult::Damaged;
    }
    // The raw pointer is taken before the move, and mArchives keeps the archive alive for the
    // entries. Because keys are upper-cased, an entry whose name matches an already mounted one in
    // any case replaces it.
    PakArchive* owner = archive.get();
    mArchives.push_back(std::move(archive));
    for (PakEntry& entry : entries) {
        entry.archive = owner;
        const std::string key = ToUpperCopy(entry.name);
        mEntries[key] = std::move(entry);
    }
    return PakMountResult::Mounted;
}

// Builds the lookup key: each run of separators becomes one '\\', letters are upper-cased, and
// ".." after a separator removes the previous component. Example: "data//Img/../a.png" gives
// "DATA\\A.PNG".
bool PakInterface::NormalizePath(const std::string& in, std::string& out) {
    std::string rest = in;
    if (!in.empty() && in.front() == '/') {
        // An absolute name inside the current folder finds the entry of its relative name.
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer)) {
            const std::string folder = std::string(buffer) + "/";
            if (in.size() >= folder.size() && EqualsIgnoringCase(in.substr(0, folder.size()), folder))
                rest = in.substr(folder.size());
        }
    }

    std::string key;
    bool lastWasSeparator = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\\' || c == '/') {
            if (!lastWasSeparator)
                key += '\\';
            lastWasSeparator = true;
        } else if (c == '.' && lastWasSeparator && i + 1 < rest.size() && rest[i + 1] == '.') {
            // Drop the separator before ".."; above the top there is nothing left to remove.
            if (!key.empty())
                key.pop_back();
            const std::size_t previous = key.rfind('\\');
            key.erase(previous == std::string::npos ? 0 : previous + 1);
            ++i;
        } else {
            key += AsciiUpper(c);
            lastWasSeparator = false;
        }
    }
    // Over-long keys are refused, so OpenFile falls back to a real file and BeginFind fails.
    if (key.size() > kPakMaxPathLength)
        return false;
    out = std::move(key);
    return true;
}

// For read modes, a pack entry wins over a real file of the same name. Other modes, and names not
// in any pack, open real files.
PakFile* PakInterface::OpenFile(const std::string& name, const std::string& mode) {
    if (IsReadMode(mode)) {
        std::string key;
        if (NormalizePath(name, key)) {
            const auto found = mEntries.find(key);
            if (found != mEntries.end())
                return new PakFile{&found->second, 0, nullptr};
        }
    }
    std::FILE* file = OpenDataFile(name, mode.c_str());
    if (!file)
        return nullptr;
    return new PakFile{nullptr, 0, file};
}

// Real files close their stdio stream; a pack file holds nothing but the struct.
int PakInterface::CloseFile(PakFile* file) {
    if (!file)
        return EOF;
    if (file->file)
        std::fclose(file->file);
    delete file;
    return 0;
}

// Pack positions are clamped to 0..length, so seeking past either end succeeds and lands on the
// boundary. Example: in a 100-byte entry, kPakSeekEnd with offset 20 leaves position 100.
int PakInterface::Seek(PakFile* file, long offset, int origin) {
    if (file->file)
        return std::fseek(file->file, offset, origin);
    // long long keeps position + offset from overflowing before the clamp.
    const long long length = file->entry->length;
    long long target = 0;
    switch (origin) {
    case kPakSeekSet: target = offset; break;
    case kPakSeekCur: target = static_cast<long long>(file->position) + offset; break;
    case kPakSeekEnd: target = length + offset; break;
    default: return -1;
    }
    file->position = static_cast<int>(std::clamp(target, 0LL, length));
    return 0;
}

long PakInterface::Tell(PakFile* file) {
    if (file->file)
        return std::ftell(file->file);
    return file->position;
}

// Returns whole items read, as fread does. Example: size 4 and count 3 with 10 bytes left copies
// all 10 bytes, advances the position 10 and returns 2.
int PakInterface::Read(void* buffer, int size, int count, PakFile* file) {
    if (file->file) {
        if (size <= 0 || count <= 0)
            return 0;
        return static_cast<int>(std::fread(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(count),
                                           file->file));
    }
    if (size <= 0 || count <= 0)
        return 0;
    const PakEntry& entry = *file->entry;
    // The product is taken in 64 bits, so size * count cannot overflow int.
    const long long wanted = static_cast<long long>(size) * count;
    const int bytes = static_cast<int>(std::min<long long>(wanted, entry.length - file->position));
    const std::uint8_t* source = entry.archive->view + entry.start + file->position;
    auto* target = static_cast<std::uint8_t*>(buffer);
    // Bytes are descrambled as they are copied; the mapping itself is never written.
    for (int i = 0; i < bytes; ++i)
        target[i] = source[i] ^ kPakScrambleKey;
    file->position += bytes;
    return bytes / size;
}

// In pack entries carriage returns are skipped, so lines end in '\n' only; real files return every
// byte. Returns -1 at the end.
int PakInterface::GetChar(PakFile* file) {
    if (file->file)
        return std::fgetc(file->file);
    const PakEntry& entry = *file->entry;
    while (file->position < entry.length) {
        const int c = entry.archive->view[entry.start + file->position++] ^ kPakScrambleKey;
        if (c != '\r')
            return c;
    }
    return -1;
}

// Moves back one byte and returns c without storing it, so the next read gets the entry's own
// byte. At position 0 nothing moves.
int PakInterface::UngetChar(int c, PakFile* file) {
    if (file->file)
        return std::ungetc(c, file->file);
    if (file->position > 0)
        --file->position;
    return c;
}

// Like fgets: reads at most count - 1 characters, stops after '\n' and always terminates the
// buffer. Dropped carriage returns do not count toward the limit. Returns null at the end or when
// count is not positive.
char* PakInterface::GetLine(char* buffer, int count, PakFile* file) {
    if (file->file)
        return std::fgets(buffer, count, file->file);
    const PakEntry& entry = *file->entry;
    if (file->position >= entry.length || count <= 0)
        return nullptr;
    int written = 0;
    while (written < count - 1 && file->position < entry.length) {
        const char c = static_cast<char>(entry.archive->view[entry.start + file->position++] ^ kPakScrambleKey);
        if (c == '\r')
            continue;
        buffer[written++] = c;
        if (c == '\n')
            break;
    }
    buffer[written] = 0;
    return buffer;
}

// For pack files the end is reported as soon as the position reaches the length, without a failed
// read first.
int PakInterface::AtEnd(PakFile* file) {
    if (file->file)
        return std::feof(file->file);
    return file->position >= file->entry->length ? 1 : 0;
}

// Only patterns with a '*' search the pack. The text before the first '*' must begin the key; the
// text after it must end the key, and "" or ".*" accepts any ending. Resuming with upper_bound
// after lastKey returns each key once, in key order.
bool PakInterface::MatchEntryPattern(PakFindData* find, PakFindInfo* info) const {
    const std::size_t star = find->pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string prefix = find->pattern.substr(0, star);
    const std::string suffix = find->pattern.substr(star + 1);
    const bool anyEnding = suffix.empty() || suffix == ".*";

    auto it = find->hasLastKey ? mEntries.upper_bound(find->lastKey) : mEntries.begin();
    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        if (!StartsWith(key, prefix))
            continue;
        if (!anyEnding && (key.size() < prefix.size() + suffix.size() || !EndsWith(key, suffix)))
            continue;
        // If the part the '*' covers holds a separator, the entry is in a subfolder and is flagged
        // as a directory, though its name is still the stored name's leaf. Example: pattern
        // "IMG\\*" and key "IMG\\UI\\A.PNG" give starLength 8 and "UI\\A.PNG".
        const std::size_t starLength = key.size() - prefix.size() - (anyEnding ? 0 : suffix.size());
        const bool inSubfolder = key.substr(prefix.size(), starLength).find('\\') != std::string::npos;
        const PakEntry& entry = it->second;
        const std::size_t lastSeparator = entry.name.rfind('\\');
        info->attributes = inSubfolder ? kPakAttributeDirectory : 0;
        info->fileName = lastSeparator == std::string::npos ? entry.name : entry.name.substr(lastSeparator + 1);
        // Entry lengths fit an int, so the high half is 0. All three times are the entry's one
        // stored time.
        info->fileSizeHigh = 0;
        info->fileSizeLow = static_cast<std::uint32_t>(entry.length);
        info->creationTime = entry.fileTime;
        info->lastAccessTime = entry.fileTime;
        info->lastWriteTime = entry.fileTime;
        find->lastKey = key;
        find->hasLastKey = true;
        return true;
    }
    return false;
}

// Pack entries come first; when none match, the real-file listing starts at once. The caller owns
// the released PakFindData until EndFind. On failure the unique_ptr frees it here.
PakFindHandle PakInterface::BeginFind(const std::string& pattern, PakFindInfo* info) {
    auto find = std::make_unique<PakFindData>();
    if (!NormalizePath(pattern, find->pattern))
        return kPakInvalidFindHandle;
    if (MatchEntryPattern(find.get(), info) || StartRealListing(find.get(), info))
        return find.release();
    return kPakInvalidFindHandle;
}

// A null handle returns false.
bool PakInterface::ContinueFind(PakFindHandle handle, PakFindInfo* info) {
    if (!handle)
        return false;
    if (handle->listingRealFiles)
        return NextRealMatch(handle, info);
    if (MatchEntryPattern(handle, info))
        return true;
    // When pack matches run out, this same call moves on to real files, so callers see one
    // sequence.
    return StartRealListing(handle, info);
}

// Deleting null does nothing, so any handle, including a null one, gives true.
bool PakInterface::EndFind(PakFindHandle handle) {
    delete handle;
    return true;
}

// Null when no interface is published; the Pak* functions then use stdio directly.
PakInterfaceBase* GetSharedPakInterface() {
    return SharedInterfaceSlot().load();
}

// Returns the previous interface, so a caller can put it back.
PakInterfaceBase* SetSharedPakInterface(PakInterfaceBase* pakInterface) {
    return SharedInterfaceSlot().exchange(pakInterface);
}

// A function-local static, so it is created only once, even when several static initialisers reach
// it.
PakInterface& GetProcessPakInterface() {
    // Never destroyed: files may be read until the very end of the process.
    static PakInterface* const processInterface = new PakInterface();
    return *processInterface;
}

namespace {
// Created before the application object, so that every reader finds it published.
[[maybe_unused]] const bool gProcessPakInterfaceReady = (GetProcessPakInterface(), true);
}  // namespace

// With no published interface only real files are reachable, and pack names are never looked up.
PakFile* PakOpenFile(const std::string& name, const std::string& mode) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->OpenFile(name, mode);
    std::FILE* file = OpenDataFile(name, mode.c_str());
    if (!file)
        return nullptr;
    return new PakFile{nullptr, 0, file};
}

// Every wrapper uses whichever interface is published at the time of the call. The interface that
// closes or reads a file is not necessarily the one that opened it.
int PakCloseFile(PakFile* file) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->CloseFile(file);
    if (!file)
        return EOF;
    const int result = std::fclose(file->file);
    delete file;
    return result;
}

int PakSeek(PakFile* file, long offset, int origin) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->Seek(file, offset, origin);
    return std::fseek(file->file, offset, origin);
}

long PakTell(PakFile* file) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->Tell(file);
    return std::ftell(file->file);
}

int PakRead(void* buffer, int size, int count, PakFile* file) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->Read(buffer, size, count, file);
    // Rejects zero or negative sizes and counts, as PakInterface::Read does, before they are
    // converted to size_t.
    if (size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(
        std::fread(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(count), file->file));
}

int PakGetChar(PakFile* file) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->GetChar(file);
    return std::fgetc(file->file);
}

int PakUngetChar(int c, PakFile* file) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->UngetChar(c, file);
    return std::ungetc(c, file->file);
}

int PakAtEnd(PakFile* file) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->AtEnd(file);
    return std::feof(file->file);
}

}  // namespace Vorn
