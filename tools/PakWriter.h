#pragma once
// Writes pack archives in the format the engine's pack-file layer mounts.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"

namespace Vorn {

struct PakSourceEntry {
    std::string name;  // stored as given; the engine looks entries up by '\\'-separated names
    std::vector<std::uint8_t> data;
    PakFileTime fileTime;
};

// The whole archive as it is stored, scrambled. Names longer than 255 bytes or data of
// 2 GiB or more cannot be stored: false.
bool BuildPakArchive(const std::vector<PakSourceEntry>& entries, std::vector<std::uint8_t>& archive);

// Builds the archive and writes it through a temporary file renamed over `path`.
bool WritePakArchive(const std::string& path, const std::vector<PakSourceEntry>& entries);

}  // namespace Vorn
