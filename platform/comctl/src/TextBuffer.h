#pragma once

// Text handed out through a caller's buffer, truncated to fit and always terminated.

#include <string>

#include "crt/WinTypes.h"

namespace comctl {

// Answers the characters copied, the terminator not counted.
int CopyToBuffer(std::u16string_view text, LPWSTR buffer, int capacity);
// The text a caller's pointer names; empty for a null pointer.
std::u16string TextOf(LPCWSTR text);

}  // namespace comctl
