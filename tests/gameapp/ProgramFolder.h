#pragma once

// A program folder that differs from the generated data set in a few chosen files: everything
// else links back to the data set, so making one costs next to nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "driver/GameDriver.h"

namespace Vorn::Testing {

class ProgramFolder {
public:
    ProgramFolder()
    {
        static int counter = 0;
        mFolder = std::filesystem::temp_directory_path() /
                  ("zgp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    ~ProgramFolder() { std::filesystem::remove_all(mFolder); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // Leaves the data set's file (a path relative to the data set) out.
    ProgramFolder& Without(const std::string& relativePath)
    {
        mLeftOut.insert(relativePath);
        return *this;
    }

    // The manifest with the path of one resource replaced by a file that does not exist.
    ProgramFolder& WithMissingFile(const std::string& resourceId)
    {
        mBrokenIds.insert(resourceId);
        return *this;
    }

    // The manifest without the resource's entry: its group loads, but the id cannot be found.
    ProgramFolder& WithoutResource(const std::string& resourceId)
    {
        mRemovedIds.insert(resourceId);
        return *this;
    }

    // Logo n is a copy of logo n % 4 of the data set, for n below count; no other logos.
    ProgramFolder& WithLogos(int count)
    {
        mLogoCount = count;
        return *this;
    }

    // Builds the folder; its path.
    std::filesystem::path Build()
    {
        const std::filesystem::path source = GameDriver::DataSetFolder();
        Mirror(source, mFolder, "");
        return mFolder;
    }

private:
    void Mirror(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& relative)
    {
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            const std::string path = relative.empty() ? name : relative + "/" + name;
            if (mLeftOut.count(path) != 0)
                continue;
            if (path == "logos" && mLogoCount >= 0) {
                WriteLogos(entry.path(), to / name);
            } else if (path == "properties/resources.xml" && ChangesManifest()) {
                WriteManifest(entry.path(), to / name);
            } else if (NeedsOwnFolder(path)) {
                std::filesystem::create_directories(to / name);
                Mirror(entry.path(), to / name, path);
            } else {
                std::filesystem::create_symlink(entry.path(), to / name);
            }
        }
    }

    // A folder holding a changed or left-out file is made anew; the others are linked whole.
    bool NeedsOwnFolder(const std::string& path) const
    {
        const auto inside = [&](const std::string& file) { return file.rfind(path + "/", 0) == 0; };
        for (const std::string& file : mLeftOut) {
            if (inside(file))
                return true;
        }
        return ChangesManifest() && inside("properties/resources.xml");
    }

    bool ChangesManifest() const { return !mBrokenIds.empty() || !mRemovedIds.empty(); }

    static bool Names(const std::string& line, const std::string& id)
    {
        return line.find("id=\"" + id + "\"") != std::string::npos;
    }

    void WriteLogos(const std::filesystem::path& from, const std::filesystem::path& to) const
    {
        std::filesystem::create_directories(to);
        for (int n = 0; n < mLogoCount; ++n) {
            std::filesystem::create_symlink(from / ("splash" + std::to_string(n % 4) + ".png"),
                                            to / ("splash" + std::to_string(n) + ".png"));
        }
    }

    void WriteManifest(const std::filesystem::path& from, const std::filesystem::path& to) const
    {
        std::ifstream in(from);
        std::ostringstream out;
        std::string line;
        while (std::getline(in, line)) {
            bool removed = false;
            for (const std::string& id : mRemovedIds)
                removed = removed || Names(line, id);
            if (removed)
                continue;
            for (const std::string& id : mBrokenIds) {
                if (!Names(line, id))
                    continue;
                const size_t path = line.find("path=\"");
                if (path != std::string::npos)
                    line.insert(path + 6, "missing/");
            }
            out << line << '\n';
        }
        std::ofstream(to) << out.str();
    }

    std::filesystem::path mFolder;
    std::set<std::string> mLeftOut;
    std::set<std::string> mBrokenIds;
    std::set<std::string> mRemovedIds;
    int mLogoCount = -1;
};

}  // namespace Vorn::Testing
