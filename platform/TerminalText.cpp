#include "platform/TerminalText.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdint>

#include <unistd.h>

namespace Vorn::Platform {

namespace {

uint8_t ByteAt(std::string_view text, size_t at) { return static_cast<uint8_t>(text[at]); }

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0. Overlong forms,
// surrogates and code points above U+10FFFF are not well-formed: their lead byte, or the range of
// their second byte, gives them away.
size_t Utf8SequenceLength(std::string_view text, size_t at)
{
    const uint8_t lead = ByteAt(text, at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint8_t secondLow = 0x80;
    uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0; // below: overlong
        else if (lead == 0xED)
            secondHigh = 0x9F; // above: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90; // below: overlong
        else if (lead == 0xF4)
            secondHigh = 0x8F; // above: past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    const uint8_t second = ByteAt(text, at + 1);
    if (second < secondLow || second > secondHigh)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((ByteAt(text, at + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The length of the character at text[at] when a terminal shows it as it is; 0 when its first byte
// is to be escaped.
size_t ShownAsItIs(std::string_view text, size_t at, LineBreaks lineBreaks)
{
    const uint8_t lead = ByteAt(text, at);
    if (lead == '\n')
        return lineBreaks == LineBreaks::Kept ? 1 : 0;
    if (lead < 0x20 || lead == 0x7F)
        return 0;
    const size_t length = Utf8SequenceLength(text, at);
    // U+0080..U+009F: the C1 controls, which a terminal obeys when they come in UTF-8 too.
    if (length == 2 && lead == 0xC2 && ByteAt(text, at + 1) <= 0x9F)
        return 0;
    return length;
}

// What stands for the text from text[at] on: a character as it is, a line end, or one byte escaped.
struct Piece {
    char bytes[4];
    size_t length;
    size_t consumed;
};

Piece NextPiece(std::string_view text, size_t at, LineBreaks lineBreaks)
{
    Piece piece{};
    // Text written with "\r\n" line ends; a carriage return alone would let a line be written over.
    if (lineBreaks == LineBreaks::Kept && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        piece.bytes[0] = '\n';
        piece.length = 1;
        piece.consumed = 2;
        return piece;
    }
    const size_t shown = ShownAsItIs(text, at, lineBreaks);
    if (shown > 0) {
        for (size_t i = 0; i < shown; ++i)
            piece.bytes[i] = text[at + i];
        piece.length = shown;
        piece.consumed = shown;
        return piece;
    }
    constexpr char kHexDigits[] = "0123456789abcdef";
    const uint8_t byte = ByteAt(text, at);
    piece.bytes[0] = '\\';
    piece.bytes[1] = 'x';
    piece.bytes[2] = kHexDigits[byte >> 4];
    piece.bytes[3] = kHexDigits[byte & 0x0F];
    piece.length = 4;
    piece.consumed = 1;
    return piece;
}

} // namespace

std::string TerminalText(std::string_view text, LineBreaks lineBreaks)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Piece piece = NextPiece(text, at, lineBreaks);
        shown.append(piece.bytes, piece.length);
        at += piece.consumed;
    }
    return shown;
}

void WriteTerminalText(int fd, std::string_view text, LineBreaks lineBreaks)
{
    // errno is the interrupted code's; a signal handler that writes must leave it as it was.
    const int savedErrno = errno;
    char buffer[512];
    size_t used = 0;
    bool writable = true;
    for (size_t at = 0; at < text.size() && writable;) {
        const Piece piece = NextPiece(text, at, lineBreaks);
        if (used + piece.length > sizeof buffer) {
            writable = WriteAllBytes(fd, buffer, used);
            used = 0;
        }
        for (size_t i = 0; i < piece.length; ++i)
            buffer[used++] = piece.bytes[i];
        at += piece.consumed;
    }
    if (writable)
        WriteAllBytes(fd, buffer, used);
    errno = savedErrno;
}

} // namespace Vorn::Platform
