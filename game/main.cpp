// Program entry: makes the application object, runs it and destroys it.
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/app/DemoRecorder.h"
#include "engine/app/DisplayWiring.h"
#include "engine/app/MixerAudio.h"
#include "engine/app/VornAppBase.h"
#include "engine/resources/PakFile.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "platform/Backend.h"

namespace {

// Data files come from the mounted pack file first, then from the disk.
class PackedDataFiles : public Vorn::DataFilesSeam {
public:
    bool Mount(const std::string& packFile) override { return Vorn::GetProcessPakInterface().MountArchive(packFile); }

    bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) override
    {
        Vorn::PakFile* file = Vorn::PakOpenFile(path, "rb");
        if (!file)
            return false;
        Vorn::PakSeek(file, 0, SEEK_END);
        const long length = Vorn::PakTell(file);
        Vorn::PakSeek(file, 0, SEEK_SET);
        std::vector<uint8_t> bytes(length > 0 ? static_cast<size_t>(length) : 0);
        const int got = bytes.empty() ? 0 : Vorn::PakRead(bytes.data(), 1, static_cast<int>(bytes.size()), file);
        Vorn::PakCloseFile(file);
        if (got < 0 || static_cast<size_t>(got) != bytes.size())
            return false;
        out.swap(bytes);
        return true;
    }

    bool Exists(const std::string& path) override
    {
        Vorn::PakFile* file = Vorn::PakOpenFile(path, "rb");
        if (!file)
            return false;
        Vorn::PakCloseFile(file);
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    auto* app = new Vorn::VornAppBase();
    app->mMakerName = "KESTAL";
    app->mProductName = "Zingaroo";
    app->mRegistryKey = "KESTAL\\Zingaroo";
    app->mWindowTitle = L"Zingaroo";
    app->productVersion = ZG_VERSION;
    app->mWidth = 800;
    app->mHeight = 600;
    app->SetCommandLineArgs(argc, argv);
    app->SetDataFilesSeam(std::make_unique<PackedDataFiles>());
    app->SetAudioSeam(std::make_unique<Vorn::MixerAudioSeam>());
    app->SetDemoSeam(std::make_unique<Vorn::DemoRecorder>(*app));
    Vorn::InstallWidgetManager(app);
    // The software display brings its own image set, shared with the display's lock.
    Vorn::InstallSoftwareDisplay(*app);
    app->Init();
    app->Start();
    delete app;
    Vorn::Platform::ShutdownBackend();
    return 0;
}
