#pragma once

// Function names from a module file's own symbol table, for the crash report's stack: the table
// the linker leaves in every unstripped program and library names local functions too, which the
// dynamic loader does not know. Read with plain file reads into fixed buffers, so it works inside
// a signal handler and never reads past what the file holds.

#include <cstddef>
#include <cstdint>

namespace Vorn {

// The function of the module file that holds the code at the file offset: its (mangled) name, cut
// to the buffer, and the offset's distance from the function's start. False when the file is not a
// 64-bit ELF file, has no symbol table, or no function covers the offset.
bool FindFunctionInModuleFile(const char* modulePath, uintptr_t fileOffset, char* name, size_t nameSize,
                              uintptr_t* displacement);

} // namespace Vorn
