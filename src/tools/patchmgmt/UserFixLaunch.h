#pragma once

// The start of a product's own update command (USERFIX), which the software-health service names: outside data,
// so only an existing program given by its absolute path, or a web address, is handed to the shell, with its
// arguments apart; anything else runs nothing and the UI log says so.

#include <string>

#include "crt/WinTypes.h"

namespace patchmgmt {

// An absolute local path ("C:\...") of an existing file, or an absolute http or https address with a host.
bool IsRunnableUserFix(const std::u16string& userFix);

// The shell's "open" of the command with its arguments (none when empty), shown, owned by `owner`; false, with a
// line in the UI log, when the command may not run.
bool LaunchUserFix(HWND owner, const std::u16string& userFix, const std::u16string& arguments);

}  // namespace patchmgmt
