/*
 * Builds small font fixtures for the font tests. A TempFolder owns a scratch directory with a
 * unique name and deletes it, with everything written into it, when it goes out of scope.
 * WriteGlyphStrip saves a row of opaque white square glyphs as a PNG, and MakeWhiteStrip builds
 * the same kind of strip in memory. PixelAt and Near read drawn pixels and compare them, and
 * RecordingHost keeps popup texts so that error reporting can be checked.
 */
#pragma once
// Small font fixtures written into a temporary folder: a glyph strip picture, descriptors and
// width files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/graphics/ImageLib.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManagerHost.h"

namespace Vorn::FontTest {

class TempFolder {
public:
    explicit TempFolder(const std::string& name)
    {
        // The counter and the process id together keep two folders with the same name apart within
        // one run; the second "imagefont" folder ends in "_1".
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("vorn_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    // Every file a test wrote is removed here, so nothing outlives the fixture.
    ~TempFolder() { std::filesystem::remove_all(path); }

    std::string Write(const std::string& name, const std::string& contents) const
    {
        const auto file = path / name;
        // Parent folders are created first, so a name such as "sub/x.txt" also works.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned; binary mode writes the contents byte for byte.
        std::ofstream(file, std::ios::binary) << contents;
        return file.string();
    }
    // Only builds the path; nothing is created on disk.
    std::string File(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

// Writes an opaque white strip of `count` glyphs, each `size` pixels square, as a PNG.
inline std::string WriteGlyphStrip(const TempFolder& folder, const std::string& name, int count, int size)
{
    ImageLib::Image picture;
    picture.width = count * size;
    picture.height = size;
    // One pixel per glyph cell; for example, count 3 and size 8 give a 24 x 8 picture of 192
    // pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width * picture.height), 0xFFFFFFFFu);
    picture.bits = pixels.data();
    const std::string file = folder.File(name);
    const bool written = ImageLib::WritePNGImage(file, &picture);
    // Cleared before returning so that picture no longer points at the vector's buffer, which is
    // freed when the function ends.
    picture.bits = nullptr;
    // An empty path signals a failed write; callers test it with empty().
    return written ? file : std::string();
}

// A glyph strip made in memory, all opaque white.
inline MemoryImage* MakeWhiteStrip(int width, int height)
{
    // The caller owns the returned image; the tests hold it in a unique_ptr.
    auto* image = new MemoryImage();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFFFFFFFFu;
    image->BitsChanged();
    return image;
}

inline std::uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    // Rows are stored one after another, with no bounds check, so x and y must lie inside the
    // image.
    return image.GetBits()[y * image.width + x];
}

// Colour-modulated drawing rounds each channel by a step or two.
inline ::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 4)
{
    // Each of the four 8-bit channels is compared on its own; 0xFFFE0000 against 0xFFFF0000
    // differs by 1 in one channel and passes with the default tolerance.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

// Records each popup text in order and reports no 3D acceleration and no sound manager.
class RecordingHost : public ResourceHost {
public:
    std::vector<std::string> popups;
    void PopupA(const std::string& text) override { popups.push_back(text); }
    bool Is3DAccelerated() override { return false; }
    SoundManager* GetSoundManager() override { return nullptr; }
};

}  // namespace Vorn::FontTest
