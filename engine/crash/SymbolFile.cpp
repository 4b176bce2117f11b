/*
 * Finds the function that covers a code offset in a 64-bit ELF module file, using only positioned
 * reads into fixed buffers. FindFunctionInModuleFile opens the file through ModuleFile and checks
 * the header. It maps the file offset to a link-time address through the loadable segment that
 * holds it, then picks a symbol table. It scans that table in batches for the covering function
 * with the highest start, and reads that function's name last. A short read or malformed data at
 * any step makes the whole lookup return false.
 */
#include "engine/crash/SymbolFile.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/Files.h"

namespace Vorn {

namespace {

// These caps keep a corrupt header count from making the loops run long; entries past a cap are
// never looked at.
constexpr int kMaxProgramHeaders = 64;
constexpr int kMaxSectionHeaders = 4096;
// Reading 128 symbols at a time keeps the batch buffer at a fixed stack size, 128 ×
// sizeof(Elf64_Sym) or 3072 bytes.
constexpr size_t kSymbolsPerRead = 128;

// Owns one descriptor and closes it on destruction; copying is deleted so the descriptor has a
// single owner.
class ModuleFile {
public:
    // Never waits, as a crashed program held in open() would never end.
    explicit ModuleFile(const char* path) : mFd(Platform::OpenRegularFileForReading(path)) {}
    ~ModuleFile()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    bool IsOpen() const { return mFd >= 0; }

    // Reads exactly `size` bytes at `offset`; false for anything less.
    bool ReadAt(uint64_t offset, void* out, size_t size) const
    {
        return Platform::ReadAllBytesAt(mFd, offset, out, size);
    }

private:
    int mFd;
};

bool ReadHeader(const ModuleFile& file, Elf64_Ehdr& header)
{
    // The magic, the 64-bit class and both header entry sizes are checked so that later reads of
    // Elf64_Phdr and Elf64_Shdr records by sizeof line up with the file's tables.
    return file.ReadAt(0, &header, sizeof header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr) &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

// The link-time address of the code at the file offset, from the loadable segment holding it.
bool FileOffsetToAddress(const ModuleFile& file, const Elf64_Ehdr& header, uint64_t fileOffset, uint64_t& address)
{
    const int count = header.e_phnum < kMaxProgramHeaders ? header.e_phnum : kMaxProgramHeaders;
    for (int i = 0; i < count; ++i) {
        Elf64_Phdr segment;
        if (!file.ReadAt(header.e_phoff + static_cast<uint64_t>(i) * sizeof segment, &segment, sizeof segment))
            return false;
        // For example, a PT_LOAD segment with p_offset 0x1000, p_filesz 0x2000 and p_vaddr
        // 0x401000 holds offset 0x1234, which gives address 0x401234. Subtracting first avoids
        // overflowing offset + size.
        if (segment.p_type == PT_LOAD && fileOffset >= segment.p_offset &&
            fileOffset - segment.p_offset < segment.p_filesz) {
            address = segment.p_vaddr + (fileOffset - segment.p_offset);
            return true;
        }
    }
    return false;
}

// The full symbol table when there is one, else the dynamic one; its string table with it.
bool FindSymbolTable(const ModuleFile& file, const Elf64_Ehdr& header, Elf64_Shdr& symbols, Elf64_Shdr& strings)
{
    const int count = header.e_shnum < kMaxSectionHeaders ? header.e_shnum : kMaxSectionHeaders;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        Elf64_Shdr section;
        if (!file.ReadAt(header.e_shoff + static_cast<uint64_t>(i) * sizeof section, &section, sizeof section))
            return false;
        // A SHT_SYMTAB always takes over, even from an earlier pick, while a SHT_DYNSYM is taken
        // only when nothing has been picked yet. In both cases sh_link must index a section within
        // the scanned count.
        const bool better = section.sh_type == SHT_SYMTAB || (section.sh_type == SHT_DYNSYM && !found);
        if (better && section.sh_entsize == sizeof(Elf64_Sym) && section.sh_link < static_cast<unsigned>(count)) {
            symbols = section;
            found = true;
        }
    }
    if (!found)
        return false;
    return file.ReadAt(header.e_shoff + static_cast<uint64_t>(symbols.sh_link) * sizeof strings, &strings,
                       sizeof strings) &&
           strings.sh_type == SHT_STRTAB;
}

bool ReadName(const ModuleFile& file, const Elf64_Shdr& strings, uint32_t nameOffset, char* name, size_t nameSize)
{
    if (nameSize == 0 || nameOffset >= strings.sh_size)
        return false;
    // The read runs up to nameSize - 1 bytes toward the table's end. The name's own NUL inside
    // that span ends the string, and the forced terminator ends a name cut at the buffer. An empty
    // name counts as failure.
    size_t length = static_cast<size_t>(strings.sh_size - nameOffset);
    if (length > nameSize - 1)
        length = nameSize - 1;
    if (!file.ReadAt(strings.sh_offset + nameOffset, name, length))
        return false;
    name[length] = '\0';
    return name[0] != '\0';
}

} // namespace

bool FindFunctionInModuleFile(const char* modulePath, uintptr_t fileOffset, char* name, size_t nameSize,
                              uintptr_t* displacement)
{
    const ModuleFile file(modulePath);
    Elf64_Ehdr header;
    uint64_t address = 0;
    Elf64_Shdr symbols{};
    Elf64_Shdr strings{};
    if (!file.IsOpen() || !ReadHeader(file, header) || !FileOffsetToAddress(file, header, fileOffset, address) ||
        !FindSymbolTable(file, header, symbols, strings))
        return false;

    const uint64_t total = symbols.sh_size / sizeof(Elf64_Sym);
    bool found = false;
    Elf64_Sym best{};
    Elf64_Sym batch[kSymbolsPerRead];
    for (uint64_t first = 0; first < total; first += kSymbolsPerRead) {
        const size_t count = total - first < kSymbolsPerRead ? static_cast<size_t>(total - first) : kSymbolsPerRead;
        if (!file.ReadAt(symbols.sh_offset + first * sizeof(Elf64_Sym), batch, count * sizeof(Elf64_Sym)))
            return false;
        for (size_t i = 0; i < count; ++i) {
            const Elf64_Sym& symbol = batch[i];
            // Only defined function symbols that start at or below the address can cover it.
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || symbol.st_value > address)
                continue;
            // A zero-size symbol covers only its own start. Among covering symbols the highest
            // start wins. For address 0x401234, a function at 0x401200 of size 0x80 beats one at
            // 0x401000 of size 0x1000, giving displacement 0x34.
            const uint64_t size = symbol.st_size > 0 ? symbol.st_size : 1;
            if (address - symbol.st_value < size && (!found || symbol.st_value > best.st_value)) {
                best = symbol;
                found = true;
            }
        }
    }
    if (!found || !ReadName(file, strings, best.st_name, name, nameSize))
        return false;
    *displacement = static_cast<uintptr_t>(address - best.st_value);
    return true;
}

} // namespace Vorn
