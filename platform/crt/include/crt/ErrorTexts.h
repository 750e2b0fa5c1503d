#pragma once

// The system's message texts of the Windows error codes the program meets, as FormatMessage gives them at home in
// English.

#include "crt/WinTypes.h"

namespace crt {

// Null for a code the system has no text for here.
const char16_t* SystemErrorText(DWORD code);

}  // namespace crt
