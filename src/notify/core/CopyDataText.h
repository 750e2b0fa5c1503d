#pragma once

// The text a WM_COPYDATA request carries. Its sender may be another process, so the text is taken only when
// the data ends in a zero unit where its byte count says, and never read past that count.

#include <optional>
#include <string>

#include "win32/Messages.h"

namespace notify {

// The text up to its first zero unit; none when the data is too short for a character and its zero or does
// not end in a zero unit.
std::optional<std::u16string> CopyDataText(const COPYDATASTRUCT& data);

}  // namespace notify
