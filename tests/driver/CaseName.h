#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace Vorn::Testing {

// The test name of a case of a table (a parameter with a name): its name with everything but letters and
// digits made '_'.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

}  // namespace Vorn::Testing
