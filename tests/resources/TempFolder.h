/*
 * Gives each test a directory of its own. The constructor makes a unique directory under /tmp,
 * remembers the current working directory and switches into the new one. The destructor switches
 * back and deletes the whole tree, ignoring errors, so relative paths in Write and in the code
 * under test all resolve inside the folder for its lifetime.
 */
#pragma once
// A scratch folder that the test runs in; removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace VornTest {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vorn-resources-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer in place and creates the directory.
        mPath = ::mkdtemp(pattern);
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mPath);
    }
    ~TempFolder() {
        std::filesystem::current_path(mPrevious);
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }

    // Creates any missing parent directories first; binary mode writes the bytes unchanged.
    static void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path(relative);
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    std::string mPath;
    std::filesystem::path mPrevious;
};

}  // namespace VornTest
