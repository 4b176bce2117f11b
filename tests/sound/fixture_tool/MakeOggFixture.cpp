// Writes a short Ogg Vorbis tone for the sound tests. A separate program because the encoder
// library and the decoder the engine links export the same symbols.

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 4;
constexpr double kToneHz = 441.0;
constexpr float kAmplitude = 0.5f;

// Writes a page's header and body. Returns false if either write comes up short.
bool WritePage(std::FILE* out, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, out) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.ogg\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        return 1;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) {
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261214);  // fixed serial: the fixture is the same on every build

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    bool ok = true;
    // Flushes the three header packets onto their own pages, so audio starts on a fresh page after
    // them.
    while (ogg_stream_flush(&stream, &page) != 0) {
        ok = ok && WritePage(out, page);
    }

    float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        buffer[0][i] = kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * kToneHz * i / kRate));
    }
    vorbis_analysis_wrote(&dsp, kFrames);
    // Writing zero frames marks the end of input, so the final blocks and the end-of-stream page
    // get produced.
    vorbis_analysis_wrote(&dsp, 0);

    bool ended = false;
    // Each block is analysed and passed through bitrate management. The packets that come out go
    // into the stream, and full pages are written until the end-of-stream page appears.
    while (!ended && vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            ogg_stream_packetin(&stream, &packet);
            while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                ok = ok && WritePage(out, page);
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
    // Writes whatever partial page is still buffered.
    while (ogg_stream_flush(&stream, &page) != 0) {
        ok = ok && WritePage(out, page);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Fails if the close or any page write failed.
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}
