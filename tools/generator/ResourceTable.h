#pragma once
// The generator's table of every resource id: group, kind, cel grid, anchors and what the
// picture, font or sound must look or sound like. Built into the program from resources.tsv.

#include <map>
#include <string>
#include <vector>

namespace Vorn::Gen {

enum class ResourceKind { Image, Font, Sound };

struct Anchor {
    std::string name;
    int x = 0;
    int y = 0;
};

struct ResourceRow {
    std::string id;
    std::string group;
    ResourceKind kind = ResourceKind::Image;
    int cols = 1;
    int rows = 1;
    int celWidth = 0;
    int celHeight = 0;  // for fonts the proposed font height
    std::string rule;   // the constraints the picture must meet, as text
    std::vector<Anchor> anchors;
    std::string alpha;
    std::string depicts;
    std::string notes;

    int CelCount() const { return cols * rows; }
    int ImageWidth() const { return cols * celWidth; }
    int ImageHeight() const { return rows * celHeight; }
    // Null when the row names no such anchor.
    const Anchor* FindAnchor(const std::string& name) const;
};

class ResourceTable {
public:
    // Parses tab-separated text with one header line; bad lines are reported in `errors`.
    static ResourceTable Parse(const std::string& text, std::vector<std::string>* errors = nullptr);
    // The table built into the program.
    static const ResourceTable& BuiltIn();

    const std::vector<ResourceRow>& Rows() const { return mRows; }
    const ResourceRow* Find(const std::string& id) const;
    // Group names in the order they first appear.
    std::vector<std::string> Groups() const;

private:
    std::vector<ResourceRow> mRows;
    std::map<std::string, std::size_t> mIndex;
};

// Anchors as written in the table: "knot=(32, 80); hit=(34, 34)". Entries without a number pair
// (such as "centre=body centre") are left out.
std::vector<Anchor> ParseAnchors(const std::string& text);

}  // namespace Vorn::Gen
