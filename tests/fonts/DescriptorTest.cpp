/*
 * Tests the descriptor parser: how SplitLine cuts a line into nested lists and which errors it
 * reports, how ReadDescriptorFile splits a file into commands and records each one's line, the
 * bound on list nesting, and how values are expanded through defines and converted.
 * RecordingParser overrides RunCommand to keep each command's text and starting line, and it fails
 * on one chosen word. Tokens wraps SplitLine for single strings. The file tests write into a
 * temporary folder for each test, which TearDown removes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Descriptor.h"

namespace Vorn {
namespace {

// Records every command as text so tests can see how a file was cut and tokenised.
class RecordingParser : public DescParser {
public:
    // Each command's text as ValueToText prints it, in run order; lines holds currentCommandLine
    // for the same entry.
    std::vector<std::string> commands;
    std::vector<int> lines;
    std::string failOn;  // a command word that fails

    // Frees the values that Define and the nesting test put into defineMap as raw pointers.
    ~RecordingParser() override
    {
        for (auto& entry : defineMap)
            delete entry.second;
    }

    // The command is recorded before the failOn check, so the failing command still shows in
    // commands, as "(A)", "(B)" in StopsAtFirstFailingCommand.
    bool RunCommand(ListDataElement* command) override
    {
        commands.push_back(ValueToText(command));
        lines.push_back(currentCommandLine);
        if (ValueToText(command->items[0]) == failOn)
            return RaiseError("failed");
        return true;
    }

    // Parses valueText as a line and stores a clone of its first item under the name, so "(1 2)"
    // defines a list and "'x y'" defines a quoted word.
    void Define(const std::string& name, const std::string& valueText)
    {
        ListDataElement parsed;
        EXPECT_TRUE(SplitLine(valueText, &parsed, false, nullptr));
        defineMap[name] = parsed.items[0]->Clone();
    }
};

// Splits the text in a fresh parser and prints the whole line's items, so "A 1,2" gives "(A, 1,
// 2)"; ok and error receive the result and the parser's error text when they are given.
std::string Tokens(const std::string& text, bool* ok = nullptr, std::string* error = nullptr)
{
    RecordingParser parser;
    ListDataElement out;
    const bool result = parser.SplitLine(text, &out, false, nullptr);
    if (ok)
        *ok = result;
    if (error)
        *error = parser.error;
    return DescParser::ValueToText(&out);
}

TEST(DescriptorTokens, SplitsIntoNestedValues)
{
    // Commas and whitespace both separate items, and runs of them count once. A backslash keeps
    // the next character in the word. Quotes stay in the printed token, and an empty line gives an
    // empty list.
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"A 1,2", "(A, 1, 2)"},
        {"A (1 2) (3,(4 5))", "(A, (1, 2), (3, (4, 5)))"},
        {"A 'x y'", "(A, 'x y')"},
        {"A \"a;b\"", "(A, \"a;b\")"},
        {"A (1,2)x", "(A, (1, 2), x)"},
        {"A a\\,b", "(A, a,b)"},
        {"A  ,, \t\n b", "(A, b)"},
        {"A 'it\\'s'", "(A, 'it's')"},
        {"", "()"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(Tokens(c.text, &ok), c.tokens) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(DescriptorTokens, ReportsMalformedText)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"A (1 2", "Unterminated List"},
        {"A 1)", "Unexpected List End"},
        {"A x(1)", "Unexpected List Start"},
        {"A 'abc", "Unterminated Single Quotes"},
        {"A \"abc", "Unterminated Double Quotes"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        std::string error;
        Tokens(c.text, &ok, &error);
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    RecordingParser parser;
    // The first item is a list, so the line has no command word to run.
    EXPECT_FALSE(parser.RunLine("(1 2) A"));
    EXPECT_EQ(parser.error, "Missing Command");
}

TEST(DescriptorTokens, StripQuotesKeepsDoubledQuote)
{
    EXPECT_EQ(DescParser::StripQuotes("'abc'"), "abc");
    // Inside quotes, a doubled quote becomes a single one.
    EXPECT_EQ(DescParser::StripQuotes("'it''s'"), "it's");
    EXPECT_EQ(DescParser::StripQuotes("\"a'b\""), "a'b");
    EXPECT_EQ(DescParser::StripQuotes("plain"), "plain");
}

class DescriptorFile : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        // The random seed and the test name keep the folders of different tests and runs apart.
        dir = std::filesystem::temp_directory_path() /
              ("vorn_desc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& contents)
    {
        const auto path = dir / "font.txt";
        // Written in binary, so the "\r\n" in the first test reaches the parser unchanged.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
};

TEST_F(DescriptorFile, CutsCommandsSkippingCommentsAndKeepingLines)
{
    RecordingParser parser;
    const std::string path = Write(
        "# heading comment\r\n"
        "A 1,2;  B \"x;y\";\n"
        "\n"
        "   # indented comment\n"
        "C 1 # note;\n"
        "D (1\n"
        "   2);\n"
        "E last");
    ASSERT_TRUE(parser.ReadDescriptorFile(path));
    const std::vector<std::string> expected = {"(A, 1, 2)", "(B, \"x;y\")", "(C, 1, #, note)", "(D, (1, 2))",
                                               "(E, last)"};
    EXPECT_EQ(parser.commands, expected);
    EXPECT_EQ(parser.lines, (std::vector<int>{2, 2, 5, 6, 8}));
    // After a read, the current command's text and line are reset.
    EXPECT_EQ(parser.currentCommandLine, 0);
    EXPECT_TRUE(parser.currentCommand.empty());
}

TEST_F(DescriptorFile, StopsAtFirstFailingCommand)
{
    RecordingParser parser;
    parser.failOn = "B";
    EXPECT_FALSE(parser.ReadDescriptorFile(Write("A;B;C;")));
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(A)", "(B)"}));
    EXPECT_EQ(parser.error, "failed");

    RecordingParser empty;
    EXPECT_TRUE(empty.ReadDescriptorFile(Write("")));
    EXPECT_TRUE(empty.commands.empty());

    RecordingParser missing;
    EXPECT_FALSE(missing.ReadDescriptorFile((dir / "absent.txt").string()));
}

std::string Nested(int depth)
{
    return "A " + std::string(depth, '(') + "1" + std::string(depth, ')');
}

// A hostile descriptor made of nothing but '(' used to overflow the stack; nesting that deep is
// refused with a text, and so is a chain of Defines each wrapping the one before.
TEST(DescriptorTokens, RefusesNestingPastTheBound)
{
    const struct {
        int depth;
        bool accepted;
    } cases[] = {
        {DescParser::MAX_LIST_DEPTH, true},
        {DescParser::MAX_LIST_DEPTH + 1, false},
        {400000, false},
    };
    for (const auto& c : cases) {
        // ok starts opposite to the expected result, so the check proves that Tokens set it.
        bool ok = !c.accepted;
        std::string error;
        Tokens(Nested(c.depth), &ok, &error);
        EXPECT_EQ(ok, c.accepted) << c.depth;
        EXPECT_EQ(error, c.accepted ? "" : "Lists Nested Too Deeply") << c.depth;
    }
    bool ok = true;
    // Openings that are never closed are refused all the same.
    Tokens("A " + std::string(400000, '('), &ok);
    EXPECT_FALSE(ok);

    RecordingParser parser;
    parser.Define("D0", "(1)");
    bool refused = false;
    // Each D(i) is a list that holds D(i-1), so every expansion nests one level deeper. The loop
    // ends at the first refusal and deletes that expansion, since no map entry owns it.
    for (int i = 1; i <= DescParser::MAX_LIST_DEPTH + 1 && !refused; ++i) {
        ListDataElement param;
        ASSERT_TRUE(parser.SplitLine("(D" + std::to_string(i - 1) + ")", &param, false, nullptr));
        auto* expanded = new ListDataElement;
        refused = !parser.ExpandDefine(static_cast<ListDataElement*>(param.items[0]), expanded);
        if (refused)
            delete expanded;
        else
            parser.defineMap["D" + std::to_string(i)] = expanded;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(parser.error, "Lists Nested Too Deeply");
}

TEST(DescriptorValues, ExpandsDefinesAndConverts)
{
    RecordingParser parser;
    parser.Define("NUMS", "(1 2)");
    parser.Define("NAME", "'x y'");

    ListDataElement param;
    ASSERT_TRUE(parser.SplitLine("(NUMS 3 'q') nums Red", &param, false, nullptr));
    ListDataElement expanded;
    // NUMS expands in place, giving "((1, 2), 3, q)" with the quotes gone from 'q'.
    ASSERT_TRUE(parser.ExpandDefine(static_cast<ListDataElement*>(param.items[0]), &expanded));
    EXPECT_EQ(DescParser::ValueToText(&expanded), "((1, 2), 3, q)");

    std::vector<int> ints;
    // The word "nums" finds the define NUMS, so this lookup matches despite the difference in
    // case.
    EXPECT_TRUE(parser.ValueAsIntList(param.items[1], ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));

    std::string text;
    ListDataElement nameToken;
    ASSERT_TRUE(parser.SplitLine("name 'a b' 7", &nameToken, false, nullptr));
    EXPECT_TRUE(parser.ValueAsString(nameToken.items[0], text));
    EXPECT_EQ(text, "x y");
    EXPECT_TRUE(parser.ValueAsString(nameToken.items[1], text));
    EXPECT_EQ(text, "a b");
    EXPECT_FALSE(parser.ValueAsString(param.items[0], text));

    EXPECT_FALSE(parser.ValueAsIntList(param.items[2], ints));
    // Red names no define, and the error quotes the word.
    EXPECT_EQ(parser.error, "Unable to Dereference \"Red\"");

    // A nested list cannot be read as a flat list; a text that is no number fails the conversion.
    std::vector<std::string> texts;
    EXPECT_FALSE(parser.ValueAsList(param.items[0], texts));
    EXPECT_TRUE(texts.empty());
    ListDataElement bad;
    ASSERT_TRUE(parser.SplitLine("(1 x)", &bad, false, nullptr));
    std::vector<double> reals;
    // The x in "(1 x)" now finds the define X, whose value y is no number, so the conversion
    // fails.
    parser.Define("X", "y");
    EXPECT_FALSE(parser.ValueAsDoubleList(bad.items[0], reals));

    ListDataElement copy;
    EXPECT_TRUE(parser.ValueAsListElement(param.items[1], &copy));
    EXPECT_EQ(DescParser::ValueToText(&copy), "(1, 2)");
    // NAME's value is a quoted word, not a list.
    EXPECT_FALSE(parser.ValueAsListElement(nameToken.items[0], &copy));
}

}  // namespace
}  // namespace Vorn
