/*
 * Answers from the number alone where it can, and otherwise looks for it in a comma-separated
 * setting, which is read afresh on each such call.
 */
#include "app/base/conditions/ChromiumElements.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crt/LeadingNumber.h"
#include "htmlui/elements/StringSplitting.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kLastElementChoosable = 202;
constexpr DWORD kElementListSize = 4000;

}  // namespace

bool IsChromiumElement(int32_t elementId) {
  // 203 is answered here without reading the setting; 202 still has to be listed.
  if (elementId > kLastElementChoosable) {
    return true;
  }
  std::vector<char16_t> list(kElementListSize, u'\0');
  kdw::settings::GetProperty(2, u"Common", u"ChromiumElements", u"", list.data(), kElementListSize);
  std::vector<std::u16string> items;
  SplitStringQuoted(0, true, u",", list.data(), items);
  for (const std::u16string& item : items) {
    if (crt::LeadingInt32(item) == elementId) {
      return true;
    }
  }
  return false;
}
