// Writes a short MP3 tone for the sound tests: a quarter second of a 441 Hz sine at half scale,
// mono, 44100 Hz, at a constant bit rate.

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 4;
constexpr double kToneHz = 441.0;
constexpr double kAmplitude = 0.5;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.mp3\n", argv[0]);
        return 2;
    }
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) {
        return 1;
    }
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    // 128 kbit/s; no VBR mode is set, so the bit rate stays constant.
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return 1;
    }
    std::vector<short> pcm(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        pcm[i] = static_cast<short>(std::lround(kAmplitude * 32767.0 * std::sin(2.0 * M_PI * kToneHz * i / kRate)));
    }
    // 11025 times 5/4 is 13781 bytes, plus 7200 for LAME's encode margin and another 7200 for the
    // flush. That is 28181 bytes in all.
    std::vector<unsigned char> mp3(static_cast<size_t>(kFrames) * 5 / 4 + 7200 + 7200);
    // Mono, so the same samples are passed for both channel arguments.
    int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), kFrames, mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) {
        lame_close(lame);
        return 1;
    }
    // The flush appends the encoder's last frames after the bytes already written, into the space
    // left.
    const int flushed = lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    lame_close(lame);
    if (flushed < 0) {
        return 1;
    }
    written += flushed;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        return 1;
    }
    const bool ok = std::fwrite(mp3.data(), 1, static_cast<size_t>(written), out) == static_cast<size_t>(written);
    // Exit code 0 only when every byte was written and the close succeeded.
    return std::fclose(out) == 0 && ok ? 0 : 1;
}
