#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct stat;

namespace Vorn::Platform {

// Both '\\' and '/' are accepted as separators in the paths below.
std::string NativePath(const std::string& path);

// The folder holding the program file, with a trailing '/'.
std::string ProgramFolder();
// "<$XDG_CONFIG_HOME or ~/.config>/" with a trailing '/'; empty when neither is known.
std::string ConfigHome();

// Creates every missing folder of the path with the given mode. False when it could not.
bool MakeDirectories(const std::string& path, unsigned mode = 0755);
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool ChangeDirectory(const std::string& path);
bool DeleteFile(const std::string& path);
// Whether files can be made in the folder (false for a read-only disk or a folder without write access).
bool CanWriteFolder(const std::string& folder);

// What tells a folder apart from whatever takes its path later.
struct FolderIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
};

// A private folder of the user's that stands in for a folder that cannot be used:
// "<base>/vorn-<user id>-<hash of the folder's path>", made with mode 0700 when missing. The base is
// $XDG_RUNTIME_DIR, else /tmp, and only a folder in which no one else can rename, remove or put
// anything: one of the user's that others may not write into, or a sticky one of the user's or the
// superuser's; an unsafe $XDG_RUNTIME_DIR gives way to /tmp. Every copy of the program makes the same
// choice for the same folder. Without a trailing '/'; empty when there is no safe base or the path is
// taken by anything but a private folder of this user. `identity`, when given, receives the folder's.
std::string PrivateStandInFolder(const std::string& folder, FolderIdentity* identity = nullptr);

// Opens the folder at the path for reading and for making files in it by descriptor (openat and the
// like), when the path still leads, not through a link at its end, to the folder of that identity and
// that is still a folder of this user's that no one else may enter. -1 otherwise. The caller closes the
// descriptor. Async-signal-safe.
int OpenSamePrivateFolder(const char* path, const FolderIdentity& identity);

// Names (not paths) of the entries in the pattern's folder whose names match its last part;
// '*' and '?' are wildcards, letter case counts. Sorted.
std::vector<std::string> ListFiles(const std::string& pattern);

// Writes all the bytes to the descriptor, going on after interruptions and short writes; false when a
// write fails or writes nothing. Async-signal-safe.
bool WriteAllBytes(int fd, const void* data, size_t size);

// Reads exactly `size` bytes at `offset` of the descriptor, going on after interruptions and short
// reads; false for anything less. Async-signal-safe.
bool ReadAllBytesAt(int fd, unsigned long long offset, void* out, size_t size);

// What stands between a file's name and the six random letters or digits of its temporaries' names
// ("settings.txt.vorn-partial-Ab12Cd"): a mark of the program's own, so that a file a user keeps
// beside it ("settings.txt.backup", "settings.txt.orig01") is never taken for one.
constexpr char kTemporaryMark[] = ".vorn-partial-";

// Writes the whole file or nothing: the data goes to a temporary file in the same folder, is
// flushed to the disk and renamed over the old file. On any failure the old file is untouched,
// the temporary file removed, and false returned.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode = 0644);

// Removes what interrupted writes of the file left: "<path>.vorn-partial-XXXXXX" temporary files (six
// letters or digits, as WriteFileAtomic makes them) that are plain files of this user and older than a
// minute, so that a write going on in another copy of the program right now is never touched. Nothing
// of any other name is removed. Returns how many were removed.
int RemoveStaleTempFiles(const std::string& path);

// Every file opened by name is opened without waiting, and only a regular file is kept: open() of a
// FIFO waits for the other end to come (a device may wait the same way), and a program held there
// can be ended only by a kill. A FIFO, device, socket or folder is refused at once.

// Why a file could not be opened by name.
enum class FileOpenFailure {
    None,
    // Nothing of that name, or a part of its path is missing.
    Missing,
    // A FIFO, device, socket or folder takes the name.
    NotRegular,
    // It is there but could not be opened or read: no permission, a link where none may be, a read
    // error, too many open files.
    Other,
};

// How a message goes on after a file's name about a file that could not be read: "is missing",
// "is not a regular file", "cannot be read"; empty for None.
const char* ReadFailureText(FileOpenFailure failure);

// Opens the file at the path for reading, as it is given (no separators mapped). -1 on failure, with
// errno set and, when given, the reason in *failure; else the descriptor (close-on-exec), and the
// file's status in *status when given. Async-signal-safe.
int OpenRegularFileForReading(const char* path, FileOpenFailure* failure = nullptr, struct stat* status = nullptr);

// Opens the file `name` in the folder of `folderFd` (AT_FDCWD: `name` is a path) for writing, as
// openat() would with `flags`: O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND, O_EXCL,
// O_NOFOLLOW as wanted. Nothing is ever written into anything but a regular file: a FIFO with a
// reader at its other end is refused all the same (O_TRUNC changes nothing but a regular file).
// -1 on failure, with errno set and, when given, the reason in *failure. Async-signal-safe.
int OpenRegularFileForWriting(int folderFd, const char* name, int flags, unsigned mode,
                              FileOpenFailure* failure = nullptr);

// A stdio stream on the file at the path, with fopen's modes ("r", "rb", "w", "a+", ...): opened by
// the two functions above, so never waited on and only ever a regular file. One opened for writing is
// refused where a link stands at the name itself (links among its folders are followed). Null on
// failure, with errno set and, when given, the reason in *failure.
std::FILE* OpenRegularFileStream(const std::string& path, const char* mode, FileOpenFailure* failure = nullptr);

// Whole-file reads go into bit buffers, which count bits in an int: a file larger than this is
// refused rather than read.
constexpr size_t kWholeFileBytesMax = 0x0FFFFFFF;

// False for a missing or unreadable file, for anything but a regular file and for one larger than
// kWholeFileBytesMax (then *failure, when given, says which: Other for one too large).
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out, FileOpenFailure* failure = nullptr);

} // namespace Vorn::Platform
