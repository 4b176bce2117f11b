/*
 * Tests the string helpers: Latin-1 widening and narrowing, lower-casing and trimming for ASCII
 * only, search that ignores case, XML entity decoding, strict integer and decimal parsing,
 * grouping of thousands, and printf-style formatting. The parsers report success in their return
 * value and write the result through a pointer, with 0 written on failure. The debug print test
 * turns output on through an environment variable and captures standard error.
 */
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/util/Common.h"

namespace {

TEST(StringConversion, LatinOneWidensAndNarrowsByHand) {
    // Bytes above 0x7F must widen to the same code point and not to a sign-extended negative
    // value, so 0xFF becomes L'\xFF'.
    const std::string narrow = "A\x80\xE9\xFF";
    const std::wstring wide = Vorn::StringToWString(narrow);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[1], L'\x80');
    EXPECT_EQ(wide[2], L'\xE9');
    EXPECT_EQ(wide[3], L'\xFF');
    EXPECT_EQ(Vorn::WStringToString(wide), narrow);
    EXPECT_EQ(Vorn::ToNarrow(Vorn::ToWide(narrow)), narrow);

    // Anything above 255 has no single-byte form: the whole result is empty.
    EXPECT_EQ(Vorn::WStringToString(L"ab\x100"), "");
    // Long strings are converted in full.
    EXPECT_EQ(Vorn::WStringToString(std::wstring(20000, L'z')), std::string(20000, 'z'));
    // A wchar_t of -1 lies outside 0..255 whether wchar_t is signed or not, so it is rejected too.
    EXPECT_EQ(Vorn::WStringToString(std::wstring(1, static_cast<wchar_t>(-1))), "");
}

TEST(StringHelpers, LowerTrimAndFind) {
    // Only ASCII letters change, and the byte 0xC9 is left as it is.
    EXPECT_EQ(Vorn::ToLower("AbC-\xC9z"), "abc-\xC9z");
    // Trim removes the six ASCII white-space characters from both ends and keeps those inside. The
    // byte 0xA0 does not count as white space.
    EXPECT_EQ(Vorn::Trim(" \t\r\n\v\fx y \n"), "x y");
    EXPECT_EQ(Vorn::Trim(" \t \n"), "");
    EXPECT_EQ(Vorn::Trim("\xA0x\xA0"), "\xA0x\xA0");

    struct Case {
        const char* text;
        const char* pattern;
        int expected;
    };
    // The search ignores case and returns the index of the first match or -1. An empty pattern is
    // found at 0 in a text that is not empty, but not in an empty one.
    const Case cases[] = {
        {"Hello World", "WORLD", 6}, {"aaab", "AB", 2}, {"abc", "", 0},
        {"", "", -1},                {"abc", "abcd", -1}, {"abc", "x", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vorn::StrFindNoCase(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
    }
}

TEST(StringHelpers, XMLEntities) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // The known entities are lt, gt, amp, quot, apos, nbsp (a space) and cr (a line feed). Names
    // are case-sensitive, and an unknown or empty name between & and ; becomes a lone &. Decoding
    // runs in one pass, so &amp;lt; gives &lt;, and an & with no closing ; is kept along with what
    // follows it.
    const Case cases[] = {
        {L"a &lt;b&gt; &foo; c", L"a <b> & c"},
        {L"&amp;&quot;&apos;&nbsp;&cr;", L"&\"' \n"},
        {L"&amp;lt;", L"&lt;"},
        {L"&LT;", L"&"},
        {L"&;", L"&"},
        {L"a & b", L"a & b"},
        {L"x &lt", L"x &lt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vorn::XMLDecodeEntities(c.text), c.expected);
    }
}

TEST(Numbers, StringToInt) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // A number is decimal, or hex after 0x or 0X, with an optional leading minus, and no spaces or
    // trailing characters. On failure the value is set to 0. Wrapping keeps the low 32 bits:
    // "4294967297" is 2^32 + 1 and gives 1, and 0x1FFFFFFFF keeps 32 one-bits, which is -1.
    const Case cases[] = {
        {"42", true, 42},       {"-17", true, -17},     {"0x1F", true, 31},        {"0X1f", true, 31},
        {"0x", true, 0},        {"-", true, 0},         {"-x5", true, -5},         {"12a", false, 0},
        {"", false, 0},         {"-0x5", false, 0},     {"5x", false, 0},          {" 1", false, 0},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        // Out of range wraps modulo 2^32 rather than overflowing.
        {"2147483648", true, INT_MIN}, {"4294967297", true, 1}, {"0x1FFFFFFFF", true, -1},
    };
    for (const Case& c : cases) {
        int value = 99;
        EXPECT_EQ(Vorn::StringToInt(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;

        // The wide parser gets the same text widened and must return the same result and value.
        int wideValue = 99;
        EXPECT_EQ(Vorn::WStringToInt(Vorn::ToWide(c.text), &wideValue), c.ok) << c.text;
        EXPECT_EQ(wideValue, c.value) << c.text;
    }
}

TEST(Numbers, StringToDouble) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Only plain decimals with an optional minus are parsed. An exponent, a plus sign or a second
    // dot fails, and "." alone gives 0.
    const Case cases[] = {
        {"-2.50", true, -2.5}, {"3", true, 3.0},  {".", true, 0.0},   {"0.125", true, 0.125},
        {"1e5", false, 0.0},   {"1.2.3", false, 0}, {"", false, 0.0}, {"+1", false, 0.0},
    };
    for (const Case& c : cases) {
        double value = 99;
        EXPECT_EQ(Vorn::StringToDouble(c.text, &value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(Numbers, CommaSeparate) {
    // Digits are grouped in threes from the right, and a negative number gives an empty string.
    EXPECT_EQ(Vorn::CommaSeparate(0), L"0");
    EXPECT_EQ(Vorn::CommaSeparate(100), L"100");
    EXPECT_EQ(Vorn::CommaSeparate(1234), L"1,234");
    EXPECT_EQ(Vorn::CommaSeparate(123456), L"123,456");
    EXPECT_EQ(Vorn::CommaSeparate(1000000), L"1,000,000");
    EXPECT_EQ(Vorn::CommaSeparate(INT_MAX), L"2,147,483,647");
    EXPECT_EQ(Vorn::CommaSeparate(-5), L"");
}

TEST(Formatting, OutputsOfAnyLengthAreKept) {
    EXPECT_EQ(Vorn::StrFormat("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(Vorn::StrFormat("%s", std::string(160, 'a').c_str()), std::string(160, 'a'));
    EXPECT_EQ(Vorn::StrFormat("%s", std::string(500, 'b').c_str()), std::string(500, 'b'));

    // In the wide variant, %ls takes a wide string argument, and characters beyond Latin-1 are
    // kept.
    EXPECT_EQ(Vorn::WStrFormat(L"%d %ls", 5, L"w\x263A"), L"5 w\x263A");
    EXPECT_EQ(Vorn::WStrFormat(L"%ls", std::wstring(160, L'c').c_str()), std::wstring(160, L'c'));
    EXPECT_EQ(Vorn::WStrFormat(L"%ls", std::wstring(500, L'd').c_str()), std::wstring(500, L'd'));
}

// Narrowed to Latin-1; the terminal is shown the byte that is not UTF-8 escaped.
TEST(Formatting, DebugPrintGoesToStandardErrorAsLatinOneWhenAsked) {
    // Setting this variable turns the output on, and it is unset afterwards so that later tests
    // run without it.
    setenv(Vorn::DEBUG_OUTPUT_SWITCH, "1", 1);
    testing::internal::CaptureStderr();
    Vorn::DebugPrintW(L"%ls=%d\n", L"caf\xE9", 5);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv(Vorn::DEBUG_OUTPUT_SWITCH);
    EXPECT_EQ(said, "caf\\xe9=5\n");
}

TEST(Formatting, OversizedOutputIsCutToTheLimit) {
    // Input ten characters over the limit is cut, so the result is exactly MAX_FORMAT_LENGTH long.
    const std::string huge(Vorn::MAX_FORMAT_LENGTH + 10, 'h');
    EXPECT_EQ(Vorn::StrFormat("%s", huge.c_str()).size(), static_cast<size_t>(Vorn::MAX_FORMAT_LENGTH));
}

} // namespace
