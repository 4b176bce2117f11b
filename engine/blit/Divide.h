#pragma once

#include <array>
#include <cstdint>

namespace Vorn::Blit {

// Integer division of the small values that pixel blending produces, by multiplication with a reciprocal.
// Exact (equal to n / d) for every n below 2^17 and every d from 1 to 256; the blend loops divide by
// alphas per pixel, and a hardware divide would dominate them. Values outside that range (only colours
// beyond 0..255 make them) take the plain division.
constexpr std::array<std::uint64_t, 257> MakeReciprocalTable()
{
    std::array<std::uint64_t, 257> t{};
    for (std::uint64_t d = 1; d <= 256; ++d)
        t[d] = ((std::uint64_t{1} << 32) + d - 1) / d;  // ceil(2^32 / d)
    return t;
}

struct SmallDivide {
    static constexpr std::uint32_t kMaxNumerator = 1u << 17;
    static constexpr std::array<std::uint64_t, 257> kReciprocal = MakeReciprocalTable();

    static std::uint32_t Div(std::uint32_t n, std::uint32_t d)
    {
        if (n >= kMaxNumerator || d == 0 || d > 256) [[unlikely]]
            return d == 0 ? 0 : n / d;
        return static_cast<std::uint32_t>((n * kReciprocal[d]) >> 32);
    }
    static std::uint32_t Div255(std::uint32_t n) { return Div(n, 255); }
};

}  // namespace Vorn::Blit
