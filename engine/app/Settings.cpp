/*
 * Stores the program's settings as named values and reads and writes whole files, with every call
 * passing through the demo seam: while a demo plays, results come from the recording instead of
 * the store or the disk, and while one records, each real result is recorded. The typed wrappers
 * all funnel into RegistryWrite and RegistryRead, integers as four little-endian bytes and strings
 * as raw bytes. ReadSettings settles mRegistryKey, loads the options and marks the run as in
 * progress; WriteSettings saves them and clears that mark.
 */
#include <cstring>
#include <vector>

#include "engine/app/VornAppBase.h"
#include "engine/util/Buffer.h"
#include "engine/util/Common.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace Vorn {

namespace {

// Characters a stored string may have; the read buffer holds one more for the terminating null.
constexpr uint32_t kStringCapacity = 1023;

} // namespace

// The value name is the part after the last backslash and the rest extends the key, e.g. key
// "Maker\Game" and name "Audio\Level" give path "SOFTWARE\Maker\Game\Audio" and value "Level"; a
// name without a backslash stays the value under the bare key.
std::string VornAppBase::RegistryPathFor(const std::string& name, std::string& valueName) const
{
    std::string path = "SOFTWARE\\" + RemoveTrailingSlash(mRegistryKey);
    const size_t slash = name.rfind('\\');
    if (slash == std::string::npos) {
        valueName = name;
        return path;
    }
    valueName = name.substr(slash + 1);
    return path + "\\" + name.substr(0, slash);
}

bool VornAppBase::RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t count)
{
    if (mRegistryKey.empty())
        return false;
    // During playback nothing reaches the store: the recorded result is returned, and once the
    // demo is asked to close every write reports success.
    if (playingDemo)
        return demoCloseRequested ? true : mDemo->PlayedRegistryWrite();
    std::string valueName;
    const std::string path = RegistryPathFor(name, valueName);
    // A value the store could not keep is a failed write, so that callers never take an unsaved
    // setting for a saved one.
    const bool written = Platform::WriteSetting(path, valueName, type, data, count);
    if (recordingDemo)
        mDemo->RecordRegistryWrite(written);
    return written;
}

bool VornAppBase::RegistryWriteString(const std::string& name, const std::string& value)
{
    return RegistryWrite(name, Platform::SettingType::String, value.data(), static_cast<uint32_t>(value.size()));
}

bool VornAppBase::RegistryWriteInteger(const std::string& name, int value)
{
    // Stored low byte first: -2 becomes bits 0xFFFFFFFE, bytes FE FF FF FF, and
    // RegistryReadInteger reassembles it the same way.
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                              static_cast<uint8_t>(bits >> 24)};
    return RegistryWrite(name, Platform::SettingType::Dword, bytes, 4);
}

bool VornAppBase::RegistryWriteBoolean(const std::string& name, bool value) { return RegistryWriteInteger(name, value ? 1 : 0); }

bool VornAppBase::RegistryRead(const std::string& name, uint32_t* type, void* data, uint32_t* count)
{
    if (mRegistryKey.empty())
        return false;
    std::vector<uint8_t> bytes;
    uint32_t foundType = 0;
    bool found = false;
    if (playingDemo) {
        if (demoCloseRequested)
            return false;
        found = mDemo->PlayedRegistryRead(foundType, bytes, *count);
    } else {
        std::string valueName;
        const std::string path = RegistryPathFor(name, valueName);
        found = Platform::ReadSetting(path, valueName, foundType, bytes);
        // A value longer than the caller's buffer is not read, as the caller sized it for its type.
        if (found && bytes.size() > *count)
            found = false;
        // A value rejected as too long is recorded as not found with no bytes, so playback repeats
        // the same failure.
        if (recordingDemo)
            mDemo->RecordRegistryRead(found, foundType, bytes.data(), found ? bytes.size() : 0);
    }
    if (!found)
        return false;
    *type = foundType;
    // An empty value copies nothing and leaves *count at 0.
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    *count = static_cast<uint32_t>(bytes.size());
    return true;
}

bool VornAppBase::RegistryReadString(const std::string& name, std::string& value)
{
    char buffer[kStringCapacity + 1];
    uint32_t type = 0;
    uint32_t count = kStringCapacity;
    if (!RegistryRead(name, &type, buffer, &count) || type != Platform::SettingType::String)
        return false;
    // Room for this null exists even at count 1023; a value with an embedded null is cut at that
    // null when copied into the string.
    buffer[count] = '\0';
    value = buffer;
    return true;
}

bool VornAppBase::RegistryReadInteger(const std::string& name, int& value)
{
    uint8_t bytes[4] = {};
    uint32_t type = 0;
    uint32_t count = 4;
    if (!RegistryRead(name, &type, bytes, &count) || type != Platform::SettingType::Dword)
        return false;
    value = static_cast<int>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
    return true;
}

bool VornAppBase::RegistryReadBoolean(const std::string& name, bool& value)
{
    int number = 0;
    if (!RegistryReadInteger(name, number))
        return false;
    value = number != 0;
    return true;
}

void VornAppBase::RegistryEraseValue(const std::wstring& name)
{
    if (mRegistryKey.empty())
        return;
    std::string valueName;
    const std::string path = RegistryPathFor(WStringToString(name), valueName);
    Platform::EraseSetting(path, valueName);
}

void VornAppBase::ReadSettings()
{
    mSettingsRead = true;
    // A "RegistryKey" entry in the string table overrides the key; left empty, nothing is read and
    // every Registry call fails.
    mRegistryKey = WStringToString(GetString("RegistryKey", StringToWString(mRegistryKey)));
    if (mRegistryKey.empty())
        return;
    int value = 0;
    // Before Init these only store: the back-ends get the volumes when they are made.
    if (RegistryReadInteger("MusicVolume", value))
        mVolume.SetMusicVolume(value / 100.0);
    if (RegistryReadInteger("SfxVolume", value))
        mVolume.SetSfxVolume(value / 100.0);
    if (RegistryReadInteger("Muted", value))
        mVolume.SetMuteCountFromSetting(value);
    // 0 means windowed, matching WriteSettings.
    if (RegistryReadInteger("ScreenMode", value))
        mWindowed = value == 0;
    if (RegistryReadInteger("PreferredX", value))
        mPreferredX = value;
    if (RegistryReadInteger("PreferredY", value))
        mPreferredY = value;
    if (RegistryReadInteger("CustomCursors", value))
        EnableCustomCursors(value != 0);
    if (RegistryReadInteger("WaitForVSync", value))
        mWaitForVSync = value != 0;
    // A run that never reaches WriteSettings leaves InProgress at 1, so a stored 1 means the last
    // run did not end cleanly; a screen saver does not set the mark.
    if (RegistryReadInteger("InProgress", value))
        mLastRunEndedCleanly = value == 0;
    if (!mScreenSaver)
        RegistryWriteInteger("InProgress", 1);
    // A missing value or one of another type gives the defaults.
    if (!RegistryReadInteger("FullscreenBits", mFullscreenBits))
        mFullscreenBits = 32;
    if (!RegistryReadBoolean("AspectCorrectA", mAspectCorrection))
        mAspectCorrection = false;
}

void VornAppBase::WriteSettings()
{
    // Volumes are stored as truncated percentages: 0.755 becomes 75.
    RegistryWriteInteger("MusicVolume", static_cast<int>(mVolume.GetMusicVolume() * 100));
    RegistryWriteInteger("SfxVolume", static_cast<int>(mVolume.GetSfxVolume() * 100));
    RegistryWriteInteger("Muted", mVolume.MutedSettingValue());
    RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteBoolean("CustomCursors", mCustomCursors);
    // Clears the mark ReadSettings set, so the next run sees a clean end.
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
    RegistryWriteInteger("FullscreenBits", mFullscreenBits);
    RegistryWriteBoolean("AspectCorrectA", mAspectCorrection);
}

bool VornAppBase::WriteBytesToFile(const std::string& path, const void* data, size_t count)
{
    // Playback returns the recorded result and writes nothing to disk.
    if (playingDemo)
        return demoCloseRequested ? true : mDemo->PlayedFileWrite();
    MakeDirectories(GetFileDir(path));
    // Written whole or not at all: a crash or a full disk never leaves half a file behind.
    const bool written = Platform::WriteFileAtomic(path, data, count);
    if (recordingDemo)
        mDemo->RecordFileWrite(written);
    return written;
}

bool VornAppBase::WriteBufferToFile(const std::string& path, const Buffer& buffer)
{
    return WriteBytesToFile(path, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()));
}

bool VornAppBase::ReadBufferFromFile(const std::string& path, Buffer& buffer, bool noDemoSync)
{
    std::vector<uint8_t> bytes;
    // With noDemoSync the file is read for real and neither taken from nor recorded in the demo.
    if (playingDemo && !noDemoSync) {
        if (demoCloseRequested || !mDemo->PlayedFileRead(bytes))
            return false;
        buffer.Clear();
        // The recorded bytes are copied one at a time into the cleared buffer.
        for (const uint8_t byte : bytes)
            buffer.WriteByte(byte);
        return true;
    }
    // Through the data-files seam, which may look in the mounted pack before the disk.
    const bool found = mDataFiles->ReadWholeFile(path, bytes);
    if (recordingDemo && !noDemoSync)
        mDemo->RecordFileRead(found, bytes);
    if (!found)
        return false;
    buffer.Clear();
    return buffer.SetData(bytes.data(), bytes.size());
}

bool VornAppBase::FileExists(const std::string& path)
{
    // Same playback pattern as the writes: the recorded answer, or true once closing is asked.
    if (playingDemo)
        return demoCloseRequested ? true : mDemo->PlayedFileExists();
    const bool exists = mDataFiles->Exists(path);
    if (recordingDemo)
        mDemo->RecordFileExists(exists);
    return exists;
}

} // namespace Vorn
