/*
 * Exercises ResourceManifest by writing an XML manifest into a scratch folder, reading it with
 * ReadManifest, and checking the image, sound and font records, group lists and error texts it
 * produces. Each fixture case owns a TempFolder, which becomes the working directory, and a
 * manifest. Read writes properties/resources.xml with a forward slash and reads it back with a
 * backslash, so every passing read also shows that the reader accepts backslash separators. Record
 * finds an id in one resource map and casts the stored pointer to the concrete record type. Error
 * cases each use a new manifest and compare the exact message, line and file.
 */
#include <gtest/gtest.h>

#include "engine/resources/ResourceManifest.h"
#include "resources/TempFolder.h"

using namespace Vorn;
using VornTest::TempFolder;

namespace {

using Manifest = ResourceManifest;

std::string Wrap(const std::string& groups) {
    return "<ResourceManifest>\n" + groups + "</ResourceManifest>\n";
}

class ResourceManifestTest : public ::testing::Test {
protected:
    bool Read(const std::string& xml) {
        TempFolder::Write("properties/resources.xml", xml);
        return manifest.ReadManifest("properties\\resources.xml");
    }
    // The maps hold untyped record pointers, so the caller must pair T with the matching map. A
    // missing id records a failure and returns a default-built static T, one per instantiation, so
    // the field checks that follow read defaults instead of dereferencing end().
    template <typename T>
    const T& Record(const Manifest::ResMap& map, const std::string& id) {
        const auto found = map.find(id);
        EXPECT_NE(found, map.end()) << id;
        static const T missing;
        return found == map.end() ? missing : *static_cast<const T*>(found->second);
    }
    const Manifest::ImageRes& Image(const std::string& id) { return Record<Manifest::ImageRes>(manifest.Images(), id); }
    const Manifest::SoundRes& Sound(const std::string& id) { return Record<Manifest::SoundRes>(manifest.Sounds(), id); }
    const Manifest::FontRes& Font(const std::string& id) { return Record<Manifest::FontRes>(manifest.Fonts(), id); }

    // Declared before the manifest, so the working directory changes before the manifest is built
    // and is restored only after the manifest is destroyed.
    TempFolder folder;
    Manifest manifest;
};

TEST_F(ResourceManifestTest, DefaultsPathsAndIds) {
    // SetDefaults only affects entries after it, and it stays in force across later groups; the
    // "Init" group is opened twice to show that a repeated id adds to the group.
    ASSERT_TRUE(Read(Wrap(R"(
<Resources id="Init">
  <Image path="plain.png"/>
  <SetDefaults path="images/" idprefix="IMAGE_"/>
  <Image path="foo.png"/>
  <Image id="BAR" path="sub\bar.jpg" nopal="" alphaimage="_bar.png" alphagrid="grid.png" variant="v1"/>
  <Image path="!program" id="SCRATCH"/>
  <Sound path="foo.ogg"/>
</Resources>
<Resources id="Later">
  <SetDefaults path="a" idprefix="SND_/"/>
  <Sound id="X" path="x.wav" volume="0.25" pan="-300"/>
  <Sound id="Y" path="y.wav" volume="loud" pan="left"/>
</Resources>
<Resources id="Init">
  <Image path="again.png"/>
</Resources>
)")))
        << manifest.ErrorText();

    EXPECT_EQ(Image("plain").path, "plain.png");
    // "foo.png" after SetDefaults: the id is the prefix plus the file name without extension
    // ("IMAGE_" + "foo"), and the path is the default path plus the given one; options not given
    // keep their defaults.
    const auto& foo = Image("IMAGE_foo");
    EXPECT_EQ(foo.path, "images/foo.png");
    EXPECT_EQ(foo.group, "Init");
    EXPECT_TRUE(foo.palletize);
    EXPECT_EQ(foo.rows, 1);
    EXPECT_EQ(foo.cols, 1);
    EXPECT_EQ(foo.alphaColor, 0xFFFFFFu);
    EXPECT_EQ(foo.anim.animType, ANIM_NONE);

    // An explicit id still gets the prefix, a backslash in the path is kept unchanged, alphaimage
    // and alphagrid also receive the default path, and the valueless nopal clears palletize while
    // staying in the raw wide-string attribute map.
    const auto& bar = Image("IMAGE_BAR");
    EXPECT_EQ(bar.path, "images/sub\\bar.jpg");
    EXPECT_FALSE(bar.palletize);
    EXPECT_EQ(bar.alphaImage, "images/_bar.png");
    EXPECT_EQ(bar.alphaGridImage, "images/grid.png");
    EXPECT_EQ(bar.variant, "v1");
    EXPECT_EQ(bar.attributes.at(L"nopal"), L"");

    // A path starting with '!' marks a program-made image, and such a path does not get the
    // default path.
    const auto& scratch = Image("IMAGE_SCRATCH");
    EXPECT_TRUE(scratch.programMade);
    EXPECT_EQ(scratch.path, "!program");

    // An image and a sound may share an id.
    EXPECT_EQ(Sound("IMAGE_foo").path, "images/foo.ogg");
    // Sounds use the same image defaults ("images/foo.ogg"), and a missing volume reads as -1.
    EXPECT_EQ(Sound("IMAGE_foo").volume, -1.0);
    EXPECT_EQ(Sound("SND_X").path, "a/x.wav");  // "a" and "a/" give the same default path
    EXPECT_DOUBLE_EQ(Sound("SND_X").volume, 0.25);
    EXPECT_EQ(Sound("SND_X").pan, -300);
    // Values that do not parse fall back: volume "loud" gives -1 and pan "left" gives 0; soundId
    // is never set by the manifest.
    EXPECT_EQ(Sound("SND_Y").volume, -1.0);
    EXPECT_EQ(Sound("SND_Y").pan, 0);
    EXPECT_EQ(Sound("SND_Y").soundId, -1);

    // The defaults stay in force in later groups, and a repeated group id extends the group.
    EXPECT_EQ(Image("SND_again").path, "a/again.png");
    // Group lists hold images and sounds together in file order, so "IMAGE_foo" appears twice,
    // once as the image and once as the sound; "again.png" from the repeated "Init" group goes at
    // the end.
    const auto& init = manifest.Groups().at("Init");
    std::vector<std::string> ids;
    for (const auto* res : init)
        ids.push_back(res->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"plain", "IMAGE_foo", "IMAGE_BAR", "IMAGE_SCRATCH", "IMAGE_foo",
                                             "SND_again"}));
}

TEST_F(ResourceManifestTest, ImageOptionsAndAnimation) {
    ASSERT_TRUE(Read(Wrap(R"(
<Resources id="g">
  <Image id="A" path="a.png" rows="2" cols="5" anim="Once" framedelay="3" a4r4g4b4 ddsurface nobits2d minsubdivide />
  <Image id="B" path="b.png" cols="4" anim="pingpong" alphacolor="ff8000" nobits3d a8r8g8b8 noalpha />
  <Image id="C" path="c.png" anim="loop" framemap="0,,2" perframedelay="5,x,7" begindelay="9"/>
</Resources>
)")))
        << manifest.ErrorText();

    // cols=5 gives 5 cels no matter what rows is, and the total is 5 cels times framedelay 3 = 15.
    // The anim value "Once" is accepted in mixed case, and valueless flags such as a4r4g4b4 switch
    // their options on.
    const auto& a = Image("A");
    EXPECT_EQ(a.anim.animType, ANIM_ONCE);
    EXPECT_EQ(a.anim.numCels, 5);
    EXPECT_EQ(a.anim.frameDelay, 3);
    EXPECT_EQ(a.anim.totalAnimTime, 15);
    EXPECT_TRUE(a.a4r4g4b4);
    EXPECT_TRUE(a.ddSurface);
    EXPECT_TRUE(a.purgeBits);  // nobits2d on a display without 3D
    EXPECT_TRUE(a.minSubdivide);
    EXPECT_FALSE(a.a8r8g8b8);

    // pingpong over 4 cels goes forward and back without repeating the end frames: 0,1,2,3,2,1.
    // alphacolor is read as hex, and nobits3d on a display without 3D leaves purgeBits off.
    const auto& b = Image("B");
    EXPECT_EQ(b.anim.frameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(b.alphaColor, 0xFF8000u);
    EXPECT_FALSE(b.purgeBits);
    EXPECT_TRUE(b.a8r8g8b8);
    EXPECT_EQ(b.noAlpha, 1);

    // The empty framemap entry reads as 0. As expected here, the first delay comes from begindelay
    // (9, not 5), the unparseable "x" gives 1, and the total is 9+1+7 = 17.
    const auto& c = Image("C");
    EXPECT_EQ(c.anim.frameMap, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(c.anim.perFrameDelay, (std::vector<int>{9, 1, 7}));
    EXPECT_EQ(c.anim.totalAnimTime, 17);
}

TEST_F(ResourceManifestTest, Fonts) {
    ASSERT_TRUE(Read(Wrap(R"(
<Resources id="g">
  <SetDefaults path="fonts" idprefix="FONT_"/>
  <Font id="SYS" path="!sys:Tahoma" size="12" bold underline />
  <Font id="IMG" path="big.txt" image="fonts/big.png" tags="a,b"/>
</Resources>
)")))
        << manifest.ErrorText();
    // The "!sys:" prefix marks a system font; the name after it becomes the path, with no default
    // path added.
    const auto& sys = Font("FONT_SYS");
    EXPECT_TRUE(sys.sysFont);
    EXPECT_EQ(sys.path, "Tahoma");
    EXPECT_EQ(sys.size, 12);
    EXPECT_TRUE(sys.bold);
    EXPECT_TRUE(sys.underline);
    EXPECT_FALSE(sys.italic);
    EXPECT_FALSE(sys.shadow);
    // The data path gets the default "fonts" plus a separator, but the image attribute is kept as
    // written and not prefixed a second time.
    const auto& img = Font("FONT_IMG");
    EXPECT_FALSE(img.sysFont);
    EXPECT_EQ(img.path, "fonts/big.txt");
    EXPECT_EQ(img.imagePath, "fonts/big.png");
    EXPECT_EQ(img.tags, "a,b");
}

TEST_F(ResourceManifestTest, ErrorTexts) {
    const std::string file = " in File 'properties\\resources.xml'";
    const struct {
        std::string xml;
        std::string text;
    } cases[] = {
        {Wrap("<Resources id=\"g\">\n<Image path=\"a.png\"/>\n<Image path=\"b/a.jpg\"/>\n</Resources>\n"),
         "Resource already defined. on Line 4" + file},
        {"<Manifest/>", "Expecting ResourceManifest tag on Line 1" + file},
        {Wrap("<Group id=\"g\"/>\n"), "Invalid Section 'Group' on Line 2" + file},
        {Wrap("<Resources id=\"g\"><Picture path=\"x\"/></Resources>\n"), "Invalid Section 'Picture' on Line 2" + file},
        {Wrap("stray words\n"), "Element Not Expected 'stray words' on Line 3" + file},
        {Wrap("<Resources id=\"g\">loose</Resources>\n"), "Element Not Expected 'loose' on Line 2" + file},
        {Wrap("<Resources>\n</Resources>\n"), "No id specified. on Line 2" + file},
        {Wrap("<Resources id=\"g\">\n<Image path=\"a.png\">text</Image>\n</Resources>\n"),
         "Unexpected element found. on Line 3" + file},
        {Wrap("<Resources id=\"g\"><Sound id=\"s\"/></Resources>\n"), "No path specified. on Line 2" + file},
        {Wrap("<Resources id=\"g\"><Sound id=\"s\" path=\"\"/></Resources>\n"), "No path specified. on Line 2" + file},
        {Wrap("<Resources id=\"g\"><Image path=\"a.png\" anim=\"bounce\"/></Resources>\n"),
         "Invalid animation type. on Line 2" + file},
        {Wrap("<Resources id=\"g\"><Font path=\"!sys:Arial\" size=\"0\"/></Resources>\n"),
         "SysFont needs point size on Line 2" + file},
        {Wrap("<Resources id=\"g\">\n<Image path=\"a.png\"/>\n</Resource>\n"),
         "End 'Resource' Doesn't Match Start 'Resources' on Line 4" + file},
        {"", " on Line 1" + file},
        {"<!-- only a comment -->\n\n", " on Line 3" + file},
        {"<ResourceManifest>\n<Resources id=\"g\">\n<Image path=\"a.png\"/>\n", " on Line 4" + file},
    };
    // A new manifest for each case, so records and error state from an earlier case cannot affect
    // the next one.
    for (const auto& c : cases) {
        Manifest fresh;
        TempFolder::Write("properties/resources.xml", c.xml);
        EXPECT_FALSE(fresh.ReadManifest("properties\\resources.xml")) << c.xml;
        EXPECT_TRUE(fresh.InError());
        EXPECT_EQ(fresh.ErrorText(), c.text) << c.xml;
    }

    // A missing file produces its own message, with no line or file suffix.
    Manifest missing;
    EXPECT_FALSE(missing.ReadManifest("properties\\nothing.xml"));
    EXPECT_EQ(missing.ErrorText(), "Resource file not found: properties\\nothing.xml");
}

// Reading stops at the duplicate: the first KEEP record survives with its own path, and nothing
// after the error is added.
TEST_F(ResourceManifestTest, RecordsBeforeTheFirstErrorStayDefined) {
    EXPECT_FALSE(Read(Wrap(R"(<Resources id="g">
<Image id="KEEP" path="k.png"/>
<Image id="KEEP" path="other.png"/>
<Image id="NEVER" path="n.png"/>
</Resources>
)")));
    EXPECT_EQ(Image("KEEP").path, "k.png");
    EXPECT_EQ(manifest.Images().count("NEVER"), 0u);
}

// With redefinition allowed, the second X replaces the record completely: rows goes back to 1
// instead of keeping 2, and the group lists X only once.
TEST_F(ResourceManifestTest, RedefinitionUpdatesTheExistingRecordWhenAllowed) {
    manifest.allowRedefinition = true;
    ASSERT_TRUE(Read(Wrap(R"(<Resources id="g">
<Image id="X" path="old.png" rows="2"/>
<Image id="X" path="new.png" cols="3"/>
</Resources>
)")))
        << manifest.ErrorText();
    const auto& x = Image("X");
    EXPECT_EQ(x.path, "new.png");
    EXPECT_EQ(x.rows, 1);
    EXPECT_EQ(x.cols, 3);
    EXPECT_EQ(manifest.Groups().at("g").size(), 1u);
}

// Each vector starts as {42} to show that the list is replaced, not appended to. Empty text gives
// one 0, empty or non-numeric pieces give 0, leading spaces are skipped, and an overflowing value
// is clamped to the int maximum.
TEST(ParseIntListTest, SplitsOnCommas) {
    const struct {
        std::wstring text;
        std::vector<int> values;
    } cases[] = {
        {L"", {0}}, {L"1,,2", {1, 0, 2}}, {L" 7, -3,x", {7, -3, 0}}, {L"99999999999", {2147483647}},
    };
    for (const auto& c : cases) {
        std::vector<int> values{42};
        ParseIntList(c.text, values);
        EXPECT_EQ(values, c.values);
    }
}

}  // namespace

namespace {

// Overrides the display check, so the 3D side of the nobits options can be tested: nobits3d purges
// and nobits2d does not.
class Manifest3D : public Vorn::ResourceManifest {
protected:
    bool IsDisplay3DAccelerated() const override { return true; }
};

TEST(ResourceManifest3DTest, NoBitsOptionsFollowTheDisplay) {
    VornTest::TempFolder folder;
    // The whole manifest is on one line and written to the folder root; this test sets up its own
    // folder because it uses no fixture.
    VornTest::TempFolder::Write("m.xml", "<ResourceManifest><Resources id=\"g\">"
                                         "<Image id=\"A\" path=\"a.png\" nobits3d />"
                                         "<Image id=\"B\" path=\"b.png\" nobits2d />"
                                         "</Resources></ResourceManifest>");
    Manifest3D manifest;
    ASSERT_TRUE(manifest.ReadManifest("m.xml")) << manifest.ErrorText();
    EXPECT_TRUE(static_cast<const Vorn::ResourceManifest::ImageRes*>(manifest.Images().at("A"))->purgeBits);
    EXPECT_FALSE(static_cast<const Vorn::ResourceManifest::ImageRes*>(manifest.Images().at("B"))->purgeBits);
}

}  // namespace
