#pragma once
// Writing generated files: folders made on the way, bytes written as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/generator/Canvas.h"

namespace Vorn::Gen {

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteText(const std::string& path, const std::string& text);
// PNG through the engine's image writer.
bool WritePicture(const std::string& path, const Canvas& canvas);

}  // namespace Vorn::Gen
