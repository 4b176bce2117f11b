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

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode)
{
    const std::string native = NativePath(path);
    if (native.empty() || native.back() == '/' || (size > 0 && !data))
        return false;
    std::string temp = native + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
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
    const std::string native = NativePath(path);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? native : native.substr(slash + 1)) + ".";
    if (prefix.size() < 2)
        return 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    const time_t now = time(nullptr);
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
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

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    size_t got = 0;
    bool tooLarge = false;
    while (!tooLarge && (got = std::fread(block, 1, sizeof(block), file)) > 0) {
        tooLarge = bytes.size() + got > kWholeFileBytesMax;
        if (!tooLarge)
            bytes.insert(bytes.end(), block, block + got);
    }
    const bool ok = !tooLarge && std::ferror(file) == 0;
    std::fclose(file);
    if (ok)
        out.swap(bytes);
    return ok;
}

} // namespace Vorn::Platform
