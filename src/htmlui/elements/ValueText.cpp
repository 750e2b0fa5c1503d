/*
 * Converts the engine value to a JSON value and formats it by its type.
 */
#include "htmlui/elements/ValueText.h"

#include <cstdio>

#include "crt/Utf.h"

namespace htmlui {

std::u16string ValueText(const VALUE& value) {
  const json::value held = json::value::from(value);
  if (held.is_string()) {
    return held.get_string();
  }
  if (held.is_int() || held.is_bool()) {
    return crt::Utf8ToUtf16(std::to_string(held.get(0)));
  }
  if (held.is_float()) {
    char digits[32];
    // "%g" keeps six significant digits and drops trailing zeros: 0.50 gives "0.5", 1234567.0
    // gives "1.23457e+06".
    std::snprintf(digits, sizeof(digits), "%g", held.get(0.0));
    return crt::Utf8ToUtf16(digits);
  }
  return {};
}

}  // namespace htmlui
