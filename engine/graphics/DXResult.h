#pragma once

#include <cstdint>
#include <string>

namespace Vorn {

// The name of a display, 3D or sound result code ("DDERR_SURFACELOST"); a code without a name gives its
// value in lower-case hexadecimal without prefix.
std::string GetDirectXErrorString(std::int32_t code);

}  // namespace Vorn
