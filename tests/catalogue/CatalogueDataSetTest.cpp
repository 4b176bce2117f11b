// The fetch functions against the generated sample data set, read from its folder and from its pack.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include <unistd.h>

#include "engine/graphics/MemoryImage.h"
#include "engine/resources/Font.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DSoundManager.h"
#include "game/catalogue/Catalogue.h"
#include "game/catalogue/CatalogueFetch.h"
#include "platform/audio/AudioMixer.h"

namespace Vorn {
namespace {

namespace fs = std::filesystem;

#ifdef ZG_DATA_SET_FOLDER

// Sounds decode for real into a mixer that has no output device.
class Host : public ResourceHost {
public:
    DSoundManager sounds{Platform::AudioMixer::CreateHeadless()};
    void PopupA(const std::string&) override {}
    bool Is3DAccelerated() override { return false; }
    SoundManager* GetSoundManager() override { return &sounds; }
};

// The manifest names its files relative to the working folder, as the game does.
class WorkingFolder {
public:
    // Saves the current folder before switching, and the destructor switches back, so nested or
    // sequential scopes each restore exactly what they found.
    explicit WorkingFolder(const fs::path& folder) : mPrevious(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(mPrevious); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path mPrevious;
};

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array;
        // the returned pointer points into it and is copied into mPath before the array goes out
        // of scope.
        char pattern[] = "/tmp/zg-catalogue-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // On failure the expectation records the error and the folder path stays empty rather than
        // pointing at the unfilled pattern.
        mPath = made ? made : "";
    }
    ~ScratchFolder()
    {
        // The error_code overload reports failure instead of throwing, so the destructor never
        // throws while cleaning up.
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

// Serves the data set's pack while it lives, in place of the process's file access.
class MountedPack {
public:
    // mPak is declared before mPrevious, so it is already constructed when its address is
    // installed; the value handed back by SetSharedPakInterface is kept for the destructor.
    explicit MountedPack(const std::string& archive) : mPrevious(SetSharedPakInterface(&mPak))
    {
        // Mounting happens after installation, so a failed mount is only recorded and the pack
        // stays installed until this object is destroyed.
        EXPECT_TRUE(mPak.MountArchive(archive)) << archive;
    }
    // The destructor body runs before mPak is destroyed, so the previous interface is back in
    // place before the pack goes away.
    ~MountedPack() { SetSharedPakInterface(mPrevious); }
    MountedPack(const MountedPack&) = delete;
    MountedPack& operator=(const MountedPack&) = delete;

private:
    PakInterface mPak;
    PakInterfaceBase* mPrevious;
};

// Searches linearly by name and throws instead of returning a reference when no group matches.
const CatalogueGroup& Group(const std::string& name)
{
    for (const CatalogueGroup& group : CatalogueGroups())
        if (group.name == name)
            return group;
    throw std::runtime_error("no group " + name);
}

// Sets each entry's global to its value-initialized value: null for Image* and Font*, 0 for a
// sound id. Fetch results can then be told apart from values left over by an earlier load.
void ClearGlobals(const CatalogueGroup& group)
{
    for (const CatalogueEntry& entry : group.entries)
        std::visit([](auto* global) { *global = {}; }, entry.global);
}

// An entry counts as set when its global differs from that value-initialized value, so a sound id
// of 0 reads as unset.
bool IsSet(const CatalogueEntry& entry)
{
    return std::visit([](auto* global) { return *global != std::remove_reference_t<decltype(*global)>{}; },
                      entry.global);
}

// What a loaded resource looks like, enough to tell two loads of the data set apart.
using Summary = std::tuple<int, int, int, int, std::uint64_t>;

// Images that are not MemoryImage hash to 0. Otherwise each 32-bit pixel of the width × height
// buffer is folded in with xor, then a multiply. A null buffer leaves the starting value.
std::uint64_t HashPixels(Image* image)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    if (memory == nullptr)
        return 0;
    const std::uint32_t* bits = memory->GetBits();
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; bits != nullptr && i < image->width * image->height; ++i)
        hash = (hash ^ bits[i]) * 1099511628211ull;
    return hash;
}

// Checks that the global holds what the manager hands out for the id now, and sums it up.
Summary CheckAndSummarise(ResourceManager& manager, DSoundManager& sounds, const CatalogueEntry& entry)
{
    // Has one overload per alternative of the entry's global. Each one checks the global against
    // what the manager returns for the id now. When the value is null it returns an all-zero
    // summary, so the two loads are still compared.
    struct Visitor {
        ResourceManager& manager;
        DSoundManager& sounds;
        const char* id;
        Summary operator()(Image** global) const
        {
            Image* image = *global;
            EXPECT_NE(image, nullptr) << id;
            EXPECT_EQ(image, manager.FindImageOrThrow(id).GetImage()) << id;
            if (image == nullptr)
                return {};
            return {image->width, image->height, image->numCols, image->numRows, HashPixels(image)};
        }
        Summary operator()(Font** global) const
        {
            Font* font = *global;
            EXPECT_NE(font, nullptr) << id;
            EXPECT_EQ(font, manager.FindFontOrThrow(id)) << id;
            if (font == nullptr)
                return {};
            return {font->Height(), font->Ascent(), font->LineSpacing(), font->MeasureString(L"Zingaroo 0123!"), 0};
        }
        Summary operator()(int* global) const
        {
            // A negative id is caught here before the cast to unsigned, which would otherwise wrap
            // it to a huge sound index.
            EXPECT_GE(*global, 0) << id;
            EXPECT_EQ(*global, manager.FindSoundOrThrow(id)) << id;
            const unsigned soundId = static_cast<unsigned>(*global);
            EXPECT_GT(sounds.DataLength(soundId), 0u) << id;
            // A sound is summarised only by its decoded data length; the other four fields stay
            // zero.
            return {static_cast<int>(sounds.DataLength(soundId)), 0, 0, 0, 0};
        }
    };
    return std::visit(Visitor{manager, sounds, entry.id}, entry.global);
}

// Loads and fetches every group with the manifest found at the working folder; the summary of each id.
std::map<std::string, Summary> LoadAndFetchEverything()
{
    // A fresh host and manager on each call, so the second load cannot reuse anything the first
    // one loaded.
    Host host;
    ResourceManager manager(&host);
    std::map<std::string, Summary> summaries;
    // The manifest is looked up relative to the working folder, so the caller decides between
    // folder and pack by what it sets up before calling.
    EXPECT_TRUE(LoadResourceManifest(manager)) << manager.ErrorText();
    for (const CatalogueGroup& group : CatalogueGroups()) {
        SCOPED_TRACE(group.name);
        // Clearing first means every value checked below was written by this group's fetch.
        ClearGlobals(group);
        EXPECT_TRUE(manager.LoadGroup(group.name)) << manager.ErrorText();
        // The group as declared in the manifest must hold exactly as many resources as the
        // catalogue lists for it.
        EXPECT_EQ(manager.CountGroupResources(group.name), static_cast<int>(group.entries.size()));
        EXPECT_TRUE(group.fetch(manager)) << manager.ErrorText();
        EXPECT_FALSE(manager.InError()) << manager.ErrorText();
        // Keyed by id, so the map's size counts distinct ids across all groups.
        for (const CatalogueEntry& entry : group.entries)
            summaries[entry.id] = CheckAndSummarise(manager, host.sounds, entry);
    }
    return summaries;
}

TEST(CatalogueDataSet, EveryGroupFetchesFromTheFolderAndThePackAlike)
{
    std::map<std::string, Summary> fromFolder;
    {
        // Scoped so the data folder is left before the empty scratch folder becomes the working
        // folder.
        const WorkingFolder data(ZG_DATA_SET_FOLDER);
        fromFolder = LoadAndFetchEverything();
    }
    // Declared before the working-folder change and the pack, so it is destroyed last: the pack is
    // unmounted and the previous folder restored before the scratch folder is removed.
    const ScratchFolder empty;
    const WorkingFolder nothingHere(empty.Path());
    const MountedPack pack(ZG_DATA_SET_PAK);
    const std::map<std::string, Summary> fromPack = LoadAndFetchEverything();
    // 1248 is the total of the per-group image, font and sound counts that the table test also
    // expects.
    EXPECT_EQ(fromFolder.size(), 1248u);
    EXPECT_EQ(fromPack.size(), fromFolder.size());
    for (const auto& [id, summary] : fromFolder) {
        const auto packed = fromPack.find(id);
        ASSERT_NE(packed, fromPack.end()) << id;
        EXPECT_EQ(packed->second, summary) << id;
    }
}

// Members are built in order host, manager, data: the working folder changes after the manager
// exists and is restored first at teardown, and SetUp reads the manifest from it.
class CatalogueFetch : public ::testing::Test {
protected:
    Host host;
    ResourceManager manager{&host};
    WorkingFolder data{ZG_DATA_SET_FOLDER};

    void SetUp() override { ASSERT_TRUE(LoadResourceManifest(manager)) << manager.ErrorText(); }
};

TEST_F(CatalogueFetch, AGroupThatIsNotLoadedFailsAtItsFirstIdAndChangesNothing)
{
    for (const CatalogueGroup& group : CatalogueGroups()) {
        SCOPED_TRACE(group.name);
        ClearGlobals(group);
        EXPECT_FALSE(group.fetch(manager));
        // In byte order FONT_ sorts before IMAGE_, which sorts before SOUND_. A group with fonts,
        // such as Permanent, therefore starts with a FONT_ id, and one with only images, such as
        // Mask, starts with an IMAGE_ id.
        const std::string kind = std::string_view(group.entries[0].id).starts_with("FONT_") ? "Font" : "Image";
        EXPECT_EQ(manager.ErrorText(), kind + " resource not found: " + group.entries[0].id);
        for (const CatalogueEntry& entry : group.entries)
            EXPECT_FALSE(IsSet(entry)) << entry.id;
        manager.BeginGroupLoad(group.name);  // clears the recorded error for the next group
    }
}

TEST_F(CatalogueFetch, FetchingAgainWhileLoadedGivesTheSameValuesAndUnloadingLeavesThem)
{
    const CatalogueGroup& loading = Group("Loading");
    ASSERT_TRUE(manager.LoadGroup("Loading")) << manager.ErrorText();
    ASSERT_TRUE(FetchLoadingResources(manager));
    // The pointers are kept only for comparison; after the unload they are never dereferenced.
    const Font* font = FONT_LOADER;
    const Image* image = IMAGE_LOADING_BAR;
    ASSERT_TRUE(FetchLoadingResources(manager));
    EXPECT_EQ(FONT_LOADER, font);
    EXPECT_EQ(IMAGE_LOADING_BAR, image);

    // Unloading leaves the globals holding their old addresses; only the reload and fetch below
    // make them match the manager again.
    manager.UnloadGroup("Loading");
    EXPECT_EQ(FONT_LOADER, font);
    EXPECT_EQ(IMAGE_LOADING_BAR, image);

    ASSERT_TRUE(manager.LoadGroup("Loading")) << manager.ErrorText();
    ASSERT_TRUE(FetchLoadingResources(manager));
    for (const CatalogueEntry& entry : loading.entries)
        CheckAndSummarise(manager, host.sounds, entry);
}

// The manifest of the data set without one id: the fetch stops there, in byte order of the ids
// ("IMAGE_GC_L2" comes after "IMAGE_GC_L13").
TEST(CatalogueFetchMissingId, StoresTheIdsBeforeTheMissingOneOnly)
{
    const ScratchFolder scratch;
    const fs::path manifest = scratch.Path() / "resources.xml";
    {
        // Copies the manifest line by line, so this relies on each resource's id attribute sitting
        // on its own line.
        std::ifstream in(fs::path(ZG_DATA_SET_FOLDER) / "properties" / "resources.xml");
        std::ofstream out(manifest);
        std::string line;
        int dropped = 0;
        while (std::getline(in, line)) {
            // The closing quote in the pattern stops longer ids such as IMAGE_GC_L20 from
            // matching; the count below makes sure exactly one line was dropped.
            if (line.find("id=\"IMAGE_GC_L2\"") != std::string::npos)
                ++dropped;
            else
                out << line << '\n';
        }
        ASSERT_EQ(dropped, 1);
    }
    // The copied manifest is read from the scratch path, but the files it names are resolved
    // against the data folder set here.
    const WorkingFolder data(ZG_DATA_SET_FOLDER);
    Host host;
    ResourceManager manager(&host);
    ASSERT_TRUE(manager.ReadManifest(manifest.string())) << manager.ErrorText();
    ASSERT_TRUE(manager.LoadGroup("GameComplete")) << manager.ErrorText();

    const CatalogueGroup& group = Group("GameComplete");
    ClearGlobals(group);
    // Entries from IMAGE_GC_L2 onward stay cleared because the fetch returns at the missing id.
    EXPECT_FALSE(FetchGameCompleteResources(manager));
    EXPECT_EQ(manager.ErrorText(), "Image resource not found: IMAGE_GC_L2");

    std::vector<std::string> stored;
    for (const CatalogueEntry& entry : group.entries)
        if (IsSet(entry))
            stored.push_back(entry.id);
    const std::vector<std::string> expected{"IMAGE_FIREWORKS", "IMAGE_GC_L0",  "IMAGE_GC_L1", "IMAGE_GC_L10",
                                            "IMAGE_GC_L11",    "IMAGE_GC_L12", "IMAGE_GC_L13"};
    EXPECT_EQ(stored, expected);
}

#else

// Without the generated data set this test is reported as skipped rather than passing silently.
TEST(CatalogueDataSet, NeedsTheGeneratedDataSet)
{
    GTEST_SKIP() << "this build has no sample data generator";
}

#endif

}  // namespace
}  // namespace Vorn
