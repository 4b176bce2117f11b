/*
 * Exercises the counted SharedImageRef handle and ImageSet, the registry that each MemoryImage
 * joins and that shares loaded images by file and variant. A SharedImage record holds the count
 * and its owning set. The last release only flags a clean-up on that set, and CleanSharedImages
 * later frees records still at zero. The fixture installs a loader, so its lookups never touch
 * files. Other tests set the display format, texture reader and data remover to observe how
 * display changes and purges reach registered images.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "engine/graphics/ImageLib.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn {
namespace {

// Copy construction and assignment each add a count. Reaching zero sets the owner's clean-up flag
// rather than freeing anything.
TEST(SharedImageRef, CountsCopiesAndAsksForCleanupAtZero)
{
    ImageSet set;
    SharedImage record;
    record.owner = &set;
    {
        SharedImageRef a(&record);
        SharedImageRef b(a);
        SharedImageRef c;
        c = b;
        EXPECT_EQ(record.refCount.load(), 3);
        a.Release();
        b.Release();
        EXPECT_FALSE(set.IsSharedImageCleanupDue());
        EXPECT_EQ(record.refCount.load(), 1);
    }
    EXPECT_EQ(record.refCount.load(), 0);
    EXPECT_TRUE(set.IsSharedImageCleanupDue());
}

// Assigning a handle to itself leaves the count at 1 and raises no clean-up flag, so the count
// never passes through zero.
TEST(SharedImageRef, SelfAssignmentKeepsTheImage)
{
    ImageSet set;
    SharedImage record;
    record.owner = &set;
    MemoryImage image(&set);
    record.image = &image;

    SharedImageRef ref(&record);
    SharedImageRef& alias = ref;
    ref = alias;
    EXPECT_EQ(ref.GetDDImage(), &image);
    EXPECT_EQ(record.refCount.load(), 1);
    EXPECT_FALSE(set.IsSharedImageCleanupDue());

    ref = &record;  // the same record through the record pointer
    EXPECT_EQ(ref.GetDDImage(), &image);
    EXPECT_EQ(record.refCount.load(), 1);
    EXPECT_FALSE(set.IsSharedImageCleanupDue());

    MemoryImage own(&set);
    SharedImageRef unshared;
    // Assigning a plain image pointer stores it without any record, so there is no count to keep.
    unshared = &own;
    SharedImageRef& unsharedAlias = unshared;
    unshared = unsharedAlias;
    EXPECT_EQ(unshared.GetImage(), &own);
}

TEST(SharedImageRef, ProgramMadeImages)
{
    ImageSet set;
    MemoryImage own(&set);
    SharedImageRef ref;
    ref = &own;
    EXPECT_EQ(ref.GetImage(), &own);
    EXPECT_EQ(static_cast<Image*>(ref), &own);
    EXPECT_EQ(ref.GetDDImage(), nullptr);

    SharedImageRef copy(ref);  // a copy shares the pointer
    EXPECT_EQ(copy.GetImage(), &own);
    SharedImageRef assigned;
    assigned = ref;  // assignment takes only the counted record
    EXPECT_EQ(assigned.GetImage(), nullptr);
}

// Two threads each copy and assign the root 20000 times. Ending at exactly 1 shows no increment or
// decrement was lost, and the flag stays off because the root keeps the count above zero.
TEST(SharedImageRef, CountStaysExactAcrossThreads)
{
    ImageSet set;
    SharedImage record;
    record.owner = &set;
    SharedImageRef root(&record);
    auto churn = [&root] {
        for (int i = 0; i < 20000; ++i) {
            SharedImageRef copy(root);
            SharedImageRef other;
            other = copy;
        }
    };
    std::thread loading(churn);
    churn();
    loading.join();
    EXPECT_EQ(record.refCount.load(), 1);
    EXPECT_FALSE(set.IsSharedImageCleanupDue());
}

class ImageSetTest : public ::testing::Test {
protected:
    ImageSet set;
    std::vector<std::string> loads;

    void SetUp() override
    {
        // The loader records each requested name and returns null for names containing missing.
        // Otherwise it returns a 2 by 1 image in the fixture's set.
        set.SetImageLoader([this](const std::string& file) -> MemoryImage* {
            loads.push_back(file);
            if (file.find("missing") != std::string::npos)
                return nullptr;
            auto* image = new MemoryImage(&set);
            const std::uint32_t pixels[2] = {0xFF0000FF, 0x80FFFFFF};
            image->SetBits(pixels, 2, 1, true);
            return image;
        });
    }
};

TEST_F(ImageSetTest, SharedImagesAreKeyedByFileAndVariantIgnoringCase)
{
    bool created = false;
    SharedImageRef first = set.GetSharedImage("images\\Balloon.png", "", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(first.GetDDImage(), nullptr);
    EXPECT_EQ(first.GetDDImage()->filePath, "images\\Balloon.png");
    EXPECT_EQ(first.GetDDImage()->width, 2);
    EXPECT_TRUE(first.GetDDImage()->bitsChanged);  // loaded without committing

    // Path and extension differ only in case, so the same record comes back and its count becomes
    // 2.
    SharedImageRef again = set.GetSharedImage("IMAGES\\balloon.PNG", "", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again.GetDDImage(), first.GetDDImage());
    EXPECT_EQ(first.shared->refCount.load(), 2);

    // A variant name makes a separate entry with its own load, even for the same file.
    SharedImageRef variant = set.GetSharedImage("images\\balloon.png", "red", nullptr);
    EXPECT_NE(variant.GetDDImage(), first.GetDDImage());
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_EQ(set.GetSharedImageCount(), 2u);
}

TEST_F(ImageSetTest, GeneratedAndMissingImages)
{
    bool created = false;
    // A name starting with ! never reaches the loader, as loads later holds only missing.png, yet
    // an empty registered image is still made.
    SharedImageRef generated = set.GetSharedImage("!glow", "", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(generated.GetDDImage(), nullptr);
    EXPECT_EQ(generated.GetDDImage()->width, 0);
    EXPECT_TRUE(set.Contains(generated.GetDDImage()));

    // A failed load still leaves an entry with no image, so the retry finds it and does not call
    // the loader again.
    SharedImageRef missing = set.GetSharedImage("missing.png", "", nullptr);
    EXPECT_EQ(missing.GetImage(), nullptr);
    SharedImageRef retry = set.GetSharedImage("missing.png", "", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(loads, (std::vector<std::string>{"missing.png"}));  // not loaded again while the entry lives
}

TEST_F(ImageSetTest, LastHandleLeavesTheImageUntilCleanup)
{
    const std::size_t imagesBefore = set.GetImageCount();
    SharedImageRef kept = set.GetSharedImage("a.png", "", nullptr);
    {
        // Dropping the last handle to b.png flags a clean-up but leaves its record and image in
        // place.
        SharedImageRef dropped = set.GetSharedImage("b.png", "", nullptr);
    }
    EXPECT_TRUE(set.IsSharedImageCleanupDue());
    EXPECT_EQ(set.GetSharedImageCount(), 2u);
    EXPECT_EQ(set.GetImageCount(), imagesBefore + 2);

    // A request between the release and the clean-up takes the record again.
    bool created = true;
    SharedImageRef back = set.GetSharedImage("B.PNG", "", &created);
    EXPECT_FALSE(created);
    // Clean-up skips the record while back holds it.
    set.CleanSharedImages();
    EXPECT_EQ(set.GetSharedImageCount(), 2u);

    back.Release();
    // Now the count is zero, so the record and its image are freed and the flag is cleared.
    set.CleanSharedImages();
    EXPECT_EQ(set.GetSharedImageCount(), 1u);
    EXPECT_EQ(set.GetImageCount(), imagesBefore + 1);
    EXPECT_FALSE(set.IsSharedImageCleanupDue());
    EXPECT_NE(kept.GetDDImage(), nullptr);
}

TEST_F(ImageSetTest, DisplayChangesReachEveryRegisteredImage)
{
    std::vector<MemoryImage*> dropped;
    // The remover is called with each image whose display data is dropped.
    set.SetDisplayDataRemover([&dropped](MemoryImage* image) { dropped.push_back(image); });
    MemoryImage image(&set);
    const std::uint32_t pixels[2] = {0xFF0000FF, 0xFF00FF00};
    image.SetBits(pixels, 2, 1, true);
    ASSERT_TRUE(image.Palletize());
    image.PurgeBits();

    NativeDisplay display565(16, 0xF800, 0x07E0, 0x001F);
    // A 565 layout, so the rebuilt native form can be told apart from a 32-bit one.
    set.SetDisplayFormat(&display565);
    set.DeleteImageDisplayData();  // drops the old display's forms and textures
    EXPECT_EQ(image.nativeAlphaData, nullptr);
    EXPECT_EQ(dropped, (std::vector<MemoryImage*>{&image}));

    set.ReInitImages();  // palettized and purged again, for the new format
    ASSERT_NE(image.nativeAlphaData, nullptr);
    // Opaque green 0xFF00FF00 becomes all six green bits, 0x07E0, under the opaque alpha byte.
    EXPECT_EQ(image.nativeAlphaData[1], 0xFF0007E0u);
    EXPECT_NE(image.colorTable, nullptr);
    // Leaves the display format unset again for later tests.
    set.SetDisplayFormat(nullptr);
}

TEST_F(ImageSetTest, CopyImageRectTakesPixelsAndCelLayout)
{
    MemoryImage source(&set);
    std::vector<std::uint32_t> pixels(12);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x150A05);
    source.SetBits(pixels.data(), 4, 3, true);
    source.numCols = 2;
    source.animInfo = new AnimInfo;
    source.animInfo->frameDelay = 5;

    // Rect(1, 1, 2, 2) on the 4-wide source takes columns 1 and 2 of rows 1 and 2, which are
    // pixels 5, 6, 9 and 10.
    std::unique_ptr<MemoryImage> part(set.CopyImageRect(&source, Rect(1, 1, 2, 2)));
    EXPECT_TRUE(set.Contains(part.get()));
    EXPECT_EQ(part->width, 2);
    // numCols and animInfo are copied along with the pixels.
    EXPECT_EQ(part->numCols, 2);
    ASSERT_NE(part->animInfo, nullptr);
    EXPECT_EQ(part->animInfo->frameDelay, 5);
    // The pixels come through the memory blit, whose compositing onto the new transparent image may round
    // a channel down by one; what matters here is which source pixel lands where.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int ca = static_cast<int>((a >> shift) & 0xFF);
            const int cb = static_cast<int>((b >> shift) & 0xFF);
            if (ca - cb > 1 || cb - ca > 1)
                return false;
        }
        return true;
    };
    const std::uint32_t* bits = part->GetBits();
    const std::size_t expected[4] = {5, 6, 9, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(bits[i], pixels[expected[i]])) << i << ": " << std::hex << bits[i];

    std::unique_ptr<MemoryImage> whole(set.CopyImage(&source));
    ASSERT_EQ(whole->width * whole->height, 12);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_TRUE(near(whole->GetBits()[i], pixels[i])) << i;
}

TEST_F(ImageSetTest, PurgedTexturedImageReadsItsPixelsBackFromTheRenderer)
{
    int texture = 0;
    // With the set accelerated, a purge frees the bits only once the image has a texture. GetBits
    // then asks the texture reader for them.
    set.SetIs3DAccelerated(true);
    set.SetTextureReader([&texture](MemoryImage* image, std::uint32_t* bits) {
        if (image->d3dData != &texture)
            return false;  // stale: the image changed since the textures were made
        bits[0] = 0xFF0A0B0C;
        return true;
    });
    MemoryImage image(&set);
    const std::uint32_t pixel = 0xFF0A0B0C;
    image.SetBits(&pixel, 1, 1, true);
    image.PurgeBits();
    EXPECT_NE(image.mBits, nullptr);  // no textures yet: the bits stay
    image.d3dData = &texture;
    image.PurgeBits();
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(image.GetBits()[0], 0xFF0A0B0Cu);

    int other = 0;
    // The reader refuses a texture it does not recognise, and GetBits then falls back to zero
    // pixels.
    image.d3dData = &other;
    image.PurgeBits();
    EXPECT_EQ(image.GetBits()[0], 0u);
    // Cleared so the image no longer refers to the locals once the test ends.
    image.d3dData = nullptr;
}

TEST(ImageSet, ImagesOutlivingTheirSetMoveToTheDefault)
{
    // Destroying a set hands its remaining images to the default set.
    auto set = std::make_unique<ImageSet>();
    auto image = std::make_unique<MemoryImage>(set.get());
    set.reset();
    EXPECT_EQ(image->imageSet, &GetImageSet());
    EXPECT_TRUE(GetImageSet().Contains(image.get()));
    image.reset();  // unregisters from the default set, not from the freed one
}

TEST(ImageSet, ReadsImageFilesWithTheFileReaders)
{
    // No loader is installed, so the PNG written to the test temp directory is read back through
    // the set's own file reading.
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/vorn_graphics_shared.png";
    ImageLib::Image picture;
    std::uint32_t pixels[3] = {0xFF102030, 0x80405060, 0x00000000};
    picture.width = 3;
    picture.height = 1;
    picture.bits = pixels;
    const bool written = ImageLib::WritePNGImage(path, &picture);
    picture.bits = nullptr;  // not the picture's to free
    ASSERT_TRUE(written);

    ImageSet set;
    SharedImageRef ref = set.GetSharedImage(path, "", nullptr);
    MemoryImage* image = ref.GetDDImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->filePath, path);
    ASSERT_EQ(image->width, 3);
    // All three pixels come back unchanged, including the translucent and transparent ones.
    EXPECT_EQ(std::vector<std::uint32_t>(image->GetBits(), image->GetBits() + 3),
              std::vector<std::uint32_t>(pixels, pixels + 3));
    // A missing file yields a handle with no image.
    EXPECT_EQ(set.GetSharedImage(dir + "/no_such_picture.png", "", nullptr).GetImage(), nullptr);
    std::remove(path.c_str());
}

TEST(ImageSet, ImagesRegisterWithTheCurrentSet)
{
    ImageSet appSet;
    // SetImageSet changes where new images register, and nullptr returns to the default set.
    SetImageSet(&appSet);
    {
        MemoryImage image;
        EXPECT_EQ(image.imageSet, &appSet);
        EXPECT_TRUE(appSet.Contains(&image));
        EXPECT_FALSE(appSet.Is3DAccelerated());
    }
    // The image unregistered from appSet when it went out of scope.
    EXPECT_EQ(appSet.GetImageCount(), 0u);
    SetImageSet(nullptr);
    MemoryImage fallback;
    EXPECT_EQ(fallback.imageSet, &GetImageSet());
    EXPECT_NE(fallback.imageSet, &appSet);
}

}  // namespace
}  // namespace Vorn
