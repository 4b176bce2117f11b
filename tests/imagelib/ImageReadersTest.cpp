/*
 * Tests the image readers on files in a temporary folder. It covers PNG, JPEG, JPEG 2000 and GIF
 * decoding, TGA header checks, and damaged or hostile inputs that must fail or still give a
 * picture without crashing. It also covers the GetImage front end, which finds files without an
 * extension and merges "_" mask files, and reading from a mounted pak archive. Inputs come from
 * the writers under test or the fixture builders. libjpeg, libpng and OpenJPEG are called directly
 * for a grey JPEG, a 16-bit interlaced PNG and a J2K codestream. All paths are relative to the
 * current directory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>
#include <png.h>
#include <openjpeg.h>

#include "engine/graphics/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "imagelib/ImageFixtures.h"
#include "resources/TempFolder.h"
#include "tools/PakWriter.h"

using namespace Vorn;
using namespace VornTest;
namespace IL = Vorn::ImageLib;

namespace {

// A missing file gives an empty string, because the stream yields no bytes.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Walks the current directory recursively and sorts the forward-slash paths, so a test can check
// exactly which files a write left behind.
std::vector<std::string> FolderListing() {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator("."))
        names.push_back(item.path().generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

class ImageReadersTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(ImageReadersTest, PngRoundTripKeepsEveryChannel) {
    const auto pixels = Gradient(13, 7);
    const ImagePtr original = MakeImage(13, 7, pixels);
    // Writing into a missing folder must fail rather than create it. Backslash separators are
    // accepted in the path.
    ASSERT_TRUE(IL::WritePNGImage("shots\\Round.png", original.get()) == false);  // folder missing
    std::filesystem::create_directory("shots");
    ASSERT_TRUE(IL::WritePNGImage("shots\\Round.png", original.get()));
    EXPECT_EQ(FolderListing(), (std::vector<std::string>{"./shots", "./shots/Round.png"}));  // no temporary left

    // The path differs in case and separator from the one written, yet must reach the same file.
    const ImagePtr read(IL::GetPNGImage("SHOTS/round.png"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetWidth(), 13);
    EXPECT_EQ(read->GetHeight(), 7);
    // An exact match: PNG is lossless and Gradient varies alpha too, so a swapped or dropped
    // channel would show here.
    EXPECT_EQ(Pixels(*read), pixels);
}

TEST_F(ImageReadersTest, JpegRoundTripIsCloseAndOpaque) {
    // In each 32-wide row, columns 0 to 15 take the first colour and columns 16 to 31 the second.
    std::vector<std::uint32_t> pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 32 < 16) ? 0x40C08020 : 0x8020A0E0;  // two flat halves: alpha is dropped
    const ImagePtr original = MakeImage(32, 16, pixels);
    ASSERT_TRUE(IL::WriteJPEGImage("photo.jpg", original.get()));
    const ImagePtr read(IL::GetJPEGImage("photo.jpg"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->width, 32);
    ASSERT_EQ(read->height, 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t got = read->bits[i];
        EXPECT_EQ(got >> 24, 0xFFu);
        // Columns 13 to 18 lie within three pixels of the boundary between columns 15 and 16.
        // Elsewhere each colour byte must be within 12 of the source.
        if (i % 32 >= 13 && i % 32 <= 18)
            continue;  // smoothing of the subsampled colour blurs the edge between the halves
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((pixels[i] >> shift) & 0xFF), 12)
                << i;
    }
}

// Writes a one-component greyscale JPEG through libjpeg directly.
void WriteGreyJpeg(const std::string& path, int width, int height, std::uint8_t grey) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    // in_color_space must be set before jpeg_set_defaults, which picks its defaults from it.
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // The picture is one flat value, so a single row buffer serves every scanline.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width), grey);
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

TEST_F(ImageReadersTest, JpegGreyTruncatedAndBrokenFiles) {
    WriteGreyJpeg("grey.jpg", 24, 40, 0x5A);
    const ImagePtr grey(IL::GetJPEGImage("grey.jpg"));
    ASSERT_NE(grey, nullptr);
    // A grey file must read as opaque, with its one sample copied to red, green and blue, within 2
    // of the value written.
    for (const std::uint32_t p : Pixels(*grey)) {
        ASSERT_EQ(p >> 24, 0xFFu);
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        ASSERT_NEAR(static_cast<int>(p & 0xFF), 0x5A, 2);
    }

    const std::string whole = ReadBytes("grey.jpg");
    ASSERT_TRUE(IL::WriteJPEGImage("detailed.jpg", MakeImage(64, 64, Gradient(64, 64)).get()));
    const std::string detailed = ReadBytes("detailed.jpg");
    // The detailed 64 by 64 file keeps two thirds of its bytes, and the reader must still return
    // an image of the declared size.
    TempFolder::Write("cut.jpg", detailed.substr(0, detailed.size() * 2 / 3));
    const ImagePtr cut(IL::GetJPEGImage("cut.jpg"));
    ASSERT_NE(cut, nullptr);  // decodes as far as the data goes
    EXPECT_EQ(cut->width, 64);
    EXPECT_EQ(cut->height, 64);

    // An empty file, three bytes that begin like a JPEG, the first 20 bytes of the grey file and
    // plain text must each give null.
    for (const std::string& broken : {std::string(), std::string("\xFF\xD8\xFF", 3), whole.substr(0, 20),
                                      std::string("not a jpeg at all")}) {
        TempFolder::Write("broken.jpg", broken);
        EXPECT_EQ(IL::GetJPEGImage("broken.jpg"), nullptr) << broken.size();
    }
    EXPECT_EQ(IL::GetJPEGImage("missing.jpg"), nullptr);
}

TEST_F(ImageReadersTest, TgaAcceptsOnlyTopLeft32BitWithAlpha) {
    const std::vector<std::uint32_t> pixels{0x11223344, 0x80FF0000, 0x0000FF00, 0xFF0000FF, 0, 0xFFFFFFFF};
    // 0x28 is the descriptor accepted here. It joins the top-left origin bit 0x20 with 8 alpha
    // bits, and the rejected 0x08 and 0x20 each lack one of the two.
    TempFolder::Write("ok.tga", Tga(3, 2, 32, 0x28, pixels));
    const ImagePtr image(IL::GetTGAImage("ok.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(Pixels(*image), pixels);

    const struct {
        const char* what;
        std::string bytes;
    } rejected[] = {
        {"24-bit", Tga(3, 2, 24, 0x28, pixels)},
        {"bottom-left origin", Tga(3, 2, 32, 0x08, pixels)},
        {"no alpha bits", Tga(3, 2, 32, 0x20, pixels)},
        {"pixels cut short", Tga(3, 2, 32, 0x28, pixels).substr(0, 18 + 20)},
        {"header cut short", Tga(3, 2, 32, 0x28, pixels).substr(0, 17)},
        {"huge size, tiny file", Tga(65535, 65535, 32, 0x28, pixels)},
        {"zero width", Tga(0, 2, 32, 0x28, {})},
    };
    // "pixels cut short" keeps the header and 20 of the 24 pixel bytes, and "header cut short"
    // keeps 17 of the 18 header bytes. The huge case declares 65535 by 65535 pixels but carries
    // only 24 bytes.
    for (const auto& r : rejected) {
        TempFolder::Write("bad.tga", r.bytes);
        EXPECT_EQ(IL::GetTGAImage("bad.tga"), nullptr) << r.what;
    }
}

TEST_F(ImageReadersTest, GifDecodesPalettesTransparencyAndInterlace) {
    GifSpec spec;
    spec.width = 5;
    spec.height = 3;
    // Index 3 is transparent, so its colour 0x123456 never appears: those pixels read as 0 in
    // every channel. The other entries come back with alpha 0xFF.
    spec.globalPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    spec.transparentIndex = 3;
    spec.indices = {0, 1, 2, 3, 0, 1, 1, 1, 1, 1, 2, 3, 2, 3, 2};
    TempFolder::Write("plain.gif", Gif(spec));
    ImagePtr image(IL::GetGIFImage("plain.gif"));
    ASSERT_NE(image, nullptr);
    const std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, T = 0;
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{R, G, B, T, R, G, G, G, G, G, B, T, B, T, B}));

    // Interlaced: stored in the pass order 0, 8.. / 4.. / 2, 6.. / 1, 3, 5..; read back top to bottom.
    GifSpec interlaced;
    interlaced.width = 1;
    interlaced.height = 10;
    // Entry i holds colour i, so each pixel's blue byte names its palette index. Minimum code size
    // 4 covers the 16 entries.
    interlaced.localPalette.resize(16);
    for (std::uint32_t i = 0; i < 16; ++i)
        interlaced.localPalette[i] = i;
    interlaced.minimumCodeSize = 4;
    interlaced.interlaced = true;
    // Each stored index equals the row it belongs to, so after reordering, row y must read index
    // y.
    interlaced.indices = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    TempFolder::Write("interlaced.gif", Gif(interlaced));
    image.reset(IL::GetGIFImage("interlaced.gif"));
    ASSERT_NE(image, nullptr);
    for (std::uint32_t y = 0; y < 10; ++y)
        EXPECT_EQ(image->bits[y], 0xFF000000u | y) << y;
}

TEST_F(ImageReadersTest, GifLzwRoundTripThroughFullTables) {
    // Long runs make long strings (and the code-equals-next case); noise fills the table so that
    // it is cleared several times or, with a deferred clear, is used on full to the end.
    for (const bool deferClear : {false, true}) {
        SCOPED_TRACE(deferClear ? "deferred clear" : "cleared when full");
        GifSpec spec;
        spec.deferClear = deferClear;
        spec.width = 300;
        spec.height = 200;
        spec.minimumCodeSize = 8;
        spec.globalPalette.resize(256);
        // Grey palette: entry i is i * 0x010101, so each decoded pixel must be 0xFF000000 plus
        // that value.
        for (std::uint32_t i = 0; i < 256; ++i)
            spec.globalPalette[i] = i * 0x010101;
        // A linear congruential step seeded with 12345 makes the noise the same on every run. Only
        // its top byte is used.
        std::uint32_t state = 12345;
        for (int i = 0; i < spec.width * spec.height; ++i) {
            state = state * 1103515245u + 12345u;
            // The first 20000 of the 60000 pixels are runs of 700 equal indices (0 to 28). The
            // remaining 40000 are random bytes.
            spec.indices.push_back(i < 20000 ? static_cast<std::uint8_t>((i / 700) & 0xFF)
                                             : static_cast<std::uint8_t>(state >> 24));
        }
        TempFolder::Write("big.gif", Gif(spec));
        const ImagePtr image(IL::GetGIFImage("big.gif"));
        ASSERT_NE(image, nullptr);
        for (std::size_t i = 0; i < spec.indices.size(); ++i)
            ASSERT_EQ(image->bits[i], 0xFF000000u | (spec.indices[i] * 0x010101u)) << i;
    }
}

TEST_F(ImageReadersTest, HostileGifsFailOrStopWithoutCrashing) {
    GifSpec base;
    base.width = 4;
    base.height = 4;
    base.globalPalette = {0xFF0000, 0x00FF00};  // two entries, but code size 2 allows indices up to 3
    base.minimumCodeSize = 2;
    // All 16 pixels use index 3, beyond the two-entry palette.
    base.indices = std::vector<std::uint8_t>(16, 3);
    const std::string good = Gif(base);

    // Applies change to a copy, so base stays the same for every case.
    auto with = [&](auto change) {
        GifSpec spec = base;
        change(spec);
        return Gif(spec);
    };
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"indices beyond the palette", good, true},
        {"minimum code size 0", with([](GifSpec& s) { s.minimumCodeSize = 0; s.rawData = SubBlocks("\x01"); }), false},
        {"minimum code size 9", with([](GifSpec& s) { s.minimumCodeSize = 9; s.rawData = SubBlocks("\xFF\xFF"); }), false},
        {"minimum code size 12", with([](GifSpec& s) { s.minimumCodeSize = 12; s.rawData = SubBlocks("\xFF\xFF"); }), false},
        {"undefined code first", with([](GifSpec& s) { s.rawData = SubBlocks("\x3F\x3F\x3F"); }), true},
        {"all-ones codes", with([](GifSpec& s) { s.rawData = SubBlocks(std::string(200, '\xFF')); }), true},
        {"no image data", with([](GifSpec& s) { s.rawData = std::string(1, '\0'); }), true},
        {"data runs off the end", good.substr(0, good.size() - 4), true},
        {"zero width", with([](GifSpec& s) { s.width = 0; }), false},
        {"huge picture", with([](GifSpec& s) { s.width = 65535; s.height = 65535; }), false},
        {"signature only", "GIF89a", false},
        {"not a gif", "PNG89a....", false},
        {"trailer before image", good.substr(0, 13 + 6) + ";", false},
        {"extension cut short", good.substr(0, 13 + 6 + 3), false},
    };
    // loads says whether an image must still come back. Bad code sizes, zero or huge dimensions, a
    // wrong signature and files that end in the header or first extension must fail. Corrupt or
    // short LZW data must still give a picture. In the undefined-code case, each 0x3F byte starts
    // with the 3-bit code 7 while only codes 0 to 5 mean anything. "Trailer before image" keeps
    // the 13 header bytes plus 6 palette bytes. "Data runs off the end" loses ';', the zero block
    // and two data bytes.
    for (const auto& c : cases) {
        TempFolder::Write("hostile.gif", c.bytes);
        const ImagePtr image(IL::GetGIFImage("hostile.gif"));
        EXPECT_EQ(image != nullptr, c.loads) << c.what;
    }
    TempFolder::Write("hostile.gif", good);
    const ImagePtr image(IL::GetGIFImage("hostile.gif"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0], 0xFF000000u);  // an index without a table entry reads as opaque black
}

// Writes a three-component 8-bit sRGB J2K codestream with OpenJPEG. Red, green and blue are taken
// from 0x00RRGGBB values in row order.
void WriteJ2k(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb) {
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;  // lossless
    parameters.cp_disto_alloc = 1;
    // Kept at two levels because the pictures written here are only a few pixels across.
    parameters.numresolution = 2;
    opj_image_cmptparm_t components[3] = {};
    for (auto& c : components) {
        c.dx = c.dy = 1;
        c.w = static_cast<OPJ_UINT32>(width);
        c.h = static_cast<OPJ_UINT32>(height);
        c.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, components, OPJ_CLRSPC_SRGB);
    // The image area is set explicitly to the full picture size, matching the components.
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        image->comps[0].data[i] = static_cast<OPJ_INT32>((rgb[i] >> 16) & 0xFF);
        image->comps[1].data[i] = static_cast<OPJ_INT32>((rgb[i] >> 8) & 0xFF);
        image->comps[2].data[i] = static_cast<OPJ_INT32>(rgb[i] & 0xFF);
    }
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    ASSERT_TRUE(opj_setup_encoder(codec, &parameters, image));
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(opj_start_compress(codec, image, stream));
    EXPECT_TRUE(opj_encode(codec, stream));
    EXPECT_TRUE(opj_end_compress(codec, stream));
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
}

TEST_F(ImageReadersTest, Jpeg2000DecodesLosslessFilesWhileEnabled) {
    std::vector<std::uint32_t> rgb = Gradient(9, 6);
    // Alpha is cleared because the codestream has only three components, and the reader must
    // return these pixels as opaque.
    for (auto& p : rgb)
        p &= 0x00FFFFFF;
    WriteJ2k("pic.j2k", 9, 6, rgb);

    // While the decoder is closed a J2K file must not load. After InitJPEG2000, GetImage without
    // an extension must find pic.j2k.
    IL::CloseJPEG2000();
    EXPECT_EQ(IL::GetJPEG2000Image("pic.j2k"), nullptr);
    IL::InitJPEG2000();
    const ImagePtr image(IL::GetImage("pic", false));
    ASSERT_NE(image, nullptr);
    std::vector<std::uint32_t> expected = rgb;
    for (auto& p : expected)
        p |= 0xFF000000;
    EXPECT_EQ(Pixels(*image), expected);

    const std::string whole = ReadBytes("pic.j2k");
    // The first 30 bytes, the first 4 bytes and 40 bytes of 0xFF must each give null.
    for (const std::string& broken : {whole.substr(0, 30), whole.substr(0, 4), std::string(40, '\xFF')}) {
        TempFolder::Write("broken.j2k", broken);
        EXPECT_EQ(IL::GetJPEG2000Image("broken.j2k"), nullptr);
    }
    // The first close succeeds, and a second close on an already closed decoder returns false.
    EXPECT_TRUE(IL::CloseJPEG2000());
    EXPECT_FALSE(IL::CloseJPEG2000());
}

TEST_F(ImageReadersTest, FrontEndTriesFormatsInOrderAndMergesMasks) {
    const std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
    // ball.gif holds TGA bytes and ball.tga is a 24-bit TGA the reader refuses, so the red PNG is
    // the only file that can load.
    TempFolder::Write("images/ball.gif", Tga(1, 1, 32, 0x28, {0}));  // a TGA under a .gif name: not a GIF
    ASSERT_TRUE(IL::WritePNGImage("images/ball.png", MakeImage(2, 1, {kRed, kRed}).get()));
    TempFolder::Write("images/ball.tga", Tga(2, 1, 24, 0x28, {kBlue, kBlue}));  // rejected: falls through

    ImagePtr image(IL::GetImage("images\\ball", false));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{kRed, kRed}));
    // An explicit extension matches regardless of case. With .GIF only the broken ball.gif is
    // tried, and .bmp loads nothing.
    EXPECT_NE(ImagePtr(IL::GetImage("images/ball.PNG", false)), nullptr);
    EXPECT_EQ(IL::GetImage("images/ball.GIF", false), nullptr);  // only ball.gif is tried
    EXPECT_EQ(IL::GetImage("images/ball.bmp", false), nullptr);

    // A mask of the same size gives its blue channel as alpha; another size leaves the picture alone.
    ASSERT_TRUE(IL::WritePNGImage("images/_ball.png", MakeImage(2, 1, {0xFF000040, 0x000000C0}).get()));
    // With the default second argument _ball.png is merged. Its blue bytes 0x40 and 0xC0 become
    // alpha over red, and its own alpha (0xFF, then 0x00) plays no part.
    image.reset(IL::GetImage("images/ball.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0x40FF0000, 0xC0FF0000}));
    ASSERT_TRUE(IL::WritePNGImage("images/_ball.png", MakeImage(1, 1, {0x00000040}).get()));
    image.reset(IL::GetImage("images/ball.png"));
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{kRed, kRed}));

    // Mask only: white (or the compose colour) carrying the mask as alpha.
    ASSERT_TRUE(IL::WritePNGImage("images/_shadow.png", MakeImage(2, 1, {0xFF000080, 0xFF0000FF}).get()));
    // Only _shadow.png exists, so the mask's blue bytes 0x80 and 0xFF become alpha over white.
    image.reset(IL::GetImage("images/shadow"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0x80FFFFFF, 0xFFFFFFFF}));
    // AlphaComposeColor is a global. It is set back to white straight after the load so later
    // checks and tests see the default.
    IL::AlphaComposeColor = 0x123456;
    image.reset(IL::GetImage("images/shadow"));
    IL::AlphaComposeColor = 0xFFFFFF;
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0x80123456, 0xFF123456}));

    // Without a "_" file, name + "_" is the mask.
    ASSERT_TRUE(IL::WritePNGImage("images/glow_.png", MakeImage(1, 1, {0x00000010}).get()));
    // There is no _glow file, so glow_.png is used and its blue 0x10 becomes alpha over white.
    image.reset(IL::GetImage("images/glow"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0], 0x10FFFFFFu);
}

TEST_F(ImageReadersTest, ArchiveAndFolderGiveTheSamePicture) {
    const auto pixels = Gradient(6, 5);
    ASSERT_TRUE(IL::WritePNGImage("gallery.png", MakeImage(6, 5, pixels).get()));
    GifSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.globalPalette = {0x000000, 0xFFFFFF};
    spec.indices = {0, 1, 1, 0};
    const std::string gif = Gif(spec);
    const std::string png = ReadBytes("gallery.png");
    // Entries are stored with backslashes and mixed case. The lookups below use other cases and
    // separators and must still find them, with the same pixels the folder file gave.
    ASSERT_TRUE(WritePakArchive("imagetest.pak", {{"imagetest\\Gallery.png", {png.begin(), png.end()}, {}},
                                                  {"imagetest\\dots.gif", {gif.begin(), gif.end()}, {}}}));
    // Mounting goes through the process-wide pak interface.
    ASSERT_TRUE(GetProcessPakInterface().MountArchive("imagetest.pak"));
    const ImagePtr packedPng(IL::GetImage("imagetest/gallery", false));
    ASSERT_NE(packedPng, nullptr);
    EXPECT_EQ(Pixels(*packedPng), pixels);
    const ImagePtr packedGif(IL::GetImage("IMAGETEST\\DOTS", false));
    ASSERT_NE(packedGif, nullptr);
    // Palette entry 0 is black and entry 1 white, both opaque.
    EXPECT_EQ(Pixels(*packedGif), (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}));
}

TEST_F(ImageReadersTest, DamagedPngsAreRefused) {
    ASSERT_TRUE(IL::WritePNGImage("ok.png", MakeImage(8, 8, Gradient(8, 8)).get()));
    const std::string whole = ReadBytes("ok.png");
    // Same length as the valid file with one byte altered, so only a check of the content can
    // catch it.
    std::string badCrc = whole;
    badCrc[40] ^= 0x55;
    // An empty file, only 8 bytes, a 40-byte cut, the file less its last 20 bytes, and the altered
    // copy must all be refused.
    for (const std::string& broken : {std::string(), whole.substr(0, 8), whole.substr(0, 40),
                                      whole.substr(0, whole.size() - 20), badCrc}) {
        TempFolder::Write("broken.png", broken);
        EXPECT_EQ(IL::GetPNGImage("broken.png"), nullptr) << broken.size();
    }
    // The writers refuse a null image and a zero-sized image.
    EXPECT_FALSE(IL::WritePNGImage("ok.png", nullptr));
    EXPECT_FALSE(IL::WriteJPEGImage("ok.jpg", MakeImage(0, 0, {}).get()));
}

}  // namespace

namespace {

// 16-bit grey-with-alpha, Adam7-interlaced: the reader cuts the channels to 8 bits and assembles
// the passes.
void WriteInterlaced16BitPng(const std::string& path, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16,
                 PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grey = (x * 16 + y) & 0xFF;
            const int alpha = (x + y * 16) & 0xFF;
            // PNG stores 16-bit samples high byte first. The high bytes carry the pattern and the
            // low bytes are fixed at 0x77 and 0x11, and the test expects each 8-bit channel to
            // equal the high byte.
            rows[static_cast<std::size_t>(y)].insert(rows[static_cast<std::size_t>(y)].end(),
                                                     {static_cast<png_byte>(grey), 0x77, static_cast<png_byte>(alpha),
                                                      0x11});
        }
        rowPointers.push_back(rows[static_cast<std::size_t>(y)].data());
    }
    // png_write_image turns on libpng's interlace handling itself, so whole rows go in and the
    // seven Adam7 passes come out.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST_F(ImageReadersTest, SixteenBitInterlacedPngIsConverted) {
    WriteInterlaced16BitPng("deep.png", 11, 9);
    const ImagePtr image(IL::GetPNGImage("deep.png"));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 11);
    ASSERT_EQ(image->height, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 11; ++x) {
            const std::uint32_t grey = static_cast<std::uint32_t>((x * 16 + y) & 0xFF);
            const std::uint32_t alpha = static_cast<std::uint32_t>((x + y * 16) & 0xFF);
            // Example at x = 2, y = 1: grey 0x21 and alpha 0x12, so the pixel must be 0x12212121.
            EXPECT_EQ(image->bits[y * 11 + x], alpha << 24 | grey << 16 | grey << 8 | grey) << x << "," << y;
        }
    }
}

}  // namespace
