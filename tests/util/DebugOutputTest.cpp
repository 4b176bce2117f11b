#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/util/Common.h"

namespace {

namespace fs = std::filesystem;

std::string ReadDebugLog(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test writes to a data folder of its own; the terminal switch is off unless a test sets it.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorn-debuglog-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        if (const char* value = std::getenv(Vorn::DEBUG_OUTPUT_SWITCH)) {
            savedSwitch = value;
        }
        unsetenv(Vorn::DEBUG_OUTPUT_SWITCH);
        Vorn::SetAppDataFolder(folder.string());
    }
    void TearDown() override {
        Vorn::SetAppDataFolder("");
        if (savedSwitch) {
            setenv(Vorn::DEBUG_OUTPUT_SWITCH, savedSwitch->c_str(), 1);
        } else {
            unsetenv(Vorn::DEBUG_OUTPUT_SWITCH);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path Log() const { return folder / Vorn::DEBUG_LOG_NAME; }

    fs::path folder;
    std::optional<std::string> savedSwitch;
};

TEST_F(DebugLogTest, GoesToAFreshLogInTheDataFolderAndNotToTheTerminal) {
    std::ofstream(Log()) << "left by the run before\n";
    testing::internal::CaptureStderr();
    Vorn::DebugOutput("Seconds       = 1.5\r\n");
    Vorn::DebugPrintW(L"%ls=%d\n", L"caf\xE9", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadDebugLog(Log()), "Seconds       = 1.5\r\ncaf\xE9=5\n");
}

TEST_F(DebugLogTest, TheSwitchAlsoSendsItToTheTerminal) {
    setenv(Vorn::DEBUG_OUTPUT_SWITCH, "1", 1);
    testing::internal::CaptureStderr();
    Vorn::DebugOutput("RESET ADJUSTMENT\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RESET ADJUSTMENT\n");
    EXPECT_EQ(ReadDebugLog(Log()), "RESET ADJUSTMENT\n");

    // Only "1" switches it on.
    setenv(Vorn::DEBUG_OUTPUT_SWITCH, "0", 1);
    testing::internal::CaptureStderr();
    Vorn::DebugOutput("trophy = 13\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The lines name files and values read from files. The terminal is given them with every byte it
// would obey escaped and the "\r\n" line ends as its own; the log keeps them as they are.
TEST_F(DebugLogTest, TheTerminalCopyIsEscapedAndTheLogKeepsTheBytes) {
    setenv(Vorn::DEBUG_OUTPUT_SWITCH, "1", 1);
    const std::string text = "Seconds       = 1.5\r\nLoaded \"caf\xe9\x1b[2J\r\xc2\x9b\"\n";
    testing::internal::CaptureStderr();
    Vorn::DebugOutput(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Seconds       = 1.5\nLoaded \"caf\\xe9\\x1b[2J\\x0d\\xc2\\x9b\"\n");
    EXPECT_EQ(ReadDebugLog(Log()), text);
}

// Before the data folder is known (or when there is none) the text goes nowhere, not into a log in
// whatever folder the program happens to run in; the switch still shows it.
TEST_F(DebugLogTest, WithoutADataFolderNothingIsWritten) {
    Vorn::SetAppDataFolder("");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    setenv(Vorn::DEBUG_OUTPUT_SWITCH, "1", 1);
    testing::internal::CaptureStderr();
    Vorn::DebugOutput("initing 1 button\n");
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(before);
    EXPECT_EQ(said, "initing 1 button\n");
    EXPECT_TRUE(fs::is_empty(folder));
}

// A run that keeps writing stops at the cap, with a note saying so, instead of filling the disk.
TEST_F(DebugLogTest, StopsAtTheCap) {
    const std::string line = std::string(999, 'x') + "\n";
    const size_t fitting = Vorn::DEBUG_LOG_CAP / line.size();
    for (size_t n = 0; n < fitting + 10; ++n) {
        Vorn::DebugOutput(line);
    }
    const std::string log = ReadDebugLog(Log());
    const std::string note = "(the debug log is full; later output is left out)\n";
    ASSERT_EQ(log.size(), fitting * line.size() + note.size());
    EXPECT_EQ(log.substr(0, line.size()), line);
    EXPECT_EQ(log.substr(log.size() - note.size()), note);
}

} // namespace
