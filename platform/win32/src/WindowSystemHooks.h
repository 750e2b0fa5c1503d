#pragma once

#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace win32::detail {

// The installed idle hook, on the calling thread; not again from inside itself.
void RunIdleHook();
std::optional<std::u16string> LayoutTextOfKeyDown(WPARAM virtualKey, LPARAM keyData);

}  // namespace win32::detail
