/*
 * Upper-cases names unit by unit, so a folded name keeps its length; FoldName and NamesEqual share
 * UpcaseUnit and therefore agree on which names match.
 */
#include "machine/NameFold.h"

#include <algorithm>
#include <cwctype>

#include <locale.h>
#include <wctype.h>

#include "crt/CaseFold.h"

namespace machine {
namespace {

locale_t UnicodeLocale() {
  static const locale_t locale = [] {
    locale_t created = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // Where C.UTF-8 is not available, letters beyond ASCII fold by a copy of the program's global
    // locale.
    return created != static_cast<locale_t>(nullptr) ? created : ::duplocale(LC_GLOBAL_LOCALE);
  }();
  return locale;
}

}  // namespace

char16_t UpcaseUnit(char16_t unit) {
  if (unit < 0x80) {
    return crt::AsciiToUpper(unit);
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) {
    return unit;
  }
  const wint_t upper = ::towupper_l(static_cast<wint_t>(unit), UnicodeLocale());
  // An upper-case form that does not fit one unit leaves the letter unchanged instead of being cut
  // off.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(), UpcaseUnit);
  return folded;
}

bool NamesEqual(std::u16string_view left, std::u16string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char16_t a, char16_t b) { return a == b || UpcaseUnit(a) == UpcaseUnit(b); });
}

}  // namespace machine
