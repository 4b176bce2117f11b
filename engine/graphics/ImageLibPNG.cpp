/*
 * Reads PNG files from pak files into 32-bit ImageLib images and writes images back out as PNG,
 * both through libpng with custom I/O callbacks. libpng reports failures through png_error, which
 * longjmps to the setjmp point set in each public function. That point frees the libpng
 * structures, plus the file or the half-built image, and returns failure. Writing encodes into a
 * byte vector first and writes the whole file only after encoding has finished.
 */
#include <climits>
#include <csetjmp>
#include <new>
#include <vector>

#include <png.h>

#include "engine/graphics/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "platform/Files.h"

namespace Vorn::ImageLib {

namespace {

// A short read or a length beyond int range aborts the decode through png_error, landing at the
// setjmp in GetPNGImage.
void ReadFromPak(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PakFile*>(png_get_io_ptr(png));
    if (length > INT_MAX || PakRead(data, 1, static_cast<int>(length), file) != static_cast<int>(length))
        png_error(png, "Read Error");
}

// Grows the in-memory buffer that WritePNGImage writes to disk once encoding finishes.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    // Only outside the handler: png_error leaves by longjmp.
    if (!stored)
        png_error(png, "Out of memory");
}

// Nothing to flush, because output reaches disk only after encoding is complete.
void NothingToFlush(png_structp) {}

}  // namespace

Image* GetPNGImage(const std::string& path) {
    PakFile* file = PakOpenFile(path, "rb");
    if (!file)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        PakCloseFile(file);
        return nullptr;
    }
    // volatile because it is assigned after setjmp and read in the longjmp branch, where a
    // non-volatile local changed after setjmp would have an indeterminate value.
    Image* volatile image = nullptr;
    // Every png_error from here on returns to this branch; image is still null when the failure
    // comes before allocation, and deleting null does nothing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        PakCloseFile(file);
        delete image;
        return nullptr;
    }
    png_set_read_fn(png, file, ReadFromPak);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    // Everything arrives as B, G, R, A bytes with alpha 0xFF where the file has none;
    // 16-bit channels are cut to 8 and interlaced files are assembled by the passes below.
    png_set_expand(png);
    // Filler after the colour bytes puts alpha in the fourth byte of each pixel.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_strip_16(png);
    // One pass for plain files and seven for interlaced ones; each pass revisits every row and
    // fills in more of the pixels the row already holds.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must be exactly width 4-byte pixels, the layout of Image::bits
    // (100 wide means 400 bytes); anything else is refused.
    if (width > INT_MAX || height > INT_MAX || png_get_rowbytes(png, info) != std::size_t{width} * 4)
        png_error(png, "Unsupported layout");
    image = Detail::NewImage(static_cast<int>(width), static_cast<int>(height));
    if (!image)
        png_error(png, "Picture too large");

    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            // Rows are decoded straight into the image buffer, with no intermediate copy.
            png_bytep row = reinterpret_cast<png_bytep>(image->bits + std::size_t{y} * width);
            png_read_rows(png, &row, nullptr, 1);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    PakCloseFile(file);
    return image;
}

bool WritePNGImage(const std::string& path, const Image* image) {
    if (!image || !image->bits || image->width <= 0 || image->height <= 0)
        return false;
    std::vector<unsigned char> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Errors while encoding land here, and nothing has been written to disk yet.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoded, AppendToBytes, NothingToFlush);
    png_color_8 significant = {};
    significant.red = 8;
    significant.green = 8;
    significant.blue = 8;
    significant.alpha = 8;
    // sBIT records that all four channels carry 8 significant bits.
    png_set_sBIT(png, info, &significant);
    // Uses the same B, G, R, A byte order as reading, so the file gets PNG's R, G, B, A order.
    png_set_bgr(png);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image->height; ++y) {
        png_bytep row = reinterpret_cast<png_bytep>(image->bits + static_cast<std::size_t>(y) * image->width);
        png_write_rows(png, &row, 1);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The finished encoding is handed over in one call, and its success is the function's result.
    return Platform::WriteFileAtomic(ResolveDataPath(path), encoded.data(), encoded.size());
}

}  // namespace Vorn::ImageLib
