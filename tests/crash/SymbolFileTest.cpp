// Function names from a module file's symbol table: a small file made here, damaged in the ways a
// truncated or foreign file would be, and the test program's own local functions.

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/crash/CrashText.h"
#include "engine/crash/SymbolFile.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

// A module of 0x1000 bytes loaded at 0x400000: functions "alpha" (0x100, 0x20 bytes) and "beta"
// (0x120, 0x40 bytes) and a data object "data" at 0x160.
struct TinyModule {
    // Header at offset 0, the program header right after it (offset 64), section headers at 0x800,
    // symbols at 0x900 and strings at 0xA00; each part ends before the next starts, and all fit in
    // 0x1000 bytes.
    Elf64_Ehdr header{};
    Elf64_Phdr segment{};
    // Entry 0 of sections and of symbols stays zero, the null entry that ELF reserves at index 0.
    Elf64_Shdr sections[3]{};
    Elf64_Sym symbols[4]{};
    // The length 17 is given explicitly because the text contains zero bytes; the names start at
    // offsets 1 (alpha), 7 (beta) and 12 (data), the st_name values used below.
    std::string strings = std::string("\0alpha\0beta\0data\0", 17);

    TinyModule()
    {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = ELFCLASS64;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_DYN;
        header.e_machine = EM_X86_64;
        header.e_phoff = sizeof header;
        header.e_phentsize = sizeof(Elf64_Phdr);
        header.e_phnum = 1;
        header.e_shoff = 0x800;
        header.e_shentsize = sizeof(Elf64_Shdr);
        header.e_shnum = 3;
        // The single PT_LOAD segment maps file offset 0 to address 0x400000, so the offset 0x100
        // used by the tests corresponds to the symbol value 0x400100.
        segment.p_type = PT_LOAD;
        segment.p_offset = 0;
        segment.p_vaddr = 0x400000;
        segment.p_filesz = 0x1000;
        sections[1].sh_type = SHT_SYMTAB;
        sections[1].sh_offset = 0x900;
        sections[1].sh_size = sizeof symbols;
        sections[1].sh_entsize = sizeof(Elf64_Sym);
        // Links the symbol table to section 2, which holds its names.
        sections[1].sh_link = 2;
        sections[2].sh_type = SHT_STRTAB;
        sections[2].sh_offset = 0xA00;
        sections[2].sh_size = strings.size();
        symbols[1] = Function(1, 0x400100, 0x20);
        symbols[2] = Function(7, 0x400120, 0x40);
        // A global data object, so a lookup at 0x160 has no function to report.
        symbols[3] = {12, ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT), 0, 1, 0x400160, 0x100};
    }

    static Elf64_Sym Function(uint32_t name, uint64_t value, uint64_t size)
    {
        return {name, ELF64_ST_INFO(STB_LOCAL, STT_FUNC), 0, 1, value, size};
    }

    std::vector<char> Bytes() const
    {
        // Zero-filled to 0x1000 bytes, the segment's p_filesz; the gaps between parts stay zero.
        std::vector<char> file(0x1000, 0);
        std::memcpy(file.data(), &header, sizeof header);
        std::memcpy(file.data() + sizeof header, &segment, sizeof segment);
        std::memcpy(file.data() + 0x800, sections, sizeof sections);
        std::memcpy(file.data() + 0x900, symbols, sizeof symbols);
        std::memcpy(file.data() + 0xA00, strings.data(), strings.size());
        return file;
    }
};

class SymbolFileTest : public ::testing::Test {
protected:
    // The process id in the name keeps concurrent runs of the test program from sharing one file.
    void SetUp() override { mPath = fs::temp_directory_path() / ("symbols-test-" + std::to_string(::getpid())); }
    void TearDown() override { fs::remove(mPath); }

    void Write(const std::vector<char>& bytes)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before any lookup reads it.
        std::ofstream(mPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path mPath;
};

TEST_F(SymbolFileTest, FindsTheFunctionHoldingAnOffset)
{
    Write(TinyModule().Bytes());
    struct Case {
        uintptr_t offset;
        const char* name;  // null: none
        uintptr_t displacement;
    };
    // 0x11F is the last byte of alpha (0x100 + 0x20 - 1) and 0x15F the last of beta (0x120 + 0x40
    // - 1); the displacement is the offset minus the function's start.
    const Case cases[] = {
        {0x100, "alpha", 0},   {0x11F, "alpha", 0x1F}, {0x120, "beta", 0}, {0x15F, "beta", 0x3F},
        {0x160, nullptr, 0},   // data, not code
        {0x0FF, nullptr, 0},   // before every function
        {0x2000, nullptr, 0},  // outside the loaded part of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Preset to stale values so a lookup that succeeds must overwrite them; they are checked
        // only when a function is found.
        char name[32] = "stale";
        uintptr_t displacement = 99;
        const bool found = FindFunctionInModuleFile(mPath.c_str(), c.offset, name, sizeof name, &displacement);
        EXPECT_EQ(found, c.name != nullptr);
        if (found) {
            EXPECT_STREQ(name, c.name);
            EXPECT_EQ(displacement, c.displacement);
        }
    }
    // 0x130 lies inside beta, and a 3-byte buffer leaves room for only "be" and its terminator.
    char cut[3];
    uintptr_t displacement = 0;
    EXPECT_TRUE(FindFunctionInModuleFile(mPath.c_str(), 0x130, cut, sizeof cut, &displacement));
    EXPECT_STREQ(cut, "be");
}

TEST_F(SymbolFileTest, DamagedOrForeignFilesGiveNoName)
{
    struct Case {
        const char* name;
        std::function<void(TinyModule&)> damage;
        size_t keepBytes;  // the file is cut to this many bytes
    };
    // Each file is searched at 0x110, inside alpha, so an intact file would give a name and each
    // failure comes from the damage. 40 bytes is less than the 64-byte header, 0x800 drops the
    // section headers, and 0x930 ends inside the symbols at 0x900 to 0x960.
    const Case cases[] = {
        {"cut inside the header", [](TinyModule&) {}, 40},
        {"cut before the section headers", [](TinyModule&) {}, 0x800},
        {"cut inside the symbols", [](TinyModule&) {}, 0x930},
        {"not an ELF file", [](TinyModule& m) { m.header.e_ident[1] = 'X'; }, 0x1000},
        {"32-bit file", [](TinyModule& m) { m.header.e_ident[EI_CLASS] = ELFCLASS32; }, 0x1000},
        {"section headers past the end", [](TinyModule& m) { m.header.e_shoff = 0x10000; }, 0x1000},
        {"program headers past the end", [](TinyModule& m) { m.header.e_phoff = 0x7FFFFFFFFFFFull; }, 0x1000},
        {"symbols past the end", [](TinyModule& m) { m.sections[1].sh_offset = 0xFFFFFFF0ull; }, 0x1000},
        {"symbol table longer than the file", [](TinyModule& m) { m.sections[1].sh_size = 1ull << 40; }, 0x1000},
        {"odd symbol size", [](TinyModule& m) { m.sections[1].sh_entsize = 16; }, 0x1000},
        {"string table link out of range", [](TinyModule& m) { m.sections[1].sh_link = 77; }, 0x1000},
        {"link to a section that is no string table", [](TinyModule& m) { m.sections[1].sh_link = 1; }, 0x1000},
        {"name past the string table", [](TinyModule& m) { m.symbols[1].st_name = 5000; }, 0x1000},
        {"strings past the end", [](TinyModule& m) { m.sections[2].sh_offset = 0xFFFFFF00ull; }, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyModule module;
        c.damage(module);
        std::vector<char> bytes = module.Bytes();
        // Cases that keep 0x1000 bytes leave the file at full length.
        bytes.resize(c.keepBytes);
        Write(bytes);
        char name[32];
        uintptr_t displacement = 0;
        EXPECT_FALSE(FindFunctionInModuleFile(mPath.c_str(), 0x110, name, sizeof name, &displacement));
    }
    char name[32];
    uintptr_t displacement = 0;
    EXPECT_FALSE(FindFunctionInModuleFile("/nonexistent/module", 0x110, name, sizeof name, &displacement));
}

// noinline keeps the function as a body of its own, with its own address and symbol.
__attribute__((noinline)) int LocalFunctionForLookup(int value) { return value * 3 + 1; }

TEST(SymbolFile, NamesALocalFunctionOfThisProgram)
{
    ASSERT_EQ(LocalFunctionForLookup(1), 4);
    auto maps = std::make_unique<MapsTable>();
    ASSERT_TRUE(maps->ReadFile("/proc/self/maps"));
    // One byte past the start, so the address lies inside the function and the expected
    // displacement is 1.
    const uintptr_t code = reinterpret_cast<uintptr_t>(&LocalFunctionForLookup) + 1;
    char module[4096];
    int section = 0;
    uintptr_t offset = 0;
    // Turns the running address into the module file's path and an offset within that file, the
    // form FindFunctionInModuleFile takes.
    ASSERT_TRUE(GetLogicalAddress(*maps, code, module, sizeof module, &section, &offset));
    char name[512];
    uintptr_t displacement = 0;
    ASSERT_TRUE(FindFunctionInModuleFile(module, offset, name, sizeof name, &displacement));
    int status = -1;
    // The symbol table holds the mangled name, so it is demangled before comparing; status 0 means
    // success, and the result is malloc'd, hence the free.
    char* const demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    ASSERT_EQ(status, 0);
    EXPECT_STREQ(demangled, "Vorn::Testing::(anonymous namespace)::LocalFunctionForLookup(int)");
    std::free(demangled);
    EXPECT_EQ(displacement, 1u);
}

} // namespace
} // namespace Vorn::Testing
