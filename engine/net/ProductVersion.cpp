// The product version that the build stamps into the program, and its reading back from an
// executable file.

#include "engine/app/VornAppBase.h"
#include "platform/ShellVersion.h"

#ifndef VORN_PRODUCT_VERSION
#error "VORN_PRODUCT_VERSION comes from the build"
#endif

namespace Vorn {

namespace {

// Kept in the program file even though nothing refers to it: GetProductVersion reads it from
// the file, as it would read any other executable's.
[[gnu::used, gnu::section(".vorn_version")]] const char kVersionRecord[] =
    "VornVersionInfo\0"
    "\\StringFileInfo\\040904B0\\ProductVersion\0" VORN_PRODUCT_VERSION "\0"
    "\0";

} // namespace

std::string VornAppBase::GetProductVersion(const std::string& exePath)
{
    const std::string record = Platform::Shell::ReadVersionRecord(exePath);
    if (record.empty())
        return {};
    std::string version;
    for (const char* block : {"040904B0", "040904E4"}) {
        if (Platform::Shell::QueryVersionValue(record, std::string("\\StringFileInfo\\") + block + "\\ProductVersion",
                                               version))
            return version;
    }
    return {};
}

} // namespace Vorn
