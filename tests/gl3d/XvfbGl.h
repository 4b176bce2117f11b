#pragma once

// The tests' side of the private X server: a test that needs GL skips, with the reason, where there is
// none.

#include <gtest/gtest.h>

#include <string>

#include "XvfbServer.h"

// Skips the current test, with the reason, when GL cannot run here.
#define VORN_REQUIRE_GL()                                                          \
    do {                                                                           \
        const std::string& reason = ::Vorn::GlTest::XvfbGl::Instance().SkipReason(); \
        if (!reason.empty())                                                       \
            GTEST_SKIP() << reason;                                                \
    } while (false)
