#include "balloonboard/BalloonBoardTestSupport.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A program folder of its own whose data folder holds only the level file under test; the game reads
// its level files from the folder it runs in.
class LevelFolder {
public:
    LevelFolder() : mRoot(fs::temp_directory_path() / ("zg-balloon-levels-" + std::to_string(::getpid())))
    {
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "data");
    }
    ~LevelFolder()
    {
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    void Write(int index, const Bytes& bytes)
    {
        std::ofstream out(mRoot / "data" / ("balloon" + std::to_string(index) + ".bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Runs the call with this folder as the working folder.
    template <typename Call>
    auto Within(Call call)
    {
        const fs::path before = fs::current_path();
        fs::current_path(mRoot);
        auto result = call();
        fs::current_path(before);
        return result;
    }

private:
    fs::path mRoot;
};

Bytes ReadDataSetLevel(int index)
{
    std::ifstream in(GameDriver::DataSetFolder() / "data" / ("balloon" + std::to_string(index) + ".bin"),
                     std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SetLongAt(Bytes& bytes, size_t offset, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

int LongAt(const Bytes& bytes, size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes.at(offset + static_cast<size_t>(i))) << (8 * i);
    return static_cast<int>(value);
}

// Where the hill section's count lies in a level file.
size_t HillCountOffset(const Bytes& bytes)
{
    size_t offset = 8;
    for (int section = 0; section < 2; ++section)
        offset += 4 + 16 * static_cast<size_t>(LongAt(bytes, offset));
    return offset;
}

struct Refusal {
    const char* name;
    int file;  // level index, or 100 for the endless game
    std::function<void(Bytes&)> damage;
    bool missing = false;
};

class BalloonLevelRefusal : public BalloonBoardTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BalloonLevelRefusal, TheBoardIsNotOpenedAndThePlayerIsTold)
{
    const Refusal& refusal = GetParam();
    const bool endless = refusal.file == kBalloonEndlessLevelFile;
    LevelFolder folder;
    if (!refusal.missing) {
        Bytes bytes = ReadDataSetLevel(refusal.file);
        ASSERT_FALSE(bytes.empty());
        refusal.damage(bytes);
        folder.Write(refusal.file, bytes);
    }
    if (!endless)
        Player().completedLevels = refusal.file;
    const size_t screens = App().widgetManager->children.size();
    ClearScreens();
    BalloonBoard* const board =
        folder.Within([&] { return BalloonBoard::Open(&App(), false, endless ? -1 : refusal.file, endless, 1); });
    EXPECT_EQ(board, nullptr);
    delete board;

    const auto boxes = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::wstring file = L"balloon" + std::to_wstring(refusal.file) + L".bin";
    EXPECT_NE(boxes[0].text.find(file), std::wstring::npos) << std::string(boxes[0].text.begin(), boxes[0].text.end());
    // Nothing of the player or the screens changed.
    EXPECT_FALSE(Player().playedFlag);
    EXPECT_FALSE(Player().endlessPlayed);
    EXPECT_EQ(App().balloonBoard, nullptr);
    EXPECT_EQ(App().widgetManager->children.size(), screens);
    EXPECT_FALSE(App().GetResourceManager()->HasLoadedGroup(BalloonBoard::kResourceGroup));
}

const Refusal kRefusals[] = {
    {"missing", 0, nullptr, true},
    {"cut_in_the_header", 0, [](Bytes& b) { b.resize(5); }},
    {"last_record_cut", 0, [](Bytes& b) { b.resize(b.size() - 3); }},
    {"sky_count_past_the_end", 0, [](Bytes& b) { SetLongAt(b, 8, 1000); }},
    {"sky_count_negative", 31, [](Bytes& b) { SetLongAt(b, 8, -3); }},
    {"nine_hills", 31, [](Bytes& b) { SetLongAt(b, HillCountOffset(b), 9); }},
    {"hill_kind_far_out", 3, [](Bytes& b) { SetLongAt(b, HillCountOffset(b) + 4, INT_MAX); }},
    {"sky_kind_far_out", 3, [](Bytes& b) { SetLongAt(b, 12, -2000000000); }},
    {"bytes_left_over", 44, [](Bytes& b) { b.insert(b.end(), {1, 2, 3, 4}); }},
    {"endless_level_cut", kBalloonEndlessLevelFile, [](Bytes& b) { b.resize(b.size() / 2); }},
    {"endless_balloon_count_negative", kBalloonEndlessLevelFile, [](Bytes& b) { SetLongAt(b, 4, -1); }},
};

INSTANTIATE_TEST_SUITE_P(Files, BalloonLevelRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Vorn::Testing
