#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "app/AppTestSupport.h"

namespace Vorn::Testing {
namespace {

class BareApp : public VornAppBase {
public:
    bool HandleChangeDir(const std::string&) override { return true; }
};

int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

class NoDisplayTest : public AppFixture {};

// Started on the real window system with no display to reach, the program ends with its message on
// the terminal, once.
TEST_F(NoDisplayTest, TheMissingDisplayIsReportedOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The X11 driver by name, with no server to connect to: it cannot start, and no box can show.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            Platform::SelectBackend(Platform::BackendKind::Sdl);
            BareApp app;
            app.Init();
            std::exit(0);
        },
        ::testing::ExitedWithCode(kFatalExitCode),
        ::testing::Truly([](const std::string& err) { return Occurrences(err, "needs a graphical display") == 1; }));
}

}  // namespace
}  // namespace Vorn::Testing
