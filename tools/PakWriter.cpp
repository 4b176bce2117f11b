/*
 * Turns a list of named entries into a pack archive in memory, then writes it to disk.
 * BuildPakArchive emits the magic and version words, one directory record per entry, an
 * end-of-directory byte, and finally every entry's data in directory order. Every byte, headers
 * included, goes through AppendByte. WritePakArchive builds the whole archive before opening any
 * file, so a rejected entry list never touches the disk.
 */
#include "tools/PakWriter.h"

#include <climits>
#include <cstdio>

namespace Vorn {

namespace {

// Every byte written passes through here and is XORed with kPakScrambleKey.
void AppendByte(std::vector<std::uint8_t>& out, std::uint8_t value) {
    out.push_back(value ^ kPakScrambleKey);
}

// Writes the least significant byte first: 0x01020304 goes out as 04 03 02 01 before scrambling.
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        AppendByte(out, static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

bool BuildPakArchive(const std::vector<PakSourceEntry>& entries, std::vector<std::uint8_t>& archive) {
    // Cleared first, so the output holds only this archive. On a false return it holds whatever
    // was appended before the rejected entry.
    archive.clear();
    AppendU32(archive, kPakMagic);
    AppendU32(archive, kPakVersion);
    unsigned long long total = 0;
    for (const PakSourceEntry& entry : entries) {
        if (entry.name.size() > 255)
            return false;
        // Each entry adds 14 directory bytes besides its name (flag byte, length byte and three
        // 4-byte fields) plus its data. A 5-byte name with 100 bytes of data adds 119. The total
        // is unsigned long long, so the sum cannot wrap before the check.
        total += entry.data.size() + entry.name.size() + 14;
        if (total >= INT_MAX)
            return false;
        // Each directory record holds a zero byte, the name length, the name, the data size, then
        // the low and high halves of the file time.
        AppendByte(archive, 0);
        AppendByte(archive, static_cast<std::uint8_t>(entry.name.size()));
        for (const char c : entry.name)
            AppendByte(archive, static_cast<std::uint8_t>(c));
        AppendU32(archive, static_cast<std::uint32_t>(entry.data.size()));
        AppendU32(archive, entry.fileTime.low);
        AppendU32(archive, entry.fileTime.high);
    }
    // One marker byte ends the directory. The data blocks follow in the same order as the records;
    // only sizes are stored, with no offsets.
    AppendByte(archive, kPakEndOfDirectory);
    for (const PakSourceEntry& entry : entries) {
        for (const std::uint8_t byte : entry.data)
            AppendByte(archive, byte);
    }
    return true;
}

bool WritePakArchive(const std::string& path, const std::vector<PakSourceEntry>& entries) {
    std::vector<std::uint8_t> archive;
    if (!BuildPakArchive(entries, archive))
        return false;
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // Write, flush and close are separate statements, so the file is always closed even when the
    // write fell short.
    const bool written = std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // Any failure removes the temporary file. The rename is tried only when all three steps
    // succeeded, because || stops at the first true operand.
    if (!written || !flushed || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Vorn
