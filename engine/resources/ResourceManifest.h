#pragma once
// The resource manifest: every image, sound and font of the game declared in one XML file,
// sorted into groups that load and unload as a whole. Reading it only records what each
// resource is and how to load it; loading belongs to the resource manager built on top.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"

namespace Vorn {

class XMLParser;
struct XMLNode;

// _wtoi: optional white space and sign, then decimal digits; 0 when none. Saturates instead of
// overflowing.
int WideToInt(const std::wstring& text);
// Clears `values`, then appends WideToInt of the text at the start and after every ','.
void ParseIntList(const std::wstring& text, std::vector<int>& values);

class ResourceManifest {
public:
    enum ResourceKind { RES_IMAGE = 0, RES_SOUND = 1, RES_FONT = 2 };

    using AttributeMap = std::map<std::wstring, std::wstring>;

    struct BaseRes {
        int kind = RES_IMAGE;
        std::string id;
        std::string group;
        std::string path;  // file path, or a "!" form
        AttributeMap attributes;
        bool programMade = false;  // "!program": declared but never loaded

        virtual ~BaseRes() = default;
        // Frees what loading attached; the manifest itself attaches nothing.
        virtual void ReleaseData() {}
    };

    struct ImageRes : BaseRes {
        std::string alphaImage;
        std::string alphaGridImage;
        std::string variant;
        std::uint8_t noAlpha = 0;  // recorded from "noalpha"; loading ignores it
        bool palletize = false;
        bool a4r4g4b4 = false;
        bool a8r8g8b8 = false;
        bool ddSurface = false;
        bool purgeBits = false;
        bool minSubdivide = false;
        int rows = 1;
        int cols = 1;
        std::uint32_t alphaColor = 0xFFFFFF;
        AnimInfo anim;

        ImageRes() { kind = RES_IMAGE; }
    };

    struct SoundRes : BaseRes {
        int soundId = -1;
        double volume = -1.0;
        int pan = 0;

        SoundRes() { kind = RES_SOUND; }
    };

    struct FontRes : BaseRes {
        std::string imagePath;
        std::string tags;
        bool sysFont = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool shadow = false;
        int size = 0;

        FontRes() { kind = RES_FONT; }
    };

    using ResMap = std::map<std::string, BaseRes*>;
    using ResList = std::list<BaseRes*>;
    using GroupMap = std::map<std::string, ResList>;

    ResourceManifest();
    virtual ~ResourceManifest();
    ResourceManifest(const ResourceManifest&) = delete;
    ResourceManifest& operator=(const ResourceManifest&) = delete;

    // Reads the whole manifest; true when no error was recorded.
    bool ReadManifest(const std::string& fileName);
    bool InError() const { return mHasError; }
    std::string ErrorText() const { return mErrorText; }

    const ResMap& Images() const { return mImageMap; }
    const ResMap& Sounds() const { return mSoundMap; }
    const ResMap& Fonts() const { return mFontMap; }
    const GroupMap& Groups() const { return mGroupMap; }

    bool allowProgramMade = false;
    bool allowRedefinition = false;

protected:
    // Only the first error counts; while a manifest is read the text gains its line and file.
    bool RaiseError(const std::string& text);
    // Whether the display is 3D-accelerated ("nobits3d" / "nobits2d"); the manifest alone does
    // not know, so it answers no.
    virtual bool IsDisplay3DAccelerated() const { return false; }

    virtual bool ReadCommonAttributes(const XMLNode& node, BaseRes* res, ResMap& map);
    virtual bool ReadSoundElement(const XMLNode& node);
    virtual bool ReadImageElement(const XMLNode& node);
    virtual bool ReadFontElement(const XMLNode& node);
    virtual bool ReadDefaultsElement(const XMLNode& node);
    virtual bool ReadGroupChildren(const XMLNode& node);

    std::map<std::string, BaseRes*>& MapOfKind(int kind);
    void DeleteAllRecords();

    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XMLParser* mXMLParser = nullptr;  // only while a manifest is read
    std::string mErrorText;
    bool mHasError = false;
    std::string mCurrentGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mHadDuplicate = false;
    GroupMap mGroupMap;
    ResList* mCurrentGroupList = nullptr;

private:
    // Reads one resource element of type T; handles the redefinition case of the common part.
    template <typename T, typename ApplySpecific>
    bool ReadResourceElement(const XMLNode& node, ResMap& map, ApplySpecific applySpecific);
    bool ReadManifestBody();
    void RaiseReaderError();
};

}  // namespace Vorn
