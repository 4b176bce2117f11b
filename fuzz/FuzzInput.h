#pragma once
// Fuzz inputs reach the readers as real files, the way the game's data files do.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace VornFuzz {

// A private scratch folder for this process, removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/zg-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        std::string path = made;
        static std::string forCleanup;
        forCleanup = path;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(forCleanup, ignored);
        });
        return path;
    }();
    return folder;
}

inline std::string WriteInput(const std::uint8_t* data, std::size_t size, const char* name,
                              std::uint8_t xorKey = 0) {
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    for (std::size_t i = 0; i < size; ++i)
        std::fputc(data[i] ^ xorKey, file);
    std::fclose(file);
    return path;
}

}  // namespace VornFuzz
