// Mounts the input as a pack archive and reads every entry it names. The input is the plain
// (descrambled) archive, so that mutations work on its structure.

#include <string>
#include <vector>

#include "engine/resources/PakFile.h"
#include "fuzz/FuzzInput.h"

namespace {

// Names from the directory, parsed leniently: the reader decides what is valid.
std::vector<std::string> CandidateNames(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
    std::size_t position = 8;
    while (position + 2 <= size && (data[position] & 0x80) == 0 && names.size() < 64) {
        const std::size_t length = data[position + 1];
        if (position + 2 + length > size)
            break;
        names.emplace_back(reinterpret_cast<const char*>(data + position + 2), length);
        position += 2 + length + 12;
    }
    return names;
}

void ReadEverything(Vorn::PakInterface& pak, const std::string& name) {
    Vorn::PakFile* file = pak.OpenFile(name, "rb");
    if (!file)
        return;
    char buffer[97];
    while (pak.Read(buffer, 3, 11, file) > 0) {
    }
    pak.Seek(file, -5, Vorn::kPakSeekEnd);
    pak.UngetChar('x', file);
    while (pak.GetChar(file) >= 0) {
    }
    pak.Seek(file, 0, Vorn::kPakSeekSet);
    while (pak.GetLine(buffer, sizeof buffer, file)) {
    }
    pak.AtEnd(file);
    pak.Tell(file);
    pak.CloseFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = VornFuzz::WriteInput(data, size, "input.pak", Vorn::kPakScrambleKey);
    Vorn::PakInterface pak;
    if (!pak.MountArchive(path))
        return 0;
    for (const std::string& name : CandidateNames(data, size))
        ReadEverything(pak, name);
    Vorn::PakFindInfo info;
    Vorn::PakFindHandle find = pak.BeginFind("*", &info);
    if (find != Vorn::kPakInvalidFindHandle) {
        for (int i = 0; i < 200 && pak.ContinueFind(find, &info); ++i) {
        }
        pak.EndFind(find);
    }
    return 0;
}
