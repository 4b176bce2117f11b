#pragma once
// The tables behind the fetch functions: each group lists its ids, in fetch order, with the global
// that receives each one, and one loop copies them out of the resource manager.

#include <span>
#include <variant>

namespace Vorn {

class Font;
class Image;
class ResourceManager;

// The global that receives one id: an image pointer, a font pointer or a sound id.
using CatalogueGlobal = std::variant<Image**, Font**, int*>;

struct CatalogueEntry {
    const char* id;
    CatalogueGlobal global;
};

// One resource group of the manifest: its ids in ascending byte order and its fetch function.
struct CatalogueGroup {
    const char* name;
    std::span<const CatalogueEntry> entries;
    bool (*fetch)(ResourceManager& manager);
};

// Stores each entry's resource in its global, in table order. Stops at the first id the manager
// cannot hand out and returns false; the manager has recorded the error text by then. Exceptions
// other than the manager's pass through.
bool FetchCatalogueEntries(ResourceManager& manager, std::span<const CatalogueEntry> entries);

// The sixteen groups.
std::span<const CatalogueGroup> CatalogueGroups();

}  // namespace Vorn
