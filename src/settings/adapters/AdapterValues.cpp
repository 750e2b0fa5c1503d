#include "settings/adapters/AdapterValues.h"

#include <algorithm>
#include <cstdlib>

#include "crt/Format.h"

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
  return decimal && text != u"-" ? LeadingInteger(text) : 0;
}

int32_t LeadingInteger(std::u16string_view text) {
  std::string digits;
  size_t at = 0;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
    digits += static_cast<char>(text[at++]);
  }
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    digits += static_cast<char>(text[at++]);
  }
  return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace settings
