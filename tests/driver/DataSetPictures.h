#pragma once

// The generated data set's pictures for the target tests that need the real ones (and the static hit
// masks built from them): the manifest and the named groups loaded as the game loads them, from the
// data set's folder as the working folder, by a resource manager of its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceManagerHost.h"

namespace Vorn::Testing {

class DataSetPictures {
public:
    // A group's name and the call that hands its resources to the catalogue.
    using Group = std::pair<std::string, std::function<bool(ResourceManager&)>>;

    DataSetPictures(const std::filesystem::path& dataSet, const std::vector<Group>& groups)
        : mPreviousFolder(std::filesystem::current_path()), mManager(std::make_unique<ResourceManager>(&mHost))
    {
        // The manifest names its files relative to the working folder, as the game does.
        std::filesystem::current_path(dataSet);
        mLoaded = LoadResourceManifest(*mManager);
        for (const Group& group : groups)
            mLoaded = mLoaded && mManager->LoadGroup(group.first) && group.second(*mManager);
    }
    ~DataSetPictures()
    {
        mManager.reset();
        std::filesystem::current_path(mPreviousFolder);
    }
    DataSetPictures(const DataSetPictures&) = delete;
    DataSetPictures& operator=(const DataSetPictures&) = delete;

    bool Loaded() const { return mLoaded; }
    std::string ErrorText() const { return mManager->ErrorText(); }

private:
    class SilentHost : public ResourceHost {
    public:
        void PopupA(const std::string&) override {}
        bool Is3DAccelerated() override { return false; }
        SoundManager* GetSoundManager() override { return nullptr; }
    };

    std::filesystem::path mPreviousFolder;
    SilentHost mHost;
    std::unique_ptr<ResourceManager> mManager;
    bool mLoaded = false;
};

// The points of a grid in steps of three around (cx, cy), half on each side, that the test takes.
template <class Test>
int CountGridHits(int cx, int cy, int half, Test test)
{
    int hits = 0;
    for (int y = cy - half; y <= cy + half; y += 3)
        for (int x = cx - half; x <= cx + half; x += 3)
            hits += test(x, y) ? 1 : 0;
    return hits;
}

}  // namespace Vorn::Testing
