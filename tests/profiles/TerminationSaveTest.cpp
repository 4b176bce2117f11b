// One termination request (Ctrl+C in the terminal, the session ending) ends the game the orderly
// way: what the game keeps on exit is kept, as when the player closes the window.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "driver/GameDriver.h"
#include "platform/Dialogs.h"

namespace Vorn {
namespace {

using namespace Testing;

TEST(TerminationSave, OneRequestEndsTheGameAndKeepsTheProgress)
{
    // Termination requests are counted for the life of the process: a child of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool kept = false;
            {
                GameDriver driver;
                GameApp& app = driver.Start();
                if (app.CreateProfile(L"Ann") != 0)
                    std::_Exit(3);
                app.GetProfile(0)->completedLevels = 9;
                std::raise(SIGTERM);
                const bool ended = driver.RunUntil([&driver] { return driver.HasShutDown(); }, 100);
                driver.Stop();
                // The orderly ending is over. A program would end here; this one goes on to start the
                // game again, which a loaded machine may not finish within the grace time the platform
                // gives an ending before it ends the process itself.
                Platform::ForgetTerminationRequest();
                PlayerProfile* player = driver.Start().GetProfile(0);
                kept = ended && player != nullptr && player->completedLevels == 9;
                driver.Stop();
            }
            std::_Exit(kept ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Vorn
