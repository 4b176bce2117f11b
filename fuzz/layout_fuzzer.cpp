// Reads the input as a balloon mini-game layout file, as the game reads "data/bm%d.txt", and judges
// what comes back: a taken layout holds only kinds the pictures have, a refused one nothing, with its
// reason.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "game/minigames/BalloonLayout.h"

namespace {

constexpr int kKinds = 4;

void Judge(bool taken, const Vorn::BalloonLayout& layout, const std::string& problem) {
    if (taken != problem.empty())
        std::abort();
    for (const auto& row : layout.cells) {
        for (const int cell : row) {
            if (cell < 0 || cell > kKinds || (!taken && cell != 0))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Vorn::BalloonLayout layout;
    std::string problem;
    const bool parsed = Vorn::ParseBalloonLayout(text, kKinds, layout, problem);
    Judge(parsed, layout, problem);
    const std::string path = VornFuzz::WriteInput(data, size, "input.txt");
    const bool read = Vorn::ReadBalloonLayoutFile(path, kKinds, layout, problem);
    if (size <= Vorn::kMaxBalloonLayoutBytes && read != parsed)
        std::abort();
    Judge(read, layout, problem);
    return 0;
}
