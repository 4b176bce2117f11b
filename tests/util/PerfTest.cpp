/*
 * Tests the millisecond PerfTimer, the profiler that pairs begin and end marks into timings per
 * section and writes a text report, and the leak report of the memory tracker. The profiler is
 * shared state, so each test calls StartProfiling first and StopProfiling before reading
 * GetProfileReport. Events can be fed directly with ProcessProfileEvent, carrying their own tick
 * stamps so the timings are exact, or queued with AddProfileEvent, in which case StopProfiling
 * processes them.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/util/Perf.h"

namespace {

namespace fs = std::filesystem;

// Durations are in milliseconds: zero before Start, growing while running, and fixed at the
// stopped value afterwards.
TEST(PerfTimer, MeasuresRunningAndStoppedIntervals) {
    Vorn::PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0.0);

    timer.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double sofar = timer.GetDuration();
    EXPECT_GE(sofar, 5.0);
    EXPECT_TRUE(timer.running);

    timer.Stop();
    const double total = timer.GetDuration();
    EXPECT_GE(total, sofar);
    EXPECT_FALSE(timer.running);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(timer.GetDuration(), total);
}

TEST(Profiler, EmptyProfileReportsOnlyTheTotal) {
    Vorn::StartProfiling();
    EXPECT_TRUE(Vorn::IsProfiling());
    Vorn::StopProfiling();
    EXPECT_FALSE(Vorn::IsProfiling());

    const std::string report = Vorn::GetProfileReport();
    double total = -1;
    // With no sections, the report is the single line "Total Time: N.NN" and a line feed.
    ASSERT_EQ(std::sscanf(report.c_str(), "Total Time: %lf\n", &total), 1) << report;
    EXPECT_GE(total, 0.0);
    EXPECT_EQ(report.find('\n'), report.size() - 1);
    EXPECT_NE(report.find('.'), std::string::npos);
    // From the dot to the end there are the dot, two digits and the line feed, which makes four
    // characters.
    EXPECT_EQ(report.size() - report.find('.'), 4u) << "two decimals: " << report;

    // When called with true, the profiler reports that it is not profiling.
    Vorn::StartProfiling(true);
    EXPECT_FALSE(Vorn::IsProfiling());
}

TEST(Profiler, NestedMarksCountEveryBeginButTimeTheOuterPair) {
    Vorn::StartProfiling();
    // Stamps are in CPU ticks and speed ticks make one second, so speed / 1000 is one millisecond.
    const int64_t speed = Vorn::GetCPUSpeed();
    // An end with no matching begin adds no section.
    Vorn::ProcessProfileEvent({"Ignored", 5, false}); // never begun: no section appears
    Vorn::ProcessProfileEvent({"Draw", 1000, true});
    // Names match without regard to case, and the report uses the spelling of the first Draw
    // begin.
    Vorn::ProcessProfileEvent({"draw", 1000 + speed / 1000, true}); // same section, any case
    Vorn::ProcessProfileEvent({"Draw", 1000 + speed / 500, false});
    Vorn::ProcessProfileEvent({"DRAW", 1000 + speed / 100, false});
    Vorn::StopProfiling();

    const std::string report = Vorn::GetProfileReport();
    EXPECT_EQ(report.find("Ignored"), std::string::npos) << report;
    const size_t line = report.find("Draw (2 calls, %");
    ASSERT_NE(line, std::string::npos) << report;
    double percent = 0;
    double total = 0;
    double average = 0;
    double longest = 0;
    // In the scanf format, "%%" matches the literal percent sign before the number.
    ASSERT_EQ(std::sscanf(report.c_str() + line, "Draw (2 calls, %%%lf time): %lf (%lf avg, %lf longest)", &percent,
                          &total, &average, &longest),
              4)
        << report;
    // One interval from the first begin to the last end: 10 ms at the measured speed.
    EXPECT_NEAR(total, 10.0, 0.02);
    EXPECT_NEAR(longest, 10.0, 0.02);
    // Both begins count as calls, but only the outer pair, at 0 and 10 ms, is timed. So the
    // longest is 10 ms, and the average is 10 ms over 2 calls, which is 5 ms.
    EXPECT_NEAR(average, 5.0, 0.02);
}

// Queued marks are counted only once StopProfiling processes them, and three begin/end pairs give
// three calls.
TEST(Profiler, QueuedMarksAreFlushedOnStop) {
    Vorn::StartProfiling();
    for (int i = 0; i < 3; ++i) {
        Vorn::AddProfileEvent("Update", true);
        Vorn::AddProfileEvent("Update", false);
    }
    Vorn::StopProfiling();
    EXPECT_NE(Vorn::GetProfileReport().find("Update (3 calls"), std::string::npos) << Vorn::GetProfileReport();
}

TEST(MemoryTracker, LeakReportListsEachAllocationAndTheTotal) {
    // The process id in the name keeps parallel test runs from sharing the file.
    const fs::path file = fs::temp_directory_path() / ("vorn-leaks-" + std::to_string(::getpid()) + ".txt");
    {
        // The addresses of the stack ints act only as keys, with a size and a source location for
        // each.
        Vorn::MemoryTracker tracker;
        int a = 0;
        int b = 0;
        int c = 0;
        tracker.Track(&a, 1, "one.cpp", 10);
        tracker.Track(&b, 2048, "two.cpp", 20);
        tracker.Track(&c, 8, "gone.cpp", 30);
        // Untrack removes the entry, so gone.cpp does not appear in the report.
        tracker.Untrack(&c);
        tracker.WriteLeakReport(file.string());
    }
    // The tracker was destroyed at the closing brace above, before the file is read.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    fs::remove(file);

    EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u) << report;
    EXPECT_NE(report.find("\n\n"), std::string::npos) << "the time line ends in its own line feed";
    // An entry of one byte uses the singular word "byte".
    EXPECT_NE(report.find("one.cpp(10) : Leak 1 byte\n"), std::string::npos) << report;
    EXPECT_NE(report.find("two.cpp(20) : Leak 2048 bytes\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("gone.cpp"), std::string::npos) << report;
    EXPECT_NE(report.find("\n" + std::string(59, '-') + "\n"), std::string::npos) << report;
    // The total adds up the remaining entries, 1 + 2048 = 2049 bytes, and shows 2KB because 2049 /
    // 1024 truncates to 2. The report ends in a blank line.
    const std::string tail = "Total Unfreed: 2049 bytes (2KB)\n\n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

} // namespace
