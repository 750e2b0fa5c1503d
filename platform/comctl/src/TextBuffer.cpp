/*
 * Copies text out to and in from callers' pointers, accepting null for either.
 */
#include "TextBuffer.h"

#include <algorithm>

#include "crt/Utf.h"

namespace comctl {

int CopyToBuffer(std::u16string_view text, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) {
    return 0;
  }
  // One place is kept for the terminator: capacity 5 takes 4 characters.
  const size_t count = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<int>(count);
}

std::u16string TextOf(LPCWSTR text) {
  return text == nullptr ? std::u16string() : std::u16string(text, crt::WideLength(text));
}

}  // namespace comctl
