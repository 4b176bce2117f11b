#pragma once

// Version information kept inside an executable, in the manner of a version resource: a record
// in an ELF section of its own holding named values such as
// "\\StringFileInfo\\040904B0\\ProductVersion".

#include <string>

namespace Vorn::Platform::Shell {

// Name of the section that holds the record.
inline constexpr const char* kVersionSection = ".vorn_version";
// The record: this magic text and its terminator, then pairs of terminated strings (name,
// value), ended by an empty name.
inline constexpr const char* kVersionRecordMagic = "VornVersionInfo";

// The path of the running program.
std::string OwnExecutablePath();

// The whole version record of the executable; empty when the file cannot be read, is no 64-bit
// ELF file, or has no version section.
std::string ReadVersionRecord(const std::string& executablePath);

// The value of the named entry of a record; false when the record has no such entry or is
// damaged.
bool QueryVersionValue(const std::string& record, const std::string& name, std::string& value);

} // namespace Vorn::Platform::Shell
