#pragma once

// Decodes an HTTP response as its bytes arrive: the status line, the headers, and a body sent
// with a length, in chunks, or until the connection closes.

#include <cstddef>
#include <string>

namespace Vorn {

class HTTPResponseDecoder {
public:
    enum class Step {
        NeedMore,   // nothing more can be decoded before more bytes arrive
        Progress,   // something was decoded; call Decode again
        Complete,   // the body ended where the response says it ends
        NotFound,   // the status is 404
        OtherStatus // a status other than 200 and 404, or a status line too short to hold one
    };

    void Append(const char* data, size_t count) { mReceived.append(data, count); }
    Step Decode(std::string& content);
    // Whether a response that ends by the connection closing now is whole.
    bool WholeAtClose() const;

    size_t ReceivedBytes() const { return mReceived.size(); }
    int ContentLength() const { return mContentLength; }

private:
    Step DecodeHeaderLine();
    Step DecodeChunk(std::string& content);
    Step DecodeSizedBody(std::string& content);
    Step DecodeOpenBody(std::string& content);
    size_t Available() const { return mPosition < mReceived.size() ? mReceived.size() - mPosition : 0; }

    std::string mReceived;
    size_t mPosition = 0;
    bool mHeadersDone = false;
    bool mChunked = false;
    long mChunkRemaining = 0;
    long mLengthRemaining = 0;
    int mContentLength = 0;
};

} // namespace Vorn
