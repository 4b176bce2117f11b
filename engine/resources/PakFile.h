#pragma once
// File access for every data file the engine reads: entries of mounted pack archives first,
// then the real file system. Archives are memory-mapped whole and descrambled on every read.

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vorn {

// Every byte of an archive (header and directory included) is stored XOR this key.
// The pack builder in tools/ uses the same constant.
inline constexpr std::uint8_t kPakScrambleKey = 0xF7;
inline constexpr std::uint32_t kPakMagic = 0xBAC04AC0u;
inline constexpr std::uint32_t kPakVersion = 0;
// Directory record flags: bit 7 ends the directory.
inline constexpr std::uint8_t kPakEndOfDirectory = 0x80;
// Names longer than this have no pack key (the key buffer of the format holds 260 bytes).
inline constexpr std::size_t kPakMaxPathLength = 259;
inline constexpr std::uint32_t kPakAttributeDirectory = 0x10;

// Seek origins (same values as SEEK_SET, SEEK_CUR, SEEK_END).
inline constexpr int kPakSeekSet = 0;
inline constexpr int kPakSeekCur = 1;
inline constexpr int kPakSeekEnd = 2;

// 100-nanosecond intervals since 1601-01-01, as two 32-bit words.
struct PakFileTime {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// One mounted archive: the read-only mapping of the whole file.
struct PakArchive {
    int fileDescriptor = -1;
    const std::uint8_t* view = nullptr;
    std::size_t size = 0;
};

struct PakEntry {
    PakArchive* archive = nullptr;
    std::string name;  // as stored in the directory
    PakFileTime fileTime;
    int start = 0;   // offset of the first byte in the mapping
    int length = 0;  // bytes
};

// Open-file record handed to callers; owned by the caller until PakCloseFile.
struct PakFile {
    PakEntry* entry = nullptr;  // null for a real file
    int position = 0;
    std::FILE* file = nullptr;  // null for a pack entry
};

// What a find operation reports about one match.
struct PakFindInfo {
    std::uint32_t attributes = 0;
    PakFileTime creationTime;
    PakFileTime lastAccessTime;
    PakFileTime lastWriteTime;
    std::uint32_t fileSizeHigh = 0;
    std::uint32_t fileSizeLow = 0;
    std::string fileName;  // without folder
};

struct PakFindData;
using PakFindHandle = PakFindData*;
inline const PakFindHandle kPakInvalidFindHandle = nullptr;

enum class PakMountResult { Mounted, Missing, Unreadable, Damaged, NotAFile };
// What the player is told of an archive that did not mount ("is missing", "cannot be read",
// "is damaged", "is not a regular file"); empty for one that did.
const char* PakMountProblem(PakMountResult result);

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;
    virtual bool Mount(const std::string& first, const std::string& second);
    virtual PakFile* OpenFile(const std::string& name, const std::string& mode) = 0;
    virtual int CloseFile(PakFile* file) = 0;
    virtual int Seek(PakFile* file, long offset, int origin) = 0;
    virtual long Tell(PakFile* file) = 0;
    virtual int Read(void* buffer, int size, int count, PakFile* file) = 0;
    virtual int GetChar(PakFile* file) = 0;
    virtual int UngetChar(int c, PakFile* file) = 0;
    virtual wchar_t* GetWideLine(wchar_t* buffer, int count, PakFile* file);
    virtual char* GetLine(char* buffer, int count, PakFile* file) = 0;
    virtual int AtEnd(PakFile* file) = 0;
    virtual PakFindHandle BeginFind(const std::string& pattern, PakFindInfo* info) = 0;
    virtual bool ContinueFind(PakFindHandle handle, PakFindInfo* info) = 0;
    virtual bool EndFind(PakFindHandle handle) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    // Publishes itself as the process's interface when none is published yet.
    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Maps the archive and enters its directory. A damaged archive (bad magic or version, no
    // entry, a directory or entry reaching past the end of the file) is rejected as a whole, and
    // so is anything but a regular file (a FIFO is refused at once instead of waited on).
    bool MountArchive(const std::string& fileName);
    // The same, telling why an archive was not mounted.
    PakMountResult MountArchiveChecked(const std::string& fileName);

    // The lookup key of a name: '\\' separators, runs collapsed, ".." resolved, upper case.
    // False (and no key) when the key would be longer than kPakMaxPathLength.
    static bool NormalizePath(const std::string& in, std::string& out);

    PakFile* OpenFile(const std::string& name, const std::string& mode) override;
    int CloseFile(PakFile* file) override;
    int Seek(PakFile* file, long offset, int origin) override;
    long Tell(PakFile* file) override;
    int Read(void* buffer, int size, int count, PakFile* file) override;
    int GetChar(PakFile* file) override;
    int UngetChar(int c, PakFile* file) override;
    char* GetLine(char* buffer, int count, PakFile* file) override;
    int AtEnd(PakFile* file) override;
    PakFindHandle BeginFind(const std::string& pattern, PakFindInfo* info) override;
    bool ContinueFind(PakFindHandle handle, PakFindInfo* info) override;
    bool EndFind(PakFindHandle handle) override;

    bool MatchEntryPattern(PakFindData* find, PakFindInfo* info) const;

private:
    std::list<std::unique_ptr<PakArchive>> mArchives;
    std::map<std::string, PakEntry> mEntries;  // keyed by upper-cased name
};

std::string ToUpperCopy(const std::string& text);

// The real-file path of a data file name: '\\' becomes '/', and when the exact name does not
// exist each component is looked up without regard to case.
std::string ResolveDataPath(const std::string& name);

// Opens a real data file: '\\' becomes '/', and when the exact name does not exist each
// component is looked up without regard to case. Only a regular file is opened, in any mode, and
// never waited on (a FIFO or a device under a data file's name gives null at once).
std::FILE* OpenDataFile(const std::string& name, const char* mode);

// The process's published interface, or null while none is published.
PakInterfaceBase* GetSharedPakInterface();
// Replaces the published interface and returns the previous one (null unpublishes).
PakInterfaceBase* SetSharedPakInterface(PakInterfaceBase* pakInterface);
// The interface object created for the process before the application starts.
PakInterface& GetProcessPakInterface();

// Client wrappers: through the published interface when there is one, else the C runtime.
PakFile* PakOpenFile(const std::string& name, const std::string& mode);
int PakCloseFile(PakFile* file);
int PakSeek(PakFile* file, long offset, int origin);
long PakTell(PakFile* file);
int PakRead(void* buffer, int size, int count, PakFile* file);
int PakGetChar(PakFile* file);
int PakUngetChar(int c, PakFile* file);
int PakAtEnd(PakFile* file);

}  // namespace Vorn
