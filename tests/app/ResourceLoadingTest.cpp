#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "AppTestSupport.h"
#include "engine/app/ProgramWiring.h"
#include "engine/graphics/ImageLib.h"
#include "engine/resources/ResourceManager.h"
#include "platform/Headless.h"
#include "support/Watchdog.h"
#include "tools/PakWriter.h"

namespace Vorn::Testing {
namespace {

// An application whose loading procedure steps through one group, counting for the progress display.
class LoadingApp : public VornAppBase {
public:
    void LoadingThreadProc() override
    {
        ResourceManager& manager = *GetResourceManager();
        mLoadingTotal = manager.CountGroupResources("Loading");
        manager.BeginGroupLoad("Loading");
        while (manager.LoadNextPending()) {
            ++mLoadingDone;
            progressSeen.push_back(GetLoadingProgress());
        }
    }
    std::vector<double> progressSeen;
};

// Runs in a working folder holding properties/resources.xml, as the game does.
class ResourceLoadingTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(mRoot);
    }

    void TearDown() override
    {
        std::filesystem::current_path(previousFolder);
        AppFixture::TearDown();
    }

    void WriteManifest(const std::string& body) const
    {
        std::filesystem::create_directories(mRoot / "properties");
        std::ofstream(mRoot / "properties" / "resources.xml") << "<ResourceManifest>\n" << body
                                                              << "</ResourceManifest>\n";
    }

    void WritePicture(const std::string& name) const
    {
        std::vector<std::uint32_t> pixels(4, 0xFF204060u);
        ImageLib::Image picture;
        picture.width = 2;
        picture.height = 2;
        picture.bits = pixels.data();
        ASSERT_TRUE(ImageLib::WritePNGImage((mRoot / name).string(), &picture));
        picture.bits = nullptr;
    }

    std::filesystem::path previousFolder;
};

TEST_F(ResourceLoadingTest, TheLoadingThreadStepsThroughAGroupWithProgress)
{
    WritePicture("one.png");
    WritePicture("two.png");
    WriteManifest("<Resources id=\"Loading\">\n<Image id=\"ONE\" path=\"one.png\"/>\n"
                  "<Image id=\"TWO\" path=\"two.png\"/>\n</Resources>\n");
    LoadingApp app;
    ASSERT_TRUE(app.LoadResourceManifest());
    EXPECT_EQ(app.GetLoadingProgress(), 0.0);

    app.StartLoadingThread();
    app.WaitForLoadingThread();
    EXPECT_EQ(app.progressSeen, (std::vector<double>{0.5, 1.0}));
    EXPECT_NE(app.GetResourceManager()->FindImageOrThrow("TWO").GetImage(), nullptr);
    EXPECT_TRUE(Platform::Headless::TakeShownMessageBoxes().empty());
}

TEST_F(ResourceLoadingTest, ResourceErrorsArePoppedUpWithTheManagersText)
{
    WriteManifest("<Resources id=\"Loading\">\n<Image id=\"GONE\" path=\"gone.png\"/>\n</Resources>\n");
    LoadingApp app;
    ASSERT_TRUE(app.LoadResourceManifest());
    EXPECT_FALSE(app.GetResourceManager()->LoadGroup("Loading"));

    app.ShowResourceError(false);  // the program goes on
    const auto shown = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Failed to load image: gone.png");
}

// A pack that could not be mounted is named, with why, in front of the resource error it leads to;
// after one that mounted the error is told as it always was.
TEST_F(ResourceLoadingTest, APackThatDidNotMountIsNamedWithTheResourceError)
{
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(BuildPakArchive({{"readme.txt", {'h', 'i', '!'}, {}}}, good));
    std::vector<std::uint8_t> noEntries;
    ASSERT_TRUE(BuildPakArchive({}, noEntries));
    const auto write = [](const std::vector<std::uint8_t>& bytes) {
        std::ofstream("zg.pak", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::string garbage = "This is no pack, only a few words of text.";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* problem;  // null: the pack mounted
    };
    const Case cases[] = {
        {"missing", [] {}, "is missing"},
        {"empty", [&] { write({}); }, "is damaged"},
        {"cut", [&] { write({good.begin(), good.end() - 1}); }, "is damaged"},
        {"garbage", [&] { write({garbage.begin(), garbage.end()}); }, "is damaged"},
        // Only the header, with or without the end of an empty directory: nothing to read.
        {"header only", [&] { write({good.begin(), good.begin() + 8}); }, "is damaged"},
        {"no entries", [&] { write(noEntries); }, "is damaged"},
        {"a folder", [] { std::filesystem::create_directory("zg.pak"); }, "is not a regular file"},
        // Refused at once: waiting for a writer would hold start-up for ever.
        {"a FIFO", [] { ASSERT_EQ(mkfifo("zg.pak", 0600), 0); }, "is not a regular file"},
        // Last: a mounted pack stays mounted for the rest of the process.
        {"whole", [&] { write(good); }, nullptr},
    };
    const std::wstring notFound = L"Resource file not found: properties\\resources.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(mRoot / "zg.pak");
        c.make();
        VornAppBase app;
        app.SetDataFilesSeam(std::make_unique<PackedDataFiles>());
        app.mProgramFolder = mRoot.string();
        {
            // A pack that is a FIFO would hold Init for ever if it were opened the waiting way.
            const Watchdog watchdog(std::chrono::seconds(5), std::string("Init with a pack that is ") + c.what);
            app.Init();
        }
        Platform::Headless::TakeShownMessageBoxes();
        EXPECT_FALSE(app.GetResourceManager()->ReadManifest(kResourceManifestFile));
        app.ShowResourceError(false);
        const auto shown = Platform::Headless::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        const std::wstring pack = StringToWString((std::filesystem::current_path() / "zg.pak").string());
        EXPECT_EQ(shown[0].text,
                  c.problem ? L"The data pack \"" + pack + L"\" " + StringToWString(c.problem) + L".\n" + notFound
                            : notFound);
    }
}

using ResourceLoadingDeathTest = ResourceLoadingTest;

TEST_F(ResourceLoadingDeathTest, AnUnreadableManifestEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            VornAppBase app;
            app.LoadResourceManifest();
        },
        ::testing::ExitedWithCode(kFatalExitCode), "");
    EXPECT_EXIT(
        {
            VornAppBase app;
            app.ShowResourceError(true);
        },
        ::testing::ExitedWithCode(kFatalExitCode), "");
}

} // namespace
} // namespace Vorn::Testing
