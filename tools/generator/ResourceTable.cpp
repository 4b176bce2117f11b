/*
 * Turns the tab-separated resource text into rows that can be found by id, and provides the
 * built-in table, which is parsed once on first use. Parse drops the first line as a header and
 * also drops blank lines. Each remaining line is split on tabs, and its grid sizes and anchor text
 * are converted into the row's fields. Short rows and repeated ids are rejected with a message
 * naming the line. Rows keep the order of the text, and mIndex maps each id to that row's position
 * in mRows.
 */
#include "tools/generator/ResourceTable.h"

#include <cstdlib>
#include <sstream>

namespace Vorn::Gen {

// The embedded table text that BuiltIn parses.
extern const char* const kResourceTableText;

namespace {

// Every tab starts a new field, so "a\t\tb" gives three fields with an empty middle one, a
// trailing tab gives an empty last field, and a line with no tab is one field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// An empty field or "-" means one. Any other text goes through atoi, so text that is not a number
// gives 0.
int NumberOrOne(const std::string& field) {
    if (field.empty() || field == "-")
        return 1;
    return std::atoi(field.c_str());
}

// Any other kind text, including an empty field, counts as an image.
ResourceKind KindOf(const std::string& field) {
    if (field == "font")
        return ResourceKind::Font;
    if (field == "sound")
        return ResourceKind::Sound;
    return ResourceKind::Image;
}

// Strips spaces and tabs from both ends; text made only of blanks gives an empty string.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

const Anchor* ResourceRow::FindAnchor(const std::string& name) const {
    for (const Anchor& anchor : anchors) {
        if (anchor.name == name)
            return &anchor;
    }
    return nullptr;
}

// Each '=' starts an entry whose name runs back to the nearest ';' at or after pos, trimmed. In
// "centre=body centre; hit=(3, 4)" the first '(' lies past the second '=', so centre is skipped
// and only hit=(3,4) is kept.
std::vector<Anchor> ParseAnchors(const std::string& text) {
    std::vector<Anchor> anchors;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t equals = text.find('=', pos);
        if (equals == std::string::npos)
            break;
        std::size_t nameStart = text.rfind(';', equals);
        nameStart = nameStart == std::string::npos || nameStart < pos ? pos : nameStart + 1;
        const std::string name = Trim(text.substr(nameStart, equals - nameStart));
        const std::size_t open = text.find('(', equals);
        const std::size_t nextEquals = text.find('=', equals + 1);
        // Advance past this '=' before any skip, so a rejected entry can never be read again.
        pos = equals + 1;
        if (open == std::string::npos || (nextEquals != std::string::npos && open > nextEquals))
            continue;
        const std::size_t close = text.find(')', open);
        // An unclosed parenthesis ends the scan; no later entries are read.
        if (close == std::string::npos)
            break;
        const std::string inside = text.substr(open + 1, close - open - 1);
        const std::size_t comma = inside.find(',');
        if (comma == std::string::npos)
            continue;
        char* end = nullptr;
        const std::string xs = Trim(inside.substr(0, comma));
        const std::string ys = Trim(inside.substr(comma + 1));
        // Each half must be a whole decimal integer with nothing after it, so "3.5" or "3 px"
        // rejects the entry.
        const long x = std::strtol(xs.c_str(), &end, 10);
        if (xs.empty() || *end != '\0')
            continue;
        const long y = std::strtol(ys.c_str(), &end, 10);
        if (ys.empty() || *end != '\0')
            continue;
        anchors.push_back({name, static_cast<int>(x), static_cast<int>(y)});
        // Resume after ')', so the contents of the parentheses are not scanned for another '='.
        pos = close + 1;
    }
    return anchors;
}

ResourceTable ResourceTable::Parse(const std::string& text, std::vector<std::string>* errors) {
    ResourceTable table;
    std::istringstream in(text);
    std::string line;
    bool header = true;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Drops the carriage return of CRLF text, so the last field does not end in '\r'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first line is always treated as the header, even when it is empty.
        if (header || line.empty()) {
            header = false;
            continue;
        }
        const std::vector<std::string> fields = SplitTabs(line);
        // Extra fields beyond twelve are ignored, but fewer than twelve reject the line.
        if (fields.size() < 12) {
            if (errors)
                errors->push_back("line " + std::to_string(lineNumber) + ": expected 12 fields");
            continue;
        }
        ResourceRow row;
        row.id = fields[0];
        row.group = fields[1];
        row.kind = KindOf(fields[2]);
        row.cols = NumberOrOne(fields[3]);
        row.rows = NumberOrOne(fields[4]);
        // "-" means no cel size, stored as 0; ImageWidth and ImageHeight then give 0 too.
        row.celWidth = fields[5] == "-" ? 0 : std::atoi(fields[5].c_str());
        row.celHeight = fields[6] == "-" ? 0 : std::atoi(fields[6].c_str());
        row.rule = fields[7];
        row.anchors = ParseAnchors(fields[8]);
        row.alpha = fields[9];
        row.depicts = fields[10];
        row.notes = fields[11];
        // The first row with an id wins; later rows with the same id are reported and dropped.
        if (table.mIndex.count(row.id)) {
            if (errors)
                errors->push_back("line " + std::to_string(lineNumber) + ": duplicate id " + row.id);
            continue;
        }
        // The position is recorded before the push, so it is the index the row gets in mRows.
        table.mIndex[row.id] = table.mRows.size();
        table.mRows.push_back(std::move(row));
    }
    return table;
}

const ResourceTable& ResourceTable::BuiltIn() {
    // A function-local static, so the text is parsed once on the first call; parse errors are
    // discarded.
    static const ResourceTable table = Parse(kResourceTableText);
    return table;
}

const ResourceRow* ResourceTable::Find(const std::string& id) const {
    const auto it = mIndex.find(id);
    // The pointer points into mRows and stays valid for as long as the table lives unchanged.
    return it == mIndex.end() ? nullptr : &mRows[it->second];
}

// A linear search over the names found so far keeps the first-appearance order without needing a
// set.
std::vector<std::string> ResourceTable::Groups() const {
    std::vector<std::string> groups;
    for (const ResourceRow& row : mRows) {
        bool known = false;
        for (const std::string& group : groups)
            known = known || group == row.group;
        if (!known)
            groups.push_back(row.group);
    }
    return groups;
}

}  // namespace Vorn::Gen
