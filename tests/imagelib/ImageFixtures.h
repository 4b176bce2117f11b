/*
 * Builds test inputs: Image objects from 0xAARRGGBB pixel vectors and back, a pattern that varies
 * every channel, and in-memory TGA and GIF89a files. Gif turns a GifSpec into file bytes. Unless
 * rawData is given, it encodes the spec's indices with LzwEncode and frames them with SubBlocks.
 * Every builder returns bytes in a std::string, which tests then write to disk.
 */
#pragma once
// Small pictures and file builders shared by the image reader tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ImageLib.h"

namespace VornTest {

using ImagePtr = std::unique_ptr<Vorn::ImageLib::Image>;

// pixels should hold width * height values in row order. bits gets a new[] array of exactly
// pixels.size() entries, and Pixels reads width * height of them back.
inline ImagePtr MakeImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
    auto image = std::make_unique<Vorn::ImageLib::Image>();
    image->width = width;
    image->height = height;
    image->bits = new std::uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), image->bits);
    return image;
}

inline std::vector<std::uint32_t> Pixels(const Vorn::ImageLib::Image& image) {
    return {image.bits, image.bits + static_cast<std::size_t>(image.width) * image.height};
}

// Pixel pattern with every channel varying, alpha included.
inline std::vector<std::uint32_t> Gradient(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Example at x = 1, y = 0, width 13: v = 37, giving alpha 111, red 37, green 3 (259 &
            // 0xFF) and blue 19 (255 / 13).
            const auto v = static_cast<std::uint32_t>(x * 37 + y * 91);
            pixels.push_back(((v * 3) & 0xFF) << 24 | (v & 0xFF) << 16 | ((v * 7) & 0xFF) << 8 | ((x * 255) / width));
        }
    }
    return pixels;
}

// The 18-byte header has image type 2 (uncompressed true colour) and a little-endian width and
// height. Each pixel is then stored lowest byte first, so 0xAARRGGBB becomes B, G, R, A. depth and
// descriptor are written unchecked, so tests can build headers the reader must refuse.
inline std::string Tga(int width, int height, int depth, int descriptor, const std::vector<std::uint32_t>& pixels) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = static_cast<char>(depth);
    bytes[17] = static_cast<char>(descriptor);
    for (const std::uint32_t p : pixels) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(p >> shift);
    }
    return bytes;
}

// GIF LZW, encoded the usual way: the code size grows once the next code no longer fits and
// the table is cleared when full. With deferClear a full table is kept and used on, with no clear
// code, as encoders may do.
inline std::string LzwEncode(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool deferClear = false) {
    // With minimumCodeSize 2: clear = 4, end = 5, the first free code is 6, and codes start 3 bits
    // wide.
    const int clear = 1 << minimumCodeSize;
    std::string packed;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int codeSize = minimumCodeSize + 1;
    auto emit = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            packed += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    emit(clear);
    int prefix = -1;
    for (const std::uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        const auto found = table.find({prefix, index});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Each new string gets the next code. With codes 3 bits wide, assigning 8 makes next 9 >
        // 8, so later codes are 4 bits, up to 12. At 4096 codes, either a clear code resets the
        // table and width, or with deferClear no entry is added and the full table stays in use.
        if (next < 4096) {
            table[{prefix, index}] = next++;
            if (next > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else if (!deferClear) {
            emit(clear);
            table.clear();
            next = clear + 2;
            codeSize = minimumCodeSize + 1;
        }
        prefix = index;
    }
    // Empty input skips this and emits only the clear and end codes. Any leftover bits then go out
    // in one final byte padded with zeros.
    if (prefix >= 0)
        emit(prefix);
    emit(clear + 1);
    if (bitCount > 0)
        packed += static_cast<char>(bits & 0xFF);
    return packed;
}

// Each sub-block holds up to 255 bytes after its length byte, and a zero-length block ends the
// list. Empty data gives that single zero byte.
inline std::string SubBlocks(const std::string& data) {
    std::string blocks;
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::string part = data.substr(i, 255);
        blocks += static_cast<char>(part.size());
        blocks += part;
    }
    return blocks + '\0';
}

struct GifSpec {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> globalPalette;  // RGB
    std::vector<std::uint32_t> localPalette;
    int transparentIndex = -1;
    bool interlaced = false;
    int minimumCodeSize = 2;
    bool deferClear = false;            // keep using a full code table instead of clearing it
    std::vector<std::uint8_t> indices;  // in the order they are stored
    // Appended as it stands after the code size byte, so it must carry its own sub-block framing.
    std::string rawData;                // used instead of encoding indices when not empty
};

inline std::string PaletteBytes(const std::vector<std::uint32_t>& palette) {
    std::string bytes;
    for (const std::uint32_t rgb : palette) {
        bytes += static_cast<char>(rgb >> 16);
        bytes += static_cast<char>(rgb >> 8);
        bytes += static_cast<char>(rgb);
    }
    return bytes;
}

// Smallest bits with 2 << bits >= entries: 2 entries give 0, 4 give 1, 16 give 3, 256 give 7.
// PaletteBytes adds no padding, so the specs use power-of-two palettes.
inline int TableSizeBits(std::size_t entries) {
    int bits = 0;
    while ((2u << bits) < entries)
        ++bits;
    return bits;
}

// The 13-byte header and screen descriptor come first, then the global palette and a comment
// extension. An optional graphic control extension names transparentIndex, and an application
// extension follows. After that come the image descriptor at 0,0 (interlace flag 0x40, optional
// local palette), the code size, the data and ';'. With a two-entry palette the comment extension
// starts at byte 19.
inline std::string Gif(const GifSpec& spec) {
    auto u16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string bytes = "GIF89a" + u16(spec.width) + u16(spec.height);
    bytes += static_cast<char>(spec.globalPalette.empty() ? 0 : 0x80 | TableSizeBits(spec.globalPalette.size()));
    bytes += std::string("\0\0", 2) + PaletteBytes(spec.globalPalette);
    bytes += "!\xFE" + SubBlocks("made by a test");
    if (spec.transparentIndex >= 0)
        bytes += std::string("!\xF9\x04\x01\x00\x00", 6) + static_cast<char>(spec.transparentIndex) + '\0';
    bytes += "!\xFF" + SubBlocks("NETSCAPE2.0");
    bytes += "," + u16(0) + u16(0) + u16(spec.width) + u16(spec.height);
    int flags = spec.interlaced ? 0x40 : 0;
    if (!spec.localPalette.empty())
        flags |= 0x80 | TableSizeBits(spec.localPalette.size());
    bytes += static_cast<char>(flags);
    bytes += PaletteBytes(spec.localPalette);
    bytes += static_cast<char>(spec.minimumCodeSize);
    bytes += spec.rawData.empty() ? SubBlocks(LzwEncode(spec.indices, spec.minimumCodeSize, spec.deferClear)) : spec.rawData;
    return bytes + ";";
}

}  // namespace VornTest
