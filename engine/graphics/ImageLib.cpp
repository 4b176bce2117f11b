/*
 * Loads pictures into 32-bit ImageLib::Image buffers, and decodes TGA and GIF here from a
 * whole-file read through the pack-file layer. GetImage picks a reader by extension through
 * ReadAnyFormat. When asked, it also finds a companion mask named with an underscore and moves the
 * mask's low byte into the picture's alpha channel. For GIF, ByteReader walks the file bytes,
 * CodeReader draws variable-width codes from the data sub-blocks, and LZWDecoder turns them into
 * palette indexes that GetGIFImage writes in the row order GIFRowOrder gives. The TGA and GIF
 * readers allocate through Detail::NewImage, so its size limits apply to both.
 */
#include "engine/graphics/ImageLib.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/resources/PakFile.h"

namespace Vorn::ImageLib {

// GetImage gives mask-only pictures this RGB; the default is white.
int AlphaComposeColor = 0xFFFFFF;

Image::~Image() {
    delete[] bits;
}

namespace Detail {

// Refuses non-positive sizes and sizes over kMaxImagePixels pixels; the byte-count test keeps the
// buffer under 4 GiB. The pixels are value-initialised, so every pixel starts as 0, transparent
// black.
Image* NewImage(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels * 4 > std::int64_t{0xFFFFFFFF} || pixels > kMaxImagePixels)
        return nullptr;
    auto* image = new Image();
    image->width = width;
    image->height = height;
    image->bits = new std::uint32_t[static_cast<std::size_t>(pixels)]();
    return image;
}

// Reads 64 KiB chunks until the end of the file or until the data grows past 256 MiB; an oversized
// file yields false, with the bytes read so far left in bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    // Image files are small; anything beyond this is not a picture we could use.
    constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
    PakFile* file = PakOpenFile(path, "rb");
    if (!file)
        return false;
    bytes.clear();
    char chunk[65536];
    int got = 0;
    // The size test runs before each read, so at most one chunk is read past the limit, which is
    // enough for the final check to see the overflow.
    while (bytes.size() <= kMaxFileBytes && (got = PakRead(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(got));
    PakCloseFile(file);
    return bytes.size() <= kMaxFileBytes;
}

}  // namespace Detail

namespace {

// Lowers only ASCII capitals in a; b must already be lower case, as in the format table.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

// Either slash counts as a separator; the result is npos when the path has neither.
std::size_t LastSeparator(const std::string& path) {
    const std::size_t back = path.rfind('\\');
    const std::size_t forward = path.rfind('/');
    if (back == std::string::npos)
        return forward;
    if (forward == std::string::npos)
        return back;
    return std::max(back, forward);
}

Image* ReadAnyFormat(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last separator, so dir.v2/pic has no extension.
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    const std::string base = hasExtension ? path.substr(0, dot) : path;

    static const struct {
        const char* extension;
        Image* (*read)(const std::string&);
    } kFormats[] = {
        {".tga", GetTGAImage}, {".jpg", GetJPEGImage},     {".png", GetPNGImage},
        {".gif", GetGIFImage}, {".j2k", GetJPEG2000Image}, {".jp2", GetJPEG2000Image},
    };
    // With no extension, each format is tried in table order until one loads. With an extension,
    // only the matching entry is tried, and its lower-case spelling replaces the given one, so
    // pic.PNG opens pic.png. An unlisted extension loads nothing.
    for (const auto& format : kFormats) {
        if (!extension.empty() && !EqualsIgnoringCase(extension, format.extension))
            continue;
        if (Image* image = format.read(base + format.extension))
            return image;
    }
    return nullptr;
}

// Example: dir/pic looks for dir/_pic first, then dir/pic_, each in every format.
Image* ReadAlphaMask(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    const std::string fileName = separator == std::string::npos ? path : path.substr(separator + 1);
    if (Image* mask = ReadAnyFormat(folder + "_" + fileName))
        return mask;
    return ReadAnyFormat(path + "_");
}

std::size_t PixelCount(const Image& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

Image* GetImage(const std::string& path, bool lookForAlphaImage) {
    Image* image = ReadAnyFormat(path);
    Image* mask = lookForAlphaImage ? ReadAlphaMask(path) : nullptr;
    // Only a mask of the same size is merged; a mask of another size is dropped and the picture is
    // returned unchanged.
    if (image && mask) {
        if (image->width == mask->width && image->height == mask->height) {
            // The shift keeps the mask's low byte, its blue channel, as alpha: a mask pixel
            // 0xFF8040C0 gives alpha 0xC0.
            for (std::size_t i = 0; i < PixelCount(*image); ++i)
                image->bits[i] = (mask->bits[i] << 24) | (image->bits[i] & 0x00FFFFFF);
        }
        delete mask;
        return image;
    }
    // Without the picture, the mask itself is returned, recoloured to AlphaComposeColor with the
    // same alpha rule.
    if (mask) {
        const auto color = static_cast<std::uint32_t>(AlphaComposeColor);
        for (std::size_t i = 0; i < PixelCount(*mask); ++i) {
            const std::uint32_t alpha = mask->bits[i] << 24;
            mask->bits[i] = color == 0xFFFFFF ? alpha + 0xFFFFFF : alpha | color;
        }
        return mask;
    }
    return image;
}

Image* GetTGAImage(const std::string& path) {
    constexpr std::size_t kHeaderSize = 18;
    std::string bytes;
    // The 18-byte header holds the width and height at offsets 12 to 15, little-endian, followed
    // by the pixel depth and the descriptor.
    if (!Detail::ReadWholeFile(path, bytes) || bytes.size() < kHeaderSize)
        return nullptr;
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const int width = byteAt(12) | (byteAt(13) << 8);
    const int height = byteAt(14) | (byteAt(15) << 8);
    const int pixelDepth = byteAt(16);
    const int descriptor = byteAt(17);
    // Only uncompressed 32-bit pictures with a top-left origin and 8 alpha bits.
    if (pixelDepth != 32 || descriptor != 0x28)
        return nullptr;
    const std::size_t dataSize = std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The header is already known to fit, so the subtraction cannot wrap; extra trailing bytes are
    // ignored.
    if (bytes.size() - kHeaderSize < dataSize)
        return nullptr;
    Image* image = Detail::NewImage(width, height);
    if (!image)
        return nullptr;
    // The file's B, G, R, A byte order is the in-memory order of 0xAARRGGBB pixels.
    std::memcpy(image->bits, bytes.data() + kHeaderSize, dataSize);
    return image;
}

namespace {

// Reads little-endian fields from the file bytes and fails instead of reading past the end. It
// keeps a reference, so the string must outlive it.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : mBytes(bytes) {}

    bool U8(std::uint8_t& value) {
        if (mPosition >= mBytes.size())
            return false;
        value = static_cast<std::uint8_t>(mBytes[mPosition++]);
        return true;
    }

    bool U16(int& value) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!U8(low) || !U8(high))
            return false;
        value = low | (high << 8);
        return true;
    }

    bool Skip(std::size_t count) {
        // Compares against the bytes left instead of adding to the position, so a huge count
        // cannot wrap.
        if (mBytes.size() - mPosition < count)
            return false;
        mPosition += count;
        return true;
    }

    // Points at the next unread byte; it is valid only while the string lives, and only as far as
    // the caller has checked.
    const std::uint8_t* Here() const { return reinterpret_cast<const std::uint8_t*>(mBytes.data()) + mPosition; }

    // Skips data sub-blocks up to the zero-length block (or the end of the file).
    void SkipSubBlocks() {
        std::uint8_t count = 0;
        // Stops at a zero-length block, at the end of the data, or at a block longer than what is
        // left.
        while (U8(count) && count != 0 && Skip(count)) {
        }
    }

private:
    const std::string& mBytes;
    std::size_t mPosition = 0;
};

using Palette = std::array<std::uint32_t, 256>;

// Every slot starts as opaque black, so indexes beyond the table still map to a colour. The low
// three flag bits n give 2 << n entries: 0 gives 2, 7 gives 256.
bool ReadColorTable(ByteReader& reader, int flags, Palette& palette) {
    palette.fill(0xFF000000);
    const int entries = 2 << (flags & 7);
    for (int i = 0; i < entries; ++i) {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        if (!reader.U8(r) || !reader.U8(g) || !reader.U8(b))
            return false;
        palette[static_cast<std::size_t>(i)] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return true;
}

// Codes from the image data sub-blocks, least significant bit first.
class CodeReader {
public:
    explicit CodeReader(ByteReader& reader) : mReader(reader) {}

    // -1 when the data has ended.
    int Next(int codeSize) {
        // Codes are at most 12 bits wide, so at most 19 bits are ever buffered and the 32-bit
        // holder cannot overflow.
        while (mBitCount < codeSize) {
            std::uint8_t byte = 0;
            if (!NextByte(byte))
                return -1;
            mBits |= static_cast<std::uint32_t>(byte) << mBitCount;
            mBitCount += 8;
        }
        const int code = static_cast<int>(mBits & ((1u << codeSize) - 1));
        mBits >>= codeSize;
        mBitCount -= codeSize;
        return code;
    }

private:
    // Once a zero-length block or the end of the file is met, mEnded makes every later call fail.
    bool NextByte(std::uint8_t& byte) {
        if (mEnded)
            return false;
        if (mBlockRemaining == 0) {
            std::uint8_t count = 0;
            if (!mReader.U8(count) || count == 0) {
                mEnded = true;
                return false;
            }
            mBlockRemaining = count;
        }
        if (!mReader.U8(byte)) {
            mEnded = true;
            return false;
        }
        --mBlockRemaining;
        return true;
    }

    ByteReader& mReader;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
    int mBlockRemaining = 0;
    bool mEnded = false;
};

// The GIF variant of LZW. Yields one colour index at a time; stops for good at the end code,
// a code that is not yet defined or the end of the data. A full table is used on unchanged until
// a clear code comes (encoders may defer the clear).
class LZWDecoder {
public:
    static constexpr int kTableSize = 4096;
    static constexpr int kStackSize = 4097;

    // Codes below the clear code are literal indexes, so their suffixes are set once here and
    // never change.
    LZWDecoder(ByteReader& reader, int minimumCodeSize)
        : mCodes(reader), mMinimumCodeSize(minimumCodeSize), mClear(1 << minimumCodeSize), mEnd(mClear + 1) {
        for (int i = 0; i < mClear; ++i)
            mSuffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        ResetTable();
    }

    bool NextIndex(std::uint8_t& index) {
        if (mStackTop == 0 && !DecodeMore())
            return false;
        index = mStack[static_cast<std::size_t>(--mStackTop)];
        return true;
    }

private:
    // Example: minimum code size 2 gives clear code 4, end code 5, 3-bit codes, mask 7 and first
    // free entry 6.
    void ResetTable() {
        mCodeSize = mMinimumCodeSize + 1;
        mMask = (1 << mCodeSize) - 1;
        mAvailable = mClear + 2;
        mOld = -1;
    }

    bool Push(std::uint8_t value) {
        if (mStackTop >= kStackSize)
            return false;
        mStack[static_cast<std::size_t>(mStackTop++)] = value;
        return true;
    }

    // Widens codes when the next free entry needs one more bit: with mask 7, reaching entry 8
    // makes the code size 4 and the mask 7 + 8 = 15. Growth stops at 12 bits, where the table is
    // full.
    void AddEntry() {
        mPrefix[static_cast<std::size_t>(mAvailable)] = static_cast<std::uint16_t>(mOld);
        mSuffix[static_cast<std::size_t>(mAvailable)] = mFirst;
        ++mAvailable;
        if ((mAvailable & mMask) == 0 && mAvailable < kTableSize) {
            ++mCodeSize;
            mMask += mAvailable;
        }
    }

    bool DecodeMore() {
        while (mStackTop == 0) {
            int code = mCodes.Next(mCodeSize);
            // A code above the next free entry cannot be decoded, so it ends the data.
            if (code < 0 || code > mAvailable || code == mEnd)
                return false;
            if (code == mClear) {
                ResetTable();
                continue;
            }
            // The first code after a clear is a literal: it is output and becomes the previous
            // code without adding an entry.
            if (mOld < 0) {
                mFirst = mSuffix[static_cast<std::size_t>(code)];
                mOld = code;
                if (!Push(mFirst))
                    return false;
                continue;
            }
            const int inCode = code;
            // This is the code being defined right now. Its string is the previous string plus
            // that string's own first index, so the first index is pushed first and the rest comes
            // from the previous code.
            if (code >= mAvailable) {
                if (!Push(mFirst))
                    return false;
                code = mOld;
            }
            // The string is pushed back to front by following prefixes down to a literal, and
            // NextIndex pops it in order; a full stack ends the data.
            while (code >= mClear) {
                if (!Push(mSuffix[static_cast<std::size_t>(code)]))
                    return false;
                code = mPrefix[static_cast<std::size_t>(code)];
            }
            mFirst = mSuffix[static_cast<std::size_t>(code)];
            if (!Push(mFirst))
                return false;
            if (mAvailable < kTableSize)
                AddEntry();
            // The code as read, not the one rewritten above, becomes the prefix of the next entry.
            mOld = inCode;
        }
        return true;
    }

    CodeReader mCodes;
    const int mMinimumCodeSize;
    const int mClear;
    const int mEnd;
    int mCodeSize = 0;
    int mMask = 0;
    int mAvailable = 0;
    int mOld = -1;
    std::uint8_t mFirst = 0;
    std::array<std::uint16_t, kTableSize> mPrefix{};
    std::array<std::uint8_t, kTableSize> mSuffix{};
    std::array<std::uint8_t, kStackSize> mStack{};
    int mStackTop = 0;
};

// Example: an interlaced picture 10 rows high yields 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
std::vector<int> GIFRowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    }
    return rows;
}

}  // namespace

Image* GetGIFImage(const std::string& path) {
    std::string bytes;
    if (!Detail::ReadWholeFile(path, bytes))
        return nullptr;
    // A file shorter than 5 bytes cannot match either signature and is refused here.
    if (bytes.compare(0, 5, "GIF87") != 0 && bytes.compare(0, 5, "GIF89") != 0)
        return nullptr;
    ByteReader reader(bytes);
    // Skips the signature and version, including the letter after GIF87 or GIF89.
    reader.Skip(6);

    int screenWidth = 0;
    int screenHeight = 0;
    std::uint8_t flags = 0;
    std::uint8_t background = 0;
    std::uint8_t aspect = 0;
    // The screen size, background and aspect bytes are read only to move past them; the picture
    // takes the size of its first image instead.
    if (!reader.U16(screenWidth) || !reader.U16(screenHeight) || !reader.U8(flags) || !reader.U8(background) ||
        !reader.U8(aspect))
        return nullptr;
    Palette globalPalette;
    globalPalette.fill(0xFF000000);
    if ((flags & 0x80) && !ReadColorTable(reader, flags, globalPalette))
        return nullptr;

    int transparentIndex = -1;
    // Scans blocks up to the first image descriptor. A trailer or the end of the file before it
    // means no picture; stray bytes are skipped one at a time.
    for (;;) {
        std::uint8_t introducer = 0;
        if (!reader.U8(introducer) || introducer == ';')
            return nullptr;
        if (introducer == ',')
            break;
        if (introducer != '!')
            continue;
        std::uint8_t label = 0;
        if (!reader.U8(label))
            return nullptr;
        // A graphic control block: bit 0 of its first byte marks a transparent colour, and its
        // fourth byte is that index. data is read only after Skip has confirmed that count bytes
        // exist.
        if (label == 0xF9) {
            std::uint8_t count = 0;
            if (reader.U8(count) && count != 0) {
                const std::uint8_t* data = reader.Here();
                if (!reader.Skip(count))
                    return nullptr;
                if (count >= 4 && (data[0] & 1))
                    transparentIndex = data[3];
                // Skips any further sub-blocks and the terminator.
                reader.SkipSubBlocks();
            }
        } else {
            // Comments, the looping block and unknown extensions carry nothing we use.
            reader.SkipSubBlocks();
        }
    }

    // The image's offset on the screen is read but not used.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::uint8_t imageFlags = 0;
    if (!reader.U16(left) || !reader.U16(top) || !reader.U16(width) || !reader.U16(height) || !reader.U8(imageFlags))
        return nullptr;
    if (width == 0 || height == 0)
        return nullptr;
    // A local table replaces the global one for this image only; transparency is applied
    // afterwards, so it affects whichever table is in use.
    Palette palette = globalPalette;
    if ((imageFlags & 0x80) && !ReadColorTable(reader, imageFlags, palette))
        return nullptr;
    if (transparentIndex >= 0)
        palette[static_cast<std::size_t>(transparentIndex)] = 0x00000000;

    std::uint8_t minimumCodeSize = 0;
    // Limiting the size to 1 to 8 bits keeps the literal codes within the 256 byte-sized indexes.
    if (!reader.U8(minimumCodeSize) || minimumCodeSize < 1 || minimumCodeSize > 8)
        return nullptr;
    Image* image = Detail::NewImage(width, height);
    if (!image)
        return nullptr;

    LZWDecoder decoder(reader, minimumCodeSize);
    // Bit 0x40 marks an interlaced image, whose rows arrive in four passes.
    const std::vector<int> rows = GIFRowOrder(height, (imageFlags & 0x40) != 0);
    for (const int y : rows) {
        std::uint32_t* row = image->bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::uint8_t index = 0;
            if (!decoder.NextIndex(index))
                return image;  // what was decoded so far; the rest stays transparent black
            row[x] = palette[index];
        }
    }
    return image;
}

}  // namespace Vorn::ImageLib
