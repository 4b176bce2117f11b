#pragma once

#include <string>

namespace Vorn {

// Only web pages and mail addresses are handed to the desktop: a URL from a data file or a
// server must not be able to start programs or open local files.
bool IsHandedOverURL(const std::string& url);

} // namespace Vorn
