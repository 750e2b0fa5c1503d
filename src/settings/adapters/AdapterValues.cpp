#include "settings/adapters/AdapterValues.h"

#include <algorithm>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"

namespace settings {

std::u16string ValueAsText(const json::value& value) {
  if (value.is_bool()) {
    return value.get(false) ? u"true" : u"false";
  }
  if (value.is_int()) {
    return crt::FormatW(u"%d", value.get(0));
  }
  return value.get_string();
}

// An edit holds its number as text: a text that is a whole decimal number counts as that integer.
int32_t ValueAsInteger(const json::value& value) {
  if (value.is_int()) {
    return value.get(0);
  }
  const std::u16string text = value.is_string() ? value.get_string() : std::u16string();
  const bool decimal = !text.empty() && std::all_of(text.begin() + (text[0] == u'-' ? 1 : 0), text.end(),
                                                    [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
  return decimal && text != u"-" ? crt::LeadingInt32(text) : 0;
}

}  // namespace settings
