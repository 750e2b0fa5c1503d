#pragma once

// The words the suite has for a status code, as the framework shows a failure to the user.

#include <string>

#include "crt/WinTypes.h"

namespace htmlui {

// The suite's text for the code; its decimal number when the running application has none for it.
std::u16string ErrorTextOf(DWORD code);

}  // namespace htmlui
