#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorn::Platform {

std::string NativePath(const std::string& path)
{
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "./";
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string ConfigHome()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config/";
    return {};
}

bool IsDirectory(const std::string& path)
{
    struct stat info{};
    return stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeDirectories(const std::string& path, unsigned mode)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return false;
    for (size_t i = 1; i <= native.size(); ++i) {
        if (i != native.size() && native[i] != '/')
            continue;
        const std::string part = native.substr(0, i);
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
    }
    return IsDirectory(native);
}

bool FileExists(const std::string& path) { return access(NativePath(path).c_str(), F_OK) == 0; }
bool ChangeDirectory(const std::string& path) { return chdir(NativePath(path).c_str()) == 0; }
bool DeleteFile(const std::string& path) { return unlink(NativePath(path).c_str()) == 0; }
bool CanWriteFolder(const std::string& folder)
{
    const std::string native = NativePath(folder);
    return !native.empty() && IsDirectory(native) && access(native.c_str(), W_OK) == 0;
}

namespace {

bool IsPrivateFolderOfOurs(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// A base for the stand-in must keep others from swapping what the program makes in it: a folder of
// the user's that no one else may write into, or a sticky one whose owner is the user or the
// superuser (only they, and an entry's owner, can rename or remove its entries). A link is not
// followed: what it leads to could change. The open folder, or -1.
int OpenSafeBase(std::string path)
{
    // A trailing slash would make the kernel follow a link despite O_NOFOLLOW.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info{};
    const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    const bool closedToOthers = info.st_uid == geteuid() && (info.st_mode & 022) == 0;
    const bool sticky = (info.st_mode & S_ISVTX) != 0 && (info.st_uid == geteuid() || info.st_uid == 0);
    if (!folder || !(closedToOthers || sticky)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string PrivateStandInFolder(const std::string& folder, FolderIdentity* identity)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && runtime[0] == '/' ? std::string(runtime) : std::string();
    int baseFd = base.empty() ? -1 : OpenSafeBase(base);
    if (baseFd < 0) {
        base = "/tmp";
        baseFd = OpenSafeBase(base);
    }
    if (baseFd < 0)
        return {};
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    uint32_t hash = 2166136261u;
    for (const char c : folder)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char name[64];
    std::snprintf(name, sizeof name, "vorn-%u-%08x", static_cast<unsigned>(geteuid()), static_cast<unsigned>(hash));
    // Whatever else is found there (a link, someone else's folder, one others may write into) is
    // not used. Made and looked at through the base's descriptor, so the base cannot be swapped
    // in between.
    int fd = -1;
    if (mkdirat(baseFd, name, 0700) == 0 || errno == EEXIST)
        fd = openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(baseFd);
    if (fd < 0)
        return {};
    struct stat info{};
    const bool ours = fstat(fd, &info) == 0 && IsPrivateFolderOfOurs(info);
    close(fd);
    if (!ours)
        return {};
    if (identity) {
        identity->device = static_cast<unsigned long long>(info.st_dev);
        identity->inode = static_cast<unsigned long long>(info.st_ino);
    }
    return (base == "/" ? std::string() : base) + "/" + name;
}

int OpenSamePrivateFolder(const char* path, const FolderIdentity& identity)
{
    // Without its trailing slashes, which would make the kernel follow a link despite O_NOFOLLOW;
    // copied by hand, as a crash handler calls this.
    char bare[PATH_MAX];
    size_t length = 0;
    while (path[length] != '\0' && length < sizeof bare - 1) {
        bare[length] = path[length];
        ++length;
    }
    if (path[length] != '\0' || length == 0)
        return -1;
    while (length > 1 && bare[length - 1] == '/')
        --length;
    bare[length] = '\0';
    const int fd = open(bare, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info{};
    if (fstat(fd, &info) != 0 || !IsPrivateFolderOfOurs(info) ||
        static_cast<unsigned long long>(info.st_dev) != identity.device ||
        static_cast<unsigned long long>(info.st_ino) != identity.inode) {
        close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> ListFiles(const std::string& pattern)
{
    const std::string native = NativePath(pattern);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteAllBytes(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAllBytesAt(int fd, unsigned long long offset, void* out, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<unsigned long long>(got);
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode)
{
    const std::string native = NativePath(path);
    if (native.empty() || native.back() == '/' || (size > 0 && !data))
        return false;
    std::string temp = native + kTemporaryMark + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = WriteAllBytes(fd, data, size);
    ok = ok && fchmod(fd, static_cast<mode_t>(mode)) == 0;
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), native.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

int RemoveStaleTempFiles(const std::string& path)
{
    constexpr time_t kStaleSeconds = 60;
    constexpr size_t kRandomLength = 6;
    const std::string native = NativePath(path);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    if (base.empty())
        return 0;
    const std::string prefix = base + kTemporaryMark;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    const time_t now = time(nullptr);
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            ours = ours && std::isalnum(static_cast<unsigned char>(name[i]));
        struct stat info{};
        if (!ours || fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid() || now - info.st_mtime < kStaleSeconds)
            continue;
        if (unlinkat(dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

const char* ReadFailureText(FileOpenFailure failure)
{
    switch (failure) {
    case FileOpenFailure::None: return "";
    case FileOpenFailure::Missing: return "is missing";
    case FileOpenFailure::NotRegular: return "is not a regular file";
    case FileOpenFailure::Other: return "cannot be read";
    }
    return "";
}

namespace {

void TellFailure(FileOpenFailure* failure, FileOpenFailure why)
{
    if (failure)
        *failure = why;
}

// What a failed open() of a name tells. A socket, a FIFO opened for writing with no reader and a
// device without its driver give ENXIO (or ENODEV); a folder opened for writing gives EISDIR.
FileOpenFailure FailureOfOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return FileOpenFailure::Missing;
    case ENXIO:
    case ENODEV:
    case EISDIR: return FileOpenFailure::NotRegular;
    default: return FileOpenFailure::Other;
    }
}

// Keeps the descriptor, opened with O_NONBLOCK, only when it is a regular file, and then clears the
// flag so that it behaves as one opened the ordinary way (reads and writes of a regular file never
// wait anyway). Closes anything else. Async-signal-safe.
int KeepOnlyRegularFile(int fd, FileOpenFailure* failure, struct stat* status)
{
    struct stat own{};
    struct stat* const info = status ? status : &own;
    if (::fstat(fd, info) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        TellFailure(failure, FileOpenFailure::Other);
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
        TellFailure(failure, FileOpenFailure::NotRegular);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    TellFailure(failure, FileOpenFailure::None);
    return fd;
}

constexpr int kNeverWaitFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The open() flags of an fopen mode; false for a mode fopen refuses.
bool StreamModeFlags(const char* mode, int& flags)
{
    int creation = 0;
    switch (mode[0]) {
    case 'r': break;
    case 'w': creation = O_CREAT | O_TRUNC; break;
    case 'a': creation = O_CREAT | O_APPEND; break;
    default: return false;
    }
    bool update = false;
    for (const char* c = mode + 1; *c != '\0' && *c != ','; ++c) {
        if (*c == '+')
            update = true;
        else if (*c == 'x')
            creation |= O_EXCL;
    }
    flags = creation | (update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    // What is written in place by name is only ever a file of that name, never what a link there leads to.
    if ((flags & O_ACCMODE) != O_RDONLY)
        flags |= O_NOFOLLOW;
    return true;
}

} // namespace

int OpenRegularFileForReading(const char* path, FileOpenFailure* failure, struct stat* status)
{
    const int fd = ::open(path, O_RDONLY | kNeverWaitFlags);
    if (fd < 0) {
        TellFailure(failure, FailureOfOpenError(errno));
        return -1;
    }
    return KeepOnlyRegularFile(fd, failure, status);
}

int OpenRegularFileForWriting(int folderFd, const char* name, int flags, unsigned mode, FileOpenFailure* failure)
{
    const int fd = ::openat(folderFd, name, flags | kNeverWaitFlags, static_cast<mode_t>(mode));
    if (fd < 0) {
        TellFailure(failure, FailureOfOpenError(errno));
        return -1;
    }
    return KeepOnlyRegularFile(fd, failure, nullptr);
}

std::FILE* OpenRegularFileStream(const std::string& path, const char* mode, FileOpenFailure* failure)
{
    int flags = 0;
    if (!StreamModeFlags(mode, flags)) {
        errno = EINVAL;
        TellFailure(failure, FileOpenFailure::Other);
        return nullptr;
    }
    const int fd = (flags & O_ACCMODE) == O_RDONLY ? OpenRegularFileForReading(path.c_str(), failure)
                                                   : OpenRegularFileForWriting(AT_FDCWD, path.c_str(), flags, 0666, failure);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
        TellFailure(failure, FileOpenFailure::Other);
    }
    return file;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out, FileOpenFailure* failure)
{
    struct stat status{};
    const int fd = OpenRegularFileForReading(NativePath(path).c_str(), failure, &status);
    if (fd < 0)
        return false;
    // One already past the cap is refused unread; else the size is only a hint (a file of the
    // system tells 0, a file may grow while it is read), and the reads decide.
    std::vector<unsigned char> bytes;
    bool ok = static_cast<unsigned long long>(status.st_size) <= kWholeFileBytesMax;
    if (ok)
        bytes.reserve(static_cast<size_t>(status.st_size));
    unsigned char block[65536];
    while (ok) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (bytes.size() + static_cast<size_t>(got) > kWholeFileBytesMax) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    ::close(fd);
    if (!ok) {
        TellFailure(failure, FileOpenFailure::Other);
        return false;
    }
    out.swap(bytes);
    return true;
}

} // namespace Vorn::Platform
