/*
 * Runs whole application sessions through recording and playback, using a loop driven step by step
 * and the fixture's clock, and checks that playback rebuilds what the live run saw. SessionApp
 * installs EventLogRoot, which logs each widget event and random draw by update count, and in
 * updates 20 and 25 touches a file, a setting and the clipboard. Drive posts scripted platform
 * messages when the clock reaches their time and nudges the clock when steps stop moving it. The
 * other tests write demo files by hand, force write failures and crashes, or drive DemoRecorder
 * directly to check its encoding, demo file numbering, HTTP results and synchronised values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoRecorder.h"
#include "engine/util/Buffer.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

namespace Vorn::Testing {
namespace {

namespace Msg = Platform::Msg;

// Logs every event the application hands to the widgets, tagged with the update count, and in
// chosen updates draws random numbers and writes, reads and tests files and settings.
class EventLogRoot : public WidgetRootSeam {
public:
    EventLogRoot(VornAppBase& app, std::vector<std::string>& log, std::vector<std::string>& writes, std::string path)
        : mApp(app), mLog(log), mWrites(writes), mPath(std::move(path))
    {
    }

    // Draws from both generators on every update, so a playback with another seed would log
    // different numbers from the first update on. Update 20 writes the file and the setting.
    // Update 25 reads them back along with the clipboard, which during playback must come from the
    // recording.
    bool UpdateFrame() override
    {
        const int update = mApp.mUpdateCount;
        const int game = CRand();
        const int engine = RandomInt(1000000);
        Log(StrFormat("update %d %d", game, engine));
        if (update == 20) {
            const std::string payload = StrFormat("score %d %d", game, engine);
            // mWrites keeps the written text so it can be compared with the read in update 25 and
            // with the playback's writes.
            const bool written = mApp.WriteBytesToFile(mPath, payload.data(), payload.size());
            mWrites.push_back(payload);
            Log(StrFormat("write %d", written ? 1 : 0));
            Log(StrFormat("setting written %d", mApp.RegistryWriteInteger("Score", engine) ? 1 : 0));
        }
        if (update == 25) {
            Buffer contents;
            const bool read = mApp.ReadBufferFromFile(mPath, contents);
            Log(StrFormat("read %d ", read ? 1 : 0) + std::string(contents.data.begin(), contents.data.end()));
            Log(StrFormat("exists %d", mApp.FileExists(mPath) ? 1 : 0));
            int score = 0;
            Log(StrFormat("setting read %d %d", mApp.RegistryReadInteger("Score", score) ? 1 : 0, score));
            Log("clipboard " + mApp.GetClipboard());
        }
        return true;
    }
    bool DrawScreen() override { return true; }
    // 'V' pastes: the clipboard is read while a replayed key command is being executed.
    void KeyDown(int key) override
    {
        Log(StrFormat("key down %d", key));
        if (key == 'V')
            Log("paste " + mApp.GetClipboard());
    }
    void KeyUp(int key) override { Log(StrFormat("key up %d", key)); }
    void KeyChar(wchar_t c) override { Log(StrFormat("char %d", static_cast<int>(c))); }
    // The live run moves the pointer before every button message, playback only when it moved;
    // a move that goes nowhere changes nothing for the widgets.
    void MouseMove(int x, int y) override
    {
        if (x == mMouseX && y == mMouseY)
            return;
        mMouseX = x;
        mMouseY = y;
        Log(StrFormat("move %d %d", x, y));
    }
    void MouseDown(int x, int y, int code) override { Log(StrFormat("down %d %d %d", x, y, code)); }
    void MouseUp(int x, int y, int code) override { Log(StrFormat("up %d %d %d", x, y, code)); }
    void MouseWheel(int notches) override { Log(StrFormat("wheel %d", notches)); }
    // The live run reports the pointer where it left, playback the last recorded position.
    void MouseExit(int, int) override { Log("exit"); }
    void AppGotFocus() override { Log("focus"); }
    void AppLostFocus() override { Log("no focus"); }

private:
    // Prefixes the update count, so the same event at a different update makes the logs differ.
    void Log(const std::string& text) { mLog.push_back(StrFormat("%d ", mApp.mUpdateCount) + text); }

    VornAppBase& mApp;
    std::vector<std::string>& mLog;
    std::vector<std::string>& mWrites;
    std::string mPath;
    // Starting at -1 makes a first move to any non-negative position get logged.
    int mMouseX = -1;
    int mMouseY = -1;
};

// Reports a fixed refresh rate of 75, which the playback tests expect to keep unless a replayed
// screen mode carries a nonzero rate.
class CountingDisplay : public DisplaySeam {
public:
    bool Present(const Rect*) override
    {
        ++presents;
        return true;
    }
    int RefreshRate() override { return rate; }
    int rate = 75;
    int presents = 0;
};

class SessionApp : public VornAppBase {
public:
    SessionApp(const std::vector<std::string>& args, const std::string& dataPath)
    {
        mProductName = "DemoTest";
        mRegistryKey = "VornDemoTest";
        productVersion = "1.0";
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        // The first argument stands in the program-name slot; the mode is -record or -play.
        SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
        SetWidgetRootSeam(std::make_unique<EventLogRoot>(*this, log, writes, dataPath));
        auto display = std::make_unique<CountingDisplay>();
        // Raw pointers are taken before the unique_ptrs are moved into the application, so the
        // tests can still reach the concrete objects.
        this->display = display.get();
        SetDisplaySeam(std::move(display));
        auto recorder = std::make_unique<DemoRecorder>(*this);
        this->recorder = recorder.get();
        SetDemoSeam(std::move(recorder));
    }
    // Reports success without changing anything.
    bool HandleChangeDir(const std::string&) override { return true; }

    // The loop is driven step by step here, with loading already finished.
    void InitForTest()
    {
        Init();
        mLoadingFinished = true;
        mMainLoopRunning = true;
    }

    std::vector<std::string> log;
    std::vector<std::string> writes;
    CountingDisplay* display = nullptr;
    DemoRecorder* recorder = nullptr;
};

// atMs counts from the start of Drive. wParam and lParam are the message parameters, or the cursor
// x and y for the cursor entries.
struct ScriptedInput {
    uint32_t atMs;
    uint32_t message;
    Platform::WParam wParam;
    Platform::LParam lParam;
};

// A cursor change rather than a message: the pointer enters or leaves the window.
constexpr uint32_t kCursorEnters = 0xFFFF0001;
constexpr uint32_t kCursorLeaves = 0xFFFF0002;

class DemoSessionTest : public AppFixture {
protected:
    std::string DemoPath() const { return (mRoot / "session.dmo").string(); }
    // Lies in a subfolder, which keeps it out of the file count in
    // RecordedDemoIsWrittenWholeAndReadsBack.
    std::string DataPath() const { return (mRoot / "saved" / "score.dat").string(); }

    std::unique_ptr<SessionApp> MakeApp(const std::string& mode)
    {
        // "zg" fills the program-name slot, followed by the mode and the demo path.
        return std::make_unique<SessionApp>(std::vector<std::string>{"zg", mode, "-demofile=" + DemoPath()}, DataPath());
    }

    // Runs loop steps, posting the script's input when its time has come, until the application
    // shuts down or the time is over.
    void Drive(SessionApp& app, const std::vector<ScriptedInput>& script, uint32_t maxMs)
    {
        // Times are unsigned differences from start, so the comparisons stay correct even if the
        // clock value wraps.
        const uint32_t start = clock.Now();
        size_t next = 0;
        int idle = 0;
        // guard caps the run at two million steps in case the application neither shuts down nor
        // lets the clock reach maxMs.
        for (int guard = 0; guard < 2000000 && !app.mShutDown && clock.Now() - start < maxMs; ++guard) {
            // Every input whose time has come is posted before the next step, so inputs that share
            // a time are queued together.
            while (next < script.size() && clock.Now() - start >= script[next].atMs) {
                const ScriptedInput& input = script[next++];
                if (input.message == kCursorEnters || input.message == kCursorLeaves)
                    Platform::Headless::SetCursorPos(static_cast<int>(input.wParam), static_cast<int>(input.lParam),
                                                     input.message == kCursorEnters);
                else
                    Platform::PostMessage(app.mMainWindow.get(), input.message, input.wParam, input.lParam);
            }
            const uint32_t before = clock.Now();
            app.UpdateAppStep(nullptr);
            // Counts steps in a row that left the clock unchanged. After eight such steps one
            // millisecond is added, so timed work and later inputs can come due; with Now stuck at
            // 100, the ninth step sees 101.
            idle = clock.Now() == before ? idle + 1 : 0;
            if (idle >= 8) {
                clock.Advance(1);
                idle = 0;
            }
        }
    }

    static std::vector<ScriptedInput> Script()
    {
        using Platform::MakePointParam;
        // The expectations in PlaybackRepeatsTheRecordedSession follow from these entries: the
        // right double click logs as code -2, the wheel's -360 as -3 notches, the middle button
        // release as code 3, and 'V' at 280 ms pastes.
        return {
            {30, kCursorEnters, 100, 100},
            {40, Msg::MouseMove, 0, MakePointParam(100, 100)},
            {55, Msg::MouseMove, 0, MakePointParam(131, 90)},
            {60, Msg::LButtonDown, Platform::MouseFlag::Left, MakePointParam(163, 90)},
            {60, Msg::LButtonUp, 0, MakePointParam(163, 90)},
            {70, Msg::RButtonDblClk, Platform::MouseFlag::Right, MakePointParam(160, 95)},
            {70, Msg::RButtonUp, 0, MakePointParam(160, 95)},
            {80, Msg::MouseWheel, Platform::MakeWheelParam(-360), MakePointParam(160, 95)},
            {90, Msg::KeyDown, 'A', 0},
            {90, Msg::Char, 0x20AC, 0},
            {95, Msg::KeyUp, 'A', 0},
            {120, Msg::ActivateApp, 0, 0},
            {150, Msg::ActivateApp, 1, 0},
            {160, Msg::Size, Platform::SizeKind::Minimised, 0},
            {170, Msg::Size, Platform::SizeKind::Restored, 0},
            {200, Msg::MButtonDown, Platform::MouseFlag::Middle, MakePointParam(10, 500)},
            {210, Msg::MButtonUp, 0, MakePointParam(10, 500)},
            {250, kCursorLeaves, 0, 0},
            {280, Msg::KeyDown, 'V', 0},
            {280, Msg::MouseMove, 0, MakePointParam(12, 480)},
            {300, Msg::KeyDown, Platform::Key::Escape, 0},
            {320, Msg::Close, 0, 0},
        };
    }

    // Records the scripted session to the end, which the close message makes.
    void RecordSession(std::vector<std::string>& log, std::vector<std::string>& writes)
    {
        // Puts the cursor outside the window and sets a known clipboard text, so the recording
        // captures both; playback sets different values.
        Platform::Headless::SetCursorPos(0, 0, false);
        Platform::SetClipboardText("copied before the recording");
        auto app = MakeApp("-record");
        app->InitForTest();
        // 5000 ms is far past the close at 320 ms, so the run should end by shutting down, not by
        // timing out.
        Drive(*app, Script(), 5000);
        ASSERT_TRUE(app->mShutDown);
        log = app->log;
        writes = app->writes;
    }
};

TEST_F(DemoSessionTest, PlaybackRepeatsTheRecordedSession)
{
    std::vector<std::string> recordedLog;
    std::vector<std::string> recordedWrites;
    RecordSession(recordedLog, recordedWrites);
    ASSERT_TRUE(std::filesystem::exists(DemoPath()));
    // Exactly one write, the one made in update 20.
    ASSERT_EQ(recordedWrites.size(), 1u);
    // The session saw what it should have, so that the comparison below means something.
    const auto has = [&](const std::string& text) {
        return std::find(recordedLog.begin(), recordedLog.end(), text) != recordedLog.end();
    };
    // Matched by substring, because the update number in front of each line depends on timing.
    for (const char* expected : {"move 131 90", "up 163 90 1", "down 160 95 -2", "wheel -3", "char 8364", "no focus",
                                 "exit", "up 10 500 3"}) {
        bool found = false;
        for (const std::string& line : recordedLog)
            found = found || line.find(expected) != std::string::npos;
        EXPECT_TRUE(found) << expected;
    }
    // The read in update 25 returns exactly what update 20 wrote.
    EXPECT_TRUE(has("25 read 1 " + recordedWrites[0]));
    EXPECT_TRUE(has("25 exists 1"));
    EXPECT_TRUE(has("25 clipboard copied before the recording"));
    bool pasted = false;
    // The paste happens at an update that depends on timing, so only its text is matched.
    for (const std::string& line : recordedLog)
        pasted = pasted || line.find("paste copied before the recording") != std::string::npos;
    EXPECT_TRUE(pasted);

    // Playback starts at another time, so that only the recorded seed can give the same numbers;
    // the data file is gone, so that only the recording can give its contents.
    std::filesystem::remove(DataPath());
    // Moves the clock far from the recording's start time.
    clock.Advance(123457);
    Platform::Headless::SetCursorPos(0, 0, false);
    Platform::SetClipboardText("copied later");
    auto player = MakeApp("-play");
    player->InitForTest();
    // After Init the rate is the display's 75.
    EXPECT_EQ(player->refreshRate, 75);
    // An empty script means every input must come from the demo file.
    Drive(*player, {}, 20000);
    EXPECT_TRUE(player->mShutDown);
    // The whole log must match line for line, including the random numbers and what was read from
    // the file, the setting and the clipboard.
    EXPECT_EQ(player->log, recordedLog);
    EXPECT_EQ(player->writes, recordedWrites);
    // Nothing was written to the disk while playing.
    EXPECT_FALSE(std::filesystem::exists(DataPath()));
}

// A run ended by the end-of-session signal (Ctrl+C in a terminal) records no close. Its replay
// runs past the last command to the update at which the recording was written and ends there.
TEST_F(DemoSessionTest, ARecordingCutByTheEndOfSessionSignalReplaysToItsEnd)
{
    int recordedEnd = 0;
    {
        auto app = MakeApp("-record");
        app->InitForTest();
        // Key 'B' at 10 ms, then the end-of-session message at 400 ms with no close message.
        Drive(*app, {{10, Msg::KeyDown, 'B', 0}, {400, Msg::EndSession, 1, 0}}, 3000);
        ASSERT_TRUE(app->mShutDown);
        // Taken while the app is alive, before the scope ends.
        recordedEnd = app->mUpdateCount;
    }
    auto player = MakeApp("-play");
    player->InitForTest();
    // The demo length stored in the file is the update count at which the recording stopped.
    ASSERT_EQ(player->demoLength, recordedEnd);
    Drive(*player, {}, 20000);
    EXPECT_TRUE(player->mShutDown) << "stopped at update " << player->mUpdateCount;
    EXPECT_EQ(player->mUpdateCount, recordedEnd);
}

// Writes a demo file of the given commands, each at its update.
struct HandCommand {
    int update;
    bool isShort;
    int id;
    DemoPayload payload;
};

// Each header stores the gap from the previous command, so commands are given in update order. The
// update of the last command becomes the demo length, and the seed is 5.
void WriteHandMadeDemo(const std::string& path, const std::vector<HandCommand>& commands)
{
    Buffer stream;
    int last = 0;
    for (const HandCommand& command : commands) {
        WriteDemoHeaderAt(stream, last, command.update, command.isShort, command.id);
        WriteDemoPayload(stream, command.isShort, command.id, command.payload);
    }
    const std::vector<uint8_t> bytes = SerializeDemoFile(5, "1.0", {}, last, stream);
    // An ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(Platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
}

DemoPayload ScreenMode(bool windowed, int rate)
{
    DemoPayload payload;
    payload.flag = windowed;
    payload.value = rate;
    return payload;
}

DemoPayload Key(int key)
{
    DemoPayload payload;
    payload.value = key;
    return payload;
}

int Id(DemoCommand command) { return static_cast<int>(command); }

TEST_F(DemoSessionTest, PlaybackSkipsUntakenOutcomesAndRefusesRefreshRateZero)
{
    DemoPayload fileRead;
    fileRead.flag = true;
    // Bytes that would read as commands, were they not skipped whole.
    fileRead.bytes = {0xFF, 0x00, 0x3C};
    // Playback must refuse the rate-0 screen mode at update 0, keeping 75. It must skip the
    // unrequested file read at update 2 together with its bytes, and still deliver the keys at
    // updates 2 and 4. The screen mode at update 5 sets rate 50 windowed, and the close at update
    // 6 ends the run.
    WriteHandMadeDemo(DemoPath(), {
                                      {0, false, Id(DemoCommand::ScreenMode), ScreenMode(true, 0)},
                                      {0, false, Id(DemoCommand::LoadingCompleted), {}},
                                      {2, false, Id(DemoCommand::FileRead), fileRead},
                                      {2, false, Id(DemoCommand::KeyDown), Key('Q')},
                                      {3, false, Id(DemoCommand::ScreenMode), ScreenMode(false, 0)},
                                      {4, false, Id(DemoCommand::KeyDown), Key('R')},
                                      {5, false, Id(DemoCommand::ScreenMode), ScreenMode(true, 50)},
                                      {6, false, Id(DemoCommand::Close), {}},
                                  });
    auto player = MakeApp("-play");
    player->InitForTest();
    EXPECT_EQ(player->refreshRate, 75);
    Drive(*player, {}, 3000);
    ASSERT_TRUE(player->mShutDown);
    std::vector<std::string> keys;
    // Keeps only the key lines, since the rest of the log holds random numbers and update lines.
    for (const std::string& line : player->log) {
        if (line.find("key") != std::string::npos)
            keys.push_back(line);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"2 key down 81", "4 key down 82"}));
    // The run ends at the close's update.
    EXPECT_EQ(player->mUpdateCount, 6);
    EXPECT_EQ(player->refreshRate, 50);
    EXPECT_TRUE(player->mWindowed);
}

TEST_F(DemoSessionTest, UnreadableDemoEndsTheProgramWithAnError)
{
    // The threadsafe style re-runs the test binary for the child process instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(Platform::WriteFileAtomic((mRoot / "garbage.dmo").string(), garbage.data(), garbage.size()));
    // The headless backend shows no box, so the text goes to stderr.
    const std::pair<std::string, std::string> cases[] = {{"missing.dmo", "Demo file not found: .*missing\\.dmo"},
                                                         {"garbage.dmo", "Invalid demo file\\."}};
    for (const auto& [name, said] : cases) {
        const std::string path = (mRoot / name).string();
        // The second argument is a regular expression matched against the child's stderr.
        EXPECT_EXIT(
            {
                SessionApp app({"zg", "-play", "-demofile=" + path}, DataPath());
                app.Init();
                std::exit(0);
            },
            ::testing::ExitedWithCode(kFatalExitCode), said)
            << name;
    }
}

TEST_F(DemoSessionTest, FailedDemoWriteIsReported)
{
    // The folder does not exist, so writing the demo file must fail.
    SessionApp app({"zg", "-record", "-demofile=" + (mRoot / "no-such-folder" / "x.dmo").string()}, DataPath());
    app.InitForTest();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.recorder->WriteDemoFileChecked());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Could not write the demo file"), std::string::npos);
    // Cleared before the app is destroyed. The scope exit in
    // RecordedDemoIsWrittenWholeAndReadsBack shows that a recording app writes its file then.
    app.recordingDemo = false;
}

TEST_F(DemoSessionTest, RecordedDemoIsWrittenWholeAndReadsBack)
{
    {
        auto app = MakeApp("-record");
        app->InitForTest();
        // 100 ms with key 'C' at 10 ms.
        Drive(*app, {{10, Msg::KeyDown, 'C', 0}}, 100);
        app->mShutDown = true;
        // Markers set after the run still reach the file, which shows the file is written when the
        // app goes out of scope.
        app->recorder->demoMarkers = {{"here", 3}};
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Platform::ReadWholeFile(DemoPath(), bytes));
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "1.0", contents, error)) << error;
    EXPECT_GT(contents.demoLength, 5);
    ASSERT_EQ(contents.markers.size(), 1u);
    // No temporary file is left beside it.
    int files = 0;
    // Counts regular files only, so the saved folder of DataPath is not counted.
    for (const auto& entry : std::filesystem::directory_iterator(mRoot))
        files += entry.is_regular_file() ? 1 : 0;
    // Only session.dmo is present.
    EXPECT_EQ(files, 1);
}

TEST_F(DemoSessionTest, CrashSavesTheDemoUpToTheCrash)
{
    auto app = MakeApp("-record");
    app->InitForTest();
    Drive(*app, {{10, Msg::KeyDown, 'C', 0}}, 400);
    const int crashUpdate = app->mUpdateCount;
    // More than 15 updates, so the stream reaches well past the key.
    ASSERT_GT(crashUpdate, 15);
    // Saving writes the file and turns both demo modes off.
    EXPECT_TRUE(app->recorder->SaveDemoAfterCrash());
    EXPECT_FALSE(app->recordingDemo);
    EXPECT_FALSE(app->playingDemo);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Platform::ReadWholeFile(DemoPath(), bytes));
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "1.0", contents, error)) << error;
    EXPECT_EQ(contents.demoLength, crashUpdate);
    // The stream's last command is an idle one at the crash's update.
    int update = 0;
    DemoCommandHeader header;
    DemoCommandHeader last;
    // Sums the deltas and reads each payload, which keeps the position on the next header.
    while (ReadDemoHeader(contents.commands, header)) {
        update += header.delta;
        last = header;
        DemoPayload payload;
        ASSERT_TRUE(ReadDemoPayload(contents.commands, header.isShort, header.id, payload));
    }
    // The deltas add up to the demo length, because a trailing idle command marks the crash's
    // update.
    EXPECT_EQ(update, crashUpdate);
    EXPECT_FALSE(last.isShort);
    EXPECT_EQ(last.id, Id(DemoCommand::Idle));
    app->mShutDown = true;
}

// What the recorder writes for input messages, read back as (short, id, x, y, flag, value).
class RecordingEncodingTest : public AppFixture {};

TEST_F(RecordingEncodingTest, MouseMovesUseTheShortFormUpToThirtyOnePixels)
{
    VornAppBase app;
    DemoRecorder recorder(app);
    // The app has no seams; the flag is set by hand so the recorder writes. The first move records
    // as 31,0, so the pointer starts at 0,0 from the recorder's point of view.
    app.recordingDemo = true;
    using Platform::MakePointParam;
    const Platform::Message messages[] = {
        {nullptr, Msg::MouseMove, 0, MakePointParam(31, 0)},      // short move 31, 0
        {nullptr, Msg::MouseMove, 0, MakePointParam(63, 0)},      // 32 pixels: absolute
        {nullptr, Msg::LButtonDown, 0, MakePointParam(63, 0)},    // no move, a button
        {nullptr, Msg::MouseMove, 0, MakePointParam(32, -31)},    // short -31, -31
        {nullptr, Msg::MouseMove, 0, MakePointParam(-5, 0)},      // absolute, 12 bits
        {nullptr, Msg::MouseWheel, Platform::MakeWheelParam(360), 0},
        {nullptr, Msg::Char, 'x', 0},
    };
    for (const Platform::Message& message : messages)
        recorder.RecordMessage(message);

    struct Expected {
        bool isShort;
        int id;
        int x, y;
        bool flag;
        int value;
    };
    // The wheel's 360 becomes 3 notches; the button is a press (flag true) with code 1 for the
    // left button.
    const Expected expected[] = {
        {true, kDemoShortMouseMove, 31, 0, false, 0},
        {false, Id(DemoCommand::MouseMoveAbsolute), 63, 0, false, 0},
        {true, kDemoShortMouseButton, 0, 0, true, 1},
        {true, kDemoShortMouseMove, -31, -31, false, 0},
        {false, Id(DemoCommand::MouseMoveAbsolute), 4091, 0, false, 0},
        {false, Id(DemoCommand::MouseWheel), 0, 0, false, 3},
        {false, Id(DemoCommand::Char), 0, 0, true, 'x'},
    };
    // Reads from a copy so the recorder's buffer is not moved.
    Buffer stream = recorder.demoBuffer;
    for (const Expected& e : expected) {
        DemoCommandHeader header;
        ASSERT_TRUE(ReadDemoHeader(stream, header));
        // Every command is at delta 0, because mUpdateCount stays 0.
        EXPECT_EQ(header.delta, 0);
        EXPECT_EQ(header.isShort, e.isShort);
        EXPECT_EQ(header.id, e.id);
        DemoPayload payload;
        ASSERT_TRUE(ReadDemoPayload(stream, header.isShort, header.id, payload));
        EXPECT_EQ(payload.x, e.x) << header.id;
        EXPECT_EQ(payload.y, e.y) << header.id;
        EXPECT_EQ(payload.flag, e.flag) << header.id;
        EXPECT_EQ(payload.value, e.value) << header.id;
    }
    DemoCommandHeader header;
    // Nothing beyond the seven commands was written.
    EXPECT_FALSE(ReadDemoHeader(stream, header));
    app.recordingDemo = false;
}

TEST_F(RecordingEncodingTest, NumberedDemoFiles)
{
    const std::string stem = (mRoot / "vornapp").string();
    // No demo files exist yet, so the number is 0.
    EXPECT_EQ(GetMaxDemoFileNum(stem, 1, false), 0);
    // Only the stem followed by digits counts; vornapp.dmo, vornappx.dmo and other9.dmo are
    // ignored.
    for (const char* name : {"vornapp1.dmo", "vornapp2.dmo", "vornapp3.dmo", "vornapp.dmo", "vornappx.dmo", "other9.dmo"})
        std::ofstream(mRoot / name) << "x";
    // Playing back: the newest, or the one before it.
    EXPECT_EQ(GetMaxDemoFileNum(stem, 0, false) - 0, 3);
    EXPECT_EQ(GetMaxDemoFileNum(stem, 1, false) - 1, 2);
    // With a limit of 4, the three files leave room for another, so nothing is deleted.
    EXPECT_EQ(GetMaxDemoFileNum(stem, 4, true), 3);
    EXPECT_TRUE(std::filesystem::exists(mRoot / "vornapp1.dmo"));
    // Recording while keeping three: the oldest goes.
    EXPECT_EQ(GetMaxDemoFileNum(stem, 3, true) + 1, 4);
    // Removing the lowest number leaves 2 and 3, so file 4 would make three.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "vornapp1.dmo"));
    EXPECT_TRUE(std::filesystem::exists(mRoot / "vornapp2.dmo"));
}

TEST_F(RecordingEncodingTest, HttpResultsGoToTheirOwnTransfer)
{
    VornAppBase recordingApp;
    DemoRecorder recorder(recordingApp);
    recordingApp.recordingDemo = true;
    // Transfer 2's result is recorded before transfer 1's, both at update 0.
    recorder.RecordHttpResult(2, 4, "second");
    // The body is longer than a demo string holds.
    recorder.RecordHttpResult(1, 9, std::string(40000, 'b'));
    recordingApp.mUpdateCount = 3;
    recorder.RecordHttpResult(1, 7, "late");
    recordingApp.recordingDemo = false;

    VornAppBase playingApp;
    DemoRecorder player(playingApp);
    player.demoBuffer = recorder.demoBuffer;
    // Sets the read position back to the first command before playback.
    player.demoBuffer.SeekFront();
    playingApp.playingDemo = true;
    int code = 0;
    std::string body;
    // Transfer 1 asks first, but the result due is transfer 2's.
    EXPECT_FALSE(player.TakeHttpResult(1, code, body));
    ASSERT_TRUE(player.TakeHttpResult(2, code, body));
    EXPECT_EQ(code, 4);
    EXPECT_EQ(body, "second");
    // Transfer 1's first result is due once transfer 2's has been taken.
    ASSERT_TRUE(player.TakeHttpResult(1, code, body));
    EXPECT_EQ(code, 9);
    // Cut to what a demo string holds; the stream stays readable behind it.
    EXPECT_EQ(body, std::string(32767, 'b'));
    // The next result is due only at update 3.
    EXPECT_FALSE(player.TakeHttpResult(1, code, body));
    playingApp.mUpdateCount = 3;
    ASSERT_TRUE(player.TakeHttpResult(1, code, body));
    // Taken once the update count reaches the one it was recorded at.
    EXPECT_EQ(body, "late");
    playingApp.playingDemo = false;
}

TEST_F(RecordingEncodingTest, SynchronisedValuesReplayAndStopAfterAClose)
{
    VornAppBase recordingApp;
    DemoRecorder recorder(recordingApp);
    recordingApp.recordingDemo = true;
    std::string text = "clipboard text";
    bool flag = true;
    // Recording writes the current values into the stream.
    recorder.SyncDemoString(text);
    recorder.SyncDemoBool(flag);
    recordingApp.recordingDemo = false;

    VornAppBase playingApp;
    DemoRecorder player(playingApp);
    player.demoBuffer = recorder.demoBuffer;
    player.demoBuffer.SeekFront();
    playingApp.playingDemo = true;
    std::string replayed = "something else";
    bool replayedFlag = false;
    // Playback overwrites each value with the recorded one, in the order they were recorded.
    player.SyncDemoString(replayed);
    player.SyncDemoBool(replayedFlag);
    EXPECT_EQ(replayed, "clipboard text");
    EXPECT_TRUE(replayedFlag);

    // After a close the values stay as they are and the stream is not read.
    player.demoBuffer = recorder.demoBuffer;
    player.demoBuffer.SeekFront();
    // Set with the read position at the front again, so any read would show up in readBitPos.
    playingApp.demoCloseRequested = true;
    std::string untouched = "mine";
    player.SyncDemoString(untouched);
    EXPECT_EQ(untouched, "mine");
    // The position is still 0, so nothing was read.
    EXPECT_EQ(player.demoBuffer.readBitPos, 0);
    playingApp.playingDemo = false;
}

} // namespace
} // namespace Vorn::Testing
