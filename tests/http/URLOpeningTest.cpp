/*
 * Tests how the app hands URLs to the desktop. It covers the scheme filter, deduplication and
 * refusal in OpenURL, and the later decision of whether a pending open succeeded, driven by losing
 * the foreground or by a timer. It also covers recording and replaying that decision in a demo,
 * and how StartDesktopOpener passes the URL. URLApp logs the outcome hooks with the update count
 * and can open a page from its widget root at a chosen update. The fixture replaces the shell
 * opener with a recorder and advances the fixture's clock through Drive, so all timings are in
 * clock milliseconds, not wall time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/app/DemoRecorder.h"
#include "engine/net/URLOpening.h"
#include "engine/util/Common.h"
#include "platform/Shell.h"

namespace Vorn::Testing {
namespace {

namespace Msg = Platform::Msg;

// Only http, https (any letter case) and mailto pass; a missing scheme, a leading space or a near
// miss such as httpx is refused.
TEST(URLSchemeTest, OnlyWebPagesAndMailAddressesAreHandedOver)
{
    const struct {
        const char* url;
        bool handedOver;
    } cases[] = {
        {"http://www.example.com/", true},
        {"HTTPS://www.example.com/update?v=1", true},
        {"mailto:support@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"www.example.com", false},
        {"--help", false},
        {" http://www.example.com/", false},
        {"httpx://example.com/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHandedOverURL(c.url), c.handedOver) << c.url;
}

// Logs the outcome hooks, and in update 20 opens a page whose opening ends the program.
class URLApp : public VornAppBase {
public:
    // The arguments are passed as an argv so that "-record", "-play" and "-demofile=" reach the
    // app as they would on a real command line.
    explicit URLApp(const std::vector<std::string>& args = {"zg"})
    {
        productVersion = "1.0";
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
        SetDemoSeam(std::make_unique<DemoRecorder>(*this));
        SetWidgetRootSeam(std::make_unique<OpeningRoot>(*this));
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    // Records the clock at the moment of failure so that the timing tests can measure when the
    // decision fell.
    void URLOpenFailed(const std::string& url) override
    {
        log.push_back(StrFormat("%d failed ", mUpdateCount) + url);
        decidedAt = Platform::GetTicks();
        VornAppBase::URLOpenFailed(url);
    }
    void URLOpenSucceeded(const std::string& url) override
    {
        log.push_back(StrFormat("%d succeeded ", mUpdateCount) + url);
        VornAppBase::URLOpenSucceeded(url);
    }
    void InitForTest()
    {
        Init();
        mLoadingFinished = true;
        mMainLoopRunning = true;
    }

    std::vector<std::string> log;
    int openAtUpdate = -1;
    uint32_t decidedAt = 0;

private:
    class OpeningRoot : public WidgetRootSeam {
    public:
        explicit OpeningRoot(URLApp& app) : mApp(app) {}
        // Opening from inside a frame, with the second argument true, logs "<update> open 1", e.g.
        // "20 open 1", when OpenURL accepts.
        bool UpdateFrame() override
        {
            if (mApp.mUpdateCount == mApp.openAtUpdate)
                mApp.log.push_back(StrFormat("%d open %d", mApp.mUpdateCount,
                                             mApp.OpenURL("http://www.example.com/more", true) ? 1 : 0));
            return true;
        }
        bool DrawScreen() override { return true; }

    private:
        URLApp& mApp;
    };
};

class URLOpeningTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Every URL that reaches the shell is recorded, and the shell's answer is whatever
        // shellAccepts holds at that moment.
        Platform::Shell::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return shellAccepts;
        });
    }
    void TearDown() override
    {
        Platform::Shell::SetUrlOpener({});
        AppFixture::TearDown();
    }

    // Runs loop steps until the program shuts down or the time is over; messages are posted
    // when their time has come.
    void Drive(URLApp& app, std::vector<std::pair<uint32_t, Platform::Message>> script, uint32_t maxMs)
    {
        // Stops at shutdown or after maxMs of clock time. Each scripted message is posted once the
        // elapsed time reaches its stamp, e.g. one stamped 400 goes out on the first step at 400
        // ms or later.
        const uint32_t start = clock.Now();
        size_t next = 0;
        int idle = 0;
        while (!app.mShutDown && clock.Now() - start < maxMs) {
            while (next < script.size() && clock.Now() - start >= script[next].first) {
                const Platform::Message& message = script[next++].second;
                Platform::PostMessage(app.mMainWindow.get(), message.message, message.wParam, message.lParam);
            }
            const uint32_t before = clock.Now();
            app.UpdateAppStep(nullptr);
            // Counts steps after which the clock did not move; after 8 such steps the clock is
            // pushed 1 ms, so a loop waiting on time cannot spin forever.
            idle = clock.Now() == before ? idle + 1 : 0;
            if (idle >= 8) {
                clock.Advance(1);
                idle = 0;
            }
        }
    }

    std::vector<std::string> opened;
    bool shellAccepts = true;
};

TEST_F(URLOpeningTest, OpeningHandsEachPageOverOnceAndRefusesWhatTheShellRefuses)
{
    URLApp app;
    EXPECT_TRUE(app.OpenURL("http://www.example.com/a", false));
    // The second open of the same page is accepted without calling the shell again, so opened
    // still holds the page once.
    EXPECT_TRUE(app.OpenURL("http://www.example.com/a", false));
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.example.com/a"});
    EXPECT_TRUE(app.OpenURL("http://www.example.com/b", false));
    EXPECT_EQ(app.urlPending, "http://www.example.com/b");
    EXPECT_TRUE(app.log.empty());

    shellAccepts = false;
    // A refusal by the shell makes OpenURL false, leaves nothing pending and calls the failure
    // hook at once, in update 0.
    EXPECT_FALSE(app.OpenURL("http://www.example.com/c", false));
    EXPECT_FALSE(app.urlOpenPending);
    EXPECT_EQ(app.log, std::vector<std::string>{"0 failed http://www.example.com/c"});

    // A scheme outside the list never reaches the shell.
    shellAccepts = true;
    opened.clear();
    // Even with the shell willing, a file URL returns false before the opener is called.
    EXPECT_FALSE(app.OpenURL("file:///etc/passwd", false));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(app.urlOpenPending);
}

TEST_F(URLOpeningTest, KeepingTheForegroundFailsAfterTwelveSmoothSeconds)
{
    URLApp app;
    app.InitForTest();
    Drive(app, {}, 100);
    const uint32_t openedAt = clock.Now();
    ASSERT_TRUE(app.OpenURL("http://www.example.com/", false));
    // At 11900 ms the open is still pending; the failure must come on the first timer message
    // after 12000 ms, at most 20 ms late.
    Drive(app, {}, 11900);
    EXPECT_TRUE(app.urlOpenPending);
    Drive(app, {}, 200);
    ASSERT_EQ(app.log.size(), 1u);
    EXPECT_FALSE(app.urlOpenPending);
    // On the first timer message after the twelve seconds.
    EXPECT_GT(app.decidedAt - openedAt, 12000u);
    EXPECT_LE(app.decidedAt - openedAt, 12000u + 20u);
}

TEST_F(URLOpeningTest, ATimerStallPostponesTheDecision)
{
    URLApp app;
    app.InitForTest();
    Drive(app, {}, 100);
    ASSERT_TRUE(app.OpenURL("http://www.example.com/", false));
    Drive(app, {}, 10000);
    // The browser starting up holds the program for a second.
    clock.Advance(1000);
    // Before the jump 10000 ms passed smoothly, so 4800 more would exceed 12000 if the time were
    // simply added, yet the open must still be pending; the next 400 ms must bring the single
    // failure.
    Drive(app, {}, 4800);
    EXPECT_TRUE(app.urlOpenPending) << "decided within five seconds of the stall";
    Drive(app, {}, 400);
    EXPECT_FALSE(app.urlOpenPending);
    EXPECT_EQ(app.log.size(), 1u);
}

TEST_F(URLOpeningTest, LosingTheForegroundAfterAnOpenSucceedsAndShutsDown)
{
    URLApp app;
    app.InitForTest();
    app.openAtUpdate = 20;
    // The ActivateApp message at 400 ms with wParam 0 arrives after the open in update 20; it must
    // count as success and end the program, giving exactly two log lines.
    Drive(app, {{400, {nullptr, Msg::ActivateApp, 0, 0}}}, 3000);
    EXPECT_TRUE(app.mShutDown);
    ASSERT_EQ(app.log.size(), 2u);
    EXPECT_EQ(app.log[0], "20 open 1");
    EXPECT_NE(app.log[1].find("succeeded http://www.example.com/more"), std::string::npos);
}

TEST_F(URLOpeningTest, AnOpenIsRecordedAndReplayedThroughTheDemo)
{
    const std::string demo = (mRoot / "url.dmo").string();
    std::vector<std::string> recorded;
    {
        URLApp app({"zg", "-record", "-demofile=" + demo});
        app.InitForTest();
        app.openAtUpdate = 20;
        Drive(app, {{400, {nullptr, Msg::ActivateApp, 0, 0}}}, 3000);
        ASSERT_TRUE(app.mShutDown);
        recorded = app.log;
    }
    ASSERT_EQ(recorded.size(), 2u);
    ASSERT_EQ(opened.size(), 1u);

    // The player starts at a clock far from the recording's and gets no ActivateApp, so its
    // success and shutdown must come from the demo. The shell is still called a second time during
    // playback.
    clock.Advance(54321);
    URLApp player({"zg", "-play", "-demofile=" + demo});
    player.InitForTest();
    player.openAtUpdate = 20;
    Drive(player, {}, 20000);
    EXPECT_TRUE(player.mShutDown);
    EXPECT_EQ(player.log, recorded);
    EXPECT_EQ(opened.size(), 2u);
}

// The opener gets the URL as one argument, untouched by any command interpreter. A stand-in
// opener on the search path writes down what it was given.
TEST_F(URLOpeningTest, TheDesktopOpenerGetsTheURLAsItsOneArgument)
{
    const std::filesystem::path bin = mRoot / "bin";
    const std::filesystem::path said = mRoot / "said.txt";
    std::filesystem::create_directories(bin);
    {
        // The fake opener writes "argument count|first argument" to a .part file and renames it,
        // so the wait below never reads a half-written result.
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << said.string() << ".part'\n/bin/mv '" << said.string()
               << ".part' '" << said.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* const oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("PATH", bin.c_str(), 1);
    // The space, $( ), quotes, backticks and & would each change the argument list or run a
    // command if a shell parsed the URL; the opener must receive one argument equal to it.
    const std::string url = "http://example.com/a b?x=$(touch injected);y='1'&z=`id`";
    const bool started = Platform::Shell::StartDesktopOpener(url);
    // PATH is restored before the ASSERT so that a failed start does not leave the process with
    // the fake search path.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(said) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1|" + url);
    // No file named "injected" may appear in the working directory, which shows the $( ) part was
    // never run.
    EXPECT_FALSE(std::filesystem::exists("injected"));

    // With a search path holding no opener, StartDesktopOpener must report failure instead of
    // success.
    setenv("PATH", (mRoot / "empty").c_str(), 1);
    EXPECT_FALSE(Platform::Shell::StartDesktopOpener("http://example.com/"));
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
} // namespace Vorn::Testing
