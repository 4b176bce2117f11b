// zg-fuzz-seeds <folder>: writes a few small valid files per fuzz target into
// <folder>/<target>/, so that short fuzzing runs start from real structure.

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iostream>
#include <memory>

#include <openjpeg.h>

#include "engine/graphics/ImageLib.h"
#include "engine/util/Buffer.h"
#include "game/app/PlayerProfile.h"
#include "imagelib/ImageFixtures.h"
#include "sound/SoundFixtures.h"
#include "tools/PakWriter.h"

namespace {

namespace fs = std::filesystem;
namespace IL = Vorn::ImageLib;

// Creates the parent folders first, so every seed function can write into target folders that do
// not exist yet. Binary mode keeps CR, LF and zero bytes exactly as given.
void Save(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}


// The builder's output is XORed with the scramble key to give the plain archive that the pak
// fuzzer takes, because that fuzzer applies the same key again when it writes its input out.
void PakSeeds(const fs::path& folder) {
    std::vector<std::uint8_t> archive;
    // One entry holds CR LF followed by more bytes, so line reading meets a line ending before the
    // end of the data. The names use backslashes and differ in case.
    Vorn::BuildPakArchive({{"data\\a.txt", {'h', 'i', '\r', '\n', 'x'}, {1, 2}},
                           {"IMAGES\\b.png", {1, 2, 3, 4, 5, 6, 7, 8}, {3, 4}}},
                          archive);
    std::string plain;
    for (const std::uint8_t byte : archive)
        plain += static_cast<char>(byte ^ Vorn::kPakScrambleKey);
    Save(folder / "pak" / "two-entries", plain);
}

void XmlSeeds(const fs::path& folder) {
    // The manifest mixes a comment, attributes with no value (nopal, bold), an empty framemap
    // item, entity references and loose quoted text.
    const std::string manifest =
        "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<!-- seed -->\n<Resources id=\"Init\">\n"
        "  <SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\n"
        "  <Image id=\"BALL\" path=\"ball.png\" rows=\"2\" cols=\"4\" anim=\"loop\" framemap=\"0,1,,3\" nopal />\n"
        "  <Sound path=\"pop.ogg\" volume=\"0.5\" pan=\"-200\"/>\n"
        "  <Font id=\"F\" path=\"!sys:Tahoma\" size=\"12\" bold />\n"
        "  text &lt;here&gt; \"quoted  text\"\n</Resources>\n</ResourceManifest>\n";
    Save(folder / "xml" / "manifest-utf8", "\xEF\xBB\xBF" + manifest);
    std::string utf16 = "\xFF\xFE";
    // The manifest is all ASCII, so following each byte with a zero byte gives little-endian
    // UTF-16, matching the FF FE byte order mark.
    for (const char c : manifest)
        utf16 += std::string{c, '\0'};
    Save(folder / "xml" / "manifest-utf16", utf16);
}

// Encodes an 8x8, three-component, 8-bit sRGB picture as a raw J2K codestream with one layer and
// two resolutions, written directly to the path.
void J2kSeed(const fs::path& path) {
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A rate of 0 puts no size limit on the single layer.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.numresolution = 2;
    opj_image_cmptparm_t components[3] = {};
    for (auto& c : components) {
        c.dx = c.dy = 1;
        c.w = c.h = 8;
        c.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, components, OPJ_CLRSPC_SRGB);
    // The image area is set by hand so that it matches the 8x8 components.
    image->x1 = image->y1 = 8;
    // Each sample is (i * (c + 3)) & 0xFF. For example, pixel 10 of component 1 gets 40.
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 3; ++c)
            image->comps[c].data[i] = (i * (c + 3)) & 0xFF;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    // The OpenJPEG file stream opens the path itself, so its folder must exist before the stream
    // is created.
    fs::create_directories(path.parent_path());
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // Encoding runs only when setup succeeds, the stream opened and compression started. The
    // stream, codec and image are released on every path.
    if (opj_setup_encoder(codec, &parameters, image) && stream && opj_start_compress(codec, image, stream)) {
        opj_encode(codec, stream);
        opj_end_compress(codec, stream);
    }
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
}

// Writes one small picture per image reader folder (tga, png, jpeg, gif, j2k). The PNG and JPEG
// writers take a path rather than bytes, so their folders are created here instead of by Save.
void ImageSeeds(const fs::path& folder) {
    const auto picture = VornTest::MakeImage(8, 6, VornTest::Gradient(8, 6));
    Save(folder / "tga" / "small", VornTest::Tga(8, 6, 32, 0x28, VornTest::Gradient(8, 6)));
    fs::create_directories(folder / "png");
    IL::WritePNGImage((folder / "png" / "small").string(), picture.get());
    fs::create_directories(folder / "jpeg");
    IL::WriteJPEGImage((folder / "jpeg" / "small").string(), picture.get());

    VornTest::GifSpec gif;
    gif.width = 6;
    gif.height = 4;
    gif.globalPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    gif.transparentIndex = 2;
    // The 24 indices of the 6x4 GIF cycle through the four palette entries in runs of three: i = 0
    // to 2 give 0, and i = 12 to 14 give 0 again. Index 2 is the transparent one.
    for (int i = 0; i < 24; ++i)
        gif.indices.push_back(static_cast<std::uint8_t>((i / 3) & 3));
    Save(folder / "gif" / "plain", VornTest::Gif(gif));
    // The second GIF reuses the same pixels, now interlaced and with a local palette equal to the
    // global one.
    gif.interlaced = true;
    gif.localPalette = gif.globalPalette;
    Save(folder / "gif" / "interlaced", VornTest::Gif(gif));
    J2kSeed(folder / "j2k" / "small");
}

void ProfileSeeds(const fs::path& folder) {
    auto save = [&folder](const char* name, const Vorn::ProfileFileContents& contents) {
        Vorn::Buffer buffer;
        Vorn::WriteProfileFile(buffer, contents);
        // Only the first GetDataLen bytes of the buffer are saved, which is what WriteProfileFile
        // wrote.
        Save(folder / "profile" / name,
             std::string(buffer.data.begin(), buffer.data.begin() + buffer.GetDataLen()));
    };
    Vorn::ProfileFileContents fresh;
    save("seven-free-slots", fresh);

    Vorn::ProfileFileContents playing;
    playing.currentProfile = 1;
    playing.profiles[0].name = L"Ann";
    playing.profiles[1].name = L"Zo\u00eb";
    playing.profiles[1].completedLevels = 33;
    playing.profiles[1].difficultyFactor = 1.05f;
    playing.profiles[1].AwardTrophy(9);
    playing.profiles[1].bestScore[32] = 41230;
    playing.hiscores[0][0] = {L"Kestal", 399000, 2};
    playing.cakeMiniTop = {24110, L"Kestal"};
    save("two-players", playing);

    // A single player record with no file around it, which is the form the profile fuzzer's
    // one-record check reads.
    Vorn::Buffer record;
    playing.profiles[1].Write(record);
    Save(folder / "profile" / "one-record", std::string(record.data.begin(), record.data.begin() + record.GetDataLen()));
}

void LevelSeeds(const fs::path& folder) {
    std::string table;
    // Each row is "level factor a b c" followed by CR LF. Level 45 gives "45 0.55 75 63 89".
    // Because level % 40 ranges from 0 to 39, the factor always has two digits, from 0.50 to 0.89.
    for (int level = 0; level < Vorn::kLevelCount; ++level)
        table += std::to_string(level) + " 0." + std::to_string(50 + level % 40) + " " + std::to_string(60 + level % 30) +
                 " " + std::to_string(50 + level % 16) + " " + std::to_string(80 + level % 12) + "\r\n";
    Save(folder / "levels" / "full", table);
    // Uses LF endings, a number with a leading dot, a plus sign, and a last row with too few
    // fields and no final newline.
    Save(folder / "levels" / "short", "0 0.50 60 50 80\n1 0.55 60 52 80\n2 .58 +65 53");
}

// A balloon level as the generator writes them: header, sky, scenery, hills, bunches.
void BalloonLevelSeeds(const fs::path& folder) {
    // Writes the header values 600 and 200, then for each section its record count and its
    // records. Each record is three values followed by a zero.
    const auto level = [](std::initializer_list<std::initializer_list<std::array<int, 3>>> sections) {
        std::string bytes;
        const auto put = [&](int value) {
            // Emits the value as four little-endian bytes on any host. Negative values such as -60
            // pass through uint32_t as their two's-complement bits.
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>(static_cast<std::uint32_t>(value) >> shift);
        };
        put(600);
        put(200);
        for (const auto& section : sections) {
            put(static_cast<int>(section.size()));
            for (const auto& record : section) {
                put(record[0]);
                put(record[1]);
                put(record[2]);
                put(0);
            }
        }
        return bytes;
    };
    Save(folder / "balloon_level" / "full",
         level({{{6, -60, 90}, {10, 580, 32}}, {{18, 50, 292}, {14, 383, 144}}, {{4, 38, 284}, {0, 514, 276}},
                {{1, 190, 266}, {0, 650, 266}}}));
    // Four empty sections give 8 + 4 * 4 = 24 bytes.
    Save(folder / "balloon_level" / "empty-sections", level({{}, {}, {}, {}}));
}

// Cake levels as the generator writes them: a screen-by-screen wall and a continuous one with a door
// and a bucket, and the endless wall.
void CakeLevelSeeds(const fs::path& folder) {
    using Record = std::array<int, 4>;
    // Uses the same layout the cake fuzzer's size check expects: speed, length, one word per
    // screen time, four counted sections of four-word records, and a zero tail only when the level
    // is not endless.
    const auto level = [](int speed, int length, std::initializer_list<int> screens,
                          std::initializer_list<std::initializer_list<Record>> sections, bool endless) {
        std::string bytes;
        const auto put = [&](int value) {
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>(static_cast<std::uint32_t>(value) >> shift);
        };
        put(speed);
        put(length);
        for (int seconds : screens)
            put(seconds);
        for (const auto& section : sections) {
            put(static_cast<int>(section.size()));
            for (const Record& record : section) {
                for (int value : record)
                    put(value);
            }
        }
        if (!endless)
            put(0);
        return bytes;
    };
    Save(folder / "cake_level" / "screens",
         level(0, 2400, {20, 20, 20}, {{}, {{12, 52, 230, 0}, {4, 343, 255, 1}, {1, 502, 215, 0}},
                                       {{3, 0, 160, 0}, {4, 0, 150, 0}}, {}},
               false));
    // 7 records and no screen times give 8 + 16 + 112 + 4 = 140 bytes. The endless seed below has
    // 4 records and no tail, giving 8 + 16 + 64 = 88 bytes.
    Save(folder / "cake_level" / "continuous",
         level(6, 3830, {}, {{{4, 2635, 210, 0}}, {{12, 112, 250, 0}, {13, 620, 270, 2}, {16, 1521, 235, 0}},
                             {{0, 0, 150, 0}, {1, 0, 190, 0}}, {{0, 112, 140, 0}}},
               false));
    Save(folder / "cake_level" / "endless",
         level(3, 3200, {}, {{}, {{12, 112, 250, 0}, {17, 2001, 195, 1}}, {{2, 0, 180, 0}}, {{0, 1178, 140, 0}}},
               true));
}

// A circus level as the generator writes them: header, then the prop records.
void CircusLevelSeeds(const fs::path& folder) {
    // Writes 55 and 28, then the record count, then four words per record, giving 12 + 16n bytes.
    const auto level = [](std::initializer_list<std::array<int, 4>> records) {
        std::string bytes;
        const auto put = [&](int value) {
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>(static_cast<std::uint32_t>(value) >> shift);
        };
        put(55);
        put(28);
        put(static_cast<int>(records.size()));
        for (const auto& record : records) {
            for (int value : record)
                put(value);
        }
        return bytes;
    };
    Save(folder / "circus_level" / "floor",
         level({{3, 3, 277, 0}, {0, 343, 246, 1}, {6, 543, 250, 2}, {9, 383, 344, 0}, {15, 0, 160, 0},
                {16, 0, 160, 0}, {13, 0, 396, 0}, {14, 0, 396, 0}}));
    // With no props the file is the bare 12-byte header.
    Save(folder / "circus_level" / "no-props", level({}));
}

// Shared by the descriptor and font targets. It names glyphs.png, which the font fuzzer's
// initializer writes. The SHADOW layer requires the tag 'bold', which that fuzzer inserts as
// "BOLD".
const char* const kFontDescriptor =
    "# seed font\n"
    "Define Widths (9 9 9 5);\n"
    "SetDefaultPointSize 16;\n"
    "CreateHorzSpanRectList STRIP (0 0 0 8) (8 8 8);\n"
    "CreateLayer MAIN;\n"
    "LayerSetImage MAIN 'glyphs.png';\n"
    "LayerSetImageMap MAIN ('A' 'B' 'V') STRIP;\n"
    "LayerSetCharWidths MAIN ('A' 'B' 'V' ' ') Widths;\n"
    "LayerSetAscent MAIN 8;\n"
    "LayerSetPointSize MAIN 16;\n"
    "LayerSetKerningPairs MAIN ('AV') (-2);\n"
    "CreateLayerFrom SHADOW MAIN;\n"
    "LayerSetOffset SHADOW (2 2);\n"
    "LayerSetColorMult SHADOW (0 0 0 1);\n"
    "LayerRequireTags SHADOW ('bold');\n";

void DescriptorSeeds(const fs::path& folder) {
    Save(folder / "descriptor" / "font", kFontDescriptor);
    // Covers nested lists, a semicolon inside quotes, an escaped comma, a define (NUMS) reused
    // inside a later list, hex and negative real values, and a last command with no closing
    // semicolon.
    Save(folder / "descriptor" / "nested", "A (1 (2 'x;y') \"q\") b\\,c;\nNUMS (1 2);\nB (NUMS 3) NUMS 0x1F -2.5");
    Save(folder / "font" / "layers", kFontDescriptor);
}

void SoundSeeds(const fs::path& folder) {
    namespace ST = Vorn::SoundTest;
    const auto save = [](const fs::path& path, const ST::Bytes& bytes) {
        Save(path, std::string(bytes.begin(), bytes.end()));
    };
    // The stereo file places an "xor " chunk and a LIST chunk between fmt and data, so the loader
    // has to step over chunks it does not play.
    save(folder / "wav" / "mono16", ST::Riff({ST::FmtChunk(1, 22050, 16), ST::DataChunk16({100, -200, 300, -400})}));
    save(folder / "wav" / "scrambled-stereo",
         ST::Riff({ST::FmtChunk(2, 44100, 16), ST::Chunk{"xor ", {0x3C}, false}, ST::Chunk{"LIST", {1, 2, 3}},
                   ST::DataChunk16({1, 2, 3, 4, 5, 6, 7, 8})}));
    save(folder / "au" / "mulaw", ST::SunAu(1, 8000, 1, {0xFF, 0x7F, 0x80, 0x00, 0xF0, 0x70}));
    save(folder / "au" / "linear8", ST::SunAu(2, 11025, 2, {0x40, 0xC0, 0x00, 0x7F}));
}

}  // namespace

// Two balloon mini-game layouts: seven lines of eleven, and the same on one line with CRLF and tabs.
void LayoutSeeds(const fs::path& folder) {
    std::string lines;
    std::string flat;
    // The 77 cells take values cell % 5, which is 0 to 4. This stays within the fuzzer's four
    // kinds plus 0.
    for (int cell = 0; cell < 77; ++cell) {
        const std::string value = std::to_string(cell % 5);
        // A newline follows every eleventh cell, giving seven lines of eleven values.
        lines += value + ((cell + 1) % 11 == 0 ? "\n" : " ");
        // Even cells are followed by a tab and odd cells by two spaces, all on one line that is
        // closed with CR LF.
        flat += value + (cell % 2 == 0 ? "\t" : "  ");
    }
    Save(folder / "layout" / "lines", lines);
    Save(folder / "layout" / "flat", flat + "\r\n");
}

int main(int argc, char** argv) {
    // Exits with 2 unless exactly one folder is given.
    if (argc != 2) {
        std::cerr << "usage: zg-fuzz-seeds <folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    // Each seed function writes only under its own target subfolders, so the order of these calls
    // has no effect on the result.
    PakSeeds(folder);
    XmlSeeds(folder);
    ImageSeeds(folder);
    ProfileSeeds(folder);
    LevelSeeds(folder);
    DescriptorSeeds(folder);
    SoundSeeds(folder);
    BalloonLevelSeeds(folder);
    CakeLevelSeeds(folder);
    CircusLevelSeeds(folder);
    LayoutSeeds(folder);
    return 0;
}
