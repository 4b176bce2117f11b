/*
 * Checks the catalogue's groups against the tab-separated resource table that the data set is
 * generated from, and against fixed per-group counts. Each table id must appear in exactly one
 * group, with the table's group and kind and a prefix matching its kind. No two entries may share
 * a global. Groups must appear in a fixed order, each with its own fetch function. The kind is
 * read from the variant index: 0 image, 1 font, 2 sound.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/Catalogue.h"
#include "game/catalogue/CatalogueFetch.h"

namespace Vorn {
namespace {

// Holds the second and third tab-separated cells of a row; any later cells are ignored.
struct TableRow {
    std::string group;
    std::string kind;
};

// id -> group and kind, from the resource table that the data set is generated from.
std::map<std::string, TableRow> ReadResourceTable()
{
    // If the file cannot be opened, every getline fails at once, the map comes back empty and the
    // size assertion in the caller fails.
    std::ifstream in(ZG_RESOURCE_TABLE);
    EXPECT_TRUE(in) << ZG_RESOURCE_TABLE;
    std::map<std::string, TableRow> rows;
    std::string line;
    std::getline(in, line);  // header: id, group, kind, ...
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::string id;
        TableRow row;
        // Rows with fewer than three cells are skipped; the last cell may run to the end of the
        // line without a trailing tab.
        if (!std::getline(cells, id, '\t') || !std::getline(cells, row.group, '\t') ||
            !std::getline(cells, row.kind, '\t'))
            continue;
        // On a duplicate id, emplace keeps the first row and reports false.
        EXPECT_TRUE(rows.emplace(id, row).second) << id << " listed twice in the table";
    }
    return rows;
}

const char* KindOf(const CatalogueGlobal& global)
{
    static const char* const kKinds[] = {"image", "font", "sound"};
    // Relies on the variant listing image, font and sound in that order, the same order the prefix
    // check and the counts use.
    return kKinds[global.index()];
}

TEST(CatalogueTables, EveryIdOfTheResourceTableIsInItsGroupExactlyOnce)
{
    const std::map<std::string, TableRow> table = ReadResourceTable();
    ASSERT_EQ(table.size(), 1248u);

    std::map<std::string, int> seen;
    // Each global's address is stored as a plain pointer; a repeated address would mean two
    // fetches write the same variable.
    std::set<const void*> globals;
    for (const CatalogueGroup& group : CatalogueGroups()) {
        for (const CatalogueEntry& entry : group.entries) {
            const std::string id = entry.id;
            ++seen[id];
            const auto row = table.find(id);
            ASSERT_NE(row, table.end()) << id << " is not in the resource table";
            EXPECT_EQ(group.name, row->second.group) << id;
            EXPECT_EQ(KindOf(entry.global), row->second.kind) << id;
            // Takes the prefix up to and including the first underscore: "IMAGE_CLOWN_1" gives
            // "IMAGE_". With no underscore, npos + 1 wraps to 0 and the empty prefix fails the
            // check.
            const std::string prefix = id.substr(0, id.find('_') + 1);
            EXPECT_EQ(prefix, entry.global.index() == 0 ? "IMAGE_" : entry.global.index() == 1 ? "FONT_" : "SOUND_")
                << id;
            const void* address = std::visit([](auto* pointer) -> const void* { return pointer; }, entry.global);
            EXPECT_TRUE(globals.insert(address).second) << id << " shares its global with another id";
        }
    }
    for (const auto& [id, row] : table)
        EXPECT_EQ(seen[id], 1) << id << " (" << row.group << ")";
}

TEST(CatalogueTables, GroupsCountTheirKindsAndFetchThroughTheirOwnFunction)
{
    struct Expected {
        const char* name;
        bool (*fetch)(ResourceManager&);
        int images, fonts, sounds;
    };
    // Order matters because the entries are compared index by index with CatalogueGroups. Images
    // add up to 1100, fonts to 21 and sounds to 127, for 1248 in all, the table's size.
    const Expected expected[] = {
        {"Permanent", FetchPermanentResources, 188, 17, 127},
        {"Mask", FetchMaskResources, 147, 0, 0},
        {"Loading", FetchLoadingResources, 2, 1, 0},
        {"MainMenu", FetchMainMenuResources, 47, 0, 0},
        {"Map", FetchMapResources, 43, 0, 0},
        {"GameComplete", FetchGameCompleteResources, 16, 0, 0},
        {"TopBlatzer", FetchTopBlatzerResources, 11, 0, 0},
        {"TrophyTent", FetchTrophyTentResources, 34, 0, 0},
        {"MiniGames", FetchMiniGamesResources, 8, 0, 0},
        {"BalloonMiniGame", FetchBalloonMiniGameResources, 20, 1, 0},
        {"CakeMiniGame", FetchCakeMiniGameResources, 15, 1, 0},
        {"CircusMiniGame", FetchCircusMiniGameResources, 16, 1, 0},
        {"BalloonBoard", FetchBalloonBoardResources, 132, 0, 0},
        {"CakeBoard", FetchCakeBoardResources, 117, 0, 0},
        {"CircusBoard", FetchCircusBoardResources, 72, 0, 0},
        {"SaucerBoard", FetchSaucerBoardResources, 232, 0, 0},
    };
    const auto groups = CatalogueGroups();
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(groups[i].name, expected[i].name);
        // Compares function pointers, so each group must fetch through its own named function.
        EXPECT_EQ(groups[i].fetch, expected[i].fetch);
        int counts[3] = {};
        for (const CatalogueEntry& entry : groups[i].entries)
            ++counts[entry.global.index()];
        EXPECT_EQ(counts[0], expected[i].images);
        EXPECT_EQ(counts[1], expected[i].fonts);
        EXPECT_EQ(counts[2], expected[i].sounds);
    }
}

// The written lists shorten numbered series to their ends; expanded, "_10" sorts before "_2" and
// "IMAGE_CLOWN_1_GLOW" before "IMAGE_CLOWN_2". The fetch order is the byte order of the full ids.
TEST(CatalogueTables, EachGroupIsFetchedInAscendingByteOrder)
{
    for (const CatalogueGroup& group : CatalogueGroups()) {
        // Strictly less, so a repeated id within a group also fails.
        for (std::size_t i = 1; i < group.entries.size(); ++i)
            EXPECT_LT(std::string_view(group.entries[i - 1].id), std::string_view(group.entries[i].id))
                << group.name;
    }
    // Index 14 is CircusBoard in the order the previous test checks, and the name is asserted
    // before use.
    const auto circus = CatalogueGroups()[14];
    ASSERT_STREQ(circus.name, "CircusBoard");
    std::vector<std::string> clowns;
    for (const CatalogueEntry& entry : circus.entries)
        if (clowns.empty() ? std::string_view(entry.id) == "IMAGE_CLOWN_1" : clowns.size() < 17)
            clowns.push_back(entry.id);
    const std::vector<std::string> expected{
        "IMAGE_CLOWN_1", "IMAGE_CLOWN_1_GLOW", "IMAGE_CLOWN_2", "IMAGE_CLOWN_2_GLOW", "IMAGE_CLOWN_3",
        "IMAGE_CLOWN_3_GLOW", "IMAGE_CLOWN_3_SMACK", "IMAGE_CLOWN_4", "IMAGE_CLOWN_4_GLOW", "IMAGE_CLOWN_5",
        "IMAGE_CLOWN_5_GLOW", "IMAGE_CLOWN_6", "IMAGE_CLOWN_6_GLOW", "IMAGE_CLOWN_7", "IMAGE_CLOWN_7_GLOW",
        "IMAGE_CLOWN_8", "IMAGE_CLOWN_8_GLOW"};
    EXPECT_EQ(clowns, expected);
}

}  // namespace
}  // namespace Vorn
