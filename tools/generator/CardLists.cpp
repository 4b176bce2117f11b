/*
 * Builds the blocked and allowed card lists as text with one entry per line, and writes each to
 * its own file in the output folder. The blocked list is written first, and writing stops at the
 * first file that fails.
 */
#include "tools/generator/CardLists.h"

#include <filesystem>
#include <fstream>

namespace Vorn::Gen {

namespace {

// Puts a newline after every entry, the last one included, so an empty list gives an empty string.
std::string Lines(std::initializer_list<const char*> entries)
{
    std::string text;
    for (const char* entry : entries)
        text += std::string(entry) + "\n";
    return text;
}

}  // namespace

std::string BlockedCardList()
{
    // GL drivers that render on the processor: the game's own software display beats them.
    return Lines({"llvmpipe", "softpipe", "swrast", "Software Rasterizer"});
}

std::string AllowedCardList()
{
    return Lines({"nvidia", "geforce", "quadro", "radeon", "amd", "intel", "iris", "adreno", "mali",
                  "powervr", "apple"});
}

bool WriteCardLists(const std::string& outputFolder, std::string& error)
{
    for (const auto& [name, text] : {std::pair{"vhwb.dat", BlockedCardList()}, std::pair{"vhw.dat", AllowedCardList()}}) {
        // A folder that cannot be made is not reported here; the open below then fails and is
        // reported instead.
        std::error_code ignored;
        std::filesystem::create_directories(outputFolder, ignored);
        // Truncating stops a rerun from leaving stale lines behind, and binary mode writes each
        // "\n" unchanged on every platform.
        std::ofstream out(std::filesystem::path(outputFolder) / name, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = std::string("cannot write ") + name;
            return false;
        }
    }
    return true;
}

}  // namespace Vorn::Gen
