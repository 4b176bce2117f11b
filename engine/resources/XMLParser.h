#pragma once
// A small pull reader for the engine's XML-like data files (the resource manifest in practice):
// no DTDs, CDATA or namespaces; tag nesting is the only validation. Files are read through the
// pack-file layer and may be Latin-1 bytes, UTF-8 or UTF-16; characters are 16-bit.

#include <map>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"

namespace Vorn {

enum XMLNodeType {
    XML_NODE_NONE = 0,
    XML_NODE_START = 1,
    XML_NODE_END = 2,
    XML_NODE_TEXT = 3,
    XML_NODE_INSTRUCTION = 4,
    XML_NODE_COMMENT = 5,
};

struct XMLNode {
    int type = XML_NODE_NONE;
    std::wstring section;      // open-element path when the node began ("a/b"), empty at top level
    std::wstring value;        // element name, text, instruction target, or "!--" for a comment
    std::wstring instruction;  // instruction text after its target, or the comment's text
    std::map<std::wstring, std::wstring> attributes;
    std::vector<std::wstring> attributeOrder;  // names in document order (a repeated name appears again)

    bool HasAttribute(const std::wstring& name) const { return attributes.count(name) != 0; }
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    bool Open(const std::string& fileName);
    // The next node; false at the end of the file or on an error (InError tells which).
    bool ReadNode(XMLNode& node);

    bool InError() const { return mHasError; }
    std::wstring ErrorText() const { return mErrorText; }
    int CurrentLine() const { return mLine; }
    std::string FileName() const { return mFileName; }

    bool returnComments = false;  // return comments as nodes instead of skipping them
    bool keepReader = false;      // Open keeps the selected character reader (no mark detection)

    using CharReader = bool (XMLParser::*)(wchar_t* out, bool* illegal);
    bool GetByteChar(wchar_t* out, bool* illegal);
    bool GetUTF8Char(wchar_t* out, bool* illegal);
    bool GetUTF16Char(wchar_t* out, bool* illegal);
    // Selects the character reader used while keepReader is set.
    void SetCharReader(CharReader reader) { mCharReader = reader; }

private:
    void RaiseError(const std::wstring& text);
    void Reset();
    static void AddAttribute(XMLNode& node, const std::wstring& name, const std::wstring& value);
    bool NextChar(wchar_t& c, bool& illegal);
    bool ReadRawByte(unsigned char& byte);
    bool ReadUTF16Unit(unsigned& unit);
    bool FinishTag(XMLNode& node, std::wstring& attributeName, std::wstring& attributeValue);
    void PushBack(const std::wstring& text);

    std::string mFileName;
    std::wstring mErrorText;
    int mLine = 0;
    PakFile* mFile = nullptr;
    bool mHasError = false;
    std::vector<wchar_t> mPushBack;  // the last element is read first
    std::wstring mSection;
    CharReader mCharReader;
    bool mFirstChar = false;
    bool mByteSwap = false;
};

}  // namespace Vorn
