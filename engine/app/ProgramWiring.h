#pragma once

// The seams of a whole program: data files through the pack file, the mixer's audio, the demo
// recorder, the widget manager and the software display. The program and the game's test driver
// wire an application the same way through this one call, so that the tests run what the program
// runs.
//
// Header-only like the other wiring headers: the application module itself depends on none of it.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/DemoRecorder.h"
#include "engine/app/DisplayWiring.h"
#include "engine/app/MixerAudio.h"
#include "engine/app/VornAppBase.h"
#include "engine/debug/DebugTools.h"
#include "engine/resources/PakFile.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "platform/Files.h"

namespace Vorn {

// Data files come from the mounted pack file first, then from the disk.
class PackedDataFiles : public DataFilesSeam {
public:
    bool Mount(const std::string& packFile, std::string& problem) override
    {
        const PakMountResult result = GetProcessPakInterface().MountArchiveChecked(packFile);
        problem = PakMountProblem(result);
        return result == PakMountResult::Mounted;
    }

    bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) override
    {
        PakFile* file = PakOpenFile(path, "rb");
        if (!file)
            return false;
        PakSeek(file, 0, SEEK_END);
        const long length = PakTell(file);
        PakSeek(file, 0, SEEK_SET);
        if (length < 0 || static_cast<unsigned long>(length) > Platform::kWholeFileBytesMax) {
            PakCloseFile(file);
            return false;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        const int got = bytes.empty() ? 0 : PakRead(bytes.data(), 1, static_cast<int>(bytes.size()), file);
        PakCloseFile(file);
        if (got < 0 || static_cast<size_t>(got) != bytes.size())
            return false;
        out.swap(bytes);
        return true;
    }

    // Whatever takes the name on the disk counts, whether or not it can be opened: a file of another
    // user's, one without read permission, a link to a file that is gone. Taken for missing, such a
    // file would be written over by whoever asked (the profile file, with every player in it); this
    // way the caller finds that it cannot be read, and why.
    bool Exists(const std::string& path) override
    {
        if (PakFile* file = PakOpenFile(path, "rb")) {
            PakCloseFile(file);
            return true;
        }
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(ResolveDataPath(path), error));
    }
};

// Installs every seam of the program before Init and returns the widget manager, which lives as
// long as the application's widget-tree seam.
inline WidgetManager* InstallProgramSeams(VornAppBase& app)
{
    app.SetDataFilesSeam(std::make_unique<PackedDataFiles>());
    app.SetAudioSeam(std::make_unique<MixerAudioSeam>());
    app.SetDemoSeam(std::make_unique<DemoRecorder>(app));
    WidgetManager* const widgets = InstallWidgetManager(&app);
    // The software display brings its own image set, shared with the display's lock.
    InstallSoftwareDisplay(app);
    InstallDebugTools(app);
    return widgets;
}

}  // namespace Vorn
