/*
 * Upper-cases text one code point at a time: glib's simple mapping first, then a small table of
 * corrections. The buffer version works on a copy and writes it back in place.
 */
#include "htmlui/LinguisticCase.h"

#include <glib.h>

#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

// Runs on the result of the mapping: U+03AC becomes U+0386 there and U+0391 here.
char32_t CorrectedCapital(char32_t unit) {
  switch (unit) {
    case 0x0386: return 0x0391;
    case 0x0388: return 0x0395;
    case 0x0389: return 0x0397;
    case 0x038A: return 0x0399;
    case 0x038C: return 0x039F;
    case 0x038E: return 0x03A5;
    case 0x038F: return 0x03A9;
    case 0x0219: return 0x0218;
    case 0x021B: return 0x021A;
    default: return unit;
  }
}

// Simple case mapping, one code point for one, so the text keeps its length as the home mapping does.
char32_t Upper(char32_t unit) {
  return CorrectedCapital(static_cast<char32_t>(g_unichar_toupper(static_cast<gunichar>(unit))));
}

}  // namespace

void MakeUpperLinguistic(std::u16string& text) {
  std::u32string points = crt::Utf16ToUtf32(text);
  for (char32_t& point : points) {
    point = Upper(point);
  }
  std::u16string upper = crt::Utf32ToUtf16(points);
  // A result of another length is dropped, so writing back into a caller's buffer can't overrun
  // it.
  if (upper.size() == text.size()) {
    text = std::move(upper);
  }
}

void MakeUpperLinguistic(LPWSTR text) {
  if (text == nullptr) {
    return;
  }
  std::u16string copy(text, crt::WideLength(text));
  MakeUpperLinguistic(copy);
  std::copy(copy.begin(), copy.end(), text);
}

bool UpperOrLoadString(UINT stringId, LPWSTR buffer, int capacity) {
  // The buffer must not be null, since its first unit is read next. A loaded string is left in its
  // own case.
  MakeUpperLinguistic(buffer);
  if (buffer[0] == u'\0' && stringId != 0) {
    htmlui::ResourceModules().language.LoadStringLocked(stringId, buffer, capacity);
    return false;
  }
  return true;
}
