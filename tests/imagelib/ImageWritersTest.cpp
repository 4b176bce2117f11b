/*
 * Checks the PNG and JPEG writers on two points. A new file must get mode 0644 under a 077 umask.
 * A write the encoder refuses must leave the earlier file byte for byte as it was, with nothing
 * beside it. UmaskOverride sets the mask for one loop pass and restores it when it goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/graphics/ImageLib.h"
#include "imagelib/ImageFixtures.h"
#include "resources/TempFolder.h"

using namespace VornTest;
namespace IL = Vorn::ImageLib;

namespace {

std::string WrittenBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Names directly in the current directory, sorted, to compare with the single expected file.
std::vector<std::string> EntriesHere() {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator("."))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Restores the process's file mode mask when the test ends.
class UmaskOverride {
public:
    // ::umask returns the old mask, which is kept for the destructor to restore.
    explicit UmaskOverride(mode_t mask) : mPrevious(::umask(mask)) {}
    ~UmaskOverride() { ::umask(mPrevious); }
    UmaskOverride(const UmaskOverride&) = delete;
    UmaskOverride& operator=(const UmaskOverride&) = delete;

private:
    mode_t mPrevious;
};

// A screenshot or dump is readable by everyone whatever the mask; one the encoder refuses (wider than
// the format allows) leaves the file written before untouched and nothing beside it.
TEST(ImageWritersTest, FilesAreWrittenWholeOrNotAtAll) {
    struct Case {
        const char* file;
        bool (*write)(const std::string&, const IL::Image*);
        int refusedWidth;
    };
    const Case cases[] = {
        {"shot.png", IL::WritePNGImage, 1000001},
        {"shot.jpg", IL::WriteJPEGImage, 65501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        // Declared after folder, so it is destroyed first at the end of each pass. Under 077 a
        // file made with default permissions would be 0600, so 0644 means the writer sets the mode
        // itself.
        const UmaskOverride privateMask(077);
        ASSERT_TRUE(c.write(c.file, MakeImage(16, 9, Gradient(16, 9)).get()));
        struct stat info {};
        ASSERT_EQ(::stat(c.file, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        const std::string written = WrittenBytes(c.file);
        ASSERT_FALSE(written.empty());

        const ImagePtr tooWide = MakeImage(c.refusedWidth, 1, std::vector<std::uint32_t>(c.refusedWidth, 0xFF808080));
        EXPECT_FALSE(c.write(c.file, tooWide.get()));
        EXPECT_EQ(WrittenBytes(c.file), written);
        EXPECT_EQ(EntriesHere(), std::vector<std::string>{c.file});
    }
}

}  // namespace
