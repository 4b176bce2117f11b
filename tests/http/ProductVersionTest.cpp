/*
 * Checks VornAppBase::GetProductVersion against ELF files built byte by byte, and against the
 * running test program itself. Record writes the 15-character marker with its terminating NUL,
 * then the entries, then one more NUL. Entry writes each entry as a NUL-terminated key naming a
 * StringFileInfo block, followed by a NUL-terminated value. MakeElf puts such a record into a
 * named section, and ElfFixture lets a case rename that section, move its recorded offset, or
 * point the name-table index elsewhere. WriteFixture stores each image in a temporary file that
 * TearDown removes.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/VornAppBase.h"
#include "platform/ShellVersion.h"

namespace Vorn::Testing {
namespace {

std::string Entry(const std::string& block, const std::string& version)
{
    // For example, Entry("B", "1.0") gives the key ending in "\B\ProductVersion", a NUL, then
    // "1.0" and a NUL.
    return "\\StringFileInfo\\" + block + "\\ProductVersion" + std::string(1, '\0') + version + std::string(1, '\0');
}

std::string Record(const std::string& entries) { return std::string("VornVersionInfo", 16) + entries + std::string(1, '\0'); }

struct ElfFixture {
    std::string sectionName = ".vorn_version";
    std::string sectionBytes;
    uint64_t sectionOffsetShift = 0; // moves the recorded offset away from the bytes
    uint16_t nameTableIndex = 2;
};

// A 64-bit ELF file holding no code: a header, one data section and the section-name table.
std::string MakeElf(const ElfFixture& fixture)
{
    // The name table starts with a NUL, so the data section's name sits at index 1. ".shstrtab"
    // follows at 2 plus the name length: 15 for ".vorn_version".
    const std::string names = std::string(1, '\0') + fixture.sectionName + std::string(1, '\0') + ".shstrtab" +
                              std::string(1, '\0');
    // The layout is the ELF header, then the data, then the name table, with the section headers
    // last; each offset adds the size of the part before it.
    const uint64_t dataOffset = sizeof(Elf64_Ehdr);
    const uint64_t namesOffset = dataOffset + fixture.sectionBytes.size();
    const uint64_t headersOffset = namesOffset + names.size();

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shoff = headersOffset;
    header.e_shentsize = sizeof(Elf64_Shdr);
    // Entry 0 stays all zero, as the null section that ELF reserves.
    header.e_shnum = 3;
    header.e_shstrndx = fixture.nameTableIndex;

    Elf64_Shdr sections[3]{};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_PROGBITS;
    // A nonzero shift records an offset that no longer points at the bytes, which the reader must
    // reject instead of reading past the file.
    sections[1].sh_offset = dataOffset + fixture.sectionOffsetShift;
    sections[1].sh_size = fixture.sectionBytes.size();
    sections[2].sh_name = static_cast<uint32_t>(2 + fixture.sectionName.size());
    sections[2].sh_type = SHT_STRTAB;
    sections[2].sh_offset = namesOffset;
    sections[2].sh_size = names.size();

    // Parts are appended in the same order the offsets above were computed.
    std::string file(reinterpret_cast<const char*>(&header), sizeof(header));
    file += fixture.sectionBytes + names;
    file.append(reinterpret_cast<const char*>(sections), sizeof(sections));
    return file;
}

class ProductVersionTest : public ::testing::Test {
protected:
    std::string WriteFixture(const std::string& bytes)
    {
        // Every call in one process uses the same path, so each fixture overwrites the previous
        // one; each case is read before the next is written. A second remove of the same path in
        // TearDown finds nothing and does not throw.
        const std::string path =
            (std::filesystem::temp_directory_path() / ("zg-version-" + std::to_string(::getpid()))).string();
        std::ofstream(path, std::ios::binary) << bytes;
        mPaths.push_back(path);
        return path;
    }
    void TearDown() override
    {
        for (const std::string& path : mPaths)
            std::filesystem::remove(path);
    }

private:
    std::vector<std::string> mPaths;
};

TEST_F(ProductVersionTest, TheVersionIsReadFromTheExecutablesRecord)
{
    const auto withRecord = [](const std::string& entries) {
        ElfFixture fixture;
        fixture.sectionBytes = Record(entries);
        return MakeElf(fixture);
    };
    ElfFixture otherSection;
    otherSection.sectionName = ".data";
    otherSection.sectionBytes = Record(Entry("040904B0", "2.5"));
    ElfFixture offsetPastTheEnd;
    offsetPastTheEnd.sectionBytes = Record(Entry("040904B0", "2.5"));
    offsetPastTheEnd.sectionOffsetShift = 1u << 20;
    ElfFixture badNameTable;
    badNameTable.sectionBytes = Record(Entry("040904B0", "2.5"));
    badNameTable.nameTableIndex = 7;
    ElfFixture unterminated;
    unterminated.sectionBytes = std::string("VornVersionInfo", 16) + "\\StringFileInfo\\040904B0\\ProductVersion";

    // The "both blocks" case expects the 040904B0 value even though the 040904E4 entry comes
    // first. A record whose only block is 040704B0 gives "". Structural faults give "" rather than
    // an error: a missing section, an offset 1 MiB past the end, a name-table index of 7 when
    // there are 3 sections, a key without NULs, and a file cut to 20 bytes, which is shorter than
    // the 64-byte ELF header.
    const struct {
        const char* name;
        std::string file;
        const char* version;
    } cases[] = {
        {"US English, Unicode", withRecord(Entry("040904B0", "1.01")), "1.01"},
        {"US English, Western code page only", withRecord(Entry("040904E4", "3.2")), "3.2"},
        {"both blocks", withRecord(Entry("040904E4", "old") + Entry("040904B0", "new")), "new"},
        {"another language only", withRecord(Entry("040704B0", "1.0")), ""},
        {"no version section", MakeElf(otherSection), ""},
        {"section beyond the file", MakeElf(offsetPastTheEnd), ""},
        {"name table index out of range", MakeElf(badNameTable), ""},
        {"record without terminators", MakeElf(unterminated), ""},
        {"not an executable", "#!/bin/sh\necho hello\n", ""},
        {"cut inside the header", MakeElf(otherSection).substr(0, 20), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VornAppBase::GetProductVersion(WriteFixture(c.file)), c.version) << c.name;
    // A path that does not exist also yields an empty version.
    EXPECT_EQ(VornAppBase::GetProductVersion("/no/such/program"), "");
}

TEST_F(ProductVersionTest, TheProgramCarriesTheVersionOfItsBuild)
{
    // Reads the test binary's own file, so the build must embed a record whose version equals
    // VORN_TEST_PRODUCT_VERSION.
    EXPECT_EQ(VornAppBase::GetProductVersion(Platform::Shell::OwnExecutablePath()), VORN_TEST_PRODUCT_VERSION);
}

} // namespace
} // namespace Vorn::Testing
