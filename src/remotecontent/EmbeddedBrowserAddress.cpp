/*
 * Decides what an embedded browser window may load: a web address as it stands, or an element
 * number turned into a request address forced to https. A text of digits is always taken as an
 * element, so one too large is refused and not tried as a web address. Refusals are logged without
 * the text itself.
 */
#include "remotecontent/EmbeddedBrowserAddress.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/log/LogModule.h"
#include "utilities/WebAddress.h"

namespace {

constexpr DWORD kWarningLevel = 3;
constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kHttps = u"https://";

void LogRefusedAddress() {
  logDebugA(kWarningLevel, "Address not loaded into a browser window: neither a web address nor an element number");
}

std::u16string ForceHttps(std::u16string url) {
  for (size_t found = url.find(kHttp); found != std::u16string::npos; found = url.find(kHttp, found)) {
    url.replace(found, kHttp.size(), kHttps);
    found += kHttps.size();
  }
  if (!url.starts_with(kHttps)) {
    url.insert(0, kHttps);
  }
  return url;
}

}  // namespace

std::optional<int32_t> IpmElementNumber(std::u16string_view text) {
  if (text.empty() || text.find_first_not_of(u"0123456789") != std::u16string_view::npos) {
    return std::nullopt;
  }
  int64_t number = 0;
  for (const char16_t digit : text) {
    number = number * 10 + (digit - u'0');
    // Checked after each digit, so the 64-bit sum cannot overflow: 2147483647 passes, 2147483648
    // does not.
    if (number > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
  }
  return static_cast<int32_t>(number);
}

bool IsEmbeddedBrowserAddress(std::u16string_view address) {
  if (IsWebAddress(address) || IpmElementNumber(address)) {
    return true;
  }
  LogRefusedAddress();
  return false;
}

// Also true for an empty text, which IpmElementAddress turns into element 0.
bool NamesIpmElement(std::u16string_view text) {
  return text.find_first_not_of(u"0123456789") == std::u16string_view::npos;
}

std::optional<std::u16string> IpmElementAddress(std::u16string_view text) {
  const std::optional<int32_t> element = text.empty() ? 0 : IpmElementNumber(text);
  if (!element) {
    LogRefusedAddress();
    return std::nullopt;
  }
  std::u16string url;
  if (BuildIpmRequestUrl(url, *element) != 0) {
    logDebugA(kWarningLevel, "Element %d not loaded into a browser window: its address cannot be built", *element);
    return std::nullopt;
  }
  return ForceHttps(std::move(url));
}

std::optional<std::u16string> ResolveEmbeddedBrowserAddress(std::u16string_view address) {
  if (NamesIpmElement(address)) {
    return IpmElementAddress(address);
  }
  if (IsWebAddress(address)) {
    return std::u16string(address);
  }
  LogRefusedAddress();
  return std::nullopt;
}
