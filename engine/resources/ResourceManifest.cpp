/*
 * Reads the resource manifest XML: a ResourceManifest root holding Resources groups, each with
 * Image, Sound, Font and SetDefaults elements that carry no content. Each element becomes a typed
 * record, stored under its id in one of three maps and appended to its group's list; SetDefaults
 * changes the path and id prefix used by the elements after it. ReadManifest drives the reader,
 * ReadManifestBody walks the groups and ReadGroupChildren the elements. Every failure goes through
 * RaiseError, which keeps only the first error text. The parser exists only during ReadManifest,
 * so errors raised later carry no line or file.
 */
#include "engine/resources/ResourceManifest.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "engine/resources/XMLParser.h"
#include "engine/util/Common.h"

namespace Vorn {

namespace {

const std::wstring* FindAttribute(const XMLNode& node, const wchar_t* name) {
    // The pointer refers into the node's attribute map and is valid only while that node is
    // unchanged.
    const auto found = node.attributes.find(name);
    return found == node.attributes.end() ? nullptr : &found->second;
}

bool EqualsIgnoringCase(const std::wstring& a, const wchar_t* b) {
    const std::wstring other(b);
    if (a.size() != other.size())
        return false;
    // Characters are compared after towlower, so "PingPong" equals "pingpong".
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(other[i])))
            return false;
    }
    return true;
}

// "%lf": the default stays when the text does not start with a number.
void ReadDouble(const std::wstring& text, double& value) {
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(text.c_str(), &end);
    if (end != text.c_str())
        value = parsed;
}

// "%d", saturating at the int range.
void ReadInt(const std::wstring& text, int& value) {
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text.c_str(), &end, 10);
    if (end != text.c_str())
        value = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
}

// "%x": optional "0x"; the default stays when there are no hexadecimal digits.
void ReadHex(const std::wstring& text, std::uint32_t& value) {
    wchar_t* end = nullptr;
    const unsigned long parsed = std::wcstoul(text.c_str(), &end, 16);
    if (end != text.c_str())
        value = static_cast<std::uint32_t>(parsed);
}

int AnimTypeOf(const std::wstring* text) {
    if (!text)
        return ANIM_NONE;
    const struct {
        const wchar_t* word;
        int type;
    } words[] = {{L"none", ANIM_NONE}, {L"once", ANIM_ONCE}, {L"pingpong", ANIM_PINGPONG}, {L"loop", ANIM_LOOP}};
    for (const auto& w : words) {
        if (EqualsIgnoringCase(*text, w.word))
            return w.type;
    }
    // An unknown word gives -1, which ReadImageElement reports as an invalid animation type. A
    // missing attribute means no animation.
    return -1;
}

}  // namespace

// Reads leading blanks, one sign, then decimal digits up to the first other character; text with
// no digits gives 0. Example: " -12px" gives -12.
int WideToInt(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Accumulation stops once the value passes INT_MAX + 1, so the long long never overflows.
        // INT_MAX + 1 itself is kept so that "-2147483648" still becomes INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void ParseIntList(const std::wstring& text, std::vector<int>& values) {
    values.clear();
    std::size_t start = 0;
    for (;;) {
        // Each piece goes through WideToInt, which stops at the next comma, so the list always has
        // at least one value. Example: "10,,20" gives 10, 0, 20, and empty text gives a single 0.
        values.push_back(WideToInt(text.substr(start)));
        const std::size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
}

ResourceManifest::ResourceManifest() = default;

ResourceManifest::~ResourceManifest() {
    DeleteAllRecords();
    delete mXMLParser;
}

void ResourceManifest::DeleteAllRecords() {
    // Each record is stored in exactly one map, so deleting through the maps frees every record
    // once.
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        for (auto& entry : *map)
            delete entry.second;
        map->clear();
    }
    // The group lists hold the same pointers as the maps, so they are only cleared.
    mGroupMap.clear();
    mCurrentGroupList = nullptr;
}

std::map<std::string, ResourceManifest::BaseRes*>& ResourceManifest::MapOfKind(int kind) {
    switch (kind) {
    case RES_SOUND: return mSoundMap;
    case RES_FONT: return mFontMap;
    // Any kind other than sound or font counts as an image, matching the manager's load switch.
    default: return mImageMap;
    }
}

bool ResourceManifest::RaiseError(const std::string& text) {
    // Only the first error is kept. Later calls change nothing and return false, which lets
    // callers write return RaiseError(...).
    if (mHasError)
        return false;
    mHasError = true;
    mErrorText = text;
    if (mXMLParser) {
        if (mXMLParser->CurrentLine() > 0)
            mErrorText += " on Line " + std::to_string(mXMLParser->CurrentLine());
        if (!mXMLParser->FileName().empty())
            mErrorText += " in File '" + mXMLParser->FileName() + "'";
    }
    return false;
}

void ResourceManifest::RaiseReaderError() {
    RaiseError(WStringToString(mXMLParser->ErrorText()));
}

bool ResourceManifest::ReadCommonAttributes(const XMLNode& node, BaseRes* res, ResMap& map) {
    // Reset on every call so that the caller can tell a duplicate id from any other failure.
    mHadDuplicate = false;
    const std::wstring* path = FindAttribute(node, L"path");
    if (!path || path->empty())
        return RaiseError("No path specified.");

    res->attributes = node.attributes;
    res->programMade = false;
    const std::string narrowPath = WStringToString(*path);
    // Paths starting with '!' are markers such as "!program", "!sys:" or "!ref:" and are kept
    // without the default path. Only exactly "!program" makes the record program-made.
    if (narrowPath.starts_with('!')) {
        res->path = narrowPath;
        res->programMade = narrowPath == "!program";
    } else {
        res->path = mDefaultPath + narrowPath;
    }

    const std::wstring* id = FindAttribute(node, L"id");
    // Without an id attribute, the id comes from the record's full path. The prefix from
    // SetDefaults is added either way.
    res->id = mDefaultIdPrefix + (id ? WStringToString(*id) : GetFileName(res->path, true));
    res->group = mCurrentGroup;
    // A duplicate id is neither stored nor appended to the group list, so the caller still owns
    // this record.
    if (!map.emplace(res->id, res).second) {
        mHadDuplicate = true;
        return RaiseError("Resource already defined.");
    }
    if (mCurrentGroupList)
        mCurrentGroupList->push_back(res);
    return true;
}

template <typename T, typename ApplySpecific>
bool ResourceManifest::ReadResourceElement(const XMLNode& node, ResMap& map, ApplySpecific applySpecific) {
    // Every failure of ReadCommonAttributes happens before the record enters a map or list, so
    // deleting it is the only cleanup needed.
    T* res = new T();
    if (ReadCommonAttributes(node, res, map))
        return applySpecific(*res);

    if (!(mHadDuplicate && allowRedefinition)) {
        delete res;
        return false;
    }
    // Redefinition: the existing record takes the new path and attributes.
    mErrorText.clear();
    // The error is cleared so that a later error can still be raised.
    mHasError = false;
    // The id was set before the emplace failed, so this finds the stored record. That record keeps
    // its id, its group and its place in its first group's list.
    T* existing = static_cast<T*>(map.at(res->id));
    existing->path = res->path;
    existing->attributes = res->attributes;
    existing->programMade = res->programMade;
    delete res;
    // The kind-specific reader then runs on the old record. Fields it sets only when their
    // attribute is present, such as a sound's volume, keep their earlier values if the new element
    // omits them.
    return applySpecific(*existing);
}

bool ResourceManifest::ReadSoundElement(const XMLNode& node) {
    return ReadResourceElement<SoundRes>(node, mSoundMap, [&](SoundRes& res) {
        if (const std::wstring* volume = FindAttribute(node, L"volume"))
            ReadDouble(*volume, res.volume);
        if (const std::wstring* pan = FindAttribute(node, L"pan"))
            ReadInt(*pan, res.pan);
        return true;
    });
}

bool ResourceManifest::ReadImageElement(const XMLNode& node) {
    return ReadResourceElement<ImageRes>(node, mImageMap, [&](ImageRes& res) {
        auto has = [&](const wchar_t* name) { return node.HasAttribute(name); };
        const bool is3D = IsDisplay3DAccelerated();
        // Flags depend only on whether the attribute is present; its value is ignored, so
        // nopal="false" still turns palettizing off.
        res.palletize = !has(L"nopal");
        res.a4r4g4b4 = has(L"a4r4g4b4");
        res.ddSurface = has(L"ddsurface");
        // The 2D or 3D choice follows the host's display at read time, not at the time the image
        // loads.
        res.purgeBits = has(L"nobits") || (is3D && has(L"nobits3d")) || (!is3D && has(L"nobits2d"));
        res.a8r8g8b8 = has(L"a8r8g8b8");
        res.minSubdivide = has(L"minsubdivide");
        res.noAlpha = has(L"noalpha") ? 1 : 0;
        if (const std::wstring* value = FindAttribute(node, L"alphaimage"))
            res.alphaImage = mDefaultPath + WStringToString(*value);
        if (const std::wstring* value = FindAttribute(node, L"alphacolor"))
            ReadHex(*value, res.alphaColor);
        if (const std::wstring* value = FindAttribute(node, L"variant"))
            res.variant = WStringToString(*value);
        if (const std::wstring* value = FindAttribute(node, L"alphagrid"))
            res.alphaGridImage = mDefaultPath + WStringToString(*value);
        const std::wstring* rows = FindAttribute(node, L"rows");
        const std::wstring* cols = FindAttribute(node, L"cols");
        // A missing rows or cols attribute means one row or one column.
        res.rows = rows ? WideToInt(*rows) : 1;
        res.cols = cols ? WideToInt(*cols) : 1;

        const int animType = AnimTypeOf(FindAttribute(node, L"anim"));
        if (animType < 0)
            return RaiseError("Invalid animation type.");
        res.anim.animType = animType;
        if (animType != ANIM_NONE) {
            const std::wstring* frameDelay = FindAttribute(node, L"framedelay");
            const std::wstring* beginDelay = FindAttribute(node, L"begindelay");
            const std::wstring* endDelay = FindAttribute(node, L"enddelay");
            res.anim.frameDelay = frameDelay ? WideToInt(*frameDelay) : 1;
            if (const std::wstring* value = FindAttribute(node, L"perframedelay"))
                ParseIntList(*value, res.anim.perFrameDelay);
            if (const std::wstring* value = FindAttribute(node, L"framemap"))
                ParseIntList(*value, res.anim.frameMap);
            // The frame count is the longer side of the grid: 1 row of 8 columns gives 8 frames.
            res.anim.Compute(std::max(res.rows, res.cols), beginDelay ? WideToInt(*beginDelay) : 0,
                             endDelay ? WideToInt(*endDelay) : 0);
        }
        return true;
    });
}

bool ResourceManifest::ReadFontElement(const XMLNode& node) {
    return ReadResourceElement<FontRes>(node, mFontMap, [&](FontRes& res) {
        // The image path is stored as written, without the default path.
        if (const std::wstring* value = FindAttribute(node, L"image"))
            res.imagePath = WStringToString(*value);
        if (const std::wstring* value = FindAttribute(node, L"tags"))
            res.tags = WStringToString(*value);
        static const std::string kSystemPrefix = "!sys:";
        // The path here is still the raw '!'-marked text, because ReadCommonAttributes adds no
        // default path to it.
        if (res.path.starts_with(kSystemPrefix)) {
            res.sysFont = true;
            res.path = res.path.substr(kSystemPrefix.size());
            const std::wstring* size = FindAttribute(node, L"size");
            res.size = size ? WideToInt(*size) : 0;
            // Example: size="0" or a missing size fails, while "12pt" reads as 12.
            if (res.size < 1)
                return RaiseError("SysFont needs point size");
            res.bold = node.HasAttribute(L"bold");
            res.italic = node.HasAttribute(L"italic");
            res.shadow = node.HasAttribute(L"shadow");
            res.underline = node.HasAttribute(L"underline");
        }
        return true;
    });
}

bool ResourceManifest::ReadDefaultsElement(const XMLNode& node) {
    // Defaults last until they are changed, across later groups too.
    if (const std::wstring* path = FindAttribute(node, L"path"))
        mDefaultPath = RemoveTrailingSlash(WStringToString(*path)) + "/";
    if (const std::wstring* prefix = FindAttribute(node, L"idprefix"))
        mDefaultIdPrefix = RemoveTrailingSlash(WStringToString(*prefix));
    return true;
}

bool ResourceManifest::ReadGroupChildren(const XMLNode&) {
    // The node argument is unused; children are read straight from the reader.
    XMLNode node;
    for (;;) {
        // Running out of nodes returns false without an error text, and ReadManifestBody then adds
        // the reader's own text.
        if (!mXMLParser->ReadNode(node))
            return false;
        if (node.type == XML_NODE_START) {
            bool read = false;
            if (node.value == L"Image")
                read = ReadImageElement(node);
            else if (node.value == L"Sound")
                read = ReadSoundElement(node);
            else if (node.value == L"Font")
                read = ReadFontElement(node);
            else if (node.value == L"SetDefaults")
                read = ReadDefaultsElement(node);
            else
                return RaiseError("Invalid Section '" + WStringToString(node.value) + "'");
            if (!read)
                return false;
            // Each element must close at once, so child content and nested elements are rejected.
            if (!mXMLParser->ReadNode(node))
                return false;
            if (node.type != XML_NODE_END)
                return RaiseError("Unexpected element found.");
        } else if (node.type == XML_NODE_TEXT) {
            return RaiseError("Element Not Expected '" + WStringToString(node.value) + "'");
        } else if (node.type == XML_NODE_END) {
            // The group's closing tag ends the group.
            return true;
        }
    }
}

bool ResourceManifest::ReadManifestBody() {
    if (mXMLParser->InError())
        return false;
    XMLNode node;
    // End nodes, the root's closing tag included, are skipped; the loop runs until the reader has
    // nothing more.
    while (mXMLParser->ReadNode(node)) {
        if (node.type == XML_NODE_START) {
            if (node.value != L"Resources")
                return RaiseError("Invalid Section '" + WStringToString(node.value) + "'");
            const std::wstring* id = FindAttribute(node, L"id");
            mCurrentGroup = id ? WStringToString(*id) : std::string();
            if (mCurrentGroup.empty())
                return RaiseError("No id specified.");
            // Two Resources groups with the same id share one list.
            mCurrentGroupList = &mGroupMap[mCurrentGroup];
            if (!ReadGroupChildren(node)) {
                // A manifest that ends inside a group is as broken as one that ends before its
                // root: report it (with the reader's text, empty at a clean end of file).
                if (!mHasError)
                    RaiseReaderError();
                return false;
            }
        } else if (node.type == XML_NODE_TEXT) {
            return RaiseError("Element Not Expected '" + WStringToString(node.value) + "'");
        }
    }
    return !mXMLParser->InError();
}

bool ResourceManifest::ReadManifest(const std::string& fileName) {
    // Each manifest gets a fresh reader, and records read earlier stay in the maps.
    delete mXMLParser;
    mXMLParser = new XMLParser();
    if (!mXMLParser->Open(fileName)) {
        RaiseError("Resource file not found: " + fileName);
    } else {
        XMLNode node;
        for (;;) {
            if (!mXMLParser->ReadNode(node)) {
                RaiseReaderError();
                break;
            }
            // Text and other nodes before the first element are skipped.
            if (node.type != XML_NODE_START)
                continue;
            if (node.value != L"ResourceManifest")
                RaiseError("Expecting ResourceManifest tag");
            else
                ReadManifestBody();
            break;
        }
    }
    // A reader error met inside the body is reported here, unless an earlier error already took
    // the text.
    if (mXMLParser->InError())
        RaiseReaderError();
    delete mXMLParser;
    // Cleared so that errors raised while loading carry no stale line or file.
    mXMLParser = nullptr;
    mCurrentGroupList = nullptr;
    return !mHasError;
}

}  // namespace Vorn
