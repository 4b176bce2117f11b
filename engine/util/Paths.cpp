#include "engine/util/Common.h"

#include "platform/Files.h"
#include "platform/TerminalText.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorn {

namespace {

constexpr const char* SEPARATORS = "\\/";

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Game code writes paths with backslashes; the file system here wants slashes.
std::string ToSystemPath(const std::string& path) {
    std::string converted = path;
    for (char& c : converted) {
        if (c == '\\') {
            c = '/';
        }
    }
    return converted;
}

std::string gAppDataFolder;
// Nothing until start-up has chosen: the current folder before then may well be the program's own.
std::optional<std::string> gWriteFolder;

// The stand-in that ChooseWriteFolder made last, ending in '/'. It lies in a folder shared with
// others, so while it is the write folder it is checked again right before each write: a folder or
// link put in its place after start-up never receives a file.
std::string gStandIn;
Platform::FolderIdentity gStandInIdentity;
bool gWriteFolderGuarded = false;
// Once the check fails the stand-in is given up for the rest of the run, and that is said once.
std::atomic<bool> gStandInLost{false};
std::atomic<bool> gStandInLossTold{false};

// Async-signal-safe: the crash handler asks too.
void TellStandInLost() {
    if (gStandInLossTold.exchange(true)) {
        return;
    }
    using Platform::LineBreaks;
    Platform::WriteTerminalText(STDERR_FILENO, "The folder \"", LineBreaks::Kept);
    // The folder's name comes from the environment.
    Platform::WriteTerminalText(STDERR_FILENO, *gWriteFolder, LineBreaks::Escaped);
    Platform::WriteTerminalText(STDERR_FILENO,
                                "\" was changed after start-up: crash reports, demos and screenshots are no longer "
                                "written\n",
                                LineBreaks::Kept);
}

// Async-signal-safe. The guarded stand-in opened after its check, or -1 (and given up for the run)
// when it fails.
int OpenCheckedStandIn() {
    if (gStandInLost.load()) {
        return -1;
    }
    const int fd = Platform::OpenSamePrivateFolder(gWriteFolder->c_str(), gStandInIdentity);
    if (fd < 0) {
        gStandInLost.store(true);
        TellStandInLost();
    }
    return fd;
}

// Async-signal-safe. True unless the write folder is the stand-in and that fails its check.
bool StandInStillOurs() {
    if (!gWriteFolderGuarded) {
        return true;
    }
    const int fd = OpenCheckedStandIn();
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// Empties the open directory `dirFd` (which it takes over and closes). Entries are opened relative
// to their parent with O_NOFOLLOW, so a symbolic link is unlinked itself, never walked into.
bool DeleteDirectoryContents(int dirFd) {
    DIR* dir = fdopendir(dirFd);
    if (dir == nullptr) {
        close(dirFd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info;
        if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int childFd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool emptied = childFd >= 0 && DeleteDirectoryContents(childFd);
            if (!emptied || unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) {
                ok = false;
            }
        } else if (unlinkat(dirFd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

// The text between the separator before base's final separator and that final separator.
std::string LastComponent(const std::string& base, size_t* componentStart) {
    const size_t end = base.size() - 1;
    const size_t previous = end == 0 ? std::string::npos : base.find_last_of(SEPARATORS, end - 1);
    *componentStart = previous == std::string::npos ? 0 : previous + 1;
    return base.substr(*componentStart, end - *componentStart);
}

// The folder may be a symbolic link (players move their data to another disk that way); it is
// followed when the folder it leads to belongs to the user, never to someone else's folder. Made
// private where it can be; on a read-only disk it is still used, to read the saves from.
bool MakePrivateDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        struct stat existing;
        if (stat(path.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) {
            return false;
        }
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    const bool ours = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    if (ours && (info.st_mode & 077) != 0) {
        (void)fchmod(fd, 0700);
    }
    close(fd);
    return ours;
}

} // namespace

std::string GetFileName(const std::string& path, bool noExtension) {
    const size_t separator = path.find_last_of(SEPARATORS);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    if (noExtension) {
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos && dot >= start) {
            return path.substr(start, dot - start);
        }
    }
    return path.substr(start);
}

std::string GetFileDir(const std::string& path, bool keepSlash) {
    const size_t separator = path.find_last_of(SEPARATORS);
    if (separator == std::string::npos) {
        return std::string();
    }
    return path.substr(0, keepSlash ? separator + 1 : separator);
}

std::string RemoveTrailingSlash(const std::string& path) {
    if (!path.empty() && IsSeparator(path.back())) {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash) {
    if (path.empty() || IsSeparator(path.back())) {
        return path;
    }
    return path + (backslash ? '\\' : '/');
}

void MakeDirectories(const std::string& path) {
    const std::string systemPath = ToSystemPath(path);
    for (size_t pos = systemPath.find('/'); pos != std::string::npos; pos = systemPath.find('/', pos + 1)) {
        if (pos > 0) {
            mkdir(systemPath.substr(0, pos).c_str(), 0777);
        }
    }
    mkdir(systemPath.c_str(), 0777);
}

bool DeleteTree(const std::string& directory) {
    if (directory.size() < 2) {
        return false;
    }
    // A trailing slash would make the kernel resolve a symbolic link despite O_NOFOLLOW.
    std::string systemPath = ToSystemPath(directory);
    while (systemPath.size() > 1 && systemPath.back() == '/') {
        systemPath.pop_back();
    }
    const int fd = open(systemPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = DeleteDirectoryContents(fd);
    if (rmdir(systemPath.c_str()) != 0) {
        ok = false;
    }
    return ok;
}

std::string ResolveRelativePath(const std::string& path, const std::string& baseDirectory) {
    if (path.size() >= 2 && path[1] == ':') {
        return path;
    }
    const bool useBackslash =
        path.find('\\') != std::string::npos || baseDirectory.find('\\') != std::string::npos;
    const char sep = useBackslash ? '\\' : '/';

    std::string base = baseDirectory;
    std::string drive;
    if (base.size() >= 2 && base[1] == ':') {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back())) {
        base.push_back(sep);
    }

    std::string rest = path;
    while (!base.empty()) {
        const size_t separator = rest.find_first_of(SEPARATORS);
        if (separator == std::string::npos) {
            break;
        }
        const std::string component = rest.substr(0, separator);
        rest.erase(0, separator + 1);
        if (component == "..") {
            size_t componentStart = 0;
            const std::string last = LastComponent(base, &componentStart);
            if (last == "..") {
                base += "..";
                base.push_back(sep);
            } else if (!last.empty() || componentStart > 0) {
                base.erase(componentStart);
            }
            // else base is the root itself, and ".." of the root is the root.
        } else if (component == ".") {
            continue;
        } else if (component.empty()) {
            base.assign(1, sep);
            break;
        } else {
            base += component;
            base.push_back(sep);
            break;
        }
    }

    std::string result = drive + base + rest;
    for (char& c : result) {
        if (IsSeparator(c)) {
            c = sep;
        }
    }
    return result;
}

bool GrantEveryoneAccess(const std::string& path) {
    (void)path;
    return false;
}

std::string UserDataFolderPath(const std::string& maker, const std::string& product) {
    std::string dataHome;
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG variables and are ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        dataHome = xdgDataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return std::string();
        }
        dataHome = std::string(home) + "/.local/share";
    }
    return RemoveTrailingSlash(dataHome) + "/" + maker + "/" + product;
}

std::string MakeUserDataFolder(const std::string& maker, const std::string& product) {
    const std::string folder = UserDataFolderPath(maker, product);
    if (folder.empty()) {
        return std::string();
    }
    const std::string makerFolder = folder.substr(0, folder.rfind('/'));
    // Folders missing on the way are created private, as the data home itself should be.
    for (size_t pos = makerFolder.find('/', 1); pos != std::string::npos; pos = makerFolder.find('/', pos + 1)) {
        mkdir(makerFolder.substr(0, pos).c_str(), 0700);
    }
    mkdir(makerFolder.c_str(), 0700);
    if (!MakePrivateDirectory(folder)) {
        return std::string();
    }
    return folder + "/";
}

std::string GetAppDataFolder() {
    return gAppDataFolder;
}

void SetAppDataFolder(const std::string& folder) {
    gAppDataFolder = AddTrailingSlash(folder, false);
    SetWriteFolder(folder.empty() ? std::nullopt : std::optional<std::string>(gAppDataFolder));
}

std::optional<std::string> GetWriteFolder() {
    if (!StandInStillOurs()) {
        return std::nullopt;
    }
    return gWriteFolder;
}

void SetWriteFolder(const std::optional<std::string>& folder) {
    gWriteFolder = folder ? std::optional<std::string>(AddTrailingSlash(*folder, false)) : std::nullopt;
    gWriteFolderGuarded = gWriteFolder && !gStandIn.empty() && *gWriteFolder == gStandIn;
    gStandInLost.store(false);
    gStandInLossTold.store(false);
}

bool MayWriteFile(const std::string& path) {
    if (!gWriteFolderGuarded) {
        return true;
    }
    const std::string systemPath = ToSystemPath(path);
    return systemPath.compare(0, gWriteFolder->size(), *gWriteFolder) != 0 || StandInStillOurs();
}

int OpenWriteFolder() {
    if (!gWriteFolder) {
        return -1;
    }
    if (gWriteFolderGuarded) {
        return OpenCheckedStandIn();
    }
    return open(gWriteFolder->empty() ? "." : gWriteFolder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

WriteFolderChoice ChooseWriteFolder(const std::string& maker, const std::string& product,
                                    const std::string& dataFolder, bool currentFolderChosen) {
    // The data folder was made and found to be the user's (or not given) by MakeUserDataFolder.
    if (!dataFolder.empty() && access(ToSystemPath(dataFolder).c_str(), W_OK) == 0) {
        return {AddTrailingSlash(dataFolder, false), std::string()};
    }
    const std::string path = UserDataFolderPath(maker, product);
    WriteFolderChoice choice;
    struct stat info;
    // The path comes from the environment, and the problem is said on the terminal.
    const std::string shownPath = Platform::TerminalText(path);
    if (path.empty()) {
        choice.problem = "There is no data folder (neither XDG_DATA_HOME nor HOME is set)";
    } else if (!dataFolder.empty()) {
        choice.problem = "The data folder \"" + shownPath + "\" cannot be written";
    } else if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        choice.problem = "The data folder \"" + shownPath + "\" cannot be made";
    } else if (info.st_uid != geteuid()) {
        choice.problem = "The data folder \"" + shownPath + "\" belongs to another user";
    } else {
        choice.problem = "The data folder \"" + shownPath + "\" cannot be opened";
    }
    if (currentFolderChosen) {
        choice.folder = std::string();
        return choice;
    }
    Platform::FolderIdentity identity;
    const std::string standIn = Platform::PrivateStandInFolder(path.empty() ? maker + "/" + product : path, &identity);
    if (!standIn.empty()) {
        choice.folder = standIn + "/";
        gStandIn = *choice.folder;
        gStandInIdentity = identity;
    }
    return choice;
}

bool IsWin9x() {
    return false;
}

bool IsVistaOrLater() {
    return true;
}

bool IsXPOrServer2003() {
    return false;
}

} // namespace Vorn
