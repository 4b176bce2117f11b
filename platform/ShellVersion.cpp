/*
 * Finds version strings inside an ELF executable. ReadVersionRecord reads the 64-bit header, the
 * section header table and the section-name table, each bounded by the file size. It returns the
 * bytes of the first file-backed section named kVersionSection. QueryVersionValue then walks that
 * record as NUL-terminated strings: the magic text, then name/value pairs.
 */
#include "platform/ShellVersion.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace Vorn::Platform::Shell {

namespace {

// Far beyond any real record or section-name table; a larger claim means a damaged file.
constexpr uint64_t kMaxRecordBytes = 64 * 1024;
constexpr uint64_t kMaxNameTableBytes = 1024 * 1024;

// Reads ranges of a regular file; anything else at the path (a FIFO would wait for a writer) reads
// as nothing.
class FileReader {
public:
    explicit FileReader(const std::string& path)
    {
        struct stat status{};
        mFd = OpenRegularFileForReading(path.c_str(), nullptr, &status);
        if (mFd >= 0)
            mSize = static_cast<uint64_t>(status.st_size);
    }
    ~FileReader()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Only ranges wholly inside the file are read.
    bool Read(uint64_t offset, uint64_t count, void* out)
    {
        // Comparing count with mSize - offset avoids the overflow offset + count could hit; offset
        // 10, count UINT64_MAX, size 100 is rejected.
        if (mFd < 0 || offset > mSize || count > mSize - offset)
            return false;
        return ReadAllBytesAt(mFd, offset, out, static_cast<size_t>(count));
    }

    bool ReadString(uint64_t offset, uint64_t count, std::string& out)
    {
        out.assign(count, '\0');
        return Read(offset, count, out.data());
    }

private:
    int mFd = -1;
    uint64_t mSize = 0;
};

bool IsElf64(const Elf64_Ehdr& header)
{
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

bool SectionNamed(const Elf64_Shdr& section, const std::string& names, const char* wanted)
{
    // The comparison is limited to the bytes left in the name table after the section's name
    // offset.
    if (section.sh_name >= names.size())
        return false;
    const char* const name = names.c_str() + section.sh_name;
    return std::strncmp(name, wanted, names.size() - section.sh_name) == 0;
}

} // namespace

std::string OwnExecutablePath()
{
    std::vector<char> path(4096);
    // One byte is held back; readlink adds no terminator, and a failure or empty result gives an
    // empty path.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<size_t>(length)) : std::string();
}

std::string ReadVersionRecord(const std::string& executablePath)
{
    FileReader file(executablePath);
    Elf64_Ehdr header{};
    // Rejects a name-table index outside the section table, including any index when e_shnum is 0.
    if (!file.Read(0, sizeof(header), &header) || !IsElf64(header) || header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!file.Read(header.e_shoff, sections.size() * sizeof(Elf64_Shdr), sections.data()))
        return {};
    const Elf64_Shdr& nameTable = sections[header.e_shstrndx];
    std::string names;
    if (nameTable.sh_size > kMaxNameTableBytes || !file.ReadString(nameTable.sh_offset, nameTable.sh_size, names))
        return {};
    for (const Elf64_Shdr& section : sections) {
        // SHT_NOBITS sections have no bytes in the file, so their offset and size describe nothing
        // readable.
        if (!SectionNamed(section, names, kVersionSection) || section.sh_type == SHT_NOBITS)
            continue;
        std::string record;
        // An oversized or unreadable version section ends the search instead of trying later
        // sections.
        if (section.sh_size > kMaxRecordBytes || !file.ReadString(section.sh_offset, section.sh_size, record))
            return {};
        return record;
    }
    return {};
}

bool QueryVersionValue(const std::string& record, const std::string& name, std::string& value)
{
    // Every string must end inside the record; a damaged record yields nothing past that point.
    size_t position = 0;
    const auto next = [&](std::string& out) {
        const size_t end = record.find('\0', position);
        if (end == std::string::npos)
            return false;
        out = record.substr(position, end - position);
        position = end + 1;
        return true;
    };
    std::string magic;
    if (!next(magic) || magic != kVersionRecordMagic)
        return false;
    std::string entryName;
    std::string entryValue;
    // An empty name ends the pairs. For "VornVersionInfo\0A\0x\0\0", a query for A yields x and
    // any other name yields false.
    while (next(entryName) && !entryName.empty()) {
        if (!next(entryValue))
            return false;
        if (entryName == name) {
            value = entryValue;
            return true;
        }
    }
    return false;
}

} // namespace Vorn::Platform::Shell
