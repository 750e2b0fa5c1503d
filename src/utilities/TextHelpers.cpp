/*
 * Wraps the crt conversions and comparison for callers that hold pointers and lengths.
 */
#include "utilities/TextHelpers.h"

#include <cstring>

#include "crt/CaseFold.h"
#include "crt/Utf.h"

std::string ToUtf8(std::u16string_view text) { return crt::Utf16ToUtf8(text); }

std::u16string FromUtf8(const char* bytes, int length) {
  if (bytes == nullptr || length == 0) {
    return {};
  }
  // Any negative length means the bytes end at a null character.
  const size_t size = length < 0 ? std::strlen(bytes) : static_cast<size_t>(length);
  return crt::Utf8ToUtf16(std::string_view(bytes, size));
}

int CompareNoCaseAsciiN(const WCHAR* first, const WCHAR* second, size_t count) {
  // Both pointers must have count readable units.
  return crt::CompareIgnoreAsciiCase(std::u16string_view(first, count), std::u16string_view(second, count));
}
