/*
 * Checks a resource manager that reads an XML manifest of named groups and loads their image,
 * sound and font records one step at a time. SetUp writes small PNG pictures and font description
 * files into a fresh temporary folder. ReadManifest wraps element lines into groups whose defaults
 * point at that folder, and each test then drives loading, lookup, unloading or failure on the
 * fixture's manager. The manager reaches the platform only through Host, which hands out a sound
 * manager that keeps the names, volumes and pans it was given in maps and collects popup texts, so
 * the tests assert on those maps and that list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/graphics/ImageLib.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ImageFont.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/SysFont.h"
#include "engine/sound/SoundManager.h"

namespace Vorn {
namespace {

// Sound ids handed out from 0; files named "missing" fail to load.
class FakeSounds : public SoundManager {
public:
    // Maps each sound id to the path it was loaded from. LoadSoundAt fills it and UnloadSound and
    // UnloadAllSounds empty it, so its size is the loaded count and FindFreeSoundId treats every
    // id in it as taken.
    std::map<unsigned, std::string> loaded;
    std::map<unsigned, double> volumes;
    std::map<unsigned, int> pans;
    // FindFreeSoundId only considers ids below this; FailedRecordsStopTheGroupLoad sets it to 0 so
    // every search returns -1.
    int freeIds = kMaxSoundIds;

    bool IsReady() override { return true; }
    int FindOrLoadSound(const std::string&) override { return -1; }
    bool LoadSoundAt(unsigned id, const std::string& name) override
    {
        // A path ending in "missing" fails, which gives the "Failed to load sound" case a file
        // name that never loads.
        if (name.ends_with("missing"))
            return false;
        loaded[id] = name;
        return true;
    }
    void UnloadSound(int id) override { loaded.erase(static_cast<unsigned>(id)); }
    void SetEffectsVolume(double) override {}
    bool SetSoundDefaultVolume(unsigned id, double volume) override
    {
        volumes[id] = volume;
        return true;
    }
    bool SetSoundDefaultPan(unsigned id, int pan) override
    {
        pans[id] = pan;
        return true;
    }
    SoundInstance* NewInstance(unsigned) override { return nullptr; }
    void UnloadAllSounds() override { loaded.clear(); }
    void DeleteAllInstances() override {}
    double GetMixerVolume() override { return 1.0; }
    void SetMixerVolume(double) override {}
    void AttachWindow(Platform::Window*) override {}
    void StopAllInstances() override {}
    int FindFreeSoundId() override
    {
        // Returns the lowest id below freeIds that is not in loaded: with ids 0 and 1 loaded the
        // answer is 2. It returns -1 when every id in range is taken.
        for (unsigned id = 0; id < static_cast<unsigned>(freeIds); ++id)
            if (loaded.count(id) == 0)
                return static_cast<int>(id);
        return -1;
    }
    int CountLoadedSounds() override { return static_cast<int>(loaded.size()); }
};

// Gives the manager its sound manager and records each popup text in order, so
// ManifestLoadingReportsThroughTheHost can count them.
class Host : public ResourceHost {
public:
    FakeSounds sounds;
    std::vector<std::string> popups;
    void PopupA(const std::string& text) override { popups.push_back(text); }
    bool Is3DAccelerated() override { return false; }
    SoundManager* GetSoundManager() override { return &sounds; }
};

class ResourceGroups : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Host host;
    // Declared after host, so host is already built when manager is constructed with its address.
    ResourceManager manager{&host};

    void SetUp() override
    {
        // The counter keeps the folders of tests in one process apart, and the process id keeps
        // concurrent runs apart.
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("vorn_resgroups_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        WritePicture("a.png", 4, 2, 0xFF102030u);
        // The alpha pictures carry their value in the low byte: a_alpha's 0x80 turns a.png's
        // 0x102030 into 0x80102030 in the first test. b_alpha's 0x10 is never seen there because
        // IMAGE_A2 shares IMAGE_A's image.
        WritePicture("a_alpha.png", 4, 2, 0xFF000080u);
        WritePicture("b_alpha.png", 4, 2, 0xFF000010u);
        // One pixel wider than a.png, which gives the AlphaImage size mismatch case.
        WritePicture("wide_alpha.png", 5, 2, 0xFF000010u);
        WritePicture("c.png", 4, 2, 0xFFFFFFFFu);
        WritePicture("d.png", 4, 2, 0xFFFFFFFFu);
        // With cols="2" the 4x2 c.png splits into two 2x2 cels that this 2x2 grid alpha matches.
        // d.png has no cols, so its single 4x2 cel does not match the same grid.
        WritePicture("cgrid.png", 2, 2, 0xFF000040u);
        WritePicture("glyphs.png", 16, 8, 0xFFFFFFFFu);
        WritePicture("strip.png", 6, 5, 0xFFFFFFFFu);
        // MAIN maps 'A' and 'B' to the two 8x8 halves of glyphs.png at width 9. BOLD copies MAIN,
        // applies only when the font carries the 'bold' tag and widens 'A' to 12, so "AB" measures
        // 12 + 9 = 21 for FONT_MAIN.
        Write("font.txt",
              "CreateLayer MAIN; LayerSetImage MAIN 'glyphs.png';\n"
              "LayerSetImageMap MAIN ('A' 'B') ((0 0 8 8) (8 0 8 8));\n"
              "LayerSetCharWidths MAIN ('A' 'B') (9 9); LayerSetAscent MAIN 8;\n"
              "CreateLayerFrom BOLD MAIN; LayerRequireTags BOLD ('bold'); LayerSetCharWidths BOLD ('A') (12);\n");
        // An unknown command, so this font fails to load.
        Write("bad.txt", "CreateLayer MAIN; Frobnicate;\n");
        Write("widths.txt", "2 5\nx 3\ny 3\n");
    }

    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    void Write(const std::string& name, const std::string& contents) const
    {
        // Binary mode keeps the bytes as given. The unnamed stream is flushed and closed at the
        // end of the statement, before anything reads the file.
        std::ofstream(dir / name, std::ios::binary) << contents;
    }

    void WritePicture(const std::string& name, int width, int height, std::uint32_t pixel) const
    {
        // The picture borrows the pixel vector's storage, and bits is cleared again before the
        // vector is destroyed so the picture is not left pointing at freed memory.
        ImageLib::Image picture;
        picture.width = width;
        picture.height = height;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), pixel);
        picture.bits = pixels.data();
        ASSERT_TRUE(ImageLib::WritePNGImage(Path(name), &picture));
        picture.bits = nullptr;
    }

    // A manifest whose groups hold the given element lines; paths are relative to the fixture folder.
    bool ReadManifest(const std::map<std::string, std::string>& groups)
    {
        // Every group gets a SetDefaults path ending in '/', so relative paths resolve inside the
        // folder; that is why expected errors and loaded sound names carry the full folder path.
        // Groups are written in the map's key order.
        std::string xml = "<ResourceManifest>\n";
        for (const auto& [name, body] : groups)
            xml += "<Resources id=\"" + name + "\">\n<SetDefaults path=\"" + dir.string() + "/\"/>\n" + body +
                   "</Resources>\n";
        xml += "</ResourceManifest>\n";
        Write("resources.xml", xml);
        return manager.ReadManifest(Path("resources.xml"));
    }

    std::string Game() const
    {
        // Nine records. IMAGE_A and IMAGE_A2 name the same file with different alpha files, and
        // IMAGE_SCRATCH is made by the program rather than loaded. FONT_COPY refers to FONT_MAIN
        // through "!ref:", and FONT_STRIP names its image by full path instead of through the
        // defaults.
        return "<Image id=\"IMAGE_A\" path=\"a.png\" nopal=\"\" alphaimage=\"a_alpha.png\"/>\n"
               "<Image id=\"IMAGE_A2\" path=\"a.png\" nopal=\"\" alphaimage=\"b_alpha.png\"/>\n"
               "<Image id=\"IMAGE_C\" path=\"c.png\" nopal=\"\" cols=\"2\" alphagrid=\"cgrid.png\"/>\n"
               "<Image id=\"IMAGE_SCRATCH\" path=\"!program\"/>\n"
               "<Sound id=\"SOUND_POP\" path=\"pop\" volume=\"0.5\" pan=\"-300\"/>\n"
               "<Sound id=\"SOUND_PLAIN\" path=\"plain\"/>\n"
               "<Font id=\"FONT_MAIN\" path=\"font.txt\" tags=\"bold, extra\"/>\n"
               "<Font id=\"FONT_COPY\" path=\"!ref:FONT_MAIN\"/>\n"
               "<Font id=\"FONT_STRIP\" path=\"widths.txt\" image=\"" +
               Path("strip.png") + "\"/>\n";
    }
};

TEST_F(ResourceGroups, LoadsOneRecordPerStepAndHandsThemOut)
{
    ASSERT_TRUE(ReadManifest({{"Game", Game()}, {"Other", "<Image id=\"IMAGE_O\" path=\"c.png\"/>\n"}}))
        << manager.ErrorText();
    EXPECT_EQ(manager.CountGroupResources("Game"), 8);  // the program-made image is not counted
    // Game's nine records, the program-made one included here, plus Other's one record give 10.
    EXPECT_EQ(manager.CountGroupResources(""), 10);    // every record of every group

    manager.BeginGroupLoad("Game");
    int steps = 0;
    // LoadNextPending loads one record per call and reports false once none are left, so the count
    // is one per loaded record: 8.
    while (manager.LoadNextPending())
        ++steps;
    EXPECT_FALSE(manager.InError()) << manager.ErrorText();
    EXPECT_EQ(steps, 8);
    EXPECT_FALSE(manager.HasLoadedGroup("Game"));  // stepping alone does not mark the group

    // Two records of one file share one image; only the first applies its alpha file.
    SharedImageRef a = manager.FindImageOrThrow("IMAGE_A");
    SharedImageRef a2 = manager.FindImageOrThrow("IMAGE_A2");
    ASSERT_NE(a.GetDDImage(), nullptr);
    EXPECT_EQ(a.GetDDImage(), a2.GetDDImage());
    EXPECT_EQ(a.GetDDImage()->GetBits()[0], 0x80102030u);

    // The grid alpha covers every cel.
    MemoryImage* c = manager.FindImageOrThrow("IMAGE_C").GetDDImage();
    EXPECT_EQ(c->numCols, 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c->GetBits()[i], 0x40FFFFFFu) << i;

    const int pop = manager.FindSoundOrThrow("SOUND_POP");
    const int plain = manager.FindSoundOrThrow("SOUND_PLAIN");
    // The stored path carries the group's default folder as its prefix.
    EXPECT_EQ(host.sounds.loaded.at(static_cast<unsigned>(pop)), Path("pop"));
    EXPECT_EQ(host.sounds.volumes.at(static_cast<unsigned>(pop)), 0.5);
    EXPECT_EQ(host.sounds.pans.at(static_cast<unsigned>(pop)), -300);
    // SOUND_PLAIN gives no volume or pan, so neither setter was called for it.
    EXPECT_EQ(host.sounds.volumes.count(static_cast<unsigned>(plain)), 0u);
    EXPECT_EQ(host.sounds.pans.count(static_cast<unsigned>(plain)), 0u);

    // Tags pick the bold layer, and the reference is a copy that keeps them.
    auto* main = dynamic_cast<ImageFont*>(manager.FindFontOrThrow("FONT_MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->ContainsTag("BOLD"));
    EXPECT_TRUE(main->ContainsTag("EXTRA"));
    EXPECT_EQ(main->MeasureString(L"AB"), 21);
    Font* copy = manager.FindFontOrThrow("FONT_COPY");
    // The reference yields a separate font object that still measures "AB" as 21, so it kept the
    // bold tag.
    EXPECT_NE(copy, main);
    EXPECT_EQ(copy->MeasureString(L"AB"), 21);
    // FONT_STRIP is read from widths.txt with strip.png as its picture; the test expects "xY " to
    // measure 8.
    EXPECT_EQ(manager.FindFontOrThrow("FONT_STRIP")->MeasureString(L"xY "), 8);
}

TEST_F(ResourceGroups, GroupsLoadUnloadAndReload)
{
    ASSERT_TRUE(ReadManifest({{"Game", Game()}}));
    EXPECT_TRUE(manager.LoadGroup("Game")) << manager.ErrorText();
    EXPECT_TRUE(manager.HasLoadedGroup("Game"));

    // A second load finds everything loaded.
    manager.BeginGroupLoad("Game");
    EXPECT_FALSE(manager.LoadNextPending());
    EXPECT_FALSE(manager.InError());

    // A group the manifest never declared loads nothing and succeeds.
    EXPECT_TRUE(manager.LoadGroup("Nowhere"));
    EXPECT_TRUE(manager.HasLoadedGroup("Nowhere"));

    // Unloading removes the group's sounds from the sound manager, its fonts and its images, and
    // clears the group's loaded mark.
    manager.UnloadGroup("Game");
    EXPECT_FALSE(manager.HasLoadedGroup("Game"));
    EXPECT_TRUE(host.sounds.loaded.empty());
    EXPECT_EQ(manager.FindFontById("FONT_MAIN"), nullptr);
    try {
        manager.FindImageOrThrow("IMAGE_A");
        ADD_FAILURE() << "no exception";
    } catch (const ResourceManagerException& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: IMAGE_A");
    }

    // A group can be loaded again after an unload.
    EXPECT_TRUE(manager.LoadGroup("Game"));
    EXPECT_NE(manager.FindImageOrThrow("IMAGE_A").GetDDImage(), nullptr);
}

TEST_F(ResourceGroups, LookupsThrowWithTheFirstError)
{
    ASSERT_TRUE(ReadManifest({{"Game", Game()}}));
    // The records are declared in the manifest but no group is loaded, so each lookup below fails;
    // kind picks the lookup: 0 image, 1 sound, 2 font.
    const struct {
        const char* id;
        int kind;
        const char* text;
    } cases[] = {
        {"IMAGE_NONE", 0, "Image resource not found: IMAGE_NONE"},
        {"IMAGE_SCRATCH", 0, "Image resource not found: IMAGE_SCRATCH"},
        {"SOUND_POP", 1, "Sound resource not found: SOUND_POP"},  // declared, not loaded
        {"FONT_MAIN", 2, "Font resource not found: FONT_MAIN"},
    };
    for (const auto& c : cases) {
        // Without this, each case after the first would see the first case's text, as the end of
        // this test shows.
        manager.BeginGroupLoad("Empty");  // clears the error
        try {
            if (c.kind == 0)
                manager.FindImageOrThrow(c.id);
            else if (c.kind == 1)
                manager.FindSoundOrThrow(c.id);
            else
                manager.FindFontOrThrow(c.id);
            ADD_FAILURE() << c.id;
        } catch (const ResourceManagerException& e) {
            EXPECT_EQ(e.text, c.text);
        }
    }
    // Later failures keep the first text.
    manager.BeginGroupLoad("Empty");
    EXPECT_THROW(manager.FindSoundOrThrow("SOUND_NONE"), ResourceManagerException);
    try {
        // The font lookup fails, but it throws the error stored by the earlier sound lookup.
        manager.FindFontOrThrow("FONT_NONE");
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(e.text, "Sound resource not found: SOUND_NONE");
    }

    // With program-made images allowed, IMAGE_SCRATCH no longer throws and yields an empty image,
    // since nothing has made it.
    manager.allowProgramMade = true;
    EXPECT_EQ(manager.FindImageOrThrow("IMAGE_SCRATCH").GetImage(), nullptr);
}

TEST_F(ResourceGroups, FailedRecordsStopTheGroupLoad)
{
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {"<Image id=\"I\" path=\"absent.png\"/>", "Failed to load image: DIR/absent.png"},
        {"<Image id=\"I\" path=\"a.png\" alphaimage=\"wide_alpha.png\"/>",
         "AlphaImage size mismatch between DIR/a.png and DIR/wide_alpha.png"},
        {"<Image id=\"I\" path=\"d.png\" alphagrid=\"cgrid.png\"/>",
         "GridAlphaImage size mismatch between DIR/d.png and DIR/cgrid.png"},
        {"<Sound id=\"S\" path=\"missing\"/>", "Failed to load sound: DIR/missing"},
        {"<Font id=\"F\" path=\"bad.txt\"/>", "Failed to load font: DIR/bad.txt"},
        {"<Font id=\"F\" path=\"!ref:G\"/><Font id=\"G\" path=\"font.txt\"/>", "Ref font not found: G"},
        {"<Font id=\"F\" path=\"widths.txt\" image=\"nothing.png\"/>", "Failed to load image: nothing.png"},
    };
    // In the ref case G is declared after F in the group, and the load fails at F with "Ref font
    // not found: G".
    for (const auto& c : cases) {
        // A new manager per case, so no earlier error or loaded record carries over; the shared
        // host keeps its sound maps.
        ResourceManager fresh(&host);
        // FIRST loads before the case's record, so each case checks that a failure ends the load
        // after a record has already succeeded.
        std::string xml = std::string("<ResourceManifest><Resources id=\"G1\"><SetDefaults path=\"") + dir.string() +
                          "/\"/><Image id=\"FIRST\" path=\"c.png\"/>" + c.body + "</Resources></ResourceManifest>";
        Write("case.xml", xml);
        ASSERT_TRUE(fresh.ReadManifest(Path("case.xml"))) << fresh.ErrorText();
        EXPECT_FALSE(fresh.LoadGroup("G1")) << c.body;
        std::string expected = c.error;
        // Error texts use DIR for the folder path. The last case keeps its bare name because a
        // font's image attribute is not joined to the default path.
        for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;)
            expected.replace(at, 3, dir.string());
        EXPECT_EQ(fresh.ErrorText(), expected);
        EXPECT_FALSE(fresh.HasLoadedGroup("G1"));
        EXPECT_NE(fresh.FindImageOrThrow("FIRST").GetImage(), nullptr);  // records before the failure stay
    }

    host.sounds.freeIds = 0;
    ASSERT_TRUE(ReadManifest({{"S", "<Sound id=\"SOUND_X\" path=\"x\"/>\n"}}));
    // With freeIds at 0, FindFreeSoundId returns -1 and the load fails with the id message rather
    // than a file message.
    EXPECT_FALSE(manager.LoadGroup("S"));
    EXPECT_EQ(manager.ErrorText(), "Out of free sound ids");
}

TEST_F(ResourceGroups, ManifestLoadingReportsThroughTheHost)
{
    ResourceManager absent(&host);
    // The load fails here, and its error text is shown once through the host's popup.
    EXPECT_FALSE(LoadResourceManifest(absent));
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], absent.ErrorText());

    // Without a host nothing is shown.
    ResourceManager alone;
    EXPECT_FALSE(LoadResourceManifest(alone));
    EXPECT_EQ(host.popups.size(), 1u);
}

}  // namespace
}  // namespace Vorn
