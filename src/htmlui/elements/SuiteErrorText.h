#pragma once

// The words the suite has for a status code, as the framework and the application show a failure to the user.

#include <string>

#include "crt/WinTypes.h"

class CZemroUtil;

// Empty for a code the suite has no text for.
std::u16string GetErrorText(CZemroUtil& util, DWORD code);

namespace htmlui {

// The suite's text for the code; its decimal number when the running application has none for it.
std::u16string ErrorTextOf(DWORD code);

}  // namespace htmlui
