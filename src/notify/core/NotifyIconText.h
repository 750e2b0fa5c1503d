#pragma once

// The notification area's record holds its texts in fixed fields; a longer text is cut to what fits before
// the terminator.

#include <algorithm>
#include <cstddef>
#include <string>

#include "crt/WinTypes.h"

namespace notify {

template <size_t N>
void CopyNotifyIconText(WCHAR (&field)[N], const std::u16string& text) {
  const size_t length = std::min(text.size(), N - 1);
  std::copy_n(text.data(), length, field);
  field[length] = u'\0';
}

}  // namespace notify
