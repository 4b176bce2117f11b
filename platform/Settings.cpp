#include "platform/Settings.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace Vorn::Platform {

namespace {

struct Value {
    std::string name; // as first written
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct StoredKey {
    std::string path; // sub-key path as first written, '\\'-separated, may be empty
    std::map<std::string, Value> values; // by upper-cased name
};

using KeyMap = std::map<std::string, StoredKey>; // by upper-cased sub-key path

struct Location {
    std::string file;
    std::string subKey;
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> SplitKeyPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (const char c : path) {
        if (c == '\\') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Folder names come from the key path, so they must not be able to leave the config folder.
bool UsableFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool Locate(const std::string& keyPath, Location& out)
{
    std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (!parts.empty() && Upper(parts.front()) == "SOFTWARE")
        parts.erase(parts.begin());
    if (parts.empty())
        return false;
    const size_t folderParts = parts.size() >= 2 ? 2 : 1;
    const std::string home = ConfigHome();
    if (home.empty())
        return false;
    std::string folder = home;
    for (size_t i = 0; i < folderParts; ++i) {
        if (!UsableFolderName(parts[i]))
            return false;
        folder += parts[i] + "/";
    }
    out.file = folder + "settings.txt";
    out.subKey.clear();
    for (size_t i = folderParts; i < parts.size(); ++i)
        out.subKey += (out.subKey.empty() ? "" : "\\") + parts[i];
    return true;
}

// ---- text form: "[sub\key]" lines open a key, "name=type:data" lines hold values ----

std::string Escape(const std::string& text, const char* special)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '%' || std::string(special).find(c) != std::string::npos) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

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

bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string FormatValue(const Value& value)
{
    std::string line = Escape(value.name, "=[]") + "=";
    if (value.type == SettingType::Dword && value.data.size() == 4) {
        const uint32_t number = static_cast<uint32_t>(value.data[0]) | (static_cast<uint32_t>(value.data[1]) << 8) |
                                (static_cast<uint32_t>(value.data[2]) << 16) | (static_cast<uint32_t>(value.data[3]) << 24);
        return line + "dword:" + std::to_string(number);
    }
    if (value.type == SettingType::String)
        return line + "string:" + Escape(std::string(value.data.begin(), value.data.end()), "");
    line += "type" + std::to_string(value.type) + ":";
    return line + Escape(std::string(value.data.begin(), value.data.end()), "");
}

bool ParseValue(const std::string& line, Value& out)
{
    const size_t equals = line.find('=');
    const size_t colon = line.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos || !Unescape(line.substr(0, equals), out.name))
        return false;
    const std::string kind = line.substr(equals + 1, colon - equals - 1);
    const std::string body = line.substr(colon + 1);
    if (kind == "dword") {
        char* end = nullptr;
        const unsigned long number = std::strtoul(body.c_str(), &end, 10);
        if (body.empty() || *end != '\0' || number > 0xFFFFFFFFul)
            return false;
        out.type = SettingType::Dword;
        out.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number >> 16),
                    static_cast<uint8_t>(number >> 24)};
        return true;
    }
    if (kind == "string")
        out.type = SettingType::String;
    else if (kind.rfind("type", 0) == 0 && kind.size() > 4)
        out.type = static_cast<uint32_t>(std::strtoul(kind.c_str() + 4, nullptr, 10));
    else
        return false;
    std::string bytes;
    if (!Unescape(body, bytes))
        return false;
    out.data.assign(bytes.begin(), bytes.end());
    return true;
}

std::string Serialise(const KeyMap& keys)
{
    std::string text = "# Settings; rewritten by the program.\n";
    for (const auto& [upper, key] : keys) {
        text += '[';
        text += Escape(key.path, "[]");
        text += "]\n";
        for (const auto& [valueUpper, value] : key.values) {
            text += FormatValue(value);
            text += '\n';
        }
    }
    return text;
}

KeyMap Parse(const std::string& text)
{
    KeyMap keys;
    StoredKey* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string path;
            if (!Unescape(line.substr(1, line.size() - 2), path)) {
                current = nullptr;
                continue;
            }
            StoredKey& key = keys[Upper(path)];
            key.path = path;
            current = &key;
            continue;
        }
        Value value;
        if (current && ParseValue(line, value))
            current->values[Upper(value.name)] = value;
    }
    return keys;
}

// As many links as the kernel itself follows in one path before it calls it a loop.
constexpr int kLinksFollowedMax = 40;

// Where a whole write of the settings file has to land. A settings file that is a link (a dotfiles
// manager keeps it elsewhere) stays one: the write goes to the file at the end of its chain of links,
// which may not exist yet, so that a link made before its file gets the file. A relative link leads
// from the folder of the link that holds it, as the kernel reads it; no path is tidied, so that ".."
// after a linked folder means what it means to the kernel. Anything but a link (a missing file, a
// FIFO, a folder) is the path itself, and the write deals with it as with any file. False, with the
// reason in `error`, for a loop or a link that cannot be read.
bool WriteTargetOf(const std::string& file, std::string& target, int& error)
{
    std::string current = file;
    for (int followed = 0; followed <= kLinksFollowedMax; ++followed) {
        struct stat info{};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        if (followed == kLinksFollowedMax)
            break;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), text, sizeof text);
        if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string leadsTo(text, static_cast<size_t>(length));
        const size_t slash = current.rfind('/');
        const bool fromRoot = !leadsTo.empty() && leadsTo.front() == '/';
        current = fromRoot || slash == std::string::npos ? leadsTo : current.substr(0, slash + 1) + leadsTo;
    }
    error = ELOOP;
    return false;
}

// A regular file, or nothing at all at the name (a write there says itself why it fails when its
// folder is missing too).
bool IsFileOrFree(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

// What the terminal says of a failed save with the system's error number (0: none was given).
const char* ReasonOf(int error)
{
    return error != 0 ? std::strerror(error) : "the file could not be written";
}

class SettingsFiles {
public:
    KeyMap& Load(const std::string& file)
    {
        auto found = mCache.find(file);
        if (found != mCache.end())
            return found->second;
        // What interrupted writes of earlier runs left beside the file, or beside the file it links
        // to, goes, once per run.
        RemoveStaleTempFiles(file);
        std::string target;
        int error = 0;
        if (WriteTargetOf(file, target, error) && target != file)
            RemoveStaleTempFiles(target);
        std::vector<unsigned char> bytes;
        KeyMap keys;
        if (ReadWholeFile(file, bytes))
            keys = Parse(std::string(bytes.begin(), bytes.end()));
        return mCache.emplace(file, std::move(keys)).first->second;
    }

    bool Store(const std::string& file, const KeyMap& keys)
    {
        const size_t slash = file.rfind('/');
        if (slash == std::string::npos)
            return false;
        errno = 0;
        if (!MakeDirectories(file.substr(0, slash), 0700)) {
            TellNotSaved(file, ReasonOf(errno));
            return false;
        }
        std::string target;
        int error = 0;
        if (!WriteTargetOf(file, target, error)) {
            TellNotSaved(file, ReasonOf(error));
            return false;
        }
        // The file in the settings folder is the program's own, whatever stands there; what a link
        // leads to elsewhere is not: only a file, or a name with nothing at it yet, is written over. A
        // FIFO, device, socket or folder there stays as it is.
        if (target != file && !IsFileOrFree(target)) {
            TellNotSaved(target, "it is not a regular file");
            return false;
        }
        const std::string text = Serialise(keys);
        errno = 0;
        if (!WriteFileAtomic(target, text.data(), text.size(), 0600)) {
            TellNotSaved(target, ReasonOf(errno));
            return false;
        }
        mCache[file] = keys;
        return true;
    }

    // A new run reads the files again and tells again.
    void Forget()
    {
        mCache.clear();
        mFailureTold = false;
    }
    std::mutex mutex;

private:
    // The settings are written on every change: a folder that cannot be written would say so on every
    // one, so it is said once a run.
    void TellNotSaved(const std::string& path, const char* reason)
    {
        if (mFailureTold)
            return;
        mFailureTold = true;
        std::fprintf(stderr, "The settings could not be saved to \"%s\": %s\n", TerminalText(path).c_str(), reason);
    }

    std::map<std::string, KeyMap> mCache;
    bool mFailureTold = false;
};

SettingsFiles& Files()
{
    static SettingsFiles files;
    return files;
}

} // namespace

bool WriteSetting(const std::string& keyPath, const std::string& valueName, uint32_t type, const void* data, size_t size)
{
    Location where;
    if (!Locate(keyPath, where) || (size > 0 && !data))
        return false;
    SettingsFiles& files = Files();
    std::lock_guard lock(files.mutex);
    KeyMap keys = files.Load(where.file);
    StoredKey& key = keys[Upper(where.subKey)];
    if (key.path.empty())
        key.path = where.subKey;
    Value& value = key.values[Upper(valueName)];
    if (value.name.empty())
        value.name = valueName;
    value.type = type;
    const auto* bytes = static_cast<const uint8_t*>(data);
    value.data.assign(bytes, bytes + size);
    return files.Store(where.file, keys);
}

bool ReadSetting(const std::string& keyPath, const std::string& valueName, uint32_t& type, std::vector<uint8_t>& data)
{
    Location where;
    if (!Locate(keyPath, where))
        return false;
    SettingsFiles& files = Files();
    std::lock_guard lock(files.mutex);
    const KeyMap& keys = files.Load(where.file);
    const auto key = keys.find(Upper(where.subKey));
    if (key == keys.end())
        return false;
    const auto value = key->second.values.find(Upper(valueName));
    if (value == key->second.values.end())
        return false;
    type = value->second.type;
    data = value->second.data;
    return true;
}

bool EraseSetting(const std::string& keyPath, const std::string& valueName)
{
    Location where;
    if (!Locate(keyPath, where))
        return false;
    SettingsFiles& files = Files();
    std::lock_guard lock(files.mutex);
    KeyMap keys = files.Load(where.file);
    const auto key = keys.find(Upper(where.subKey));
    if (key == keys.end() || key->second.values.erase(Upper(valueName)) == 0)
        return false;
    return files.Store(where.file, keys);
}

std::string SettingsFileFor(const std::string& keyPath)
{
    Location where;
    return Locate(keyPath, where) ? where.file : std::string();
}

void ForgetCachedSettings()
{
    SettingsFiles& files = Files();
    std::lock_guard lock(files.mutex);
    files.Forget();
}

} // namespace Vorn::Platform
