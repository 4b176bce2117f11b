#include "game/catalogue/CatalogueFetch.h"

#include "engine/graphics/SharedImage.h"
#include "engine/resources/ResourceManager.h"

namespace Vorn {

namespace {

// Looks one id up with the getter of its kind and stores the result; the getters throw when the id
// is missing or its group is not loaded.
class StoreResource {
public:
    StoreResource(ResourceManager& manager, const char* id) : mManager(manager), mId(id) {}

    void operator()(Image** global) const
    {
        // The record keeps its own handle, so the image outlives this temporary one.
        const SharedImageRef handle = mManager.FindImageOrThrow(mId);
        *global = handle.GetImage();
    }
    void operator()(Font** global) const { *global = mManager.FindFontOrThrow(mId); }
    void operator()(int* global) const { *global = mManager.FindSoundOrThrow(mId); }

private:
    ResourceManager& mManager;
    const char* mId;
};

}  // namespace

bool FetchCatalogueEntries(ResourceManager& manager, std::span<const CatalogueEntry> entries)
{
    try {
        for (const CatalogueEntry& entry : entries)
            std::visit(StoreResource(manager, entry.id), entry.global);
    } catch (const ResourceManagerException&) {
        return false;
    }
    return true;
}

}  // namespace Vorn
