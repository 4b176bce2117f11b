// Text for the terminal: what is escaped, what stays readable, and the form the crash handler writes
// through a buffer of its own.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/TerminalText.h"
#include "support/TerminalBytes.h"

namespace Vorn::Testing {
namespace {

using Platform::LineBreaks;
using Platform::TerminalText;
using Platform::WriteTerminalText;

struct EscapeCase {
    const char* what;
    std::string text;
    std::string shown;     // line breaks escaped
    std::string shownKept; // line breaks kept
};

// In these rows a lone carriage return stays escaped even with line breaks kept; only "\r\n"
// becomes "\n". A lead byte that no complete, valid sequence follows is escaped by itself, and the
// bytes after it are judged anew: "\xc3\xc3\xa9" gives "\\xc3" and then a kept "é".
const EscapeCase kEscapeCases[] = {
    {"printable ASCII", "a b~{}\"\\", "a b~{}\"\\", "a b~{}\"\\"},
    {"C0 controls and DEL", "\x01\t\x1b[2J\x7f", "\\x01\\x09\\x1b[2J\\x7f", "\\x01\\x09\\x1b[2J\\x7f"},
    {"a NUL inside the text", std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
    {"line breaks", "one\ntwo\r\nthree", "one\\x0atwo\\x0d\\x0athree", "one\ntwo\nthree"},
    {"carriage returns that end no line", "over\rwritten\r\r\n\r", "over\\x0dwritten\\x0d\\x0d\\x0a\\x0d",
     "over\\x0dwritten\\x0d\n\\x0d"},
    {"C1 controls as single bytes", "\x9b" "31m\x80\x9f", "\\x9b31m\\x80\\x9f", "\\x9b31m\\x80\\x9f"},
    {"C1 controls in UTF-8", "\xc2\x80\xc2\x9b" "31m\xc2\x9f", "\\xc2\\x80\\xc2\\x9b31m\\xc2\\x9f",
     "\\xc2\\x80\\xc2\\x9b31m\\xc2\\x9f"},
    {"the first characters after the C1 controls", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
    {"two, three and four bytes", "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80", "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80",
     "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80"},
    {"the edges of the code space", "\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf", "\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf",
     "\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf"},
    {"stray continuation bytes", "a\xa0\xbf" "b", "a\\xa0\\xbfb", "a\\xa0\\xbfb"},
    {"a sequence cut short by the end", "x\xe2\x82", "x\\xe2\\x82", "x\\xe2\\x82"},
    {"a sequence cut short by a line break", "\xf0\x9f\x98\n", "\\xf0\\x9f\\x98\\x0a", "\\xf0\\x9f\\x98\n"},
    {"a lead byte before a whole character", "\xc3\xc3\xa9", "\\xc3\xc3\xa9", "\\xc3\xc3\xa9"},
    {"overlong forms", "\xc0\xaf\xc1\xbf\xe0\x80\xaf\xf0\x80\x80\xaf",
     "\\xc0\\xaf\\xc1\\xbf\\xe0\\x80\\xaf\\xf0\\x80\\x80\\xaf", "\\xc0\\xaf\\xc1\\xbf\\xe0\\x80\\xaf\\xf0\\x80\\x80\\xaf"},
    {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", "\\xed\\xa0\\x80\\xed\\xbf\\xbf", "\\xed\\xa0\\x80\\xed\\xbf\\xbf"},
    {"above U+10FFFF", "\xf4\x90\x80\x80\xf5\x80\x80\x80", "\\xf4\\x90\\x80\\x80\\xf5\\x80\\x80\\x80",
     "\\xf4\\x90\\x80\\x80\\xf5\\x80\\x80\\x80"},
    {"bytes that never start a character", "\xf8\xfe\xff", "\\xf8\\xfe\\xff", "\\xf8\\xfe\\xff"},
    {"nothing", "", "", ""},
};

// Both tests walk the same table, so a new row is checked for TerminalText and for
// WriteTerminalText in both line-break modes.
TEST(TerminalTextTest, EscapesWhatATerminalWouldObeyAndKeepsPrintableUtf8)
{
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE(c.what);
        const std::string escaped = TerminalText(c.text);
        EXPECT_EQ(escaped, c.shown);
        // TerminalHazard must report nothing for either output, so no expected text can itself
        // hold what the table says gets escaped.
        EXPECT_EQ(TerminalHazard(escaped), "");
        const std::string kept = TerminalText(c.text, LineBreaks::Kept);
        EXPECT_EQ(kept, c.shownKept);
        EXPECT_EQ(TerminalHazard(kept), "");
    }
}

// Writes through the temporary file's descriptor and reads back every byte; when no temporary file
// can be made, the returned marker makes the comparison fail.
std::string WrittenToAFile(std::string_view text, LineBreaks lineBreaks)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return "(no temporary file)";
    WriteTerminalText(fileno(file), text, lineBreaks);
    std::string written;
    // The descriptor's writes leave the file offset at the end, so it must go back to the start
    // before the read.
    std::rewind(file);
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        written.append(chunk, got);
    std::fclose(file);
    return written;
}

// The crash handler's form writes what the other gives, also where its buffer fills up in the middle
// of a character or of an escape.
TEST(TerminalTextTest, TheFormForTheCrashHandlerWritesTheSameBytes)
{
    // Each of the 400 pieces is 14 bytes mixing a euro sign, ESC, a four-byte emoji, CRLF, a UTF-8
    // C1 control and a lone 0xFF, plus 0 to 6 'x'. The shifting lengths move the pieces against
    // any fixed buffer size, so a full buffer lands inside characters and escapes at varying
    // points.
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "\xe2\x82\xac\x1b\xf0\x9f\x98\x80\r\n\xc2\x9b" "a\xff" + std::string(i % 7, 'x');
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrittenToAFile(c.text, LineBreaks::Escaped), c.shown);
        EXPECT_EQ(WrittenToAFile(c.text, LineBreaks::Kept), c.shownKept);
    }
    // The reference is TerminalText's own result, since nothing this long is spelled out in the
    // table.
    EXPECT_EQ(WrittenToAFile(longText, LineBreaks::Escaped), TerminalText(longText, LineBreaks::Escaped));
    EXPECT_EQ(WrittenToAFile(longText, LineBreaks::Kept), TerminalText(longText, LineBreaks::Kept));
}

// A signal handler that writes must leave errno to the code it interrupted.
TEST(TerminalTextTest, TheFormForTheCrashHandlerLeavesErrnoAsItWas)
{
    // ERANGE is a value the write has no reason to set. Writing to descriptor -1 fails with EBADF,
    // so errno keeps ERANGE only if the function puts it back.
    errno = ERANGE;
    WriteTerminalText(-1, "to nowhere\n", LineBreaks::Kept);
    EXPECT_EQ(errno, ERANGE);
}

} // namespace
} // namespace Vorn::Testing
