/*
 * Reads an XML file from the pack file system one node at a time: ReadNode returns start tags with
 * their attributes, end tags, text, processing instructions and, when returnComments is set,
 * comments. Characters come through NextChar, which drains a push-back stack before calling the
 * decoder Open chose from the byte-order mark (UTF-16, UTF-8, or one byte per character). Open
 * elements are kept as a slash-joined path in mSection that end tags must match, and a
 * self-closing tag yields a start node followed by an end node by pushing a literal end tag back
 * into the input. Errors set mHasError and mErrorText; Reset clears them.
 */
#include "engine/resources/XMLParser.h"

#include "engine/util/Common.h"

namespace Vorn {

namespace {

bool IsXMLSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool EndsWith(const std::wstring& text, const wchar_t* suffix) {
    const std::wstring tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

XMLParser::XMLParser() : mCharReader(&XMLParser::GetUTF8Char) {}

XMLParser::~XMLParser() {
    if (mFile)
        PakCloseFile(mFile);
}

bool XMLParser::Open(const std::string& fileName) {
    if (mFile) {
        PakCloseFile(mFile);
        mFile = nullptr;
    }
    mPushBack.clear();
    mFile = PakOpenFile(fileName, "r");
    if (!mFile) {
        mLine = 0;
        RaiseError(L"Unable to open file " + StringToWString(fileName));
        return false;
    }
    // With keepReader set, the decoder chosen earlier is kept (UTF-8 from the constructor if Open
    // never chose one) and no mark is checked.
    if (!keepReader) {
        // The mark is only looked at here; the character readers skip it.
        PakSeek(mFile, 0, kPakSeekEnd);
        const long length = PakTell(mFile);
        PakSeek(mFile, 0, kPakSeekSet);
        unsigned char head[3] = {};
        // Files under two bytes cannot hold a mark and get the byte reader; the position is
        // rewound so the decoders see the mark themselves.
        const int got = length >= 2 ? PakRead(head, 1, length >= 3 ? 3 : 2, mFile) : 0;
        PakSeek(mFile, 0, kPakSeekSet);
        mCharReader = &XMLParser::GetByteChar;
        if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
            mCharReader = &XMLParser::GetUTF16Char;
        else if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
            mCharReader = &XMLParser::GetUTF8Char;
    }
    mFileName = fileName;
    Reset();
    return true;
}

void XMLParser::RaiseError(const std::wstring& text) {
    mHasError = true;
    mErrorText = text;
}

void XMLParser::Reset() {
    mSection.clear();
    mErrorText.clear();
    mLine = 1;
    mHasError = false;
    mByteSwap = false;
    mFirstChar = true;
}

void XMLParser::AddAttribute(XMLNode& node, const std::wstring& name, const std::wstring& value) {
    node.attributes[name] = value;
    // A lone '/' token marks a self-closing tag: it goes into the map but not the order list. A
    // repeated name overwrites its value but is listed twice in the order.
    if (name != L"/")
        node.attributeOrder.push_back(name);
}

bool XMLParser::ReadRawByte(unsigned char& byte) {
    return mFile && PakRead(&byte, 1, 1, mFile) == 1;
}

bool XMLParser::GetByteChar(wchar_t* out, bool*) {
    unsigned char byte = 0;
    if (!ReadRawByte(byte))
        return false;
    *out = byte;
    return true;
}

bool XMLParser::GetUTF8Char(wchar_t* out, bool* illegal) {
    for (;;) {
        unsigned char lead = 0;
        if (!ReadRawByte(lead))
            return false;
        if (lead < 0x80) {
            *out = lead;
            return true;
        }
        int continuation = 0;
        std::uint32_t value = 0;
        // The lead's high bits give the number of continuation bytes (1 to 4) and its payload;
        // each continuation adds six bits, so E2 82 AC decodes to 0x20AC.
        if ((lead & 0xE0) == 0xC0) {
            continuation = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            continuation = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            continuation = 3;
            value = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            continuation = 4;
            value = lead & 0x03;
        } else {
            // A continuation byte, a six-byte lead, 0xFE or 0xFF.
            *illegal = true;
            return false;
        }
        unsigned char second = 0;
        for (int i = 0; i < continuation; ++i) {
            unsigned char next = 0;
            if (!ReadRawByte(next) || (next & 0xC0) != 0x80) {
                *illegal = true;
                return false;
            }
            if (i == 0)
                second = next;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong means the top payload bits are all zero and a shorter form would fit: leads C0
        // or C1, E0 with a second byte below A0, F0 below 90, F8 below 88.
        const bool overlong = (continuation == 1 && (lead & 0x3E) == 0) ||
                              (continuation == 2 && (lead & 0x1F) == 0 && (second & 0x20) == 0) ||
                              (continuation == 3 && (lead & 0x0F) == 0 && (second & 0x30) == 0) ||
                              (continuation == 4 && (lead & 0x07) == 0 && (second & 0x38) == 0);
        if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) {
            *illegal = true;
            return false;
        }
        // A U+FEFF read while mFirstChar is set is dropped as the mark and clears the flag;
        // single-byte characters leave the flag as it is.
        if (value == 0xFEFF && mFirstChar) {
            mFirstChar = false;
            continue;
        }
        *out = static_cast<wchar_t>(value & 0xFFFF);
        return true;
    }
}

bool XMLParser::ReadUTF16Unit(unsigned& unit) {
    unsigned char bytes[2];
    if (!mFile || PakRead(bytes, 1, 2, mFile) != 2)
        return false;
    // Units are assembled low byte first; big-endian input is handled by mByteSwap.
    unit = bytes[0] | (bytes[1] << 8);
    return true;
}

bool XMLParser::GetUTF16Char(wchar_t* out, bool*) {
    unsigned unit = 0;
    if (!ReadUTF16Unit(unit))
        return false;
    if (mFirstChar) {
        mFirstChar = false;
        // A leading mark sets the byte order and is skipped: bytes FE FF read low-first give
        // 0xFFFE, which turns swapping on. Without a mark the data is taken as little-endian.
        if (unit == 0xFEFF || unit == 0xFFFE) {
            mByteSwap = unit == 0xFFFE;
            if (!ReadUTF16Unit(unit))
                return false;
        }
    }
    auto swapped = [this](unsigned u) { return mByteSwap ? ((u & 0xFF) << 8) | (u >> 8) : u; };
    unit = swapped(unit);
    if (unit < 0xD800 || unit > 0xDFFF) {
        *out = static_cast<wchar_t>(unit);
        return true;
    }
    unsigned low = 0;
    if (!ReadUTF16Unit(low))
        return false;
    low = swapped(low);
    if (low < 0xDC00 || low > 0xDFFF)
        return false;
    // Characters are 16-bit: the low 16 bits of the code point.
    *out = static_cast<wchar_t>(((unit & 0x3F) << 10) | (low & 0x3FF));
    return true;
}

bool XMLParser::NextChar(wchar_t& c, bool& illegal) {
    if (!mPushBack.empty()) {
        c = mPushBack.back();
        mPushBack.pop_back();
    } else if (!mFile || !(this->*mCharReader)(&c, &illegal)) {
        return false;
    }
    if (c == L'\n')
        ++mLine;
    return true;
}

void XMLParser::PushBack(const std::wstring& text) {
    // Stored in reverse so popping from the back yields the text in order: "</a>" is kept as '>',
    // 'a', '/', '<'.
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        mPushBack.push_back(*it);
}

// Closes a start or end tag at '>'; false after raising an error.
bool XMLParser::FinishTag(XMLNode& node, std::wstring& attributeName, std::wstring& attributeValue) {
    if (node.type != XML_NODE_START && node.type != XML_NODE_END) {
        RaiseError(L"Unexpected '>'");
        return false;
    }
    if (node.type == XML_NODE_END) {
        // The element being closed is the last path segment: with mSection "a/b", an end tag "b"
        // matches and leaves "a".
        const std::size_t slash = mSection.rfind(L'/');
        const std::wstring openName = slash == std::wstring::npos ? mSection : mSection.substr(slash + 1);
        if (mSection.empty()) {
            RaiseError(L"Unexpected End");
            return false;
        }
        if (openName != node.value) {
            RaiseError(L"End '" + node.value + L"' Doesn't Match Start '" + openName + L"'");
            return false;
        }
        mSection.erase(slash == std::wstring::npos ? 0 : slash);
        return true;
    }

    // A tag closes itself in three forms, with the slash removed in each: '/' as its own token (<a
    // />), a last attribute value ending in '/' (<a x="1"/>), or a name ending in '/' (<a/>).
    bool closesItself = false;
    if (attributeName == L"/") {
        closesItself = true;
    } else if (!attributeName.empty()) {
        const std::wstring name = XMLDecodeEntities(attributeName);
        std::wstring value = XMLDecodeEntities(attributeValue);
        AddAttribute(node, name, value);
        if (!value.empty() && value.back() == L'/') {
            value.pop_back();
            node.attributes[name] = value;
            closesItself = true;
        }
    } else if (!node.value.empty() && node.value.back() == L'/') {
        node.value.pop_back();
        closesItself = true;
    }
    attributeName.clear();
    attributeValue.clear();
    // The matching end tag is pushed back, so the next ReadNode returns it as an ordinary end node
    // and mSection stays balanced.
    if (closesItself)
        PushBack(L"</" + node.value + L">");
    if (!mSection.empty())
        mSection += L'/';
    mSection += node.value;
    return true;
}

bool XMLParser::ReadNode(XMLNode& node) {
    // The loop repeats only to skip a comment; every other node, and end of input, returns.
    for (;;) {
        node.type = XML_NODE_NONE;
        node.section = mSection;
        node.value.clear();
        node.instruction.clear();
        node.attributes.clear();
        node.attributeOrder.clear();

        std::wstring attributeName;
        std::wstring attributeValue;
        bool spaceSeen = false;
        bool inQuotes = false;
        bool quoteClosed = false;
        bool haveName = false;
        bool haveEquals = false;
        bool instructionText = false;

        // In text and end nodes runs of whitespace become one space; in a start tag the first
        // space ends the element name and later spaces separate attributes, except that spaces
        // around '=' keep a pair together, so a = "b" reads as one attribute.
        auto store = [&](wchar_t c) {
            if (node.type == XML_NODE_NONE)
                node.type = XML_NODE_TEXT;
            if (node.type == XML_NODE_END || node.type == XML_NODE_TEXT) {
                if (spaceSeen) {
                    node.value += L' ';
                    spaceSeen = false;
                }
                node.value += c;
                return;
            }
            if (spaceSeen) {
                if (!haveName) {
                    haveName = true;
                    haveEquals = false;
                } else if ((!haveEquals && c != L'=') || (haveEquals && (!attributeValue.empty() || quoteClosed))) {
                    AddAttribute(node, XMLDecodeEntities(attributeName), XMLDecodeEntities(attributeValue));
                    attributeName.clear();
                    attributeValue.clear();
                    haveEquals = false;
                }
                spaceSeen = false;
            }
            if (!haveName) {
                node.value += c;
            } else if (c == L'=') {
                haveEquals = true;
                quoteClosed = false;
            } else if (haveEquals) {
                attributeValue += c;
            } else {
                attributeName += c;
            }
        };

        bool finished = false;
        while (!finished) {
            wchar_t c = 0;
            bool illegal = false;
            // End of input between nodes finishes quietly; inside a node it is an error.
            if (!NextChar(c, illegal)) {
                if (illegal)
                    RaiseError(L"Illegal Character");
                else if (node.type != XML_NODE_NONE)
                    RaiseError(L"Unexpected End of File");
                return false;
            }

            if (node.type == XML_NODE_COMMENT) {
                node.instruction += c;
                if (c == L'>' && EndsWith(node.instruction, L"-->")) {
                    node.instruction.resize(node.instruction.size() - 3);
                    finished = true;
                }
                continue;
            }
            // The instruction's target name goes to value until the first whitespace; everything
            // after, that space included, goes to instruction until "?>" is cut off.
            if (node.type == XML_NODE_INSTRUCTION) {
                if (!instructionText && IsXMLSpace(c))
                    instructionText = true;
                std::wstring& target = instructionText ? node.instruction : node.value;
                target += c;
                if (c == L'>' && EndsWith(target, L"?>")) {
                    target.resize(target.size() - 2);
                    finished = true;
                }
                continue;
            }

            // Quote marks toggle quoting and are kept only in text; inside quotes, spaces, '<' and
            // '>' are stored as data.
            if (c == L'"') {
                inQuotes = !inQuotes;
                if (!inQuotes)
                    quoteClosed = true;
                if (node.type == XML_NODE_NONE || node.type == XML_NODE_TEXT)
                    store(c);
            } else if (inQuotes) {
                store(c);
            } else if (c == L'<') {
                // A '<' inside text ends that text node and is pushed back to begin the next one.
                if (node.type == XML_NODE_TEXT) {
                    mPushBack.push_back(c);
                    finished = true;
                } else if (node.type != XML_NODE_NONE) {
                    RaiseError(L"Unexpected '<'");
                    return false;
                } else {
                    node.type = XML_NODE_START;
                }
            } else if (c == L'>') {
                if (!FinishTag(node, attributeName, attributeValue))
                    return false;
                finished = true;
            } else if (c == L'/' && node.type == XML_NODE_START && node.value.empty()) {
                node.type = XML_NODE_END;
            } else if (c == L'?' && node.type == XML_NODE_START && node.value.empty()) {
                node.type = XML_NODE_INSTRUCTION;
            } else if (IsXMLSpace(c)) {
                if (!node.value.empty())
                    spaceSeen = true;
                // A start tag named "!--" becomes a comment only once whitespace follows the name.
                if (node.type == XML_NODE_START && node.value == L"!--")
                    node.type = XML_NODE_COMMENT;
            } else if (c < 33) {
                RaiseError(L"Illegal Character");
                return false;
            } else {
                store(c);
            }
        }

        if (!attributeName.empty())
            AddAttribute(node, XMLDecodeEntities(attributeName), XMLDecodeEntities(attributeValue));
        // Entities in the node value are decoded only once the node is complete; attribute names
        // and values were decoded as they were added.
        node.value = XMLDecodeEntities(node.value);
        if (node.type == XML_NODE_COMMENT && !returnComments)
            continue;
        return true;
    }
}

}  // namespace Vorn
