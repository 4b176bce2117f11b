// zg-pack: packs every file below a folder into one archive.
//   zg-pack <archive> <folder>
// Entry names are the paths relative to the folder with '\\' separators, sorted, so the
// same folder always gives the same directory order.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "tools/PakWriter.h"

namespace {

namespace fs = std::filesystem;

// Converts a file time to 100-nanosecond ticks since 1601 and returns them as the low 32 bits,
// then the high 32 bits. A file written exactly at the Unix epoch gives 0 + 11644473600 * 10000000
// = 116444736000000000 ticks.
Vorn::PakFileTime ToPakFileTime(const fs::file_time_type& time) {
    // 100-nanosecond ticks since 1601-01-01.
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    const auto sinceEpoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
    const long long ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100 + kSecondsFrom1601To1970 * 10000000LL;
    // Times before 1601 would give negative ticks; they are clamped to 0 before the unsigned cast
    // and the split.
    const auto value = static_cast<unsigned long long>(std::max(ticks, 0LL));
    return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

// generic_string yields '/' separators on every platform, so "maps/a.bin" becomes "maps\a.bin".
std::string EntryName(const fs::path& relative) {
    std::string name = relative.generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Reads in binary mode, so an empty file gives empty data and true; only a failed open or a
    // hard read error gives false.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zg-pack <archive> <folder>\n";
        return 2;
    }
    const fs::path archive = argv[1];
    const fs::path folder = argv[2];
    std::error_code error;
    std::vector<fs::path> files;
    // The error_code overloads stop the walk at the first error instead of throwing. The archive
    // itself is skipped by comparing absolute paths, so writing it inside the folder does not pack
    // an older copy.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && fs::absolute(it->path()) != fs::absolute(archive))
            files.push_back(it->path());
    }
    if (error) {
        std::cerr << "zg-pack: cannot list " << folder << ": " << error.message() << "\n";
        return 1;
    }
    // Sorting the full paths fixes the entry order regardless of the order in which the directory
    // is listed.
    std::sort(files.begin(), files.end());

    std::vector<Vorn::PakSourceEntry> entries;
    for (const fs::path& file : files) {
        Vorn::PakSourceEntry entry;
        entry.name = EntryName(fs::relative(file, folder));
        entry.fileTime = ToPakFileTime(fs::last_write_time(file, error));
        if (error || !ReadWholeFile(file, entry.data)) {
            std::cerr << "zg-pack: cannot read " << file << "\n";
            return 1;
        }
        entries.push_back(std::move(entry));
    }
    // The archive is written only after every file has been read, so a failed read leaves it
    // untouched.
    if (!Vorn::WritePakArchive(archive.string(), entries)) {
        std::cerr << "zg-pack: cannot write " << archive << "\n";
        return 1;
    }
    std::cout << "zg-pack: " << entries.size() << " entries into " << archive.string() << "\n";
    return 0;
}
