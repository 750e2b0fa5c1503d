/*
 * Converts UTF-16 text to upper or lower case through the C library's wide-character functions.
 * The exported call checks flags, then arguments, maps the whole text into a temporary string and
 * only then looks at the destination, so a failed call writes nothing there. Code points beyond 16
 * bits go through UTF-32 and back, since the library maps one code point at a time.
 */
#include "crt/StringMapping.h"

#include <algorithm>
#include <string>

#include <locale.h>
#include <wctype.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"

namespace {

// The C library maps case by Unicode only under a UTF-8 locale; this one is built in and never changes.
locale_t UnicodeCtype() {
  static const locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return ctype;
}

char32_t Mapped(char32_t c, bool upper) {
  const auto wide = static_cast<wint_t>(c);
  return static_cast<char32_t>(upper ? towupper_l(wide, UnicodeCtype()) : towlower_l(wide, UnicodeCtype()));
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Maps unit by unit, pairs as one code point, so a lone surrogate is kept as it is and lengths hold.
std::u16string MappedText(std::u16string_view text, bool upper) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size(); ++pos) {
    // The bounds test comes before the look at the next unit, so a high surrogate at the end falls
    // through to the unpaired case.
    if (IsHighSurrogate(text[pos]) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) {
      out += crt::Utf32ToUtf16(std::u32string(1, Mapped(crt::Utf16ToUtf32(text.substr(pos, 2))[0], upper)));
      ++pos;
    } else if (IsHighSurrogate(text[pos]) || IsLowSurrogate(text[pos])) {
      out += text[pos];
    } else {
      const char32_t mapped = Mapped(text[pos], upper);
      // A result beyond 16 bits would take two units, so the source unit stays instead.
      out += mapped < 0x10000 ? static_cast<char16_t>(mapped) : text[pos];
    }
  }
  return out;
}

}  // namespace

int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int sourceSize, LPWSTR destination, int destinationSize) {
  // The linguistic bit is accepted but changes nothing. Asking for both cases at once matches
  // neither constant and is refused.
  const DWORD casing = flags & ~LCMAP_LINGUISTIC_CASING;
  if (casing != LCMAP_LOWERCASE && casing != LCMAP_UPPERCASE) {
    return crt::FailWith(ERROR_INVALID_FLAGS, 0);
  }
  if (!crt::FindLocale(locale) || !source || sourceSize == 0 || sourceSize < -1 || destinationSize < 0 ||
      (destinationSize > 0 && !destination)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0);
  }
  // With -1 the terminator is mapped and counted too, so "ab" gives 3. An explicit size gets no
  // terminator added.
  const size_t length = sourceSize == -1 ? crt::WideLength(source) + 1 : static_cast<size_t>(sourceSize);
  const std::u16string mapped = MappedText(std::u16string_view(source, length), casing == LCMAP_UPPERCASE);
  const int needed = static_cast<int>(mapped.size());
  if (destinationSize == 0) {
    return needed;
  }
  if (destinationSize < needed) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, 0);
  }
  std::copy(mapped.begin(), mapped.end(), destination);
  return needed;
}
