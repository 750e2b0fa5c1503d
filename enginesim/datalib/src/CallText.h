#pragma once

// Arguments as the journal writes them.

#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

// The UTF-8 form of the text, "(null)" for none.
std::string CallText(LPCWSTR text);
// "Name(arguments) -> status".
std::string CallLine(const std::string& name, const std::string& arguments, DWORD status);

}  // namespace enginesim
