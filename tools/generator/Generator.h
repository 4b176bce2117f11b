#pragma once
// The whole sample data set: manifest, pictures, fonts, sounds, songs and splash logos.

#include <string>
#include <vector>

#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

// File path (relative to the data folder, '/'-separated) that the manifest gives an id. Image and
// sound paths carry no extension: the engine tries its formats in turn.
std::string ResourcePath(const ResourceRow& row);

// properties/resources.xml for every row of the table, one Resources element per group.
std::string BuildManifest(const ResourceTable& table);

// The songs the game loads, as "data/music/<name>.ogg".
const std::vector<std::string>& SongNames();

struct GenerateOptions {
    std::string outputFolder;
    std::string contactSheetFolder;  // empty: no contact sheets
    // Only these ids (all when empty); songs and logos are written only for a full set.
    std::vector<std::string> onlyIds;
};

// Writes the data set; false with a message in `error` when a file cannot be written.
bool GenerateDataSet(const ResourceTable& table, const GenerateOptions& options, std::string& error);

}  // namespace Vorn::Gen
