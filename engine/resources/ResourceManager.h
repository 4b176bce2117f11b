#pragma once
// Loads the manifest's resources group by group (one record per step, so a progress bar can
// follow) and hands out images, sound ids and fonts by id.

#include <exception>
#include <map>
#include <set>
#include <string>

#include "engine/graphics/SharedImage.h"
#include "engine/resources/ResourceManifest.h"
#include "engine/resources/ResourceManagerHost.h"

namespace Vorn {

class Font;
class MemoryImage;

struct ResourceManagerException : std::exception {
    std::string text;

    explicit ResourceManagerException(std::string message) : text(std::move(message)) {}
    const char* what() const noexcept override { return text.c_str(); }
};

class ResourceManager : public ResourceManifest {
public:
    // The host may be null: then nothing is shown, the display counts as 2D and sounds do not load.
    explicit ResourceManager(ResourceHost* app = nullptr);
    ~ResourceManager() override;

    void BeginGroupLoad(const std::string& group);
    // Loads the next record of the current group that is not loaded yet; false at the end or after an error.
    bool LoadNextPending();
    virtual void OnRecordLoaded(BaseRes* res);
    bool LoadGroup(const std::string& group);
    bool HasLoadedGroup(const std::string& group) const;
    void UnloadGroupInMap(ResMap& map, const std::string& group);
    void UnloadGroup(const std::string& group);

    // Records of the group that are not program-made; an empty name counts every record of the map.
    int CountGroupRecords(const std::string& group, const ResMap& map) const;
    int CountGroupImages(const std::string& group) const { return CountGroupRecords(group, mImageMap); }
    int CountGroupSounds(const std::string& group) const { return CountGroupRecords(group, mSoundMap); }
    int CountGroupFonts(const std::string& group) const { return CountGroupRecords(group, mFontMap); }
    int CountGroupResources(const std::string& group) const;

    // Look-ups of loaded records; anything else throws ResourceManagerException with the first error text.
    SharedImageRef FindImageOrThrow(const std::string& id);
    int FindSoundOrThrow(const std::string& id);
    Font* FindFontOrThrow(const std::string& id);
    // Null when there is no such font record or it is not loaded.
    Font* FindFontById(const std::string& id);

    ResourceHost* Host() const { return mApp; }

protected:
    bool IsDisplay3DAccelerated() const override { return mApp != nullptr && mApp->Is3DAccelerated(); }

private:
    // What loading attached to a font record.
    struct LoadedFont {
        Font* font = nullptr;
        MemoryImage* fontImage = nullptr;  // the glyph strip of a width-file font
    };

    bool IsLoaded(const BaseRes* res) const;
    void ReleaseRecord(BaseRes* res);
    bool LoadImageRecord(ImageRes* res);
    bool ApplyAlphaImage(ImageRes* res, MemoryImage* image);
    bool ApplyGridAlphaImage(ImageRes* res, MemoryImage* image);
    bool LoadSoundRecord(SoundRes* res);
    bool LoadFontRecord(FontRes* res);
    [[noreturn]] void ThrowNotFound(const char* format, const std::string& id);

    ResourceHost* mApp = nullptr;
    std::map<const BaseRes*, SharedImageRef> mLoadedImages;
    std::map<const BaseRes*, LoadedFont> mLoadedFonts;
    std::set<std::string> mLoadedGroups;
    ResList* mLoadList = nullptr;  // the group being loaded
    ResList::iterator mLoadCursor;
};

// The manifest every game reads at start-up.
inline constexpr const char* kResourceManifestFile = "properties\\resources.xml";

// Reads the game's manifest into the manager. On failure the manager's error text is shown through
// its host and false comes back; the application then ends (exit code 0).
bool LoadResourceManifest(ResourceManager& manager);
// Shows the manager's error text through its host.
void ShowResourceError(ResourceManager& manager);

}  // namespace Vorn
