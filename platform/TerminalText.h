#pragma once

// Text that reaches a terminal. A terminal acts on some bytes instead of showing them (an escape
// sequence can recolour the screen, retitle the window or rewrite what is shown), and a name, a path
// or a value from the command line, a file or the environment may hold any byte at all.

#include <string>
#include <string_view>

namespace Vorn::Platform {

// A whole message of several lines keeps its line breaks ("\n", and "\r\n" made "\n"); a name, path or
// value put into a message has its own shown as "\x0a", so that it cannot start a line that looks like
// one of the program's.
enum class LineBreaks { Escaped, Kept };

// The text as a terminal may be given it: C0 controls, DEL, C1 controls (written in UTF-8 as
// C2 80..C2 9F or as the single bytes 80..9F) and every byte that is not part of valid UTF-8 are
// shown as "\xNN", one per byte, in lower-case hex; printable UTF-8 stays as it is.
std::string TerminalText(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escaped);

// The same, written to a descriptor through a buffer of its own: allocates nothing and is
// async-signal-safe, for the crash handler.
void WriteTerminalText(int fd, std::string_view text, LineBreaks lineBreaks);

} // namespace Vorn::Platform
