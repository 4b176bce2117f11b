#pragma once
// Image files: readers that turn TGA, JPEG, PNG, GIF and JPEG 2000 files (from a pack archive or
// the folder) into plain 32-bit pictures, and PNG and JPEG writers for screenshots and dumps.

#include <cstdint>
#include <string>

namespace Vorn::ImageLib {

// A decoded picture: width x height pixels 0xAARRGGBB, top row first, rows back to back.
class Image {
public:
    int width = 0;
    int height = 0;
    std::uint32_t* bits = nullptr;

    Image() = default;
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
};

// RGB given to the pixels of a picture that exists only as its "_" alpha mask.
extern int AlphaComposeColor;

// Pictures larger than this many pixels are refused: a few header bytes must not be able to
// claim gigabytes.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 25;

// Front end: tries the formats in order when the name has no extension, and merges a "_" mask
// into the alpha channel when asked. Null when nothing loads; the caller owns the result.
Image* GetImage(const std::string& path, bool lookForAlphaImage = true);

Image* GetTGAImage(const std::string& path);
Image* GetJPEGImage(const std::string& path);
Image* GetPNGImage(const std::string& path);
Image* GetGIFImage(const std::string& path);
Image* GetJPEG2000Image(const std::string& path);

// Writers: real files, the path found as the readers find it. The picture is encoded in memory and
// the file written whole or not at all (Platform::WriteFileAtomic): a failed write leaves the old file.
bool WritePNGImage(const std::string& path, const Image* image);
bool WriteJPEGImage(const std::string& path, const Image* image);

// JPEG 2000 support is switched on at start-up and off at shutdown (or when it fails).
void InitJPEG2000();
bool CloseJPEG2000();

// Internal helpers shared by the format files.
namespace Detail {
// A new image of the given size with zeroed pixels, or null when the size is refused.
Image* NewImage(int width, int height);
// Whole-file read through the pack-file layer; false when the file cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);
}  // namespace Detail

}  // namespace Vorn::ImageLib
