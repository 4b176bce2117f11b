/*
 * Tests XMLParser by writing byte strings into a scratch folder, reading every node, and turning
 * each node into a one-line string, so whole node sequences can be compared as string vectors.
 * Narrow turns wide text into ASCII, Describe builds the line for each node, and ParseFile gathers
 * the lines together with the error flag, the error text and the line where the parser stopped.
 * Utf16 builds UTF-16 input in either byte order.
 */
#include <gtest/gtest.h>

#include "engine/resources/XMLParser.h"
#include "resources/TempFolder.h"
#include "tools/PakWriter.h"

using namespace Vorn;
using VornTest::TempFolder;

namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        if (c < 128) {
            out += static_cast<char>(c);
        } else {
            char hex[12];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

// One line per node: S(start) E(end) T(text) I(instruction) C(comment), section, value, attributes.
std::string Describe(const XMLNode& node) {
    // Indexed by node.type: 0 maps to '-', and types 1 to 5 give S, E, T, I, C.
    static const char kinds[] = "-SETIC";
    std::string text = std::string(1, kinds[node.type]) + "[" + Narrow(node.section) + "]" + Narrow(node.value);
    // attributeOrder lists the names as they were read, while the map keeps one value per name, so
    // a repeated attribute appears twice with the last value.
    for (const std::wstring& name : node.attributeOrder)
        text += " " + Narrow(name) + "=" + Narrow(node.attributes.at(name));
    if (!node.instruction.empty())
        text += " |" + Narrow(node.instruction) + "|";
    return text;
}

struct ParseResult {
    std::vector<std::string> nodes;
    bool error = false;
    std::string errorText;
    int line = 0;
};

// The error fields are copied even when Open fails; line is read after the last ReadNode, so it is
// where parsing stopped.
ParseResult ParseFile(const std::string& name, bool returnComments = false) {
    ParseResult result;
    XMLParser parser;
    parser.returnComments = returnComments;
    if (parser.Open(name)) {
        XMLNode node;
        while (parser.ReadNode(node))
            result.nodes.push_back(Describe(node));
    }
    result.error = parser.InError();
    result.errorText = Narrow(parser.ErrorText());
    result.line = parser.CurrentLine();
    return result;
}

ParseResult Parse(const std::string& bytes, bool returnComments = false) {
    TempFolder::Write("doc.xml", bytes);
    return ParseFile("doc.xml", returnComments);
}

// Each 16-bit unit becomes two bytes in the chosen order; a character outside 16 bits is already
// two units in the u16string.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class XMLParserTest : public ::testing::Test {
protected:
    TempFolder folder;
};

// Node 1 is the text inside <a>. Without a mark each byte becomes one character; units beyond 16
// bits keep only their low 16 bits; and a mark is skipped only at the very start.
TEST_F(XMLParserTest, EncodingsAreDetectedFromTheMark) {
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF<a>\xC3\xA9</a>", "\\u00E9"},
        {"bytes without mark", "<a>\xC3\xA9</a>", "\\u00C3\\u00A9"},
        {"UTF-16 little-endian", Utf16(u"\uFEFF<a>\u00E9\u20AC</a>", false), "\\u00E9\\u20AC"},
        {"UTF-16 big-endian", Utf16(u"\uFEFF<a>\u00E9\u20AC</a>", true), "\\u00E9\\u20AC"},
        {"UTF-16 pair keeps the low 16 bits", Utf16(u"\uFEFF<a>\U0001F600</a>", false), "\\uF600"},
        {"UTF-8 four bytes keep the low 16 bits", "\xEF\xBB\xBF<a>\xF0\x9F\x98\x80</a>", "\\uF600"},
        {"UTF-8 mark only skipped once", "\xEF\xBB\xBF<a>\xEF\xBB\xBFx</a>", "\\uFEFFx"},
    };
    for (const auto& c : cases) {
        const ParseResult result = Parse(c.bytes);
        EXPECT_FALSE(result.error) << c.what << ": " << result.errorText;
        ASSERT_EQ(result.nodes.size(), 3u) << c.what;
        EXPECT_EQ(result.nodes[1], "T[a]" + c.text) << c.what;
    }
}

TEST_F(XMLParserTest, MalformedInputGivesIllegalCharacterWithItsLine) {
    const char* bodies[] = {
        "\x80",              // lone continuation byte
        "\xC0\xAF",          // overlong two-byte form
        "\xE0\x80\xAF",      // overlong three-byte form
        "\xED\xA0\x80",      // surrogate
        "\xEF\xBF\xBE",      // U+FFFE
        "\xFC\x80\x80\x80\x80\x80",  // six-byte lead
        "\xC3",              // sequence cut by the end of the file
        "\x01",              // control character outside quotes
    };
    for (const char* body : bodies) {
        const ParseResult result = Parse(std::string("\xEF\xBB\xBF<a>\n\n<b>") + body);
        EXPECT_TRUE(result.error) << testing::PrintToString(std::string(body));
        EXPECT_EQ(result.errorText, "Illegal Character");
        EXPECT_EQ(result.line, 3);
    }
}

// "nopal />" closes the tag, but "nopal/>" makes "nopal/" an attribute with no end node. Entities
// are decoded, space runs in text collapse outside quotes and stay inside them, trailing space is
// trimmed, sections are slash paths of the open elements, and comments and whitespace-only text
// give no nodes by default.
TEST_F(XMLParserTest, TagForms) {
    const struct {
        std::string xml;
        std::vector<std::string> nodes;
    } cases[] = {
        {"<Image path=\"a b.png\" nopal />", {"S[]Image path=a b.png nopal=", "E[Image]Image"}},
        {"<Image path=\"a b.png\" nopal/>", {"S[]Image path=a b.png nopal/="}},
        {"<Image path=\"x\"/><B/>", {"S[]Image path=x", "E[Image]Image", "S[]B", "E[B]B"}},
        {"<A x = \"1\" y= \"2\" z=\"\" w></A>", {"S[]A x=1 y=2 z= w=", "E[A]A"}},
        {"<A x=\"1\" x=\"2\"></A>", {"S[]A x=2 x=2", "E[A]A"}},
        {"<A v=\"&lt;b&gt;\">&lt;  x   y  \"  q  \" </A >", {"S[]A v=<b>", "T[A]< x y \"  q  \"", "E[A]A"}},
        {"<a><b>t</b></a>", {"S[]a", "S[a]b", "T[a/b]t", "E[a/b]b", "E[a]a"}},
        {"<?xml version=\"1.0\"?><r/>", {"I[]xml | version=\"1.0\"|", "S[]r", "E[r]r"}},
        {"<r><!-- note <b> --></r>", {"S[]r", "E[r]r"}},
        {"<r>\n  \t\n</r>  \n", {"S[]r", "E[r]r"}},
    };
    for (const auto& c : cases) {
        const ParseResult result = Parse(c.xml);
        EXPECT_FALSE(result.error) << c.xml << ": " << result.errorText;
        EXPECT_EQ(result.nodes, c.nodes) << c.xml;
    }
}

TEST_F(XMLParserTest, CommentsNeedASpaceAfterTheirOpening) {
    // With returnComments the comment arrives as a C node whose value is "!--" and whose
    // instruction holds the text.
    ParseResult result = Parse("<r><!-- a - b --></r>", true);
    EXPECT_EQ(result.nodes, (std::vector<std::string>{"S[]r", "C[r]!-- |a - b |", "E[r]r"}));

    // Without a space after "<!--" the comment is read as a start tag, so the closing </r> does
    // not match it.
    result = Parse("<r><!--x--></r>");
    EXPECT_TRUE(result.error);
    EXPECT_EQ(result.errorText, "End 'r' Doesn't Match Start '!--x--'");
}

TEST_F(XMLParserTest, ErrorsCarryTextAndLine) {
    const struct {
        std::string xml;
        std::string text;
        int line;
    } cases[] = {
        {"<A>\n<B>\n</A>", "End 'A' Doesn't Match Start 'B'", 3},
        {"<A></A>\n</A>", "Unexpected End", 2},
        {"<A\n<B>", "Unexpected '<'", 2},
        {"<A></A>\n\ntext >", "Unexpected '>'", 3},
        {"<A></A>\ntrailing text", "Unexpected End of File", 2},
        {"<A attr=\"open", "Unexpected End of File", 1},
        {"<!-- never closed", "Unexpected End of File", 1},
    };
    // Each error is reported at the line where it was found, not where the broken construct
    // started.
    for (const auto& c : cases) {
        const ParseResult result = Parse(c.xml);
        EXPECT_TRUE(result.error) << c.xml;
        EXPECT_EQ(result.errorText, c.text) << c.xml;
        EXPECT_EQ(result.line, c.line) << c.xml;
    }
}

// After a failed Open the line stays 0 and ReadNode returns false; an empty file is not an error
// and gives no nodes.
TEST_F(XMLParserTest, OpenFailureAndEmptyFile) {
    XMLParser parser;
    EXPECT_FALSE(parser.Open("missing\\file.xml"));
    EXPECT_TRUE(parser.InError());
    EXPECT_EQ(parser.ErrorText(), L"Unable to open file missing\\file.xml");
    EXPECT_EQ(parser.CurrentLine(), 0);
    XMLNode node;
    EXPECT_FALSE(parser.ReadNode(node));

    const ParseResult empty = Parse("");
    EXPECT_TRUE(empty.nodes.empty());
    EXPECT_FALSE(empty.error);
}

// Folder lookups ignore case and separator style: "PROPS\\doc.XML" finds "props/Doc.xml". The same
// file read from a mounted archive must give identical nodes and the same stop line.
TEST_F(XMLParserTest, ArchiveAndFolderReadAlike) {
    const std::string xml = Utf16(u"\uFEFF<m>\r\n<g id=\"x\u00E9\"/>\r\n</m>", true);
    TempFolder::Write("props/Doc.xml", xml);
    const ParseResult fromFolder = ParseFile("PROPS\\doc.XML");
    EXPECT_FALSE(fromFolder.error) << fromFolder.errorText;

    const std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    // The entry is stored as "xmltest\\Doc.xml" and looked up as "xmltest/doc.xml", so archive
    // lookups must also ignore case and separator style.
    ASSERT_TRUE(WritePakArchive("xmltest.pak", {{"xmltest\\Doc.xml", bytes, {}}}));
    ASSERT_TRUE(GetProcessPakInterface().MountArchive("xmltest.pak"));
    const ParseResult fromArchive = ParseFile("xmltest/doc.xml");
    EXPECT_EQ(fromArchive.nodes, fromFolder.nodes);
    EXPECT_EQ(fromArchive.line, fromFolder.line);
    EXPECT_EQ(fromFolder.nodes, (std::vector<std::string>{"S[]m", "S[m]g id=x\\u00E9", "E[m/g]g", "E[m]m"}));
}

}  // namespace
