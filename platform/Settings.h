#pragma once

// The per-user settings store that takes the place of the system's settings database. A key
// path names "<maker>\\<product>" (optionally after a leading "SOFTWARE") and below it any
// sub-keys; all values of one product live in one text file,
// "<config home>/<maker>/<product>/settings.txt", rewritten atomically on every change.
// The maker and product name folders and keep their letter case; sub-keys and value names
// compare without regard to it.

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn::Platform {

namespace SettingType {
constexpr uint32_t String = 1;
constexpr uint32_t Binary = 3;
constexpr uint32_t Dword = 4;
} // namespace SettingType

// Stores the value, creating the key when missing. False when the key path is unusable or
// the file could not be written (the stored values are then unchanged); the first such failed write of
// a run says on the error output where and why. A settings file that is a link stays one: the file it
// leads to (through any chain of links) is written whole in its own folder.
bool WriteSetting(const std::string& keyPath, const std::string& valueName, uint32_t type, const void* data,
                  size_t size);
// False when the key or the value does not exist.
bool ReadSetting(const std::string& keyPath, const std::string& valueName, uint32_t& type,
                 std::vector<uint8_t>& data);
bool EraseSetting(const std::string& keyPath, const std::string& valueName);

// The file that holds the key path's values; empty when the path cannot be stored.
std::string SettingsFileFor(const std::string& keyPath);
// Drops what was read from the files, so that the next access reads them again, and whether a failed
// write was told, as a new run would.
void ForgetCachedSettings();

} // namespace Vorn::Platform
