#include "utilities/LinguisticCase.h"

#include <algorithm>

#include "crt/Utf.h"
#include "machine/NameFold.h"

namespace {

char16_t CorrectedCapital(char16_t unit) {
  switch (unit) {
    case 0x0386:
      return 0x0391;
    case 0x0388:
      return 0x0395;
    case 0x0389:
      return 0x0397;
    case 0x038A:
      return 0x0399;
    case 0x038C:
      return 0x039F;
    case 0x038E:
      return 0x03A5;
    case 0x038F:
      return 0x03A9;
    case 0x0219:
      return 0x0218;
    case 0x021B:
      return 0x021A;
    default:
      return unit;
  }
}

// The platform's mapping, one unit for one, so the text keeps its length as the home mapping does.
char16_t Upper(char16_t unit) { return CorrectedCapital(machine::UpcaseUnit(unit)); }

}  // namespace

void MakeUpperLinguistic(std::u16string& text) { std::transform(text.begin(), text.end(), text.begin(), Upper); }

void MakeUpperLinguistic(LPWSTR text) {
  if (text == nullptr) {
    return;
  }
  std::transform(text, text + crt::WideLength(text), text, Upper);
}
