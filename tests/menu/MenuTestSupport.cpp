/*
 * Keeps one GameDriver alive for every test of the binary and reads the saved profile file back. A
 * gtest global environment owns the driver, and its TearDown destroys it once all tests have run.
 * SharedGame creates the driver on first use, starts or restarts it whenever it is not running or
 * has shut down, and runs it to the main menu. SaveAndReadProfileFile has the app save, then walks
 * the file with ByteReader: a 4-byte current index, then for each name slot 4 skipped bytes, a
 * 2-byte length, the name, and a fixed tail.
 */
#include "MenuTestSupport.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace Vorn::Testing {

namespace {

// The bytes of a profile record after its name.
constexpr size_t kRecordTailBytes = 713;

class SharedGameEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Game().reset(); }

    // A function-local static, so the pointer exists on first use and stays until TearDown resets
    // it.
    static std::unique_ptr<GameDriver>& Game()
    {
        static std::unique_ptr<GameDriver> game;
        return game;
    }
};

// gtest takes ownership of the environment and calls its TearDown once, after the last test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SharedGameEnvironment);

class ByteReader {
public:
    explicit ByteReader(std::vector<uint8_t> data) : bytes(std::move(data)) {}

    // The reading methods never check bounds themselves, so each read must be preceded by a Has
    // call covering it.
    bool Has(size_t count) const { return position + count <= bytes.size(); }
    // Little-endian: the bytes 01 00 00 00 give 1, and FF FF FF FF gives -1 through the signed
    // cast.
    int32_t Long()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(bytes[position++]) << (8 * i);
        return static_cast<int32_t>(value);
    }
    int Short()
    {
        // Unsigned little-endian, so the result lies in 0..65535 and is never negative.
        const int value = bytes[position] | (bytes[position + 1] << 8);
        position += 2;
        return value;
    }
    std::wstring Latin1(size_t count)
    {
        std::wstring text;
        for (size_t i = 0; i < count; ++i)
            text.push_back(static_cast<wchar_t>(bytes[position++]));
        return text;
    }
    void Skip(size_t count) { position += count; }

private:
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

}  // namespace

GameDriver& SharedGame()
{
    (void)kEnvironment;
    std::unique_ptr<GameDriver>& game = SharedGameEnvironment::Game();
    if (game == nullptr)
        game = std::make_unique<GameDriver>();
    // A test that shut the game down leaves the next one a new start over the same folders.
    if (!game->IsRunning() || game->HasShutDown()) {
        // Running but shut down takes Restart; not running at all takes Start.
        if (game->IsRunning())
            game->Restart();
        else
            game->Start();
        EXPECT_TRUE(game->RunToMainMenu());
    }
    return *game;
}

ProfileFileNames SaveAndReadProfileFile(GameDriver& driver)
{
    ProfileFileNames file;
    if (!driver.App().SaveProfiles())
        return file;
    std::ifstream in(driver.AppDataFolder() / "profileskt.bin", std::ios::binary);
    ByteReader reader(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    // On a missing or short file, read stays false, and the names read so far are kept.
    if (!reader.Has(4))
        return file;
    file.current = reader.Long();
    for (std::wstring& name : file.names) {
        if (!reader.Has(6))
            return file;
        reader.Skip(4);
        const int length = reader.Short();
        // The name and the whole tail are checked together, so a truncated record returns before
        // any of it is read.
        if (!reader.Has(static_cast<size_t>(length) + kRecordTailBytes))
            return file;
        name = reader.Latin1(static_cast<size_t>(length));
        reader.Skip(kRecordTailBytes);
    }
    file.read = true;
    return file;
}

}  // namespace Vorn::Testing
