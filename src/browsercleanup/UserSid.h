#pragma once

// The SID of the user the program runs as, in its text form.

#include <string>

namespace browsercleanup {

// Read from the process token; empty when any step fails.
std::u16string GetUserSidString();

}  // namespace browsercleanup
