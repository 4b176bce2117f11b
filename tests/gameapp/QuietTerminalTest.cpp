#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/GameDriver.h"
#include "engine/util/Common.h"

namespace Vorn::Testing {
namespace {

std::string WholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A normal run, from the start to the main menu and a close, says nothing on the terminal: what it
// has to tell a developer is in the log in the data folder.
TEST(QuietTerminalTest, ANormalRunWritesItsDiagnosticsToTheLogOnly)
{
    GameDriver driver;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    driver.Start();
    const bool atMainMenu = driver.RunToMainMenu();
    driver.Stop();
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(atMainMenu);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(output, "");

    const std::string log = WholeFile(driver.AppDataFolder() / DEBUG_LOG_NAME);
    for (const char* line : {"Application requests  800 x  600", "Loaded song 0", "Resource Loading Time: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << " is not in the log:\n" << log;
}

}  // namespace
}  // namespace Vorn::Testing
