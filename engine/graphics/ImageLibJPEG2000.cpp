/*
 * Decodes JPEG 2000 images stored in pak files into 32-bit ImageLib images through OpenJPEG.
 * GetJPEG2000Image opens the file and measures its length. DetectCodec then picks the JP2 or raw
 * codestream decoder from the first bytes. Decode feeds OpenJPEG through three callbacks that
 * read, skip and seek in the pak file, refuses oversized headers, and hands the decoded components
 * to ToImage, which packs them into opaque pixels. Decoding is refused unless InitJPEG2000 has run
 * and CloseJPEG2000 has not run since.
 */
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include <openjpeg.h>

#include "engine/graphics/ImageLib.h"
#include "engine/resources/PakFile.h"

namespace Vorn::ImageLib {

namespace {

// JPEG 2000 decoding is available between InitJPEG2000 and CloseJPEG2000.
std::atomic<bool> gJPEG2000Available{false};

// Reads up to count bytes, clamped to INT_MAX because PakRead takes an int; a zero or negative
// result is returned as (OPJ_SIZE_T)-1, which OpenJPEG takes as the end of the stream.
OPJ_SIZE_T ReadFromPak(void* buffer, OPJ_SIZE_T count, void* user) {
    const int wanted = static_cast<int>(std::min<OPJ_SIZE_T>(count, INT_MAX));
    const int got = PakRead(buffer, 1, wanted, static_cast<PakFile*>(user));
    return got > 0 ? static_cast<OPJ_SIZE_T>(got) : static_cast<OPJ_SIZE_T>(-1);
}

// Reports the distance actually moved, measured with PakTell around the relative seek, or -1 when
// the seek fails.
OPJ_OFF_T SkipInPak(OPJ_OFF_T count, void* user) {
    auto* file = static_cast<PakFile*>(user);
    const long before = PakTell(file);
    if (PakSeek(file, static_cast<long>(count), kPakSeekCur) != 0)
        return -1;
    return PakTell(file) - before;
}

// Succeeds only when the absolute seek works and the file lands exactly on position, so a position
// altered by the conversion to long is refused.
OPJ_BOOL SeekInPak(OPJ_OFF_T position, void* user) {
    auto* file = static_cast<PakFile*>(user);
    return PakSeek(file, static_cast<long>(position), kPakSeekSet) == 0 && PakTell(file) == position;
}

// Discards OpenJPEG's info, warning and error messages; failures still show up as false results
// from the decode calls.
void Quiet(const char*, void*) {}

// The codec from the first bytes: a JP2 file starts with its signature box, a raw codestream
// with the SOC and SIZ markers.
bool DetectCodec(PakFile* file, OPJ_CODEC_FORMAT& codec) {
    unsigned char head[12] = {};
    const int got = PakRead(head, 1, sizeof head, file);
    // Rewinds whatever was read, so the decoder starts at byte 0.
    PakSeek(file, 0, kPakSeekSet);
    static const unsigned char kJP2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    if (got == 12 && std::memcmp(head, kJP2Signature, sizeof kJP2Signature) == 0) {
        codec = OPJ_CODEC_JP2;
        return true;
    }
    // A codestream needs only four bytes to match, so files shorter than 12 bytes can still be
    // accepted here.
    if (got >= 4 && head[0] == 0xFF && head[1] == 0x4F && head[2] == 0xFF && head[3] == 0x51) {
        codec = OPJ_CODEC_J2K;
        return true;
    }
    return false;
}

// The components that make the picture: grey from one, colour from the first three; each must
// cover the whole picture with data of a precision we can scale to 8 bits.
bool UsableComponents(const opj_image_t& decoded, int& count) {
    if (decoded.numcomps < 1)
        return false;
    // Three or more components are read as RGB and any further ones are ignored; one or two are
    // read as grey from the first.
    count = decoded.numcomps >= 3 ? 3 : 1;
    const opj_image_comp_t& first = decoded.comps[0];
    for (int i = 0; i < count; ++i) {
        const opj_image_comp_t& comp = decoded.comps[i];
        if (!comp.data || comp.w != first.w || comp.h != first.h || comp.prec < 1 || comp.prec > 31)
            return false;
    }
    return true;
}

std::uint32_t ScaleTo8Bits(const opj_image_comp_t& comp, std::size_t index) {
    std::int64_t value = comp.data[index];
    if (comp.sgnd)
        value += std::int64_t{1} << (comp.prec - 1);
    // Wider samples keep their top 8 bits (12-bit 4095 >> 4 = 255); narrower ones stretch to the
    // full range (4-bit 5 becomes 5 * 255 / 15 = 85).
    if (comp.prec > 8)
        value >>= comp.prec - 8;
    else if (comp.prec < 8)
        value = value * 255 / ((std::int64_t{1} << comp.prec) - 1);
    // The clamp catches samples outside their declared precision.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255));
}

Image* ToImage(const opj_image_t& decoded) {
    int count = 0;
    if (!UsableComponents(decoded, count))
        return nullptr;
    const opj_image_comp_t& first = decoded.comps[0];
    // Image sizes are int, so wider dimensions are refused before the cast.
    if (first.w > INT_MAX || first.h > INT_MAX)
        return nullptr;
    Image* image = Detail::NewImage(static_cast<int>(first.w), static_cast<int>(first.h));
    if (!image)
        return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(first.w) * first.h;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t r = ScaleTo8Bits(decoded.comps[0], i);
        const std::uint32_t g = count == 3 ? ScaleTo8Bits(decoded.comps[1], i) : r;
        const std::uint32_t b = count == 3 ? ScaleTo8Bits(decoded.comps[2], i) : r;
        // Packed as opaque 0xAARRGGBB; grey repeats the one sample in all three channels.
        image->bits[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return image;
}

Image* Decode(PakFile* file, OPJ_CODEC_FORMAT format, long length) {
    // OPJ_TRUE makes this an input stream.
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* decoded = nullptr;
    Image* image = nullptr;
    if (stream && codec) {
        opj_stream_set_user_data(stream, file, nullptr);
        // The length measured by GetJPEG2000Image tells OpenJPEG where the file ends.
        opj_stream_set_user_data_length(stream, static_cast<OPJ_UINT64>(length));
        opj_stream_set_read_function(stream, ReadFromPak);
        opj_stream_set_skip_function(stream, SkipInPak);
        opj_stream_set_seek_function(stream, SeekInPak);
        opj_set_info_handler(codec, Quiet, nullptr);
        opj_set_warning_handler(codec, Quiet, nullptr);
        opj_set_error_handler(codec, Quiet, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &decoded)) {
            // Refuse oversized pictures (and piles of components) before decoding allocates them.
            const std::int64_t pixels =
                std::int64_t{decoded->x1 - decoded->x0} * std::int64_t{decoded->y1 - decoded->y0};
            // Empty or inverted bounds are refused here, which also rules out the unsigned
            // differences above having wrapped.
            const bool sizeAccepted = decoded->x1 > decoded->x0 && decoded->y1 > decoded->y0 &&
                                      decoded->numcomps <= 4 && pixels <= kMaxImagePixels;
            if (sizeAccepted && opj_decode(codec, stream, decoded) && opj_end_decompress(codec, stream))
                image = ToImage(*decoded);
        }
    }
    // Each object is freed if it was made, whichever step failed; image is non-null only when the
    // whole decode succeeded.
    if (decoded)
        opj_image_destroy(decoded);
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    return image;
}

}  // namespace

void InitJPEG2000() {
    gJPEG2000Available = true;
}

bool CloseJPEG2000() {
    // Returns true only for the first close after an init, because exchange hands back the
    // previous state.
    return gJPEG2000Available.exchange(false);
}

Image* GetJPEG2000Image(const std::string& path) {
    if (!gJPEG2000Available)
        return nullptr;
    PakFile* file = PakOpenFile(path, "rb");
    if (!file)
        return nullptr;
    // The length comes from seeking to the end; a failed PakTell or an empty file gives length <=
    // 0 and no decode.
    PakSeek(file, 0, kPakSeekEnd);
    const long length = PakTell(file);
    PakSeek(file, 0, kPakSeekSet);
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    Image* image = length > 0 && DetectCodec(file, format) ? Decode(file, format, length) : nullptr;
    PakCloseFile(file);
    return image;
}

}  // namespace Vorn::ImageLib
