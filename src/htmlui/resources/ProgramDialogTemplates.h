#pragma once

// The program's dialog templates. At home they are resources of the program file; here they are
// registered in code for the program's module, before the program makes its first dialog.

#include "crt/WinTypes.h"

namespace htmlui {

// The empty template every HTML dialog and frame is made from; the page fills the whole dialog.
inline constexpr UINT kHtmlDialogTemplate = 104;

void RegisterProgramDialogTemplates(HINSTANCE program);

}  // namespace htmlui
