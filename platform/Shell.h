#pragma once

// Hands URLs to the desktop's opener, the program that starts the user's browser or mail client.

#include <functional>
#include <string>

namespace Vorn::Platform::Shell {

// Starts the opener with the URL as its one argument, never through a command interpreter; true
// when it was started (whether a browser then comes up is not known). The headless backend has
// no desktop: it starts nothing and refuses.
bool OpenURL(const std::string& url);

// What OpenURL does on a desktop: starts "xdg-open", found on the search path, with the URL as
// its one argument; true when it started.
bool StartDesktopOpener(const std::string& url);

// Replaces what OpenURL does (tests record the URLs instead); an empty function restores it.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

} // namespace Vorn::Platform::Shell
