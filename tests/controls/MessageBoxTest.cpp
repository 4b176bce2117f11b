/*
 * Tests how the application shows message boxes through the headless platform, where queued
 * answers stand in for the user and the shown boxes are taken back for checking. In screen-saver
 * mode the boxes are not shown but written as timestamped lines to ScrError.txt in the write
 * folder, and that log must not be written through a link. Other tests cover popups after
 * shutdown, the system-dialog flag in full screen and the input state forgotten after a box. Tests
 * that need a new run reset `app` and make a fresh one with MakeApp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ControlsAppSupport.h"
#include "engine/util/Common.h"
#include "platform/Dialogs.h"

namespace Vorn::Testing {
namespace {

namespace Flag = Platform::MessageBoxFlag;

// A file that cannot be opened gives an empty vector, since the first getline already fails.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// "text HH:MM:SS ticks"
bool IsLogEntry(const std::string& line, const std::string& text)
{
    const std::string prefix = text + " ";
    // The length check needs the eight time characters, a space and at least one tick digit after
    // the prefix, so the substr calls below stay in range: "first 12:34:56 7" has a prefix of 6
    // and a length of 16, just enough.
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 10)
        return false;
    const std::string time = line.substr(prefix.size(), 8);
    for (size_t i = 0; i < time.size(); ++i) {
        // Positions 2 and 5 of "HH:MM:SS" must be colons and the other six must be digits.
        const bool colon = i == 2 || i == 5;
        if (colon ? time[i] != ':' : !std::isdigit(static_cast<unsigned char>(time[i])))
            return false;
    }
    const std::string ticks = line.substr(prefix.size() + 9);
    return line[prefix.size() + 8] == ' ' && !ticks.empty() &&
           ticks.find_first_not_of("0123456789") == std::string::npos;
}

class MessageBoxTest : public ControlsAppTest {};

TEST_F(MessageBoxTest, BoxesAskTheUserAndPopupsShowTheFatalCaption)
{
    // MsgBoxA returns the queued No, so the answer comes from the headless queue and not from the
    // YesNo flags.
    Platform::Headless::PushMessageBoxAnswer(Platform::MessageBoxAnswer::No);
    EXPECT_EQ(app->MsgBoxA("Save?", "Game", Flag::YesNo), Platform::MessageBoxAnswer::No);
    app->PopupW(L"Broken");
    // Until FATAL_ERROR is set, popups use the caption "FATAL ERROR". After it is set, they use
    // its value.
    app->SetString("FATAL_ERROR", L"Oops");
    app->PopupA("Broken again");
    const auto shown = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, L"Save?");
    EXPECT_EQ(shown[0].flags, Flag::YesNo);
    EXPECT_EQ(shown[1].caption, L"FATAL ERROR");
    EXPECT_EQ(shown[1].flags, Flag::IconError);
    EXPECT_EQ(shown[2].caption, L"Oops");
}

TEST_F(MessageBoxTest, ScreenSaversLogInsteadOfAsking)
{
    // In the folder the program writes its own files to: the data folder here.
    const std::string logFile = GetWriteFolder().value() + "ScrError.txt";
    { std::ofstream(logFile) << "from an earlier run\n"; }
    app->mScreenSaver = true;
    // In screen-saver mode every box answers Ok, whatever its flags.
    EXPECT_EQ(app->MsgBoxA("first", "Saver", Flag::YesNo), Platform::MessageBoxAnswer::Ok);
    EXPECT_EQ(app->MsgBoxW(L"second", L"Saver", Flag::YesNo), Platform::MessageBoxAnswer::Ok);
    app->PopupA("third");
    EXPECT_TRUE(Platform::Headless::TakeShownMessageBoxes().empty());
    const auto lines = ReadLines(logFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(IsLogEntry(lines[0], "first")) << lines[0];
    EXPECT_TRUE(IsLogEntry(lines[1], "second")) << lines[1];
    EXPECT_TRUE(IsLogEntry(lines[2], "third")) << lines[2];

    // A run that logs nothing leaves the log alone; the first line of the next logging run replaces it.
    app.reset();
    // This run makes no entry, so the log must keep the three lines of the last run.
    app = MakeApp();
    app.reset();
    EXPECT_EQ(ReadLines(logFile).size(), 3u);
    app = MakeApp();
    app->mScreenSaver = true;
    app->PopupW(L"fresh");
    EXPECT_EQ(ReadLines(logFile).size(), 1u);
}

// A link put in the log's place is never written through, in either of the ways the log is opened
// (started afresh by a run's first entry, added to by the next).
TEST_F(MessageBoxTest, AScreenSaverLogThatIsALinkIsNotWrittenThrough)
{
    const std::filesystem::path logFile = GetWriteFolder().value() + "ScrError.txt";
    const std::filesystem::path elsewhere =
        std::filesystem::temp_directory_path() / ("screrror-elsewhere-" + std::to_string(::getpid()));
    { std::ofstream(elsewhere) << "not the log's\n"; }
    app->mScreenSaver = true;
    app->PopupA("first");
    ASSERT_EQ(ReadLines(logFile.string()).size(), 1u);
    // create_symlink fails on an existing name, so the log is removed first.
    const auto linkInPlace = [&] {
        std::filesystem::remove(logFile);
        std::filesystem::create_symlink(elsewhere, logFile);
    };
    linkInPlace();
    app->PopupA("added to the log");
    app.reset();
    app = MakeApp();
    app->mScreenSaver = true;
    linkInPlace();
    app->PopupA("starting the log afresh");
    EXPECT_TRUE(std::filesystem::is_symlink(logFile));
    // The target keeps only its own line, so neither the added entry nor the fresh run's entry
    // went through the link.
    EXPECT_EQ(ReadLines(elsewhere.string()), std::vector<std::string>{"not the log's"});
    std::filesystem::remove(elsewhere);
}

TEST_F(MessageBoxTest, PopupsDuringShutdownShowNothing)
{
    app->Shutdown();
    app->PopupW(L"too late");
    EXPECT_TRUE(Platform::Headless::TakeShownMessageBoxes().empty());
}

TEST_F(MessageBoxTest, FullScreenBoxesSetTheSystemDialogFlagOnlyWhileShown)
{
    app->BeginPopup();  // windowed: nothing changes
    EXPECT_FALSE(app->mSystemDialogShowing);
    app->EndPopup();

    app->mWindowedWindow = false;
    app->BeginPopup();
    EXPECT_TRUE(app->mSystemDialogShowing);
    app->EndPopup();
    EXPECT_FALSE(app->mSystemDialogShowing);
}

TEST_F(MessageBoxTest, AfterABoxHeldKeysAndMouseButtonsAreForgotten)
{
    app->widgets->KeyDown(17);
    app->mCtrlDown = true;
    // pad is a local, so it must be taken out of the widget manager before the test returns.
    Widget pad;
    pad.Resize(0, 0, 50, 50);
    app->widgets->AddWidget(&pad);
    // The click at (10, 10) falls inside pad's 50 by 50 area, so pad becomes the captured widget.
    app->widgets->MouseDown(10, 10, 1);
    ASSERT_EQ(app->widgets->capturedWidget, &pad);
    app->MsgBoxW(L"Paused", L"Game", Flag::Ok);
    EXPECT_FALSE(app->widgets->IsKeyDown(17));
    EXPECT_FALSE(app->mCtrlDown);
    EXPECT_EQ(app->widgets->heldButtons, 0);
    EXPECT_EQ(app->widgets->capturedWidget, nullptr);
    app->widgets->RemoveWidget(&pad);
}

} // namespace
} // namespace Vorn::Testing
