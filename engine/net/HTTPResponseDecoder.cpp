/*
 * Turns the bytes of an HTTP response, appended as they arrive, into body text, one step per
 * Decode call. mReceived keeps every byte received and mPosition marks how far decoding has read.
 * Header lines are consumed one per call until the blank line sets mHeadersDone; what they said
 * then picks the body's form: chunked, sized by Content-Length, or read until the connection
 * closes, which WholeAtClose judges.
 */
#include "engine/net/HTTPResponseDecoder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/util/Common.h"

namespace Vorn {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The leading decimal number of the text, as the C runtime's atoi reads it, kept within int.
int LeadingDecimal(const std::string& text)
{
    errno = 0;
    // strtol stops at the first non-digit, so "42 bytes" gives 42; a value past long or int
    // saturates, so a huge length becomes INT_MAX rather than wrapping.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

HTTPResponseDecoder::Step HTTPResponseDecoder::Decode(std::string& content)
{
    if (!mHeadersDone)
        return DecodeHeaderLine();
    if (mChunked)
        return DecodeChunk(content);
    // A Content-Length of 0, a negative one or none at all leaves mLengthRemaining below 1, so the
    // body is read until the connection closes.
    if (mLengthRemaining >= 1)
        return DecodeSizedBody(content);
    return DecodeOpenBody(content);
}

bool HTTPResponseDecoder::WholeAtClose() const { return mHeadersDone && !mChunked && mLengthRemaining < 1; }

HTTPResponseDecoder::Step HTTPResponseDecoder::DecodeHeaderLine()
{
    const size_t end = mReceived.find("\r\n", mPosition);
    if (end == std::string::npos)
        return Step::NeedMore;
    const std::string line = mReceived.substr(mPosition, end - mPosition);
    mPosition = end + 2;
    if (StartsWith(line, "HTTP/1.")) {
        // In "HTTP/1.1 404 Not Found" the code sits at offsets 9 to 11, so a line needs at least
        // 12 characters to hold one.
        if (line.size() < 12)
            return Step::OtherStatus;
        const std::string status = line.substr(9, 3);
        if (status == "404")
            return Step::NotFound;
        if (status != "200")
            return Step::OtherStatus;
    }
    const std::string encoding = "Transfer-Encoding: ";
    const std::string length = "Content-Length: ";
    if (line == "Transfer-Encoding: chunked")
        mChunked = true;
    else if (StartsWith(line, encoding) && line.substr(encoding.size()) != "identity")
        mChunked = true;
    else if (StartsWith(line, length))
        mLengthRemaining = mContentLength = LeadingDecimal(line.substr(length.size()));
    else if (line.empty())
        mHeadersDone = true;
    return Step::Progress;
}

HTTPResponseDecoder::Step HTTPResponseDecoder::DecodeChunk(std::string& content)
{
    // A remaining count of 0 means the next thing to read is a chunk-size line in hex, such as
    // "1a" for 26 bytes.
    if (mChunkRemaining == 0) {
        if (mPosition > mReceived.size())
            return Step::NeedMore;
        const size_t end = mReceived.find("\r\n", mPosition);
        if (end == std::string::npos)
            return Step::NeedMore;
        // The last chunk's size line "0" gives Complete here, before any trailer lines are read.
        int size = 0;
        // A size that does not convert (an extension after ';', say) ends the body there; a
        // negative one cannot be a size at all.
        if (!StringToInt("0x" + Trim(mReceived.substr(mPosition, end - mPosition)), &size) || size <= 0)
            return Step::Complete;
        mPosition = end + 2;
        mChunkRemaining = size;
    }
    const size_t count = std::min<size_t>(static_cast<size_t>(mChunkRemaining), Available());
    if (count < 1)
        return Step::NeedMore;
    content.append(mReceived, mPosition, count);
    mPosition += count;
    mChunkRemaining -= static_cast<long>(count);
    // The CRLF after the chunk's data is skipped without being read; if it has not arrived,
    // mPosition passes the end, Available gives 0 and the size-line branch answers NeedMore.
    if (mChunkRemaining == 0)
        mPosition += 2;
    return Step::Progress;
}

HTTPResponseDecoder::Step HTTPResponseDecoder::DecodeSizedBody(std::string& content)
{
    const size_t count = std::min<size_t>(static_cast<size_t>(mLengthRemaining), Available());
    if (count < 1)
        return Step::NeedMore;
    content.append(mReceived, mPosition, count);
    mPosition += count;
    mLengthRemaining -= static_cast<long>(count);
    return mLengthRemaining == 0 ? Step::Complete : Step::Progress;
}

HTTPResponseDecoder::Step HTTPResponseDecoder::DecodeOpenBody(std::string& content)
{
    const size_t count = Available();
    if (count < 1)
        return Step::NeedMore;
    content.append(mReceived, mPosition, count);
    mPosition += count;
    return Step::Progress;
}

} // namespace Vorn
