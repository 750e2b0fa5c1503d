#pragma once

// The addresses the program hands to another program (the shell, the engine's browser launcher) or loads into
// a web-content window. A page, the remote-content service or a setting may name any text; only a web address
// with a host (or a mail address) must reach the shell, never a file, a script or a program.

#include <string_view>

// An absolute http or https address with a host, without spaces or control characters.
bool IsWebAddress(std::u16string_view address);
// A web address, or "mailto:" with a mailbox at a host.
bool IsOpenableAddress(std::u16string_view address);
