#pragma once

#include <cstdint>

namespace Vorn::Platform {

enum class SystemCursor { Arrow, IBeam, Wait, No, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, Hand };

struct CursorShape;
using CursorHandle = CursorShape*;

// Shared system shapes; never destroyed by the caller.
CursorHandle LoadSystemCursor(SystemCursor shape);
// A 32 x 32 monochrome cursor from two bit planes of 4 bytes per row, most significant bit
// leftmost. AND 0 / XOR 0 black, AND 0 / XOR 1 white, AND 1 / XOR 0 transparent,
// AND 1 / XOR 1 inverted screen.
constexpr int kMonoCursorSize = 32;
constexpr int kMonoCursorPlaneBytes = kMonoCursorSize * kMonoCursorSize / 8;
CursorHandle CreateMonochromeCursor(int hotX, int hotY, const uint8_t* andPlane, const uint8_t* xorPlane);
void DestroyCursor(CursorHandle cursor);
// Shows the cursor over the application's windows; null hides it.
void SetCursor(CursorHandle cursor);
CursorHandle CurrentCursor();

} // namespace Vorn::Platform
