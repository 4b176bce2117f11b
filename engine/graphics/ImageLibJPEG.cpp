/*
 * Reads JPEG files through libjpeg from the pack-file layer, and writes JPEG files through an
 * in-memory buffer. Both directions replace the library's error exit with PrintAndJump, which
 * prints the message and longjmps back to the setjmp in GetJPEGImage or WriteJPEGImage; there the
 * library state and any partial result are released. PakSource supplies compressed bytes in
 * 4096-byte reads from a PakFile. MemoryDestination appends the encoder's output to a std::vector
 * that is written out in one call. Decoded pixels become opaque 0xAARRGGBB, and alpha is dropped
 * on writing.
 */
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/graphics/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "platform/Files.h"

namespace Vorn::ImageLib {

namespace {

// manager must stay the first member: the library passes a pointer to it, and PrintAndJump casts
// that pointer back to the whole struct.
struct JumpingErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Must not return, since the library expects its error exit never to come back.
void PrintAndJump(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

constexpr int kSourceBufferSize = 4096;

// Feeds the decompressor from the pack-file layer. A file that ends early gets a fake
// end-of-image marker, so that a truncated picture still decodes as far as it goes.
struct PakSource {
    jpeg_source_mgr manager;
    PakFile* file;
    JOCTET* buffer;
    boolean startOfFile;
    boolean reachedEnd;
};

void InitSource(j_decompress_ptr info) {
    auto* source = reinterpret_cast<PakSource*>(info->src);
    source->startOfFile = TRUE;
    source->reachedEnd = FALSE;
}

// An empty first read ends decoding through the error exit; a later empty read inserts the
// two-byte end marker and sets reachedEnd.
boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<PakSource*>(info->src);
    int got = PakRead(source->buffer, 1, kSourceBufferSize, source->file);
    if (got <= 0) {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
        source->reachedEnd = TRUE;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = static_cast<std::size_t>(got);
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<PakSource*>(info->src);
    if (count <= 0)
        return;
    // Drops whole buffers until the rest of the count lies within the current one.
    while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        FillInputBuffer(info);
        // Past the end there is only the fake marker: skipping further would spin for as
        // long as the (possibly hostile) count says.
        if (source->reachedEnd)
            return;
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Both allocations come from the library's permanent pool, so jpeg_destroy_decompress frees them.
// The empty buffer makes the first read call FillInputBuffer.
void InstallPakSource(j_decompress_ptr info, PakFile* file) {
    auto* source = static_cast<PakSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(PakSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBufferSize));
    source->file = file;
    source->startOfFile = TRUE;
    source->reachedEnd = FALSE;
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info->src = &source->manager;
}

// Collects the compressed file in memory, in a vector of ours that is freed on every way out, the
// error exit's longjmp included.
struct MemoryDestination {
    jpeg_destination_mgr manager;
    std::vector<unsigned char>* bytes;
    JOCTET buffer[4096];
};

void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = sizeof destination->buffer;
}

// Appends the first count buffered bytes to the vector, then hands the whole buffer back to the
// encoder.
void KeepBytes(j_compress_ptr info, std::size_t count) {
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    bool stored = true;
    try {
        destination->bytes->insert(destination->bytes->end(), destination->buffer, destination->buffer + count);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    // Only outside the handler: the error exit leaves by longjmp.
    if (!stored)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = sizeof destination->buffer;
}

// Called with the buffer full, whatever free_in_buffer says.
boolean EmptyOutputBuffer(j_compress_ptr info) {
    KeepBytes(info, sizeof MemoryDestination::buffer);
    return TRUE;
}

// Flushes the partly filled tail: the buffer size minus the space still free.
void TermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    KeepBytes(info, sizeof destination->buffer - destination->manager.free_in_buffer);
}

}  // namespace

Image* GetJPEGImage(const std::string& path) {
    PakFile* file = PakOpenFile(path, "rb");
    if (!file)
        return nullptr;
    jpeg_decompress_struct info;
    JumpingErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = PrintAndJump;
    // volatile because it is set after setjmp and read after the longjmp, where a plain local
    // would have an indeterminate value.
    Image* volatile image = nullptr;
    // Every error exit during decoding lands here, before the header read, the size check or the
    // scanline loop has completed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        PakCloseFile(file);
        delete image;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    InstallPakSource(&info, file);
    jpeg_read_header(&info, TRUE);

    // Refuse oversized pictures before the library allocates for them.
    const bool sizeAccepted =
        std::int64_t{info.image_width} * info.image_height <= kMaxImagePixels && info.image_width > 0;
    if (sizeAccepted) {
        jpeg_start_decompress(&info);
        // Only greyscale and RGB output is accepted; any other component count leaves image null.
        if (info.output_components == 1 || info.output_components == 3)
            image = Detail::NewImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    }
    if (!image) {
        jpeg_destroy_decompress(&info);
        PakCloseFile(file);
        return nullptr;
    }

    const int width = image->width;
    const int components = info.output_components;
    // One scanline of samples from the image pool, which the library frees when decoding finishes
    // or is destroyed.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * components), 1);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        // A short read stops the loop, and rows not reached stay zero.
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            break;
        std::uint32_t* out = image->bits + static_cast<std::size_t>(y) * width;
        const JSAMPLE* in = row[0];
        for (int x = 0; x < width; ++x) {
            if (components == 1) {
                const std::uint32_t grey = in[x];
                // The grey value is copied into all three channels.
                out[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
            } else {
                out[x] = 0xFF000000u | (std::uint32_t{in[3 * x]} << 16) | (std::uint32_t{in[3 * x + 1]} << 8) |
                         in[3 * x + 2];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    PakCloseFile(file);
    return image;
}

bool WriteJPEGImage(const std::string& path, const Image* image) {
    // A missing buffer or an empty size writes nothing.
    if (!image || !image->bits || image->width <= 0 || image->height <= 0)
        return false;
    // The vectors are declared before setjmp in the same function, so a longjmp back leaves them
    // intact and the normal return destroys them.
    std::vector<unsigned char> encoded;
    MemoryDestination destination{};
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyOutputBuffer;
    destination.manager.term_destination = TermDestination;
    destination.bytes = &encoded;
    std::vector<JSAMPLE> rowBuffer(static_cast<std::size_t>(image->width) * 3);
    jpeg_compress_struct info;
    JumpingErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = PrintAndJump;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(image->width);
    info.image_height = static_cast<JDIMENSION>(image->height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 80, limited to baseline-compatible tables.
    jpeg_set_quality(&info, 80, TRUE);
    info.dest = &destination.manager;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < image->height; ++y) {
        const std::uint32_t* in = image->bits + static_cast<std::size_t>(y) * image->width;
        for (int x = 0; x < image->width; ++x) {
            // Splits each pixel into R, G and B bytes; alpha is not written.
            rowBuffer[3 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(in[x] >> 16);
            rowBuffer[3 * static_cast<std::size_t>(x) + 1] = static_cast<JSAMPLE>(in[x] >> 8);
            rowBuffer[3 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>(in[x]);
        }
        JSAMPROW row = rowBuffer.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The file is written only after encoding has succeeded, in a single call.
    return Platform::WriteFileAtomic(ResolveDataPath(path), encoded.data(), encoded.size());
}

}  // namespace Vorn::ImageLib
