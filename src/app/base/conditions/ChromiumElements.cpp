#include "app/base/conditions/ChromiumElements.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "crt/Utf.h"
#include "htmlui/elements/StringSplitting.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kLastElementChoosable = 202;
constexpr DWORD kElementListSize = 4000;

// Read as the C library's decimal conversion reads it: blanks, then the leading digits; 0 without any.
int32_t DecimalValue(const std::u16string& item) {
  const std::string text = crt::Utf16ToUtf8(item);
  const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  int32_t value = 0;
  std::from_chars(text.data() + start, text.data() + text.size(), value);
  return value;
}

}  // namespace

bool IsChromiumElement(int32_t elementId) {
  if (elementId > kLastElementChoosable) {
    return true;
  }
  std::vector<char16_t> list(kElementListSize, u'\0');
  kdw::settings::GetProperty(2, u"Common", u"ChromiumElements", u"", list.data(), kElementListSize);
  std::vector<std::u16string> items;
  SplitStringQuoted(0, true, u",", list.data(), items);
  for (const std::u16string& item : items) {
    if (DecimalValue(item) == elementId) {
      return true;
    }
  }
  return false;
}
