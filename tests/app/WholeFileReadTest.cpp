#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/ProgramWiring.h"
#include "resources/TempFolder.h"

namespace Vorn {
namespace {

// The program's data-file reads refuse a file too large for the bit buffer before allocating it.
TEST(ProgramDataFiles, FilesPastTheCapAreRefusedUnread)
{
    VornTest::TempFolder folder;
    const std::string small = folder.Path() + "/small.dat";
    const std::string huge = folder.Path() + "/huge.dat";
    VornTest::TempFolder::Write(small, "abc");
    VornTest::TempFolder::Write(huge, "x");
    std::filesystem::resize_file(huge, Platform::kWholeFileBytesMax + 1);

    PackedDataFiles files;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(files.ReadWholeFile(huge, bytes));
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(files.ReadWholeFile(small, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
}

}  // namespace
}  // namespace Vorn
